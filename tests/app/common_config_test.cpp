// The presentation settings: per-language entries with their fallbacks, links and their buttons,
// and files whose values have the wrong JSON types (read from a downloadable skin).
#include "app/context/common_config.h"

#include <gtest/gtest.h>

#include "app/files/file_util.h"
#include "support/test_paths.h"
#include "ui/core/text_bounds.h"

namespace {

using Links = std::map<std::string, std::string>;
using Titles = std::map<std::string, std::wstring>;
using Overrides = std::vector<std::pair<std::wstring, std::wstring>>;

// Flattens one button into a single text, so that a failed comparison prints it readably. An empty
// part still leaves its bar: a FAQ button without a tooltip reads "q.png|qh.png||FAQ".
std::string Jump(const JumpLinkEntry& e) {
  return e.normalImage + "|" + e.hotImage + "|" + e.tooltip + "|" + e.linkKey;
}

// Keeps the order of jumpLinks, so comparing two of these lists checks the order of the buttons as
// well as their content.
std::vector<std::string> Jumps(const CommonConfig& config) {
  std::vector<std::string> list;
  for (const JumpLinkEntry& entry : config.jumpLinks) list.push_back(Jump(entry));
  return list;
}

// One text to parse and the whole config expected from it. The expectations a row leaves as {} are
// compared too, so such a row also proves that nothing else was read. Rows are filled by position,
// so a field added or moved here shifts every table below.
struct Case {
  const char* name;
  const char* language;
  std::string json;
  Titles titles;
  Links links;
  std::vector<std::string> jumps;
  Overrides overrides;
};

// Parses each row into a fresh config, so nothing carries over from the row before. The parse has
// to succeed even where the row expects an empty config: values of a wrong type are no parse
// failure. A failing ASSERT_TRUE returns from this helper, and the rows after it are then not run.
template <size_t N>
void ExpectParsed(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // All rows fail at the same source lines, so the name is what tells them apart in the output.
    SCOPED_TRACE(c.name);
    CommonConfig config;
    ASSERT_TRUE(ParseCommonConfig(c.json, c.language, config));
    EXPECT_EQ(config.titles, c.titles);
    EXPECT_EQ(config.linkUrls, c.links);
    EXPECT_EQ(Jumps(config), c.jumps);
    EXPECT_EQ(config.overrides, c.overrides);
  }
}

// The second entry has no HotImage, so only "a" may become a link and a button. The rows place
// this array both under a language code and directly as the value of Forum.
const std::string kForum = R"([{"name":"a","url":"u/a","NormalImage":"n.png","HotImage":"h.png","Tooltips":"T"},
                               {"name":"b","url":"u/b","NormalImage":"n.png"}])";

