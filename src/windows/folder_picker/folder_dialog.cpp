#include "windows/folder_picker/folder_dialog.h"

#include <memory>

#include "runtime/thread_registry.h"
#include "windows/folder_picker/scoped_ole_initialize.h"

namespace {

constexpr nbase::ThreadId kUiThread = 0;

struct ItemListFree {
  void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using OwnedItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// The item's file-system path; empty when it has none that fits.
std::wstring FileSystemPath(const OwnedItemList& item) {
  wchar_t path[MAX_PATH] = {};
  if (!item || !SHGetPathFromIDListW(item.get(), path)) return std::wstring();
  return path;
}

}  // namespace

FolderDialog::FolderDialog(HWND owner, std::wstring title, ResultCallback callback)
    : title_(std::move(title)), browseInfo_(), resultCallback_(std::move(callback)) {
  browseInfo_.hwndOwner = owner;
  browseInfo_.ulFlags = kBrowseFlags;
}

void FolderDialog::RunModal() {
  {
    // The picker is a COM client (and its new style needs OLE): the runner thread starts bare.
    ScopedOleInitialize ole;
    browseInfo_.lpszTitle = title_.c_str();
    OwnedItemList chosen(SHBrowseForFolderW(&browseInfo_));
    path_ = FileSystemPath(chosen);
  }
  if (!resultCallback_) return;
  int code = path_.empty() ? 0 : 1;
  ResultCallback callback = resultCallback_;
  std::wstring path = path_;
  nbase::PostTaskToThread(kUiThread, [callback, code, path] { callback(code, path); });
}
