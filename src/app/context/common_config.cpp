#include "app/context/common_config.h"

#include <json/json.h>

#include <cstring>
#include <initializer_list>

#include "app/json/json_util.h"
#include "app/records/language_tables.h"
#include "ui/core/text_bounds.h"
#include "ui/core/text_util.h"

namespace {

// An object's own member; null when the value is no object (member access on anything else
// throws) or has no such member.
const Json::Value* OwnMember(const Json::Value& object, const char* name) {
  return object.isObject() ? object.find(name, name + strlen(name)) : nullptr;
}

// An own member that is not null, copied out (out may be object itself). The general member
// search would also look inside the objects of array members, so that a member a link carries
// for its own use ("ja": "x" in a "Forum" entry) could stand in for a language's block.
bool FindOwnMember(const Json::Value& object, const char* name, Json::Value& out) {
  const Json::Value* member = OwnMember(object, name);
  if (!member || member->isNull()) return false;
  Json::Value copy = *member;
  out.swap(copy);
  return true;
}

// An own text member; empty when there is none or it is no text.
std::string TextMember(const Json::Value& object, const char* name) {
  const Json::Value* member = OwnMember(object, name);
  return member && member->isString() ? member->asString() : std::string();
}

// Cuts every text of a parsed file to the bounds of a skin's text, and drops members whose names
// are beyond them (no name the reader looks for is). The file is a publisher's: a title of
// megabytes would hold the window up while it is measured, and the check while it is copied from
// language to language.
void BoundTexts(Json::Value& value) {
  if (value.isString()) {
    std::string text = value.asString();
    const size_t size = text.size();
    ui::BoundUtf8Text(text);
    if (text.size() != size) value = text;
    return;
  }
  if (value.isObject()) {
    for (const std::string& name : value.getMemberNames()) {
      if (name.size() > ui::kMaxTextLength) value.removeMember(name);
    }
  }
  if (!value.isObject() && !value.isArray()) return;
  for (Json::Value& member : value) BoundTexts(member);
}

bool ParseSettingsText(const std::string& text, Json::Value& root) {
  std::string error;
  if (!ParseJsonText(text, root, error)) return false;
  BoundTexts(root);
  return true;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  ui::TextUtil::Utf8ToWide(utf8, wide);
  return wide;
}

// Where a member's entry for a language came from.
enum class EntryFrom { kNothing, kLanguage, kWholeMember };

// The member's entry for the language: its value under the code, else under "en", else the
// member's whole value. kNothing when the root has no such member.
EntryFrom FindLanguageEntry(const Json::Value& root, const std::string& member, const std::string& code,
                            Json::Value& entry) {
  if (!FindOwnMember(root, member.c_str(), entry)) return EntryFrom::kNothing;
  if (FindOwnMember(entry, code.c_str(), entry) || FindOwnMember(entry, "en", entry)) return EntryFrom::kLanguage;
  return EntryFrom::kWholeMember;
}

bool LanguageEntry(const Json::Value& root, const std::string& member, const std::string& code, Json::Value& entry) {
  return FindLanguageEntry(root, member, code, entry) != EntryFrom::kNothing;
}

void ReadOverrides(const Json::Value& root, CommonConfig& config) {
  Json::Value list;
  if (!FindOwnMember(root, "OverwriteStrings", list) || !list.isArray()) return;
  for (const Json::Value& element : list) {
    const Json::Value* key = OwnMember(element, "key");
    const Json::Value* value = OwnMember(element, "value");
    if (!key || !value || !key->isString() || !value->isString()) continue;
    config.overrides.emplace_back(Wide(key->asString()), Wide(value->asString()));
  }
}

void ReadTitles(const Json::Value& root, const std::string& code, CommonConfig& config) {
  Json::Value entry;
  if (!LanguageEntry(root, "Titles", code, entry)) return;
  for (const char* name : {"title_main", "title_sub"}) {
    const Json::Value* title = OwnMember(entry, name);
    if (title && title->isString()) config.titles[name] = Wide(title->asString());
  }
}

void ReadLink(const Json::Value& root, const std::string& member, const std::string& code, CommonConfig& config) {
  Json::Value entry;
  if (LanguageEntry(root, member, code, entry) && entry.isString()) config.linkUrls[member] = entry.asString();
}

void ReadForum(const Json::Value& root, const std::string& code, CommonConfig& config) {
  Json::Value entry;
  if (!LanguageEntry(root, "Forum", code, entry) || !entry.isArray()) return;
  for (const Json::Value& element : entry) {
    std::string name = TextMember(element, "name");
    JumpLinkEntry link{TextMember(element, "NormalImage"), TextMember(element, "HotImage"),
                       TextMember(element, "Tooltips"), "Forum_" + name};
    if (name.empty() || link.normalImage.empty() || link.hotImage.empty()) continue;
    config.linkUrls[link.linkKey] = TextMember(element, "url");
    config.jumpLinks.push_back(link);
  }
}

// The images stand directly in "FAQ"; url and tooltip come from its language entry.
void ReadFaq(const Json::Value& root, const std::string& code, CommonConfig& config) {
  Json::Value faq;
  if (!FindOwnMember(root, "FAQ", faq)) return;
  auto image = [&faq](const char* name) { return TextMember(faq, name); };
  JumpLinkEntry link{image("NormalImage"), image("HotImage"), std::string(), "FAQ"};
  Json::Value entry;
  LanguageEntry(root, "FAQ", code, entry);
  link.tooltip = TextMember(entry, "Tooltips");
  if (link.normalImage.empty() || link.hotImage.empty()) return;
  config.linkUrls["FAQ"] = TextMember(entry, "url");
  config.jumpLinks.push_back(link);
}

// The types the reader expects. The reader skips a value of another type, which would lose the
// headline or the link bar without a word; the skin check refuses such a file instead. A member
// that is absent or null is no fault (the reader finds none), and unknown members are left alone.

// An own member that the reader takes as text is one.
bool TextOrAbsent(const Json::Value& object, const char* name) {
  const Json::Value* member = OwnMember(object, name);
  return !member || member->isNull() || member->isString();
}

bool TextsOrAbsent(const Json::Value& object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!TextOrAbsent(object, name)) return false;
  }
  return true;
}

