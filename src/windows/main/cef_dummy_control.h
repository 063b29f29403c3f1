#pragma once

#include "ui/core/control/control.h"

namespace MainComponents {

// Takes the place of the web view while the browser engine is not running: sized and painted
// like any control, and no browser control, so the web-view operations find none.
class CefDummyControl : public ui::Control {};

}  // namespace MainComponents
