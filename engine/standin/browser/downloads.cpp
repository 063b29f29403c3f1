// Downloads a page starts (a link with a "download" attribute): fetched whole, offered to the
// client, written only where the client says. A download the client does not continue (its
// callback released without an answer, or an empty path) is cancelled and writes nothing.
#include <atomic>

#include "standin/browser/client_callbacks.h"
#include "standin/browser/client_calls.h"
#include "standin/browser/download_item.h"
#include "standin/browser/engine_browser.h"
#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/fetch/http_fetch.h"
#include "standin/strings.h"

namespace standin {
namespace {

// One counter for all browsers of the process; atomic, so two downloads cannot draw the same
// number at once.
std::atomic<uint32_t> nextDownloadId{1};

// The last segment of the URL's path, for a download without a suggested name.
std::wstring FileNameOf(const std::wstring& url) {
  std::wstring path = url.substr(0, url.find_first_of(L"?#"));
  size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces a file already at the path, and share mode 0 keeps others from opening
  // it while it is being written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // An empty body skips WriteFile and leaves an empty file, which counts as success. A short write
  // counts as failure.
  bool complete = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                    written == bytes.size());
  CloseHandle(file);
  // Deleting has to wait for CloseHandle: the file was opened without delete sharing, so
  // DeleteFileW would fail while the handle is open.
  if (!complete) DeleteFileW(path.c_str());
  return complete;
}

}  // namespace

void EngineBrowser::StartDownload(Reader& reader) {
  std::string url, suggested;
  if (!reader.Text(url) || !reader.Text(suggested)) return;
  Counted<EngineBrowser> self(this);
  PostTo(TID_IO, [self, url, suggested] {
    FetchResult result = Fetch(url, true);
    // The item is made after this check, so a failed fetch or a status such as 404 ends in the log
    // and is not offered to the client.
    if (result.error != ERR_NONE || result.status >= 400) {
      Log("download of " + url + " failed: " + std::to_string(result.status) + " " + result.errorText);
      return;
    }
    std::wstring name = suggested.empty() ? FileNameOf(Wide(url)) : Wide(suggested);
    Counted<EngineDownloadItem> item(new EngineDownloadItem(nextDownloadId++, Wide(url), name,
                                                            Wide(result.contentType), std::move(result.body)));
    item->Release();  // the creator's count: `item` holds one
    PostTo(TID_UI, [self, item] { self->OfferDownload(item.get()); });
  });
}

void EngineBrowser::OfferDownload(EngineDownloadItem* item) {
  Counted<EngineBrowser> self(this);
  Counted<EngineDownloadItem> held(item);
  // The lambda holds counts on the browser and the item, so the client may answer long after this
  // method has returned. The answer is moved to the IO thread because FinishDownload writes the
  // file.
  auto* callback = new EngineBeforeDownloadCallback([self, held](bool continued, std::wstring path) {
    PostTo(TID_IO, [self, held, continued, path] { self->FinishDownload(held.get(), continued, path); });
  });
  auto handler = GetHandler(client_, &cef_client_t::get_download_handler);
  if (handler && handler->on_before_download) {
    cef_string_t nameView = View(item->suggestedName());
    handler->on_before_download(handler.get(), Share(), item->Share(), &nameView, callback->Share());
  }
  // Gives up the creator's count. Without a download handler no one else holds the callback, so
  // this ends it unanswered.
  callback->Release();
}

void EngineBrowser::FinishDownload(EngineDownloadItem* item, bool continued, const std::wstring& path) {
  // The order of the tests matters: no file is touched unless the client continued and named a
  // path. A failed write ends as kCanceled too.
  bool written = continued && !path.empty() && WriteWhole(path, item->body());
  // The final state is set before the task below is posted, so the client finds it in the item
  // when on_download_updated runs.
  item->Finish(written ? EngineDownloadItem::State::kComplete : EngineDownloadItem::State::kCanceled,
               written ? path : std::wstring());
  Log(std::string("download ") + (written ? "written to " + Utf8(path) : "cancelled"));
  Counted<EngineBrowser> self(this);
  Counted<EngineDownloadItem> held(item);
  PostTo(TID_UI, [self, held] {
    auto handler = GetHandler(self->client_, &cef_client_t::get_download_handler);
    if (!handler || !handler->on_download_updated) return;
    auto* callback = new EngineDownloadItemCallback();
    handler->on_download_updated(handler.get(), self->Share(), held->Share(), callback->Share());
    callback->Release();
  });
}

}  // namespace standin
