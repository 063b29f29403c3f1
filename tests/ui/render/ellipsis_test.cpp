// Cutting a text to its room: a value set into a message gives way before the message does, and
// no cut leaves half a character or half a Thai syllable.
#include "ui/render/text/ellipsis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/language/placeholder_text.h"

namespace {

using ui::CuttableValue;

// A text cut to a room of so many characters, and what shows.
struct Cut {
  const char* what;
  std::wstring text;
  size_t room;
  std::wstring shown;
};

void ExpectCuts(const std::vector<Cut>& cuts) {
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    const std::wstring shown =
        ui::CutWithEllipsis(cut.text, [&cut](const std::wstring& candidate) { return candidate.size() <= cut.room; });
    EXPECT_EQ(shown, cut.shown);
    EXPECT_EQ(shown.find_first_of(L"\u2068\u2069"), std::wstring::npos) << "no isolate marks";
  }
}

TEST(EllipsisTest, AValueInAMessageGivesWayBeforeTheMessage) {
  const std::wstring path = L"themes/default/main/backgrounds/winter/layer_1/layer_2/sky.png";
  const std::wstring message = L"The file " + CuttableValue(path) + L" could not be loaded.";
  const std::wstring folder = L"In " + CuttableValue(L"Z:\\home\\player\\.cache\\launcher-demo\\Vornak Game") + L".";
  ExpectCuts({
      {"a text that fits is shown whole, without the marks", message, 200,
       L"The file " + path + L" could not be loaded."},
      {"the value loses its middle, keeping its start and its file name", message, 50,
       L"The file themes/de…_2/sky.png could not be loaded."},
      {"a value down to its ellipsis, then the message's end", message, 20, L"The file … could no…"},
      {"of two values the last gives way first", L"From " + CuttableValue(L"C:\\Games\\Old") + L" to " +
                                                     CuttableValue(L"D:\\Games\\New Folder"),
       32, L"From C:\\Games\\Old to D:\\Ga…older"},
      {"a path keeps its drive and its last folder first", folder, 30, L"In Z:\\home\\…-demo\\Vornak Game."},
      {"then only them", folder, 20, L"In Z:\\…\\Vornak Game."},
      {"a text without values is cut at its end", L"The file could not be loaded.", 12, L"The file co…"},
      {"no room at all leaves the ellipsis", message, 0, L"\u2026"},
  });
}

// Thai: a consonant keeps its vowels and tone marks, before it (SARA E) and after it (SARA AM,
// MAI EK); a surrogate pair stays whole, and so do letters joined by a zero-width joiner, flags,
// emoji with their skin tones, Devanagari and Hangul syllables, CR LF and marks outside the basic
// plane.
TEST(EllipsisTest, NoCutLeavesHalfACluster) {
  const std::wstring play = L"\u0E17\u0E33\u0E40\u0E01\u0E21";  // "ทำเกม": THO THAHAN SARA AM, SARA E KO KAI, MO MA
  const std::wstring tone = L"\u0E44\u0E21\u0E48\u0E44\u0E14\u0E49";  // "ไม่ได้"
  // A news title: "Finals", the French flag, "vs", the German flag, a thumbs-up with a skin tone.
  const std::wstring finals = L"Finals \U0001F1EB\U0001F1F7 vs \U0001F1E9\U0001F1EA \U0001F44D\U0001F3FD";
  ExpectCuts({
      {"not between a consonant and SARA AM", play, 2, L"\u2026"},
      {"not after SARA E, which goes with the consonant after it", play, 4, L"\u0E17\u0E33\u2026"},
      {"between syllables", play, 5, play},
      {"not between a consonant and its tone mark", tone, 3, L"\u2026"},
      {"a syllable with its vowel before and its tone mark after", tone, 4, L"\u0E44\u0E21\u0E48\u2026"},
      {"a value keeps whole clusters at both ends", L"x " + CuttableValue(play + play) + L" y", 10,
       L"x \u0E17\u0E33\u2026\u0E40\u0E01\u0E21 y"},
      {"a surrogate pair stays whole", L"\U0001F600\U0001F600\U0001F600", 4, L"\U0001F600\u2026"},
      {"not beside a zero-width joiner", L"ab\u200Dc", 3, L"a\u2026"},
      {"a news title keeps its flags whole", finals, 18, L"Finals \U0001F1EB\U0001F1F7 vs\u2026"},
      {"a news title keeps its emoji's skin tone", finals, 23,
       L"Finals \U0001F1EB\U0001F1F7 vs \U0001F1E9\U0001F1EA\u2026"},
      {"not between a flag's halves", L"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 7, L"\U0001F1EB\U0001F1F7\u2026"},
      {"not before a skin tone", L"\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD", 7, L"\U0001F44D\U0001F3FD\u2026"},
      {"not before a Devanagari vowel sign", L"\u0915\u093F\u0924\u093E\u092C", 4, L"\u0915\u093F\u2026"},
      {"not inside a syllable of Hangul jamo", L"\u1100\u1161\u11A8\u1100\u1161\u11A8", 5,
       L"\u1100\u1161\u11A8\u2026"},
      {"not between CR and LF", L"News\r\nMore", 6, L"News\u2026"},
      {"not before a mark outside the basic plane", L"ab\U0001D167c", 3, L"a\u2026"},
  });
}

}  // namespace
