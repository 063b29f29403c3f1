#pragma once
// Value lists and the process messages that carry them between the browser process and the
// render processes.

#include <cstddef>

#include "browser/capi/cef_types.h"
#include "browser/wrapper/cef_base.h"
#include "browser/wrapper/cef_string.h"

class CefListValue : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual bool SetSize(size_t size) = 0;
  virtual size_t GetSize() = 0;
  virtual cef_value_type_t GetType(size_t index) = 0;
  virtual bool GetBool(size_t index) = 0;
  virtual int GetInt(size_t index) = 0;
  virtual double GetDouble(size_t index) = 0;
  virtual CefString GetString(size_t index) = 0;
  virtual bool SetBool(size_t index, bool value) = 0;
  virtual bool SetInt(size_t index, int value) = 0;
  virtual bool SetDouble(size_t index, double value) = 0;
  virtual bool SetString(size_t index, const CefString& value) = 0;
};

class CefProcessMessage : public virtual CefBase {
 public:
  // A new message with an empty argument list; null without an engine.
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);

  virtual bool IsValid() = 0;
  virtual CefString GetName() = 0;
  virtual CefRefPtr<CefListValue> GetArgumentList() = 0;
};
