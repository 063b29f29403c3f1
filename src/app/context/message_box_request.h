#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {
class Window;
}
class LauncherContext;

// Receives a box's answer on thread 0.
using BoxAnswerCallback = std::function<void(int)>;

// What any thread posts to thread 0 to show a message box. A key is a language key ("STRING_..."),
// shown through the language table; a text is shown unchanged. For each of title, content and
// detail the key is used when it is not empty, else the text. The button keys are used when
// either is not empty, else the two button texts; a button without text is hidden.
struct MessageBoxRequest {
  ui::Window* owner = nullptr;  // null: the main window
  LauncherContext* context = nullptr;
  std::wstring titleKey, titleText;
  std::wstring contentKey, contentText;
  std::wstring detailKey, detailText;  // empty in the plain form
  std::wstring noKey, yesKey;
  std::wstring noText, yesText;
  // 1 for the yes button; 0 for the no button, the close button, Escape, the system close
  // command, and for a request that could not be shown. May be empty.
  BoxAnswerCallback callback;
  bool swapButtonLooks = false;
};

// What is posted to thread 0 to show an options box (radio choices).
struct OptionsBoxRequest {
  ui::Window* owner = nullptr;  // always the main window
  LauncherContext* context = nullptr;
  std::wstring contentKey;
  std::wstring groupName;
  std::vector<std::wstring> optionKeys;
  int32_t selectedIndex = 0;
  std::wstring buttonKey;
  // The chosen option's index when the confirm button is pressed; closing gives no answer.
  BoxAnswerCallback callback;
};
