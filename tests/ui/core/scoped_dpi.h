#pragma once

#include "ui/core/dpi_scaler.h"

// Sets the process-wide scale factor for one test and puts the unscaled one back afterwards.
class ScopedDpi {
 public:
  ScopedDpi(int percentage, bool adapt = true) { ui::DpiScaler::Instance().SetForTesting(percentage, adapt); }
  ~ScopedDpi() { ui::DpiScaler::Instance().SetForTesting(100, false); }
  ScopedDpi(const ScopedDpi&) = delete;
  ScopedDpi& operator=(const ScopedDpi&) = delete;
};
