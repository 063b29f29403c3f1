#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/controls/controls_test_kit.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/core/window/window_test_kit.h"

namespace rich_edit_test {

// Fonts of the fixtures: DejaVu Sans 14 and 17 (whose line is 20 pixels high), and bold 17.
extern const wchar_t kFont14[];
extern const wchar_t kFont17[];
extern const wchar_t kFont17Bold[];

// The settings window's number fields, as its skin sets them up, with the fixture's font.
std::wstring NumberField(const std::wstring& name, const std::wstring& extra = std::wstring());

// A real layered window at (x, y) whose vertical root "root" (white, padding 10, 10 between the
// children) holds the fields given as markup. Its alpha repair covers the root's inside unless
// `repair_alpha` is false.
class EditWindow {
 public:
  explicit EditWindow(const std::wstring& fields, bool repair_alpha = true, POINT at = POINT{300, 300},
                      SIZE size = SIZE{420, 300});
  ~EditWindow();

  bool opened() const { return opened_; }
  ui::RichEdit* Edit(const wchar_t* name);
  window_test::TestWindow& window() { return window_; }
  controls_test::RootRecorder& recorder() { return *recorder_; }
  // The field's rectangle on the screen.
  RECT OnScreen(const wchar_t* name);
  // Repaints the whole window and waits for the paint.
  void Repaint();
  // Waits (handling messages) until the field shows the text.
  bool WaitForText(const wchar_t* name, const std::wstring& text);

 private:
  window_test::TestWindow window_;
  ui::Box* root_ = nullptr;
  bool opened_ = false;
  std::unique_ptr<controls_test::RootRecorder> recorder_;
};

// The clipboard filled with a Unicode text and a private format's bytes.
bool SetClipboard(const std::wstring& text, UINT private_format, const std::string& private_bytes);
// The clipboard's Unicode text and the bytes of a private format.
std::wstring ClipboardUnicodeText();
std::string ClipboardBytes(UINT format);

}  // namespace rich_edit_test
