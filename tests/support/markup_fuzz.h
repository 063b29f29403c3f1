#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Pieces of real skin files (a window with nested boxes, includes, events and entities; a
// global.xml; text, references and non-ASCII names; a document type with an internal subset) to
// mutate from.
const std::vector<std::string>& SkinSeeds();

// Pieces of the other text files a skin carries: language files (a byte-order mark, CR LF,
// comments, escapes, non-ASCII texts) and presentation settings (titles, links and buttons per
// language, overrides, trailing commas and comments).
const std::vector<std::string>& LanguageSeeds();
const std::vector<std::string>& SettingsSeeds();

// Empties what building markup left in the UI framework's process-wide tables (parsed files,
// fonts, colours, classes) and clears the resource path: for the end of a test that built skins
// of its own.
void ForgetBuiltSkins();

// Hands check `iterations` mutated copies of the seeds, taken in turn, the same ones on every
// run (one seeded mutator), and stops at the first failed expectation of the test. The count
// can be raised for a longer run by hand through LAUNCHER_FUZZ_ITERATIONS.
void RunMarkupFuzz(const std::vector<std::string>& seeds, size_t iterations,
                   const std::function<void(const std::string& input)>& check);

}  // namespace testing_support
