/*
 * Runs the GDI+ startup inside a static initializer, so repeated or concurrent calls start it
 * once; the result is discarded.
 */
#include "support/gdiplus_session.h"

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

namespace testing_support {

void EnsureGdiplus() {
  static const bool started = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  (void)started;
}

}  // namespace testing_support
