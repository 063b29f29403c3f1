#pragma once

#include <functional>
#include <string>

namespace ui {

// What the framework asks of the program that hosts it, which it cannot know itself: the
// program installs the hooks on the UI thread before it starts the resources. A hook left empty
// answers no (plain text, no skin archive). UI thread only.
struct FrameworkHooks {
  // Whether text is drawn anti-aliased; asked at every text draw.
  std::function<bool()> textAntiAlias;
  // The open skin archive: whether there is one, the bytes of an item by its path inside the
  // archive (false when it has none), and closing it.
  std::function<bool()> skinArchiveOpen;
  std::function<bool(const std::string& path, std::string& bytes)> readSkinArchiveItem;
  std::function<void()> closeSkinArchive;
  // While the open archive is not the program's own skin: the bytes of an item of its own skin
  // by the same path (false when it has none), whose language files give the texts the open
  // archive's lack.
  std::function<bool(const std::string& path, std::string& bytes)> readOwnSkinItem;
};

void SetFrameworkHooks(FrameworkHooks hooks);
const FrameworkHooks& GetFrameworkHooks();

}  // namespace ui
