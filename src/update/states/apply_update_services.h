#pragma once

#include <memory>

#include "update/apply/apply_services.h"

class LauncherContext;

// The launcher's own apply services: MD5 of files, update\apply_list.txt, and progress as
// MSG_CHECK_PROGRESS to the main window.
std::unique_ptr<ApplyServices> MakeLauncherApplyServices(LauncherContext* context);
