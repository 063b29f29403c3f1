#pragma once

#include <string>

#include "app/context/launcher_context.h"
#include "ui/controls/list/list_container_element.h"

class SettingForm;

namespace SettingComponents {

// Whether the repair and update buttons may start work now: no update state is current, or the
// current one belongs to the game pass and is not one of its working states (1 prepare to 6
// apply update). Any launcher-pass state makes it false. Reads only the published state.
bool IsUpdateIdle(const LauncherContext& context);
// Whether a game pass is preparing, checking, downloading or applying (states 1 to 6).
bool IsGamePassWorking(const StateInfo& current);
// A NOTICE box over the settings window with one language text and a confirm button.
void ShowSettingsNotice(LauncherContext& context, SettingForm& form, const wchar_t* contentKey);

// One page of the settings window's page list. The window fills it from its skin file, inserts
// it into the list and calls Init once; the page then finds its controls (owned by the control
// tree) and edits the window's settings copy. UI thread only.
class TabPage : public ui::ListContainerElement {
 public:
  // Names the page and remembers the form; pages then find their controls and end with Refresh.
  virtual void Init(const std::wstring& name, SettingForm* form);
  // Forgets the control references.
  virtual void ClearControls();
  // Re-evaluates what may be clicked now (also on the main window's MSG_REFRESH_TEXT).
  virtual void Refresh() {}
  // Closes a drop-down list the page shows (the pages moved under it).
  virtual void CloseDropDown() {}

 protected:
  // The descendant of that name when it is a T; null otherwise.
  template <typename T>
  T* FindNamed(const wchar_t* name) {
    return dynamic_cast<T*>(FindNamedControl(name));
  }
  // A click (41), select (42) or other event of one named control of the page, handled only when
  // the event's sender is that control. The handler is a weak callback of the page.
  template <typename Handler>
  void OnEventOf(ui::Control* control, ui::EventType type, Handler handler) {
    if (!control) return;
    control->AttachEvent(type, MakeWeakCallback([control, handler](ui::EventArgs* event) {
                           if (event && event->sender == control) handler(event);
                           return true;
                         }));
  }
  LauncherContext& context() const;

  SettingForm* form_ = nullptr;

 private:
  ui::Control* FindNamedControl(const wchar_t* name);
};

}  // namespace SettingComponents
