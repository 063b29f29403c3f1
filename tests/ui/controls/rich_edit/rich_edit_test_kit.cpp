/*
 * Builds the window that the rich edit tests run in and moves data through the system clipboard
 * for them. A test passes field markup to the window's constructor, which registers the colours
 * and fonts, wraps the markup in a vertical box and opens it. The test then checks that opening
 * succeeded before it looks fields up by name, repaints or waits for text. The clipboard functions
 * each open and close the clipboard themselves, so they need no window and can be called in any
 * order.
 */
#include "rich_edit_test_kit.h"

#include <cstring>

#include "support/pump_messages.h"
#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_builder.h"

namespace rich_edit_test {

const wchar_t kFont14[] = L"edit14";
const wchar_t kFont17[] = L"edit17";
const wchar_t kFont17Bold[] = L"edit17b";

// `extra` is pasted in unescaped as the last attributes, so callers supply the quotes themselves,
// as in text="42".
std::wstring NumberField(const std::wstring& name, const std::wstring& extra) {
  return L"<RichEdit name=\"" + name +
         L"\" width=\"200\" height=\"36\" number=\"true\" multiline=\"false\" rich=\"false\" "
         L"wantreturnmsg=\"true\" align=\"hcenter,vcenter\" font=\"edit17\" normaltextcolor=\"black\" "
         L"disabledtextcolor=\"grey\" bkcolor=\"white\" bordercolor=\"grey\" bordersize=\"1\" " +
         extra + L"/>";
}

EditWindow::EditWindow(const std::wstring& fields, bool repair_alpha, POINT at, SIZE size) {
  controls_test::RegisterTestResources();
  ui::GlobalResources::AddColor(L"white", 0xFFFFFFFF);
  ui::GlobalResources::AddColor(L"black", 0xFF000000);
  ui::GlobalResources::AddFont(kFont14, L"DejaVu Sans", 14, false, false, false, false);
  ui::GlobalResources::AddFont(kFont17, L"DejaVu Sans", 17, false, false, false, false);
  ui::GlobalResources::AddFont(kFont17Bold, L"DejaVu Sans", 17, true, false, false, false);
  const std::wstring skin = L"<Window><VBox name=\"root\" bkcolor=\"white\" padding=\"10,10,10,10\" childmargin=\"10\">" +
                            fields + L"</VBox></Window>";
  ui::MarkupBuilder builder;
  root_ = dynamic_cast<ui::Box*>(builder.Create(skin, nullptr, nullptr, nullptr, nullptr));
  // Leaves opened_ false and recorder_ null, so callers check opened() before they use recorder().
  if (!root_) return;
  window_.shadow().SetAttached(false);
  if (repair_alpha) window_.SetAlphaFixCorner(RECT{1, 1, 1, 1});
  // The size is added to the corner: the default 300,300 with 420 by 300 gives the rectangle
  // 300,300,720,600.
  opened_ = window_.Open(root_, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy}, true);
  recorder_ = std::make_unique<controls_test::RootRecorder>(root_);
}

// Destroying the window here, before the members go, means recorder_ still exists while it closes.
EditWindow::~EditWindow() { window_.Destroy(); }

// Null if the name is unknown or belongs to another kind of control; OnScreen and WaitForText need
// a name that is found.
ui::RichEdit* EditWindow::Edit(const wchar_t* name) {
  return dynamic_cast<ui::RichEdit*>(window_.FindControlByName(name));
}

RECT EditWindow::OnScreen(const wchar_t* name) {
  RECT rect = Edit(name)->GetPos();
  // A RECT is passed as its two corner points, hence the count of 2.
  MapWindowPoints(window_.GetHWND(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void EditWindow::Repaint() {
  // Read before invalidating, so that the paint this causes is sure to raise the count above it.
  const int before = window_.paints;
  root_->Invalidate();
  PumpMessagesUntil([&] { return window_.paints > before; });
}

bool EditWindow::WaitForText(const wchar_t* name, const std::wstring& text) {
  return PumpMessagesUntil([&] { return Edit(name)->GetText() == text; });
}

namespace {

HGLOBAL CopyToGlobal(const void* bytes, size_t size) {
  // The clipboard takes movable memory, and owns the block once SetClipboardData succeeds, so it
  // is not freed here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  void* memory = GlobalLock(block);
  memcpy(memory, bytes, size);
  GlobalUnlock(block);
  return block;
}

}  // namespace

bool SetClipboard(const std::wstring& text, UINT private_format, const std::string& private_bytes) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The terminating null is copied too, because readers find the end of the text by it.
  bool ok = SetClipboardData(CF_UNICODETEXT, CopyToGlobal(text.c_str(), (text.size() + 1) * sizeof(wchar_t))) != nullptr;
  if (private_format) {
    ok = ok && SetClipboardData(private_format, CopyToGlobal(private_bytes.data(), private_bytes.size())) != nullptr;
  }
  CloseClipboard();
  return ok;
}

std::wstring ClipboardUnicodeText() {
  if (!OpenClipboard(nullptr)) return L"(not opened)";
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

std::string ClipboardBytes(UINT format) {
  if (!OpenClipboard(nullptr)) return "(not opened)";
  std::string bytes;
  if (HANDLE data = GetClipboardData(format)) {
    // GlobalSize can exceed the size asked for, so the result may have extra bytes at its end;
    // compare only the expected prefix.
    bytes.assign(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

}  // namespace rich_edit_test
