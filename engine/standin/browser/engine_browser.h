#pragma once
// One browser of the browser process: its client, its render process, its main frame's address
// and load state. Work on its state runs on the engine's UI thread; loads run on the IO thread.

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/channel/renderer_host.h"
#include "standin/engine_object.h"
#include "standin/fetch/http_fetch.h"

namespace standin {

struct InputEvent;

class EngineBrowser : public EngineObject<cef_browser_t> {
 public:
  EngineBrowser(int id, ClientRef<cef_client_t> client, const cef_window_info_t& info);
  static EngineBrowser* From(cef_browser_t* s) { return FromRecord<EngineBrowser>(s); }

  int id() const { return id_; }
  // Frame ids: the browser id in the upper 32 bits, so every id lies above 2^32.
  int64_t mainFrameId() const { return (static_cast<int64_t>(id_) << 32) | 1; }
  const ClientRef<cef_client_t>& client() const { return client_; }
  std::wstring url();
  bool loading();
  bool closed();

  // UI thread: the browser exists for the client; starts its renderer and loads `url`.
  void Start(const std::wstring& url);
  // Any thread.
  void LoadUrl(const std::wstring& url);
  void LoadDocument(const std::string& html, const std::wstring& url);
  void Close();
  void Reload();
  void WasHidden(bool hidden);
  void WasResized();
  void Invalidate();
  // Any thread: page input, in order, to the render process.
  void SendInput(const InputEvent& event);
  // A right-click at (x, y): the page menu, as the client lets it be.
  void ShowContextMenu(int x, int y);
  // To the render process (PID_RENDERER only); takes the message's count.
  int SendProcessMessage(cef_process_id_t target, cef_process_message_t* message);

  // New records for the client (each with one count).
  cef_frame_t* NewMainFrame();
  cef_browser_host_t* NewHost();

 private:
  struct Load;
  ~EngineBrowser() override;

  // The steps of a load, in order (navigation.cpp).
  void BeginLoad(const std::wstring& url, std::shared_ptr<std::string> document);
  void FetchOnIo(std::shared_ptr<Load> load);
  void FetchAfterDecision(std::shared_ptr<Load> load);
  void Commit(std::shared_ptr<Load> load);
  void FailLoad(std::shared_ptr<Load> load);
  void SendDocument(int64_t frameId, const std::wstring& url, long status, bool errorPage, const std::string& body);
  void EndLoad(long status);
  void SetLoading(bool loading);
  void OnRendererMessage(const Message& message);
  void OnRendererGone(bool asked);
  void OnPainted(const Message& message);
  void StartRenderer();
  void SendViewSize();
  void CloseOnUi();
  // Any thread: sends on the UI thread, when the renderer is still there.
  void SendToRenderer(MessageType type, const std::string& payload);

  // What pages ask (page_requests.cpp, downloads.cpp); UI thread unless said otherwise.
  void MessageForClient(const Message& message);
  void ConsoleMessage(Reader& reader);
  void OpenWindow(Reader& reader);
  void AskPopup(const std::wstring& url, const std::wstring& name);  // IO thread
  void ScriptDialog(Reader& reader);
  void QuotaRequest(Reader& reader);
  void FileDialog(Reader& reader);
  void CursorChange(Reader& reader);
  void AskProtocolExecution(const std::wstring& url);
  void StartDownload(Reader& reader);
  void OfferDownload(class EngineDownloadItem* item);
  void FinishDownload(class EngineDownloadItem* item, bool continued, const std::wstring& path);  // IO thread

  const int id_;
  const ClientRef<cef_client_t> client_;
  const bool windowless_;
  const bool transparent_;
  HWND parent_;
  int width_;
  int height_;

  std::mutex lock_;  // guards the fields read from any thread
  std::wstring url_;
  bool loading_ = false;
  bool closed_ = false;

  // UI thread only.
  std::unique_ptr<RendererHost> renderer_;
  bool hidden_ = false;
  bool errorPage_ = false;
  long pendingStatus_ = 0;
  int loadSerial_ = 0;
  HANDLE frameMapping_ = nullptr;
  void* frameView_ = nullptr;
  std::string frameMappingName_;
};

}  // namespace standin
