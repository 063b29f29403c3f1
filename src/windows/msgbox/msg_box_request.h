#pragma once

#include <windows.h>

#include "app/context/message_box_request.h"

// Builds a MsgBox from a request and shows it over the request's owner, else over the framework
// window whose handle is mainWindow. The answer goes to answer once the box closes. False when
// no box could be shown (no owner, no window); answer is then never called. UI thread only.
bool ShowMessageBoxRequest(const MessageBoxRequest& request, HWND mainWindow, BoxAnswerCallback answer);
