#pragma once

#include <windows.h>

namespace ui {

// The one process-wide scale factor for sizes written at 96 DPI. Set once by the resource
// manager's start-up before any window exists; read on the UI thread afterwards.
class DpiScaler {
 public:
  static DpiScaler& Instance();

  // Asks for DPI awareness and reads the display DPI, once (later calls do nothing).
  void InitFromSystem();

  // The scaled value of a single size: MulDiv rounding when scaling is on and not 100 %.
  int Scale(int value) const;
  // Width and height are scaled as sizes and added to the scaled left-top corner.
  void ScaleRect(RECT& rect) const;
  void ScalePoint(POINT& point) const;
  void ScaleSize(SIZE& size) const;

  int percentage() const { return percentage_; }
  bool adapt() const { return adapt_; }
  bool decided() const { return decided_; }

  // A window moved to a display of another DPI: the factor follows it while adaptation is on.
  void SetDisplayDpi(int dpi);

  // For tests and the start-up: sets the factor directly.
  void SetForTesting(int percentage, bool adapt);

 private:
  DpiScaler() = default;
  bool IsScaling() const { return adapt_ && percentage_ != 100; }

  int percentage_ = 100;
  bool adapt_ = false;
  bool decided_ = false;
};

// MulDiv(value, percentage, 100) with rounding halves away from zero, saturating at the int range.
int ScaleByPercent(int value, int percentage);

// True when the system is version 6.minor or later (0: Vista, 2: Windows 8).
bool IsWindowsVersionAtLeast(int minor);

}  // namespace ui
