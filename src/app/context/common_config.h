#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/context/launcher_context.h"

// The presentation settings of the skin (common_config*.json): language-string overrides, the
// main window's two title lines, and the web links with their buttons, per language code with
// "en" and language-less entries as fallbacks. Members and language codes are looked up among an
// object's own members only, so what a publisher adds inside a link or anywhere else is never
// taken for one of them. The file comes from a downloadable skin, so every value's JSON type is
// checked before it is read; a value of the wrong type is skipped.

// What one file says for one language.
struct CommonConfig {
  // Language key -> text, in file order; a key given twice keeps both, the later wins on apply.
  std::vector<std::pair<std::wstring, std::wstring>> overrides;
  std::map<std::string, std::wstring> titles;  // "title_main", "title_sub"
  std::map<std::string, std::string> linkUrls;
  std::vector<JumpLinkEntry> jumpLinks;
};

// The file names of the presentation settings in the theme folder, in the order they are tried.
const std::vector<std::string>& CommonConfigFileNames();

// Whether a skin's presentation settings can be read: JSON whose root is an object, and every
// value the reader takes, in every language the launcher has, of the type it takes (a title, a
// link or an image name a text, "Forum" a list of objects, "FAQ" and "Titles" objects, and so
// on). A file cut short, or a value of another type, would otherwise leave the window without
// its title lines or its link bar. Members the reader does not read are no fault, wherever they
// stand.
bool IsUsableCommonConfig(const std::string& text);

// False when the text does not parse as JSON; config is then untouched.
bool ParseCommonConfig(const std::string& text, const std::string& languageCode, CommonConfig& config);

// What the loader needs of the UI framework, passed in so the reader does not depend on it:
// the skin's resource reader, and a writer into the language table's override map.
struct CommonConfigSources {
  // Reads a file of the current theme (archive or folder); false when it cannot be read.
  std::function<bool(const std::wstring& name, std::string& text)> readResourceText;
  // Stores one override (replacing or adding the key).
  std::function<void(const std::wstring& key, const std::wstring& text)> overrideString;
};

// T0. Reads "common_config_CHANNEL_JP.json", else "common_config.json", for the settings'
// language and replaces the context's titles, links and jump links; overrides go to
// sources.overrideString. False (nothing changed) when neither file reads and parses.
bool LoadCommonConfig(LauncherContext& context, const CommonConfigSources& sources);
