#pragma once

#include <string>

#include "ui/controls/list/list_container_element.h"

class LauncherContext;

namespace MainComponents {

// One poster of the main window's carousel (skin main/scroll_page.xml): its child bk_image shows
// the poster, and pressing it opens the poster's link. The window fills the page from its skin
// file, inserts it into scroll_pages and then calls Init. UI thread only.
class ScrollPage : public ui::ListContainerElement {
 public:
  explicit ScrollPage(LauncherContext& context);

  // image: the poster's skin image name (UTF-8), taken as a plain file name inside the skin; a
  // name that is not one, or whose file does not load, leaves the page without an image.
  // link: a key of the link table.
  void Init(const std::string& image, const std::string& link);
  // Forgets bk_image and the link, before the window removes the page.
  void Clear();

  ui::Control* image() const { return image_; }
  const std::string& link() const { return link_; }

 private:
  bool OnImageButtonDown(ui::EventArgs* event);

  LauncherContext& context_;
  ui::Control* image_ = nullptr;
  std::string link_;
};

}  // namespace MainComponents
