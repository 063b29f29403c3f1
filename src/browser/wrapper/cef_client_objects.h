#pragma once
// What the engine hands a client's handlers besides browsers and frames: menu parameters and
// models, download items, and the callbacks of decisions a handler may give later.

#include <cstdint>
#include <vector>

#include "browser/capi/cef_types.h"
#include "browser/wrapper/cef_base.h"
#include "browser/wrapper/cef_string.h"

class CefContextMenuParams : public virtual CefBase {
 public:
  virtual int GetXCoord() = 0;
  virtual int GetYCoord() = 0;
  virtual cef_context_menu_type_flags_t GetTypeFlags() = 0;
  virtual CefString GetLinkUrl() = 0;
  virtual CefString GetPageUrl() = 0;
  virtual bool IsEditable() = 0;
};

class CefMenuModel : public virtual CefBase {
 public:
  virtual bool Clear() = 0;
  virtual int GetCount() = 0;
  virtual bool AddItem(int commandId, const CefString& label) = 0;
  virtual int GetCommandIdAt(int index) = 0;
  virtual CefString GetLabelAt(int index) = 0;
};

class CefDownloadItem : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual bool IsInProgress() = 0;
  virtual bool IsComplete() = 0;
  virtual bool IsCanceled() = 0;
  virtual int64_t GetTotalBytes() = 0;
  virtual int64_t GetReceivedBytes() = 0;
  virtual CefString GetFullPath() = 0;
  virtual uint32_t GetId() = 0;
  virtual CefString GetURL() = 0;
  virtual CefString GetSuggestedFileName() = 0;
  virtual CefString GetMimeType() = 0;
};

// Released without Continue, the download is cancelled.
class CefBeforeDownloadCallback : public virtual CefBase {
 public:
  virtual void Continue(const CefString& downloadPath, bool showDialog) = 0;
};

class CefDownloadItemCallback : public virtual CefBase {
 public:
  virtual void Cancel() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

// Released without an answer, the dialog is cancelled.
class CefFileDialogCallback : public virtual CefBase {
 public:
  virtual void Continue(int selectedAcceptFilter, const std::vector<CefString>& filePaths) = 0;
  virtual void Cancel() = 0;
};

class CefJSDialogCallback : public virtual CefBase {
 public:
  virtual void Continue(bool success, const CefString& userInput) = 0;
};

struct CefPopupFeatures : cef_popup_features_t {
  CefPopupFeatures() : cef_popup_features_t() {}
  CefPopupFeatures(const cef_popup_features_t& features) : cef_popup_features_t(features) {}
};