// The rows show the order of choice: the entry of the asked language, else the one for "en", else
// the member's own value where it is not split by language. With "ko" and only "en" given,
// title_main becomes "E"; with "de" and only "fr" given, the member yields nothing.
TEST(CommonConfigTest, ReadsEachMemberForTheLanguage) {
  // Two rows turn on order. The FAQ button comes last even when FAQ stands first in the text. Of
  // two OverwriteStrings members the second replaces the first as a whole, so STRING_A is gone,
  // while a key repeated inside one array stays twice, "2" before "3". In the row on members of a
  // link, the "ja" inside the English link and the Titles and Privacy inside Notes must not be
  // mistaken for a language or for members of the root.
  const Case cases[] = {
      {"titles of the language", "ja",
       R"({"Titles":{"en":{"title_main":"E","title_sub":"e"},"ja":{"title_main":"J\nJ","title_sub":""}}})",
       {{"title_main", L"J\nJ"}, {"title_sub", L""}}, {}, {}, {}},
      {"titles fall back to en", "ko", R"({"Titles":{"en":{"title_main":"E"}}})", {{"title_main", L"E"}}, {}, {}, {}},
      {"titles without languages", "ko", R"({"Titles":{"title_main":"\u00e9","title_sub":"s"}})",
       {{"title_main", L"\u00e9"}, {"title_sub", L"s"}}, {}, {}, {}},
      {"privacy falls back to en, no service", "ja", R"({"Privacy":{"en":"https://p/en"}})", {},
       {{"Privacy", "https://p/en"}}, {}, {}},
      {"one link for every language", "de", R"({"Privacy":"https://p","Service":"https://s"})", {},
       {{"Privacy", "https://p"}, {"Service", "https://s"}}, {}, {}},
      {"codes without this language or en give nothing", "de", R"({"Privacy":{"fr":"x"},"Forum":{"fr":[]}})", {}, {},
       {}, {}},
      {"a forum entry without its hot image is skipped", "en", R"({"Forum":{"en":)" + kForum + "}}", {},
       {{"Forum_a", "u/a"}}, {"n.png|h.png|T|Forum_a"}, {}},
      {"forum buttons come before the FAQ button", "en",
       R"({"FAQ":{"NormalImage":"q.png","HotImage":"qh.png","en":{"url":"u/q","Tooltips":"TQ"}},"Forum":)" + kForum +
           "}",
       {}, {{"FAQ", "u/q"}, {"Forum_a", "u/a"}}, {"n.png|h.png|T|Forum_a", "q.png|qh.png|TQ|FAQ"}, {}},
      {"FAQ without url keeps its button with an empty link", "ja",
       R"({"FAQ":{"NormalImage":"q.png","HotImage":"qh.png"}})", {}, {{"FAQ", ""}}, {"q.png|qh.png||FAQ"}, {}},
      {"FAQ without images has no button", "en", R"({"FAQ":{"en":{"url":"u"}}})", {}, {}, {}, {}},
      {"members a link carries for its own use are not languages", "ja",
       R"({"Forum":{"en":[{"name":"a","url":"u/en","NormalImage":"n","HotImage":"h","id":5,"ja":"x"}],
                    "ja":[{"name":"a","url":"u/ja","NormalImage":"n","HotImage":"h"}]},
           "Notes":[{"Titles":5,"Privacy":7}],"Privacy":"p"})",
       {}, {{"Forum_a", "u/ja"}, {"Privacy", "p"}}, {"n|h||Forum_a"}, {}},
      {"overrides in order, the later OverwriteStrings wins, trailing commas", "en",
       R"({"OverwriteStrings":[{"key":"STRING_A","value":"1"}],
           "OverwriteStrings":[{"key":"STRING_B","value":"2"},{"key":"STRING_B","value":"3"},],
           "FAQ":{"NormalImage":"q","HotImage":"h",},})",
       {}, {{"FAQ", ""}}, {"q|h||FAQ"}, {{L"STRING_B", L"2"}, {L"STRING_B", L"3"}}},
  };
  ExpectParsed(cases);
}

// Every value of the wrong type is skipped without the JSON library throwing; what is sound
// beside it is still read.
TEST(CommonConfigTest, ValuesOfTheWrongTypeAreSkipped) {
  // A root that is an array, a number or null still parses, and gives an empty config. An entry
  // for the language that has the wrong type does not open the way to a fallback: with "en":"x"
  // beside title_main, the title is not read. In the Forum row the element named 2 is dropped, but
  // the one whose url is 5 keeps its button and gets an empty link, as a missing url does.
  const Case cases[] = {
      {"root is an array", "en", R"([{"Privacy":"p"}])", {}, {}, {}, {}},
      {"root is a number", "en", "42", {}, {}, {}, {}},
      {"root is null", "en", "null", {}, {}, {}, {}},
      {"titles as a text, a number or an array", "en", R"({"Titles":"x"})", {}, {}, {}, {}},
      {"title values of other types", "en", R"({"Titles":{"en":{"title_main":1,"title_sub":["s"]}}})", {}, {}, {}, {}},
      {"language entry of titles is a text", "en", R"({"Titles":{"en":"x","title_main":"m"}})", {}, {}, {}, {}},
      {"links of other types", "en", R"({"Privacy":{"en":7},"Service":["s"]})", {}, {}, {}, {}},
      {"forum is an object of texts", "en", R"({"Forum":{"en":"x"}})", {}, {}, {}, {}},
      {"forum elements of other types", "en",
       R"({"Forum":[1,"x",null,[],{"name":2,"NormalImage":"n","HotImage":"h"},
                   {"name":"ok","url":5,"NormalImage":"n","HotImage":"h","Tooltips":{}}]})",
       {}, {{"Forum_ok", ""}}, {"n|h||Forum_ok"}, {}},
      {"FAQ as a text", "en", R"({"FAQ":"x"})", {}, {}, {}, {}},
      {"FAQ images of other types, language entry a text", "en",
       R"({"FAQ":{"NormalImage":1,"HotImage":"h","en":"x"}})", {}, {}, {}, {}},
      {"FAQ language entry is a text", "en", R"({"FAQ":{"NormalImage":"n","HotImage":"h","en":"x"}})", {},
       {{"FAQ", ""}}, {"n|h||FAQ"}, {}},
      {"overrides of other types", "en",
       R"({"OverwriteStrings":[1,"x",[],{"key":1,"value":"v"},{"key":"K"},{"key":"K","value":null},
                               {"key":"OK","value":"v"}]})",
       {}, {}, {}, {{L"OK", L"v"}}},
      {"overrides as an object", "en", R"({"OverwriteStrings":{"key":"K","value":"v"}})", {}, {}, {}, {}},
  };
  ExpectParsed(cases);
}

