#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Control;
class LanguageTable;
class Window;
}  // namespace ui

namespace testing_support {

// Whether every text of a window fits its place in every language of the launcher, measured with
// the window's own render context and fonts: one window serves all languages, its texts rebuilt in
// each language and the window laid out again.
//
// Which language text a control shows is learnt, not listed: while the key-marking language is
// loaded, each language text reads as its key with the values the window filled into its
// placeholders, so the texts a window sets from code (formatted ones too) can be rebuilt in every
// language as well as those its skin names. A text added later is measured without touching the
// tests.

// A text as a window makes it: literal runs and language texts with values in their placeholders.
class TextRecipe {
 public:
  // The text of a key, its placeholders filled with the values (in the order of the English
  // text's placeholders), then the suffix.
  static TextRecipe Key(const std::wstring& key, std::vector<std::wstring> values = {},
                        const std::wstring& suffix = L"");
  // What a text shown while the key-marking language is loaded is made of.
  static TextRecipe Parse(const std::wstring& shown);

  // The text in a language.
  std::wstring In(const ui::LanguageTable& language) const;
  // The keys it uses ("STRING_A+STRING_B"); empty for a literal text.
  std::wstring Keys() const;

 private:
  struct Piece {
    std::wstring key;  // empty: literal text
    std::vector<std::wstring> values;
    std::wstring literal;
  };
  std::vector<Piece> pieces_;
};

// Every key of the English language file, in its order.
const std::vector<std::wstring>& LanguageKeys();
// The language file of a code in the work tree.
std::wstring LanguageFilePath(const std::string& code);

// Loads the key-marking language into the UI's language table (UI thread): windows built from
// here on show each language text marked with its key. Call before the window under test makes
// its texts; any later load of a language file ends it.
void LoadKeyMarkingLanguage();

// A text that does not fit: where, in which language, and how many pixels it lacks.
struct TextCut {
  std::wstring place;
  std::string language;
  std::wstring text;
  int missing_width = 0;
  int missing_height = 0;
};
// One line per cut, for a failure message.
std::string Describe(const std::vector<TextCut>& cuts);
// Success when nothing is cut; else the cuts, described.
::testing::AssertionResult NothingCut(const std::vector<TextCut>& cuts);

// The texts a window (or a part of it) shows now, taken on the UI thread while the key-marking
// language is loaded; measured later in each language. Every visible label, button, option and
// check box is measured in its own rectangle less its text padding, cut by every box around it
// (except in a direction a box on the way scrolls in): a single-line text by its width, and by its
// line where the alignment puts it against the room it may show in (text drawn without clipping
// may reach over the padding to the control's own edges, not past them); a multi-line text
// wrapped at that width by its width and height. A control that its boxes cut in height cuts its
// line too (what pushed it out, a taller text above it, is then named by that).
// A combo box's items are each measured in the box left of its arrow.
class TextFitCheck {
 public:
  // The window's name in reports and in the screenshots' file names ("settings window").
  TextFitCheck(const std::wstring& window_name, ui::Window* window, ui::Control* part = nullptr);
  ~TextFitCheck();
  TextFitCheck(const TextFitCheck&) = delete;
  TextFitCheck& operator=(const TextFitCheck&) = delete;

  // The named control shows these texts too, each in turn after the one it shows now, with the
  // window laid out again for each.
  void Vary(const std::wstring& control_name, std::vector<TextRecipe> texts);

  // Sets, lays out and measures every text in the language (UI thread); the window keeps the
  // texts of that language.
  std::vector<TextCut> Measure(const std::string& language_code);
  // The same for each of the launcher's languages, ending in English. For people to look at, the
  // window in English, Arabic, Thai, Japanese, Russian, German and French is saved to the build
  // folder's screenshots\ folder as text_fit_<window name>_<code>.png.
  std::vector<TextCut> MeasureInEveryLanguage();
  // Saves the part as it shows now, as text_fit_<window name>_<name>.png.
  void SaveShot(const std::string& name) const;

 private:
  struct Shown;

  void Collect(ui::Control* control);
  void ShowFirstTexts(const ui::LanguageTable& language);
  void LayOut();
  void MeasureAll(const ui::LanguageTable& language, const std::string& code, std::vector<TextCut>& cuts);

  std::wstring window_name_;
  ui::Window* window_;
  ui::Control* part_;
  std::vector<std::unique_ptr<Shown>> shown_;
};

// Every text the window shows now in every language: a TextFitCheck of the whole window (UI
// thread, the window made while the key-marking language was loaded).
std::vector<TextCut> MeasureWindowTexts(const std::wstring& window_name, ui::Window* window);

}  // namespace testing_support
