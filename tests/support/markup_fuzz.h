#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Pieces of real skin files (a window with nested boxes, includes, events and entities; a
// global.xml; text, references and non-ASCII names) to mutate from.
const std::vector<std::string>& SkinSeeds();

// Hands check `iterations` mutated copies of the seeds, taken in turn, the same ones on every
// run (one seeded mutator), and stops at the first failed expectation of the test. The count
// can be raised for a longer run by hand through LAUNCHER_FUZZ_ITERATIONS.
void RunMarkupFuzz(const std::vector<std::string>& seeds, size_t iterations,
                   const std::function<void(const std::string& input)>& check);

}  // namespace testing_support