// Every text is cut to the bounds of a skin's text where it is read: a title of megabytes, or of
// tens of thousands of lines, would hold the window up while it is measured.
TEST(CommonConfigTest, TextsBeyondTheBoundsAreCut) {
  // Plain letters need no escapes, so the text has the same length in the JSON as after parsing.
  const std::string huge(1024 * 1024, 'W');
  const std::string cut(ui::kMaxTextLength, 'W');
  std::string lines, kept;
  // The doubled backslash puts the two characters of a JSON escape into the text; the parser turns
  // them into one line break. The expected text below therefore holds real line breaks.
  for (int i = 0; i < 50000; ++i) lines += "READY\\n";
  // Starts at 1 because the last line is added without a break: a bound of 3 would give READY,
  // break, READY, break, READY. The row expects the line bound to take effect first, so these
  // lines together have to fit within kMaxTextLength.
  for (size_t i = 1; i < ui::kMaxTextLines; ++i) kept += "READY\n";
  kept += "READY";
  // Widening character by character is enough here, as both texts are plain ASCII.
  const std::wstring wideCut(cut.begin(), cut.end()), wideKept(kept.begin(), kept.end());
  // The name of a forum link is cut before "Forum_" is put in front, so the key is longer than the
  // bound by that prefix. In the last row the oversized member is passed over and title_main
  // beside it still counts as a title without languages.
  const Case cases[] = {
      {"titles", "en", R"({"Titles":{"en":{"title_main":")" + huge + R"(","title_sub":")" + lines + R"("}}})",
       {{"title_main", wideCut}, {"title_sub", wideKept}}, {}, {}, {}},
      {"links, names, images and tooltips", "en",
       R"({"Privacy":")" + huge + R"(","Forum":[{"name":")" + huge + R"(","url":")" + lines + R"(","NormalImage":")" +
           huge + R"(","HotImage":"h","Tooltips":")" + huge + R"("}],"FAQ":{"NormalImage":"n","HotImage":")" + huge +
           R"(","en":{"url":")" + huge + R"("}}})",
       {},
       {{"Privacy", cut}, {"Forum_" + cut, kept}, {"FAQ", cut}},
       {cut + "|h|" + cut + "|Forum_" + cut, "n|" + cut + "||FAQ"},
       {}},
      {"overrides", "en", R"({"OverwriteStrings":[{"key":"STRING_A","value":")" + lines + R"("}]})", {}, {}, {},
       {{L"STRING_A", wideKept}}},
      // No member the reader looks for has such a name.
      {"a member of a name beyond the bounds", "en", R"({"Titles":{")" + huge + R"(":{"title_main":"X"},"title_main":"m"}})",
       {{"title_main", L"m"}}, {}, {}, {}},
  };
  ExpectParsed(cases);
}

