#pragma once

#include <string>

#include "ui/controls/label/label.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"

class LauncherContext;

namespace MainComponents {

// The news list of one tab (skin main/tab_page.xml): a vertical list that keeps the last lines
// added, oldest on top. UI thread only.
class TabPage : public ui::ListBox {
 public:
  // Lines a page keeps.
  static constexpr int kMaxItems = 4;

  // One news line (skin main/news_item.xml): the text in news_content, which opens the line's
  // link when pressed, and the date in news_date.
  class NewsItem : public ui::ListContainerElement {
   public:
    explicit NewsItem(LauncherContext& context);

    // Finds news_content and news_date (when they are labels) and attaches the press handler.
    void Init();
    // The texts are UTF-8; link is a key of the link table.
    void SetContent(const std::string& text, const std::string& date, const std::string& tooltip,
                    const std::string& link);

    ui::Label* content() const { return content_; }
    ui::Label* date() const { return date_; }
    const std::string& link() const { return link_; }

   private:
    bool OnContentButtonDown(ui::EventArgs* event);

    LauncherContext& context_;
    ui::Label* content_ = nullptr;
    ui::Label* date_ = nullptr;
    std::string link_;
  };

  explicit TabPage(LauncherContext& context);

  // Appends a line; beyond kMaxItems the oldest lines go.
  void AddNewsItem(const std::string& text, const std::string& date, const std::string& tooltip,
                   const std::string& link);

 private:
  LauncherContext& context_;
};

}  // namespace MainComponents
