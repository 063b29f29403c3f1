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
};

void SetFrameworkHooks(FrameworkHooks hooks);
const FrameworkHooks& GetFrameworkHooks();

}  // namespace ui
