#pragma once

#include <vector>

typedef struct _ThBrk ThBrk;

namespace ui {

// Word boundaries of Thai text, which has no spaces between words: libthai's dictionary
// breaker over the dictionary built into the program. Uniscribe under Wine reports no break
// inside a Thai run at all, and Windows' own breaks differ from version to version; this gives
// the same breaks everywhere. UI thread only.
class ThaiWordBreaker {
 public:
  static ThaiWordBreaker& Instance();

  // Offsets inside text[0, length) (a run of Thai characters) at which a new word begins,
  // ascending, none at 0 or at length. Empty without a dictionary.
  std::vector<int> WordStarts(const wchar_t* text, int length);

  // Whether the dictionary could be loaded.
  bool HasDictionary() const { return breaker_ != nullptr; }

 private:
  ThaiWordBreaker();
  ~ThaiWordBreaker();
  ThaiWordBreaker(const ThaiWordBreaker&) = delete;
  ThaiWordBreaker& operator=(const ThaiWordBreaker&) = delete;

  ThBrk* breaker_ = nullptr;
};

}  // namespace ui
