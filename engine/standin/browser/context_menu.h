#pragma once
// A right-click menu: where it was asked for, and its items (the page menu: back, forward,
// reload).

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "standin/engine_object.h"

namespace standin {

class EngineMenuParams : public EngineObject<cef_context_menu_params_t> {
 public:
  EngineMenuParams(int x, int y, const std::wstring& pageUrl);

 private:
  static EngineMenuParams* From(cef_context_menu_params_t* s) { return FromRecord<EngineMenuParams>(s); }
  const int x_;
  const int y_;
  const std::wstring pageUrl_;
};

class EngineMenuModel : public EngineObject<cef_menu_model_t> {
 public:
  EngineMenuModel();  // the page menu's three items
  std::vector<std::pair<int, std::wstring>> items();

 private:
  static EngineMenuModel* From(cef_menu_model_t* s) { return FromRecord<EngineMenuModel>(s); }
  std::mutex lock_;
  std::vector<std::pair<int, std::wstring>> items_;
};

}  // namespace standin
