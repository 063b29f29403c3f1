#pragma once

#include <windows.h>
#include <objbase.h>

#include <functional>
#include <string>

#include "runtime/weak_callback.h"

namespace ui {

// The shell's touch-keyboard interface: Toggle shows or hides the keyboard over a window.
// {37C994E7-432B-4834-A2F7-DCE1F13B834B}
struct ITipInvocation : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle(HWND window) = 0;
};

// Brings the Windows touch keyboard up when an edit field is touched and puts it away when the
// field loses the focus, from Windows 8 on (before that it does nothing). Each request is applied
// 10 ms later, as the last request then says: the keyboard counts as shown while a visible,
// enabled window of the class "IPTip_Main_Window" exists; hiding sends it SC_CLOSE; showing
// toggles it through the shell's COM object, or starts TabTip.exe when there is none. Every
// failure is silent. UI thread only.
class OnScreenKeyboardManager : public virtual nbase::SupportWeakCallback {
 public:
  // Made on first use, gone at exit.
  static OnScreenKeyboardManager& Instance();

  void ShowOSK(bool show);
  // The deferred step of ShowOSK.
  void ApplyState();
  // Starts the touch keyboard's program (the path from CommonProgramW6432) with the player's own
  // environment, not the one the browser engine set for this process.
  void LaunchTabTip();

  // %CommonProgramW6432%\microsoft shared\ink\TabTip.exe, or the fixed path under
  // C:\Program Files\Common Files without that variable.
  static std::wstring TabTipPath();
  static bool IsKeyboardShown();

  // Where the touch-keyboard object comes from: the shell's class by default; a test hands in
  // its own. The factory returns an owned reference or null.
  using TipInvocationFactory = std::function<ITipInvocation*()>;
  void SetTipInvocationFactory(TipInvocationFactory factory);

 private:
  OnScreenKeyboardManager();
  ~OnScreenKeyboardManager() override;
  OnScreenKeyboardManager(const OnScreenKeyboardManager&) = delete;
  OnScreenKeyboardManager& operator=(const OnScreenKeyboardManager&) = delete;

  bool want_shown_ = false;
  TipInvocationFactory factory_;
};

}  // namespace ui