// The skin check's judgement: a value the reader would skip in any language makes the file
// unusable; members it does not read, absent or null values and languages a member does not list
// do not.
TEST(CommonConfigTest, AValueOfTheWrongTypeInAnyLanguageMakesTheFileUnusable) {
  // No language is passed to the check, so a bad value under "ja", "th" or "ar" counts as much as
  // one under "en". It is stricter than the parse: where title_main is an array and title_sub is
  // sound, the parse would still deliver title_sub, yet the file is refused.
  const char* const refused[] = {
      R"({"Titles":12})",
      R"({"FAQ":[1,2]})",
      R"({"Titles":{"en":{"title_main":["READY"],"title_sub":"s"}}})",
      R"({"Titles":{"ja":{"title_sub":7}}})",
      R"({"Titles":{"en":"x","title_main":"m"}})",
      R"({"Forum":{"en":[{"name":"a","url":5,"NormalImage":"n","HotImage":"h"}]}})",
      R"({"Forum":{"th":[{"name":"a","NormalImage":"n","HotImage":["h"]}]}})",
      R"({"Forum":{"en":[1]}})",
      R"({"Forum":{"en":"x"}})",
      R"({"Forum":"x"})",
      R"({"Privacy":{"en":7}})",
      R"({"Service":["s"]})",
      R"({"Privacy":{"de":{"url":"u"}}})",
      R"({"FAQ":"x"})",
      R"({"FAQ":{"NormalImage":1,"HotImage":"h"}})",
      R"({"FAQ":{"NormalImage":"n","HotImage":"h","en":"x"}})",
      R"({"FAQ":{"NormalImage":"n","HotImage":"h","ar":{"url":3}}})",
      R"({"OverwriteStrings":{"key":"K","value":"v"}})",
      R"({"OverwriteStrings":[{"key":"K","value":"v"},7]})",
      R"({"OverwriteStrings":[{"key":1,"value":"v"}]})",
  };
  for (const char* text : refused) EXPECT_FALSE(IsUsableCommonConfig(text)) << text;

  // A link without images or an override without a value is skipped by the parse, but its members
  // are merely absent, so the file stays usable. Null counts as absent as well.
  const char* const accepted[] = {
      "{}",
      R"({"Publisher":[1,{"x":2}],"Titles":{"en":{"title_main":"m","note":3}},"FAQ":{"en":{"url":"u","size":4}}})",
      R"({"Titles":null,"Privacy":null,"Forum":{"en":[{"name":"a","url":null,"NormalImage":"n","HotImage":"h"}]}})",
      R"({"Privacy":{"de":"u"},"Forum":{"de":[]},"Titles":{"de":{"title_main":"m"}}})",
      R"({"Forum":[{"name":"a"}],"OverwriteStrings":[{"key":"K"}]})",
      // Members the reader does not read, wherever they stand: inside links, in arrays of their own.
      R"({"Forum":{"en":[{"name":"a","url":"u","NormalImage":"n","HotImage":"h","id":5,"ja":"x","th":[1]}]},
          "Extra":[{"Titles":5,"FAQ":"x"}],"OverwriteStrings":[{"key":"K","value":"v","Forum":1,"note":2}],
          "FAQ":{"NormalImage":"n","HotImage":"h","sizes":[{"ko":3}],"en":{"url":"u","width":44}}})",
  };
  for (const char* text : accepted) EXPECT_TRUE(IsUsableCommonConfig(text)) << text;
  std::string shipped;
  // Asserted before the check, so that a file that cannot be read shows up as that and not as an
  // unusable config.
  ASSERT_TRUE(ReadTextFileW(testing_support::SourcePath(L"resources\\themes\\default\\common_config.json"), shipped));
  EXPECT_TRUE(IsUsableCommonConfig(shipped));
}

TEST(CommonConfigTest, TextsThatDoNotParseLeaveTheConfigAlone) {
  // The brackets are balanced, so it is the nesting alone that must be refused, and by returning
  // false: an exception from the JSON library would fail the test.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  for (const std::string& text : {std::string(), std::string("{"), std::string("{\"a\":}"), deep}) {
    CommonConfig config;
    // An entry set beforehand shows whether a failed parse has cleared or overwritten the config
    // it was given.
    config.linkUrls["Privacy"] = "kept";
    EXPECT_FALSE(ParseCommonConfig(text, "en", config)) << text.substr(0, 20);
    EXPECT_EQ(config.linkUrls.at("Privacy"), "kept");
  }
}

// Runs LoadCommonConfig without real resources: files_ stands for the files that exist, reads_
// records which names were asked for, and overrides_ collects the strings handed on. With the
// language "ja" the first name asked for is common_config_CHANNEL_JP.json, which the tests rely
// on.
class LoadCommonConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LauncherSettings settings = context_.settings.Get();
    settings.languageCode = "ja";
    context_.settings.Set(settings);
    sources_.readResourceText = [this](const std::wstring& name, std::string& text) {
      // Recorded before the lookup, so names that are not found appear in reads_ too.
      reads_.push_back(name);
      auto file = files_.find(name);
      if (file == files_.end()) return false;
      text = file->second;
      return true;
    };
    sources_.overrideString = [this](const std::wstring& key, const std::wstring& text) { overrides_[key] = text; };
  }

  LauncherContext context_;
  CommonConfigSources sources_;
  std::map<std::wstring, std::string> files_;
  std::vector<std::wstring> reads_;
  std::map<std::wstring, std::wstring> overrides_;
};

