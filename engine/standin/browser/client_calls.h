#pragma once
// Asking a client for one of its handlers.

#include "standin/engine_object.h"

namespace standin {

template <class Handler>
using HandlerGetter = Handler*(CEF_CALLBACK* cef_client_t::*)(cef_client_t*);

// The client's handler, or none when the client has no getter or no handler.
template <class Handler>
ClientRef<Handler> GetHandler(const ClientRef<cef_client_t>& client, HandlerGetter<Handler> getter) {
  if (!client || !(client.get()->*getter)) return ClientRef<Handler>();
  return ClientRef<Handler>((client.get()->*getter)(client.get()));
}

// Releases a record handed over with a count.
template <class Struct>
void ReleaseRecord(Struct* s) {
  if (s) s->base.release(&s->base);
}

}  // namespace standin
