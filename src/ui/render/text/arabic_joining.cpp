#include "ui/render/text/arabic_joining.h"

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

// Which contextual forms a joining letter has (only their existence matters here).
struct LetterForms {
  wchar_t letter;
  bool initial;
  bool medial;
  bool final;
};

constexpr wchar_t kTatweel = 0x0640;
constexpr wchar_t kLam = 0x0644;

// Sorted by letter.
constexpr LetterForms kLetters[] = {
    {0x0621, false, false, false}, {0x0622, false, false, true},  {0x0623, false, false, true},
    {0x0624, false, false, true},  {0x0625, false, false, true},  {0x0626, true, true, true},
    {0x0627, false, false, true},  {0x0628, true, true, true},    {0x0629, false, false, true},
    {0x062A, true, true, true},    {0x062B, true, true, true},    {0x062C, true, true, true},
    {0x062D, true, true, true},    {0x062E, true, true, true},    {0x062F, false, false, true},
    {0x0630, false, false, true},  {0x0631, false, false, true},  {0x0632, false, false, true},
    {0x0633, true, true, true},    {0x0634, true, true, true},    {0x0635, true, true, true},
    {0x0636, true, true, true},    {0x0637, true, true, true},    {0x0638, true, true, true},
    {0x0639, true, true, true},    {0x063A, true, true, true},    {kTatweel, false, false, false},
    {0x0641, true, true, true},    {0x0642, true, true, true},    {0x0643, true, true, true},
    {kLam, true, true, true},      {0x0645, true, true, true},    {0x0646, true, true, true},
    {0x0647, true, true, true},    {0x0648, false, false, true},  {0x0649, false, false, true},
    {0x064A, true, true, true},
};

const LetterForms* FindLetter(wchar_t c) {
  auto it = std::lower_bound(std::begin(kLetters), std::end(kLetters), c,
                             [](const LetterForms& forms, wchar_t value) { return forms.letter < value; });
  return (it != std::end(kLetters) && it->letter == c) ? it : nullptr;
}

bool IsTransparentMark(wchar_t c) {
  return c == 0x0610 || (c >= 0x0612 && c <= 0x0615) || (c >= 0x064B && c <= 0x0658) ||
         c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) ||
         c == 0x06E7 || c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

bool IsAlef(wchar_t c) { return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627; }

// The nearest character before (step -1) or after (step +1) index i that is not a mark; -1 when
// there is none.
int NeighbourIndex(const std::wstring& line, int i, int step) {
  for (int j = i + step; j >= 0 && j < static_cast<int>(line.size()); j += step) {
    if (!IsTransparentMark(line[j])) return j;
  }
  return -1;
}

// The previous neighbour counts when it can join forwards (initial or medial form, or TATWEEL).
bool PreviousJoins(const std::wstring& line, int i) {
  const int p = NeighbourIndex(line, i, -1);
  if (p < 0) return false;
  // A TATWEEL joins on both sides, though it has no contextual forms of its own.
  if (line[p] == kTatweel) return true;
  const LetterForms* forms = FindLetter(line[p]);
  return forms && (forms->initial || forms->medial);
}

// The next neighbour counts when it can join backwards (medial or final form, or TATWEEL).
bool NextJoins(const std::wstring& line, int i) {
  const int n = NeighbourIndex(line, i, +1);
  if (n < 0) return false;
  if (line[n] == kTatweel) return true;
  const LetterForms* forms = FindLetter(line[n]);
  return forms && (forms->medial || forms->final);
}

class UnitCollector {
 public:
  explicit UnitCollector(const std::wstring& line) : line_(line) {}

  // Emits [start_, end) as one unit, marks after it included, and opens the next at the end.
  void CloseAt(int end) {
    while (end < static_cast<int>(line_.size()) && IsTransparentMark(line_[end])) ++end;
    if (end > start_) units_.push_back(line_.substr(start_, end - start_));
    start_ = end;
  }
  // Emits what is open before i, then i (with its marks) as a unit of its own.
  void Alone(int i) {
    if (i > start_) CloseAt(i);
    CloseAt(i + 1);
  }
  int start() const { return start_; }
  std::vector<std::wstring> Take() {
    CloseAt(static_cast<int>(line_.size()));
    return std::move(units_);
  }

 private:
  const std::wstring& line_;
  int start_ = 0;
  std::vector<std::wstring> units_;
};

}  // namespace

bool IsArabicText(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F);
  });
}

std::vector<std::wstring> ArabicJoiningUnits(const std::wstring& line) {
  UnitCollector units(line);
  const int size = static_cast<int>(line.size());
  for (int i = 0; i < size; ++i) {
    const wchar_t c = line[i];
    if (i < units.start()) continue;  // already taken into a unit (marks, the ALEF of LAM-ALEF)
    if (IsTransparentMark(c) && i > 0) continue;  // joins the open unit; emitted with it
    const LetterForms* forms = FindLetter(c);
    if (!forms) {
      units.Alone(i);
      continue;
    }
    const bool previous = PreviousJoins(line, i);
    const int next_index = NeighbourIndex(line, i, +1);
    // LAM-ALEF is one ligature: the unit closes after the ALEF (marks between them included).
    if (c == kLam && next_index >= 0 && IsAlef(line[next_index])) {
      if (!previous && i > units.start()) units.CloseAt(i);
      units.CloseAt(next_index + 1);
      continue;
    }
    const bool next = NextJoins(line, i);
    if (c == kTatweel) {
      // A TATWEEL stretches the join it sits in: it stays in the open unit, and ends it (or
      // stands alone) when nothing joins after it.
      if (!next) units.CloseAt(i + 1);
      continue;
    }
    if (previous && i > units.start()) {
      if (next && forms->medial) continue;
      if (forms->final) {
        units.CloseAt(i + 1);
        continue;
      }
    }
    if (next && forms->initial) {
      if (i > units.start()) units.CloseAt(i);  // the open unit does not join this letter
      continue;
    }
    units.Alone(i);
  }
  return units.Take();
}

}  // namespace ui
