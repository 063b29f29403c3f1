#pragma once

#include <windows.h>

#include "app/context/message_box_request.h"

// Builds an OptionsBox from a request (language ids, the first option selected) and shows it
// over the request's owner, else over the framework window whose handle is mainWindow. answer
// gets the chosen index when the box is confirmed, nothing when it is closed. False when no box
// could be shown. UI thread only.
bool ShowOptionsBoxRequest(const OptionsBoxRequest& request, HWND mainWindow, BoxAnswerCallback answer);
