#pragma once
// The global cookie manager: which schemes keep cookies.

#include "standin/engine_object.h"

namespace standin {

cef_cookie_manager_t* NewCookieManager(ClientRef<cef_completion_callback_t> callback);

}  // namespace standin