bool OverridesTyped(const Json::Value& root) {
  Json::Value list;
  if (!FindOwnMember(root, "OverwriteStrings", list)) return true;
  if (!list.isArray()) return false;
  for (const Json::Value& element : list) {
    if (!element.isObject() || !TextsOrAbsent(element, {"key", "value"})) return false;
  }
  return true;
}

bool TitlesTyped(const Json::Value& root, const std::string& code) {
  Json::Value entry;
  if (FindLanguageEntry(root, "Titles", code, entry) == EntryFrom::kNothing) return true;
  return entry.isObject() && TextsOrAbsent(entry, {"title_main", "title_sub"});
}

// A member given per language may, as a whole, be an object of other languages only: the
// language then has nothing.
bool LinkTyped(const Json::Value& root, const std::string& member, const std::string& code) {
  Json::Value entry;
  const EntryFrom from = FindLanguageEntry(root, member, code, entry);
  if (from == EntryFrom::kNothing || entry.isString()) return true;
  return from == EntryFrom::kWholeMember && entry.isObject();
}

bool ForumTyped(const Json::Value& root, const std::string& code) {
  Json::Value entry;
  const EntryFrom from = FindLanguageEntry(root, "Forum", code, entry);
  if (from == EntryFrom::kNothing) return true;
  if (!entry.isArray()) return from == EntryFrom::kWholeMember && entry.isObject();
  for (const Json::Value& element : entry) {
    if (!element.isObject() || !TextsOrAbsent(element, {"name", "url", "NormalImage", "HotImage", "Tooltips"})) {
      return false;
    }
  }
  return true;
}

bool FaqTyped(const Json::Value& root, const std::string& code) {
  Json::Value faq;
  if (!FindOwnMember(root, "FAQ", faq)) return true;
  if (!faq.isObject() || !TextsOrAbsent(faq, {"NormalImage", "HotImage"})) return false;
  Json::Value entry;
  FindLanguageEntry(root, "FAQ", code, entry);
  return entry.isObject() && TextsOrAbsent(entry, {"url", "Tooltips"});
}

// Every value the reader would read for the language has its type.
bool TypedForLanguage(const Json::Value& root, const std::string& code) {
  return TitlesTyped(root, code) && LinkTyped(root, "Privacy", code) && LinkTyped(root, "Service", code) &&
         ForumTyped(root, code) && FaqTyped(root, code);
}

bool ReadFirstConfig(const CommonConfigSources& sources, std::string& text) {
  if (!sources.readResourceText) return false;
  for (const std::string& name : CommonConfigFileNames()) {
    if (sources.readResourceText(Wide(name), text)) return true;
  }
  return false;
}

}  // namespace

const std::vector<std::string>& CommonConfigFileNames() {
  static const std::vector<std::string> names = {"common_config_CHANNEL_JP.json", "common_config.json"};
  return names;
}

bool IsUsableCommonConfig(const std::string& text) {
  Json::Value root;
  if (!ParseSettingsText(text, root) || !root.isObject() || !OverridesTyped(root)) return false;
  for (const char* code : kLanguageCodes) {
    if (!TypedForLanguage(root, code)) return false;
  }
  return true;
}

bool ParseCommonConfig(const std::string& text, const std::string& languageCode, CommonConfig& config) {
  Json::Value root;
  if (!ParseSettingsText(text, root)) return false;
  CommonConfig parsed;
  ReadOverrides(root, parsed);
  ReadTitles(root, languageCode, parsed);
  ReadLink(root, "Privacy", languageCode, parsed);
  ReadLink(root, "Service", languageCode, parsed);
  ReadForum(root, languageCode, parsed);
  ReadFaq(root, languageCode, parsed);
  config = std::move(parsed);
  return true;
}

bool LoadCommonConfig(LauncherContext& context, const CommonConfigSources& sources) {
  std::string text;
  CommonConfig config;
  if (!ReadFirstConfig(sources, text)) return false;
  if (!ParseCommonConfig(text, context.settings.Get().languageCode, config)) return false;
  if (sources.overrideString)
    for (const auto& entry : config.overrides) sources.overrideString(entry.first, entry.second);
  context.titlesByLanguage = std::move(config.titles);
  context.linkUrls = std::move(config.linkUrls);
  context.jumpLinks = std::move(config.jumpLinks);
  return true;
}
