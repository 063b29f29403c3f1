/*
 * Fills the C records that describe a right-click to the client. The parameters are fixed at
 * construction and need no lock, while the menu model's items can be changed by the client and are
 * guarded by lock_. Readers work on a copy from items().
 */
#include "standin/browser/context_menu.h"

#include "standin/strings.h"

namespace standin {

EngineMenuParams::EngineMenuParams(int x, int y, const std::wstring& pageUrl) : x_(x), y_(y), pageUrl_(pageUrl) {
  using S = cef_context_menu_params_t;
  S* s = record();
  s->get_xcoord = [](S* self) { return From(self)->x_; };
  s->get_ycoord = [](S* self) { return From(self)->y_; };
  s->get_type_flags = [](S*) { return CM_TYPEFLAG_PAGE; };
  s->get_link_url = [](S*) { return UserFree(L""); };
  s->get_page_url = [](S* self) { return UserFree(From(self)->pageUrl_); };
  s->is_editable = [](S*) { return 0; };
}

EngineMenuModel::EngineMenuModel()
    : items_{{MENU_ID_BACK, L"Back"}, {MENU_ID_FORWARD, L"Forward"}, {MENU_ID_RELOAD, L"Reload"}} {
  using S = cef_menu_model_t;
  S* s = record();
  // Removes the three starting items too, so a client can build its menu from nothing.
  s->clear = [](S* self) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    From(self)->items_.clear();
    return 1;
  };
  s->get_count = [](S* self) { return static_cast<int>(From(self)->items().size()); };
  s->add_item = [](S* self, int commandId, const cef_string_t* label) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    From(self)->items_.emplace_back(commandId, Text(label));
    return 1;
  };
  s->get_command_id_at = [](S* self, int index) {
    auto items = From(self)->items();
    // With the three starting items, index 2 gives MENU_ID_RELOAD, while 3 or -1 gives -1.
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index].first : -1;
  };
  s->get_label_at = [](S* self, int index) {
    auto items = From(self)->items();
    return UserFree(index >= 0 && index < static_cast<int>(items.size()) ? items[index].second : std::wstring());
  };
}

std::vector<std::pair<int, std::wstring>> EngineMenuModel::items() {
  // The lock is not recursive, so callers must not already hold it.
  std::lock_guard<std::mutex> hold(lock_);
  return items_;
}

}  // namespace standin
