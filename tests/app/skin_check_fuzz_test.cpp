// Mutated files of every kind a downloaded resources.zip carries (layouts, language files,
// presentation settings, images of each format), through the skin check and the launcher's own
// readers: each is judged without harm, what the check lets through loads as the launcher reads
// it, and what it refuses is named: a refused image in the kept skin, any other file with the
// built-in skin opened in its place.
#include "app/context/skin_item_check.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/context/common_config.h"
#include "app/context/launcher_context.h"
#include "app/context/skin_archive.h"
#include "support/context_fixture.h"
#include "support/encoded_images.h"
#include "support/markup_fuzz.h"
#include "support/zip_writer.h"
#include "ui/core/global_resources.h"
#include "ui/core/global_resources_markup.h"
#include "ui/core/image_info.h"
#include "ui/core/language/language_table.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/window/window.h"

namespace {

// What one kind of file is fuzzed from, and what its reader must make of a file the check lets
// through (the seed it was made from at hand).
struct FuzzKind {
  const char* name;  // the item's name in resources.zip
  std::vector<std::string> seeds;
  std::function<void(const std::string& input)> expectLoads;
  // Whether a file cut short of its seed must be refused: not for a language file, whose
  // missing texts the built-in file gives.
  bool cutIsRefused;
};

// The embedded test skin's language file, which every resources.zip of the test carries.
const char kEnglish[] = "STRING_A = A\n";

bool OnlySpaceOrGifTrailer(const std::string& tail) {
  if (tail == ";") return true;
  for (unsigned char c : tail) {
    if (!std::isspace(c)) return false;
  }
  return true;
}

// input is seed cut short, of more than white space (and a GIF's trailer, which writers may
// leave out).
bool IsCutShort(const std::string& input, const std::vector<std::string>& seeds) {
  for (const std::string& seed : seeds) {
    if (input.size() < seed.size() && seed.compare(0, input.size(), input) == 0 &&
        !OnlySpaceOrGifTrailer(seed.substr(input.size()))) {
      return true;
    }
  }
  return false;
}

// The bytes in a movable global memory block, as the archive hands its items out; null when
// none could be had.
HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  void* copy = block ? GlobalLock(block) : nullptr;
  if (!copy) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  memcpy(copy, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

class SkinCheckFuzzTest : public WorkingFolderTest {
 protected:
  void TearDown() override {
    CloseSkinArchive();
    testing_support::ForgetBuiltSkins();
    WorkingFolderTest::TearDown();
  }

  // The launcher's start with the input in its resources.zip: the archive stays in use when the
  // check let the input through, or when it is an image, which is named; else the built-in one
  // opens and names it.
  void ExpectArchiveOutcome(const std::string& name, const std::string& input, bool accepted) {
    ASSERT_TRUE(testing_support::WriteZip(
        PathOf(L"resources.zip"),
        {{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", kEnglish}, {name, input}}));
    OpenSkinArchive();
    const bool image = SkinItemCheck::KindOf(name) == SkinItemCheck::Kind::kImage;
    EXPECT_EQ(CurrentSkinArchiveSource(),
              accepted || image ? SkinArchiveSource::kResourcesZip : SkinArchiveSource::kEmbedded);
    EXPECT_EQ(BrokenSkinItem(), accepted || image ? "" : name);
    EXPECT_EQ(MissingSkinImages(), accepted || !image ? std::vector<std::string>() : std::vector<std::string>{name});
    CloseSkinArchive();
  }

  void Fuzz(const FuzzKind& kind, size_t iterations) {
    SCOPED_TRACE(kind.name);
    SkinItemCheck check;
    size_t accepted = 0, tried = 0;
    testing_support::RunMarkupFuzz(kind.seeds, iterations, [&](const std::string& input) {
      const bool loads = check.Loads(kind.name, input);
      if (kind.cutIsRefused && IsCutShort(input, kind.seeds)) {
        EXPECT_FALSE(loads) << "a file cut short: " << input;
      }
      if (loads) kind.expectLoads(input);
      if (tried++ % 40 == 0) ExpectArchiveOutcome(kind.name, input, loads);
      accepted += loads;
    });
    // The mutations reached files of both outcomes.
    EXPECT_GT(accepted, 0u);
    EXPECT_LT(accepted, tried);
  }
};

TEST_F(SkinCheckFuzzTest, MutatedLayoutsThatPassBuildTheirWindow) {
  ui::GlobalResources::SetResourcePath(folder_.path());
  ui::Window window;
  Fuzz({"resources/themes/default/main/skin.xml", testing_support::SkinSeeds(),
        [&](const std::string& input) {
          // Read as the launcher reads a window's file: by name, from the skin's folder.
          WriteFile(L"fuzz.xml", input);
          ui::ClearMarkupCache();
          ui::MarkupBuilder builder;
          ui::Control* root = builder.Create(L"fuzz.xml", nullptr, &window, nullptr, nullptr);
          const bool global = builder.parser().GetRoot().IsValid() &&
                              std::wstring(builder.parser().GetRoot().GetName()) == L"Global";
          EXPECT_TRUE(root != nullptr || global);
          delete root;
        },
        true},
       3000);
}

// The keys of a seed's entries: its lines that start with one.
std::vector<std::wstring> SeedKeys(const std::string& seed) {
  std::vector<std::wstring> keys;
  for (size_t start = 0; start < seed.size();) {
    size_t end = seed.find('\n', start);
    if (end == std::string::npos) end = seed.size();
    const std::string line = seed.substr(start, end - start);
    if (line.compare(0, 7, "STRING_") == 0) {
      const std::string key = line.substr(0, line.find_first_of(" ="));
      keys.emplace_back(key.begin(), key.end());
    }
    start = end + 1;
  }
  return keys;
}

// The table a language file loads into, with the built-in file's texts for the keys it lacks
// when one is given.
void LoadLanguage(ui::LanguageTable& table, const std::string& bytes, const std::string* builtIn) {
  HGLOBAL block = BlockOf(bytes);
  ASSERT_NE(block, nullptr);
  table.LoadMemory(block, builtIn);
  GlobalFree(block);
}

TEST_F(SkinCheckFuzzTest, MutatedLanguageFilesThatPassHaveEveryText) {
  SkinItemCheck check;
  for (const std::string& seed : testing_support::LanguageSeeds()) {
    const std::vector<std::wstring> keys = SeedKeys(seed);
    ASSERT_GE(keys.size(), 2u);
    testing_support::RunMarkupFuzz({seed}, 1500, [&](const std::string& input) {
      // With the file it was made from as the built-in one of its name, which gives the texts
      // the file lacks; its own texts stay its own.
      if (!check.Loads("resources/lang/de.ini", input)) return;
      ui::LanguageTable own;
      LoadLanguage(own, input, nullptr);
      ui::LanguageTable table;
      LoadLanguage(table, input, &seed);
      for (const std::wstring& key : keys) {
        EXPECT_NE(table.GetString(key), key);
        if (own.GetString(key) != key) EXPECT_EQ(table.GetString(key), own.GetString(key));
      }
    });
  }
  // And through the archive.
  Fuzz({"resources/lang/de.ini", testing_support::LanguageSeeds(), [](const std::string&) {}, false}, 1500);
}

TEST_F(SkinCheckFuzzTest, MutatedPresentationSettingsThatPassAreRead) {
  Fuzz({"resources/themes/default/common_config.json", testing_support::SettingsSeeds(),
        [](const std::string& input) {
          LauncherContext context;
          CommonConfigSources sources;
          sources.readResourceText = [&input](const std::wstring&, std::string& text) {
            text = input;
            return true;
          };
          EXPECT_TRUE(LoadCommonConfig(context, sources));
        },
        true},
       3000);
}

TEST_F(SkinCheckFuzzTest, MutatedImagesOfEachFormatThatPassDecode) {
  for (const testing_support::EncodedImage& image : testing_support::EncodedImages(24, 20)) {
    ASSERT_FALSE(image.bytes.empty()) << image.extension;
    const std::string name = std::string("resources/themes/default/main/picture") + image.extension;
    Fuzz({name.c_str(), {image.bytes},
          [](const std::string& input) {
            // As the image cache decodes an archive item.
            HGLOBAL block = BlockOf(input);
            ASSERT_NE(block, nullptr);
            const std::unique_ptr<ui::ImageInfo> decoded = ui::ImageInfo::FromGlobalBlock(block, L"");
            ASSERT_NE(decoded, nullptr);
            EXPECT_GT(decoded->width(), 0);
            EXPECT_GT(decoded->height(), 0);
          },
          true},
         1000);
  }
}

}  // namespace