// The first file that reads is used alone and not merged with the next: the common file's Privacy
// must not turn up in linkUrls.
TEST_F(LoadCommonConfigTest, TheChannelFileComesFirst) {
  files_[L"common_config_CHANNEL_JP.json"] =
      R"({"Titles":{"ja":{"title_main":"J"}},"OverwriteStrings":[{"key":"STRING_A","value":"x"}]})";
  files_[L"common_config.json"] = R"({"Privacy":"p"})";
  ASSERT_TRUE(LoadCommonConfig(context_, sources_));
  EXPECT_EQ(context_.titlesByLanguage, (Titles{{"title_main", L"J"}}));
  EXPECT_TRUE(context_.linkUrls.empty());
  EXPECT_EQ(overrides_, (std::map<std::wstring, std::wstring>{{L"STRING_A", L"x"}}));
}

TEST_F(LoadCommonConfigTest, WithoutTheChannelFileTheCommonFileIsRead) {
  files_[L"common_config.json"] = R"({"Privacy":"p"})";
  // The common file has no Titles, so this old title has to disappear: a successful load replaces
  // what the context held, also for members the file does not mention.
  context_.titlesByLanguage["title_main"] = L"old";
  ASSERT_TRUE(LoadCommonConfig(context_, sources_));
  EXPECT_EQ(reads_, (std::vector<std::wstring>{L"common_config_CHANNEL_JP.json", L"common_config.json"}));
  EXPECT_TRUE(context_.titlesByLanguage.empty());
  EXPECT_EQ(context_.linkUrls, (Links{{"Privacy", "p"}}));
}

// Covers two ways to fail: neither file exists, then the channel file exists but does not parse
// and there is no common file. Both must leave the links, the buttons and the overrides as they
// were.
TEST_F(LoadCommonConfigTest, NoReadableFileChangesNothing) {
  context_.linkUrls["Privacy"] = "kept";
  context_.jumpLinks.push_back({"n", "h", "", "FAQ"});
  EXPECT_FALSE(LoadCommonConfig(context_, sources_));
  files_[L"common_config_CHANNEL_JP.json"] = "{ not json";
  EXPECT_FALSE(LoadCommonConfig(context_, sources_));
  EXPECT_EQ(context_.linkUrls, (Links{{"Privacy", "kept"}}));
  EXPECT_EQ(context_.jumpLinks.size(), 1u);
  EXPECT_TRUE(overrides_.empty());
}

// The shipped file gives both title lines and the same link buttons in every language.
TEST(CommonConfigTest, TheShippedFileServesEveryLanguage) {
  std::string text;
  ASSERT_TRUE(ReadTextFileW(testing_support::SourcePath(L"resources\\themes\\default\\common_config.json"), text));
  CommonConfig english;
  ASSERT_TRUE(ParseCommonConfig(text, "en", english));
  for (const char* code : {"en", "zh_CN", "ja", "ko", "zh_TW", "vi", "fr", "id", "it", "es", "tr", "th", "pt_BR",
                           "ar", "ru", "de", "pl", "ms"}) {
    SCOPED_TRACE(code);
    CommonConfig config;
    ASSERT_TRUE(ParseCommonConfig(text, code, config));
    // The index operator adds a missing title as an empty text, so an absent title and an empty
    // one fail alike.
    EXPECT_FALSE(config.titles["title_main"].empty());
    EXPECT_FALSE(config.titles["title_sub"].empty());
    EXPECT_EQ(Jumps(config), Jumps(english));
    // A language missing from the file would fall back to the English titles and pass the checks
    // above; only the difference from English reveals it.
    if (std::string(code) != "en") {
      EXPECT_NE(config.titles, english.titles);
    }
  }
  // Two empty lists are equal, so without this a file with no buttons at all would pass the
  // comparison in every language.
  EXPECT_FALSE(english.jumpLinks.empty());
}

}  // namespace
