/*
 * Starts a render process and keeps the browser's side of it. Launch makes one pipe for each
 * direction, names the child's ends on its command line and starts a thread that passes on
 * messages until the pipe breaks, then reports the end. The destructor ends the process first,
 * which breaks the pipe and lets that thread finish. A list shared by all hosts counts the
 * processes still running.
 */
#include "standin/channel/renderer_host.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "standin/engine_log.h"
#include "standin/strings.h"

namespace standin {
namespace {

std::mutex processesLock;
std::vector<HANDLE> processes;  // duplicates, to count the ones still running

// The copy stays valid after the host closes its own handle. SYNCHRONIZE is the only right it
// needs, as LiveCount just waits on it.
void Track(HANDLE process) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0)) return;
  std::lock_guard<std::mutex> hold(processesLock);
  processes.push_back(copy);
}

// An inherited handle has the same value in the child, so its decimal number on the command line
// is enough to find it.
std::wstring HandleText(HANDLE handle) {
  return std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
}

struct PipePair {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  // `inheritRead` says which end goes to the child: true for the pipe the renderer reads from,
  // false for the one it writes to.
  bool Create(bool inheritRead) {
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, TRUE};
    if (!CreatePipe(&read, &write, &attributes, 1 << 16)) return false;
    // Only the child's end is inherited.
    SetHandleInformation(inheritRead ? write : read, HANDLE_FLAG_INHERIT, 0);
    return true;
  }
  void CloseBoth() {
    if (read) CloseHandle(read);
    if (write) CloseHandle(write);
    read = write = nullptr;
  }
};

}  // namespace

int RendererHost::LiveCount() {
  std::lock_guard<std::mutex> hold(processesLock);
  processes.erase(std::remove_if(processes.begin(), processes.end(),
                                 [](HANDLE process) {
                                   // A wait of zero time only asks whether the process has ended.
                                   // Ended ones have their copy closed and leave the list; running
                                   // ones stay.
                                   if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
                                   CloseHandle(process);
                                   return true;
                                 }),
                  processes.end());
  return static_cast<int>(processes.size());
}

bool RendererHost::Launch(CommandLineData commandLine, HANDLE job, MessageHandler onMessage, GoneHandler onGone,
                          std::wstring* launched) {
  PipePair toRenderer, fromRenderer;
  if (!toRenderer.Create(true) || !fromRenderer.Create(false)) {
    toRenderer.CloseBoth();
    fromRenderer.CloseBoth();
    return false;
  }
  commandLine.switches.emplace_back(L"channel-in", HandleText(toRenderer.read));
  commandLine.switches.emplace_back(L"channel-out", HandleText(fromRenderer.write));
  std::wstring line = commandLine.ToString();
  // Stored before the start, so the caller has the line even when the process cannot be started.
  if (launched) *launched = line;

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, hence the mutable buffer. The process starts
  // suspended so that it can join the job before it runs any code.
  BOOL started = CreateProcessW(commandLine.program.c_str(), &line[0], nullptr, nullptr, TRUE,
                                CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  // The child's ends now live in the child (or nowhere): ours close, so the pipes break when it ends.
  CloseHandle(toRenderer.read);
  CloseHandle(fromRenderer.write);
  if (!started) {
    CloseHandle(toRenderer.write);
    CloseHandle(fromRenderer.read);
    Log("renderer could not start: error " + std::to_string(GetLastError()));
    return false;
  }
  if (job) AssignProcessToJobObject(job, info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  processId_ = info.dwProcessId;
  Track(process_);
  channel_.reset(new Channel(fromRenderer.read, toRenderer.write));
  Log("renderer " + std::to_string(processId_) + " started");

  // The thread uses the channel through a plain pointer; the destructor joins the thread before
  // the channel goes away.
  Channel* channel = channel_.get();
  reader_ = std::thread([this, channel, onMessage, onGone] {
    Message message;
    while (channel->Receive(message)) onMessage(std::move(message));
    channel->Close();
    // Last on purpose: the handler may destroy the host on this very thread, and nothing of the
    // host is touched after the call.
    onGone(asked_.load());
  });
  return true;
}

bool RendererHost::Send(MessageType type, const std::string& payload) {
  return channel_ && channel_->Send(type, payload);
}

void RendererHost::Close(DWORD graceMs) {
  if (!process_) return;
  // Set before the message goes out, so that the reader sees the end as asked for when the pipe
  // breaks. The caller then blocks for up to `graceMs`.
  asked_ = true;
  Send(MessageType::kClose);
  if (WaitForSingleObject(process_, graceMs) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
}

void RendererHost::Kill() {
  if (!process_) return;
  TerminateProcess(process_, 1);
}

RendererHost::~RendererHost() {
  if (process_) {
    asked_ = true;
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    // TerminateProcess returns before the process is gone, so this waits for the real end, five
    // seconds at most.
    WaitForSingleObject(process_, 5000);
  }
  // The pipe broke with the process: the reader ends.
  if (reader_.joinable()) {
    // A thread cannot join itself; when the host is destroyed from its own reader thread, the
    // thread is detached and runs out alone.
    if (reader_.get_id() == std::this_thread::get_id()) {
      reader_.detach();
    } else {
      reader_.join();
    }
  }
  if (process_) {
    Log("renderer " + std::to_string(processId_) + " ended");
    CloseHandle(process_);
  }
}

}  // namespace standin
