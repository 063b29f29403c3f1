#pragma once
// An object of ours handed to the engine: the engine receives the interface record of `Struct`,
// whose functions call the object. The record owns one reference to the object and has a count
// of its own; every record crossing to the engine carries one count that the engine releases.

#include <atomic>
#include <cstring>

#include "browser/capi/cef_base_capi.h"
#include "browser/wrapper/cef_base.h"

template <class Impl, class Interface, class Struct>
class CefCppToC {
 public:
  // A new record for `object` with one count for the receiver; null for a null object.
  static Struct* Wrap(const CefRefPtr<Interface>& object) {
    if (!object) return nullptr;
    auto* record = new Record;
    std::memset(&record->s, 0, sizeof(Struct));
    record->s.base.size = sizeof(Struct);
    record->s.base.add_ref = &AddRef;
    record->s.base.release = &Release;
    record->s.base.has_one_ref = &HasOneRef;
    Impl::Fill(&record->s);
    record->object = object;
    return &record->s;
  }

  // The object behind a record of this kind (the record's count is not touched).
  static Interface* Get(Struct* s) { return reinterpret_cast<Record*>(s)->object.get(); }
  // Whether a record the engine hands back was made here.
  static bool IsOurs(Struct* s) { return s && s->base.release == &Release; }

 private:
  struct Record {
    Struct s;  // first: the engine's pointer is the record's
    CefRefPtr<Interface> object;
    std::atomic<int> count{1};
  };
  static Record* RecordOf(cef_base_t* base) { return reinterpret_cast<Record*>(base); }
  static void CEF_CALLBACK AddRef(cef_base_t* base) { RecordOf(base)->count.fetch_add(1); }
  static int CEF_CALLBACK Release(cef_base_t* base) {
    Record* record = RecordOf(base);
    if (record->count.fetch_sub(1) != 1) return 0;
    delete record;
    return 1;
  }
  static int CEF_CALLBACK HasOneRef(cef_base_t* base) { return RecordOf(base)->count.load() == 1; }
};
