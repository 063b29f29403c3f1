// The browser engine in the launcher's process: start-up, the engine's events, and the end.
#include "browser/cef_manager.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <shellapi.h>

#include <algorithm>

#include "app/startup/self_update.h"
#include "browser/capi/cef_capi.h"
#include "browser/wrapper/cef_app.h"
#include "browser/wrapper/cef_task.h"
#include "engine_test_kit.h"
#include "runtime/child_environment.h"
#include "runtime/module_path.h"
#include "runtime/step_points.h"
#include "runtime/thread.h"
#include "runtime/thread_registry.h"
#include "servers/update_service_server.h"
#include "support/child_process.h"
#include "support/pump_messages.h"
#include "support/test_paths.h"

namespace {

using engine_test::EngineHome;
using engine_test::OnEngineUi;
using engine_test::RecordingClient;
using engine_test::Standin;
using testing_support::TempDir;

// The size query counts the terminating null, so a variable that is set but empty gives 1 and only
// a failed query gives 0. The marker text therefore keeps an absent variable apart from an empty
// one when two readings are compared.
std::wstring Environment(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  return size == 0 ? L"<unset>" : nbase::EnvironmentValue(name);
}

// The member initialisers read the variables, so the place where an object is declared is the
// moment the reading is taken; a copy keeps the old values.
struct EnvironmentSnapshot {
  std::wstring path = Environment(L"path");
  std::wstring comSpec = Environment(L"ComSpec");
};

// The engine's strings are counted, so the length decides where the text ends, not a terminator; a
// string that was never set has a null pointer and reads as empty.
std::wstring Text(const cef_string_t& text) { return text.str ? std::wstring(text.str, text.length) : L""; }

// The engine's library with another interface generation's hash.
bool MakeBadHashEngine(const std::wstring& folder) {
  // The change below is made in a copy of the engine, since the other tests go on to load the one
  // in EngineHome().
  if (!engine_test::CopyEngineTo(folder)) return false;
  std::wstring library = folder + L"cef\\qor_libcef.dll";
  std::string bytes = testing_support::ReadFileBytes(library);
  std::string hash = CEF_API_HASH_PLATFORM;
  // The hash is looked for as plain text in the library's bytes. If it is not there, the helper
  // reports failure, so the test stops instead of running with an unchanged engine.
  size_t at = bytes.find(hash);
  if (at == std::string::npos) return false;
  // Flipping the lowest bit of the hash's last character changes it but keeps the length, so
  // nothing else in the file moves: a '4' (0x34) would become a '5' (0x35).
  bytes[at + hash.size() - 1] ^= 1;
  return testing_support::WriteFileBytes(library, bytes);
}

// Runs first, while no engine library is loaded in this process.
TEST(EngineStartUp, WithoutAUsableEngineNothingStartsAndTheEnvironmentStays) {
  // Each folder gets one step further than the one before: no cef folder at all, a cef folder
  // without a library, a library that is no engine, and a real engine with a hash that does not
  // match.
  TempDir noFolder, emptyFolder, notAnEngine, badHash;
  ASSERT_TRUE(CreateDirectoryW(emptyFolder.Join(L"cef").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(notAnEngine.Join(L"cef").c_str(), nullptr));
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  // A system library under the engine's file name is a valid module, so the refusal has to come
  // from what it lacks and not from a file that cannot be loaded.
  ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\version.dll").c_str(),
                        notAnEngine.Join(L"cef\\qor_libcef.dll").c_str(), FALSE));
  ASSERT_TRUE(MakeBadHashEngine(badHash.path()));

  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  for (const TempDir* folder : {&noFolder, &emptyFolder, &notAnEngine, &badHash}) {
    EnvironmentSnapshot before;
    EXPECT_FALSE(manager->AddEngineFolderToPath(folder->path())) << folder->path();
    EnvironmentSnapshot after;
    EXPECT_EQ(after.path, before.path);
    EXPECT_EQ(after.comSpec, before.comSpec);
    // The lookup goes by module name alone, so a library left over from one folder would also be
    // found in the rounds and tests that follow.
    EXPECT_EQ(GetModuleHandleW(qor_comp::kEngineLibraryName), nullptr) << "a refused library stays loaded";
  }
  cef_settings_t settings = {};
  settings.size = sizeof(settings);
  // After four refusals the manager must still count as having no engine: Initialize fails, and it
  // fails before it creates the data folder, which the check two lines down looks for.
  EXPECT_FALSE(manager->Initialize(noFolder.Join(L"cef_temp\\"), settings));
  EXPECT_FALSE(manager->initialized);
  EXPECT_FALSE(testing_support::FileExists(noFolder.Join(L"cef_temp")));
  manager->Shutdown();  // nothing loaded: nothing to call
}

// Both variables are checked by exact value: the engine's folder, one semicolon, then the old path
// uncut, and ComSpec replaced by the program in the engine's folder.
TEST(EngineStartUp, TheEngineFolderGoesInFrontOfTheWholePath) {
  std::wstring folder = EngineHome().Join(L"cef");
  // 5000 characters are far more than a MAX_PATH buffer holds, so a path read through a fixed
  // buffer of that size would come back cut or empty.
  std::wstring longPath(5000, L'x');
  // The prefix is 12 characters long and replaces 12, so the length stays 5000.
  longPath.replace(0, 12, L"C:\\long\\path");
  // Both values are made before the body first runs, so the first one is the path the process had
  // on entry. Each round sets the variable anew; without that the second would find the folder
  // already put in front by the first.
  for (const std::wstring& oldPath : {nbase::EnvironmentValue(L"path"), longPath}) {
    SetEnvironmentVariableW(L"path", oldPath.c_str());
    ASSERT_TRUE(qor_comp::CefManager::GetInstance()->AddEngineFolderToPath(EngineHome().path()));
    EXPECT_EQ(nbase::EnvironmentValue(L"path"), folder + L";" + oldPath) << oldPath.size();
    EXPECT_EQ(nbase::EnvironmentValue(L"ComSpec"), folder + L"\\dummy_cmd.exe");
  }
}

TEST(EngineStartUp, SettingsAsTheEngineReadsThemAndADataFolderWithMissingParents) {
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  ASSERT_TRUE(manager->AddEngineFolderToPath(EngineHome().path()));
  TempDir home;
  // Neither a nor b exists below the new folder, so Initialize has to create the whole chain and
  // not just the last part.
  std::wstring data = home.Join(L"a\\b\\cef_temp\\");
  cef_settings_t settings = {};
  settings.size = sizeof(settings);
  ASSERT_TRUE(manager->Initialize(data, settings));
  EXPECT_TRUE(manager->initialized);
  EXPECT_TRUE(manager->offscreenRendering);
  // The caller filled this field from sizeof, so the literal pins the record's layout: a field
  // added, dropped or packed in another way fails here.
  EXPECT_EQ(settings.size, 336u);
  EXPECT_EQ(settings.single_process, 0);
  EXPECT_EQ(settings.no_sandbox, 1);
  EXPECT_EQ(settings.multi_threaded_message_loop, 1);
  EXPECT_EQ(settings.windowless_rendering_enabled, 1);
  // The data folder is passed with its closing backslash, and the names are joined to it directly;
  // without the backslash both would land beside the folder.
  EXPECT_EQ(Text(settings.cache_path), data + L"CefLocalStorage");
  EXPECT_EQ(Text(settings.log_file), data + L"cef.log");
  EXPECT_EQ(Text(settings.browser_subprocess_path), EngineHome().Join(L"cef\\cef_helper.exe"));
  EXPECT_EQ(Text(settings.user_agent), L"");
  manager->Shutdown();
  // The manager is one object for the whole process, so the flag is put back by hand; a later test
  // would otherwise start with this test's state.
  manager->initialized = false;
  EXPECT_TRUE(testing_support::FileExists(data + L"cef.log"));
  DWORD attributes = GetFileAttributesW((data + L"CefLocalStorage").c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so the next check
  // alone would also pass for a folder that does not exist.
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// CefInitialize is called directly, past the manager, so the refusal cannot be the manager's. The
// engine's folder has to be added first even so, because that is what makes the library available
// to the call.
TEST(EngineStartUp, TheEngineRefusesASettingsRecordOfAnotherSize) {
  ASSERT_TRUE(qor_comp::CefManager::GetInstance()->AddEngineFolderToPath(EngineHome().path()));
  cef_settings_t settings = {};
  // Only the size field is false, by eight bytes; the record itself is whole, so the field alone
  // must lead to the refusal.
  settings.size = sizeof(settings) - 8;
  CefMainArgs args(GetModuleHandleW(nullptr));
  EXPECT_FALSE(CefInitialize(args, settings, nullptr, nullptr));
}

// The engine running in this process, with one browser client.
class EngineRun : public testing::Test {
 protected:
  // The fixture object is new for each test, and with it the data folder. A failed assertion here
  // makes the framework skip the test's body, though TearDown still runs.
  void SetUp() override {
    manager_ = qor_comp::CefManager::GetInstance();
    ASSERT_TRUE(engine_test::StartEngine(data_.Join(L"cef_temp\\")));
  }

  // The hook was made from the client's pointer, so it goes before the fixture's reference to the
  // client. Both go before the engine stops, so that nothing held here can keep objects alive that
  // are counted afterwards.
  void TearDown() override {
    hook_.reset();
    client_ = nullptr;
    engine_test::StopEngine();
    // Whatever the test left open, the shutdown ends it.
    EXPECT_EQ(Standin::OpenBrowsers(), 0);
    EXPECT_EQ(Standin::LiveObjects(), 0);
    EXPECT_EQ(Standin::LiveRenderers(), 0);
  }

  // A windowless browser with a recording client; waits until it exists.
  RecordingClient* CreateBrowser(const std::string& url, bool transparent = false, int width = 200, int height = 100) {
    // client_ holds the reference and the caller gets a borrowed pointer. Count on it only until
    // TearDown or another call of this method, which puts a new client in its place.
    client_ = new RecordingClient(width, height);
    // The hook has to stand before the creation is asked for; the first events could otherwise
    // come before anything records them.
    hook_.reset(new engine_test::EventHookScope(client_.get()));
    CefWindowInfo info;
    info.SetAsWindowless(nullptr, transparent);
    // A true result says only that the request was taken; the browser exists once after-created
    // has come. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), url, CefBrowserSettings(), nullptr));
    EXPECT_TRUE(client_->WaitFor("after-created"));
    return client_.get();
  }

  // Without a client or a browser there is nothing to do, so a test may call this in either state.
  // The close is forced, so no unload handler of the page can hold it up, and it finishes later,
  // hence the wait.
  void CloseBrowser() {
    if (!client_ || !client_->browser()) return;
    client_->browser()->GetHost()->CloseBrowser(true);
    EXPECT_TRUE(client_->WaitFor("before-close"));
  }

  qor_comp::CefManager* manager_ = nullptr;
  // The members are destroyed after TearDown, so the data folder and the server outlast the engine
  // that uses them.
  TempDir data_;
  CefRefPtr<RecordingClient> client_;
  std::unique_ptr<engine_test::EventHookScope> hook_;
  test_servers::UpdateServiceServer server_;
};

// Gives the names of the words that start with "--", in command line order and without their
// values, so that tests can compare both the set and the order.
std::vector<std::wstring> Switches(const std::wstring& commandLine) {
  std::vector<std::wstring> switches;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
  // The first word is the program itself, so the loop starts at 1.
  for (int i = 1; i < count; ++i) {
    std::wstring word = argv[i];
    // The count is the position of '=' less the two dashes: in "--type=renderer" it is 6 - 2 = 4,
    // which gives "type". Without '=' the count is npos - 2, still far past the end, so substr
    // takes the rest of the word.
    if (word.compare(0, 2, L"--") == 0) switches.push_back(word.substr(2, word.find(L'=') - 2));
  }
  // CommandLineToArgvW returns the array and its strings as one block that the caller frees once
  // with LocalFree; the names were copied out before.
  LocalFree(argv);
  return switches;
}

TEST_F(EngineRun, CommandLinesOfTheBrowserAndTheRenderProcessesAndTheCookieSchemes) {
  // Index 0 is the browser process's command line. Index 1, read further down, is the renderer's
  // and is there only after a page has been loaded.
  std::wstring browser = Standin::CommandLine(0);
  std::vector<std::wstring> switches = Switches(browser);
  const std::vector<std::wstring> added = {L"ppapi-flash-version", L"ppapi-flash-path", L"process-per-site",
                                           L"disable-gpu", L"disable-gpu-compositing", L"disable-surfaces",
                                           L"enable-begin-frame-scheduling"};
  // Without this check a shorter list would make the subtraction in the next line step in front of
  // the vector's beginning.
  ASSERT_GE(switches.size(), added.size());
  // Only the last seven switches are compared, in order; whatever stood on the command line before
  // the application added its own may vary.
  EXPECT_EQ(std::vector<std::wstring>(switches.end() - added.size(), switches.end()), added) << browser;
  // The plug-in path does not depend on the working folder.
  EXPECT_NE(browser.find(L"--ppapi-flash-path=" + nbase::ModuleFolder() + L"PepperFlash\\pepflashplayer.dll"),
            std::wstring::npos)
      << browser;
  OnEngineUi([] {});  // the context-initialised step has run
  EXPECT_EQ(Standin::CookieSchemes(), L"http,https");

  RecordingClient* client = CreateBrowser("about:blank");
  ASSERT_TRUE(client->WaitFor("load-end"));
  std::wstring renderer = Standin::CommandLine(1);
  std::vector<std::wstring> rendererSwitches = Switches(renderer);
  ASSERT_FALSE(rendererSwitches.empty()) << renderer;
  EXPECT_EQ(rendererSwitches.front(), L"type");
  EXPECT_NE(renderer.find(L"--type=renderer"), std::wstring::npos);
  // The render process's application added nothing: the browser's switches come once, and the
  // channel the browser process gave comes last.
  EXPECT_EQ(std::count(rendererSwitches.begin(), rendererSwitches.end(), L"disable-surfaces"), 1) << renderer;
  EXPECT_EQ(rendererSwitches.back(), L"channel-out") << renderer;
  CloseBrowser();
}

// One event is expected on the IO thread, before-resource-load, and the others on the UI thread;
// the first that came on another thread ends the check.
bool SameThreads(const std::vector<engine_test::Event>& events) {
  for (const auto& event : events) {
    std::string expected = event.name == "before-resource-load" ? "io" : "ui";
    if (event.thread != expected) return false;
  }
  return true;
}

TEST_F(EngineRun, APageLoadsWithItsEventsInOrderOnTheirThreads) {
  server_.AddFile("/page.html",
                  "<html><head><title>Stand-in page</title></head>"
                  "<body style=\"background:#336699\"><div style=\"position:absolute;left:10px;top:10px;"
                  "width:50px;height:20px;background:#ff0000\">Hi</div></body></html>");
  std::string url = server_.HostUrl(0) + "page.html";
  RecordingClient* client = CreateBrowser(url);
  // The first loading-state marks the start of the load and the second its end. The second is also
  // the last name expected, so after this wait the record can be compared as a whole.
  ASSERT_TRUE(client->WaitFor("loading-state", 2));
  std::vector<std::string> expected = {"after-created", "before-browse", "loading-state", "before-resource-load",
                                       "address",       "load-start",    "context-created", "title",
                                       "paint",         "load-end",      "loading-state"};
  EXPECT_EQ(client->Names(), expected);
  std::vector<engine_test::Event> events = client->Events();
  EXPECT_TRUE(SameThreads(events));
  for (const auto& event : events) {
    if (event.name == "title") {
      EXPECT_EQ(event.text, L"Stand-in page");
    } else if (event.name == "load-end") {
      EXPECT_EQ(event.number, 200);
    } else if (event.name == "address") {
      EXPECT_EQ(event.text, std::wstring(url.begin(), url.end()));
    } else if (event.name == "load-start" || event.name == "context-created") {
      EXPECT_GT(event.number, int64_t(1) << 32) << event.name;
    }
  }
  // The bound is 4294967296, so an identifier cut to 32 bits on its way through the interface
  // would fail here.
  EXPECT_GT(client->browser()->GetMainFrame()->GetIdentifier(), int64_t(1) << 32);

  int width = 0, height = 0;
  CefRect dirty;
  std::vector<uint32_t> frame = client->LastFrame(&width, &height, &dirty);
  ASSERT_EQ(width, 200);
  ASSERT_EQ(height, 100);
  // The frame is indexed as x + y * width. Point (150, 80) lies outside the box, which covers x 10
  // to 60 and y 10 to 30, while (50, 27) in the next line lies inside it near the far corner, away
  // from the start of its text.
  EXPECT_EQ(frame[150 + 80 * width], 0xFF336699u) << "the body's background";
  EXPECT_EQ(frame[50 + 27 * width], 0xFFFF0000u) << "the absolute box";
  EXPECT_TRUE(dirty == CefRect(0, 0, 200, 100)) << "the first frame is dirty everywhere";
  CloseBrowser();
}

struct LoadCase {
  const char* name;
  // The cases put the whole address here, server included, and it goes to LoadURL unchanged.
  std::string path;  // on the server; "refused" for a closed port
  std::vector<std::string> events;
  int64_t number;  // status of the load end, or the error code
};

TEST_F(EngineRun, LoadsThatEndOtherwise) {
  server_.AddFile("/page.html", "<html><body style=\"background:#ffffff\">page</body></html>");
  server_.AddFault({test_servers::FaultKind::kStatus, 404, -1, "/missing.html"});
  server_.AddFile("/missing.html", "gone");
  std::string base = server_.HostUrl(0);
  RecordingClient* client = CreateBrowser(base + "page.html");
  ASSERT_TRUE(client->WaitFor("loading-state", 2));
  // This server is started only to get an address. Once it has stopped nothing listens there, so
  // the connection is refused at once and the test needs no fixed port number.
  test_servers::UpdateServiceServer closed;
  std::string refused = closed.HostUrl(0) + "page.html";
  closed.Stop();
  const LoadCase cases[] = {
      {"a fragment only moves the address", base + "page.html#part", {"address"}, 1},
      {"status 404 still ends the load", base + "missing.html",
       {"before-browse", "loading-state", "before-resource-load", "address", "load-start", "context-created",
        "title", "paint", "load-end", "loading-state"},
       404},
      {"a refused connection gives an error and an error page", refused,
       {"before-browse", "loading-state", "before-resource-load", "load-error", "context-created", "title", "paint",
        "loading-state"},
       ERR_CONNECTION_REFUSED},
  };
  for (const LoadCase& load : cases) {
    // The cases share one browser, so the record is emptied before each load; the comparison below
    // covers the events of that load alone.
    client->ClearEvents();
    client->browser()->GetMainFrame()->LoadURL(load.path);
    // A load that runs its course is over at its second loading-state. The fragment case gives no
    // loading-state at all, and waiting for one would only run into the time limit.
    if (load.events.size() > 1) {
      ASSERT_TRUE(client->WaitFor("loading-state", 2)) << load.name;
    } else {
      ASSERT_TRUE(client->WaitFor(load.events.back())) << load.name;
      OnEngineUi([] {});  // anything else it caused would have come by now
    }
    EXPECT_EQ(client->Names(), load.events) << load.name;
    // The number is compared only where one of these two events came. The fragment case gives
    // neither, so the 1 in its row is not used.
    for (const auto& event : client->Events()) {
      if (event.name == "load-end" || event.name == "load-error") {
        EXPECT_EQ(event.number, load.number) << load.name;
      }
    }
  }
  CloseBrowser();
}

TEST_F(EngineRun, TransparentPaintingLeavesAlphaZeroAndAHiddenBrowserPaintsNothing) {
  server_.AddFile("/page.html", "<html><body><div style=\"position:absolute;left:0px;top:0px;width:10px;"
                                "height:10px;background:#00ff00\"></div></body></html>");
  RecordingClient* client = CreateBrowser(server_.HostUrl(0) + "page.html", true);
  ASSERT_TRUE(client->WaitFor("loading-state", 2));
  int width = 0;
  // The page sets no background of its own. Point (5, 5) lies in the 10 by 10 box and must be
  // opaque green; (100, 50) lies outside and must be 0 in all four channels, not just transparent.
  std::vector<uint32_t> frame = client->LastFrame(&width, nullptr, nullptr);
  ASSERT_EQ(width, 200);
  EXPECT_EQ(frame[5 + 5 * width], 0xFF00FF00u);
  EXPECT_EQ(frame[100 + 50 * width], 0u) << "nothing painted there";

  CefRefPtr<CefBrowserHost> host = client->browser()->GetHost();
  // Hiding comes before the record is emptied, so a paint recorded while the browser was still
  // shown is not counted against the hidden one.
  host->WasHidden(true);
  client->ClearEvents();
  client->browser()->Reload();
  ASSERT_TRUE(client->WaitFor("loading-state", 2));
  std::vector<std::string> names = client->Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "paint"), 0);
  host->WasHidden(false);
  // No load is asked for here: showing the browser again must itself bring the frame that was held
  // back.
  EXPECT_TRUE(client->WaitFor("paint"));
  CloseBrowser();
}

TEST_F(EngineRun, ACrashedRendererIsReportedAndGone) {
  RecordingClient* client = CreateBrowser("about:blank");
  ASSERT_TRUE(client->WaitFor("load-end"));
  // One live renderer first, so that the 0 further down means that it ended and not that it was
  // never there.
  EXPECT_EQ(Standin::LiveRenderers(), 1);
  client->browser()->GetMainFrame()->LoadURL("qor-crash:");
  ASSERT_TRUE(client->WaitFor("render-process-terminated"));
  // The event and the end of the process are two things that need not come together, so the count
  // is polled, for up to ten seconds.
  EXPECT_TRUE(testing_support::WaitForCondition(data_.path(), [] { return Standin::LiveRenderers() == 0; }, 10000));
  CloseBrowser();
}

// Shutdown with a browser still open: it is closed, and its renderer ends (TearDown checks).
TEST_F(EngineRun, ShutdownClosesWhatIsStillOpen) {
  RecordingClient* client = CreateBrowser("about:blank");
  ASSERT_TRUE(client->WaitFor("load-end"));
  EXPECT_EQ(Standin::OpenBrowsers(), 1);
  EXPECT_EQ(Standin::LiveRenderers(), 1);
  // CloseBrowser is not called: the browser is still open when TearDown stops the engine, and the
  // counts of browsers, objects and renderers there must still come to 0.
  hook_.reset();
}

// The count is for the calling thread, the one on which SetUp started the engine.
TEST_F(EngineRun, TheHiddenStartUpWindowIsGone) { EXPECT_EQ(engine_test::StaticWindowsOfThisThread(), 0); }

// A program the launcher starts gets PATH and ComSpec as they were before the engine came.
TEST_F(EngineRun, ChildProcessesGetTheOriginalPathAndComSpec) {
  TempDir output;
  std::wstring file = output.Join(L"environment.txt");
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  // Written beside and renamed when complete: a file read while cmd still writes it could lack PATH.
  std::wstring partial = output.Join(L"environment.tmp");
  // The program is given by its full path, so ComSpec plays no part in finding it. The && lets the
  // rename run only after set has written its output.
  ASSERT_TRUE(RunProgram(std::wstring(system) + L"\\cmd.exe",
                         L"/c set > \"" + partial + L"\" && move /y \"" + partial + L"\" \"" + file + L"\"",
                         output.path()));
  // A process start under a loaded Wine takes seconds: bounded as the other programs' starts are.
  ASSERT_TRUE(testing_support::WaitForCondition(output.path(), [&] {
    return testing_support::ReadFileBytes(file).find("ComSpec") != std::string::npos;
  }, 60000));
  std::string text = testing_support::ReadFileBytes(file);
  std::wstring folder = EngineHome().Join(L"cef");
  // Each wide character is cut to one byte, which gives the same text as long as the folder's path
  // is plain ASCII.
  std::string narrowFolder(folder.begin(), folder.end());
  EXPECT_EQ(text.find(narrowFolder), std::string::npos) << text;
  EXPECT_EQ(text.find("dummy_cmd.exe"), std::string::npos) << text;
}

// Thread 0 of a test: a UI loop that ends on the quit message.
class QuitThread : public nbase::FrameworkThread {
 public:
  QuitThread() : nbase::FrameworkThread("QuitThread") {}
  // Stopping here, and not in the base class's destructor, lets the thread finish while this
  // class's Cleanup can still be reached through the virtual call.
  ~QuitThread() override { Stop(); }
  // The thread's handle is signalled once the thread has ended. A limit of 0 only asks for the
  // present state and returns at once.
  bool Ended(DWORD milliseconds) { return WaitForSingleObject(handle(), milliseconds) == WAIT_OBJECT_0; }

 protected:
  // Tasks posted to thread 0 reach this loop only after the registration, and Cleanup takes it
  // back so that the next QuitThread can have the number.
  void Init() override { nbase::ThreadRegistry::Instance().RegisterCurrentThread(0); }
  void Cleanup() override { nbase::ThreadRegistry::Instance().UnregisterCurrentThread(); }
};

// The steps the manager passed as it ended a loop (passed on thread 0, read after it ended).
std::vector<std::string> g_quitSteps;
void RecordStep(const char* step) { g_quitSteps.push_back(step); }

struct QuitCase {
  const char* name;
  int32_t openBrowsers;
  int closedMeanwhile;         // browsers that close once the wait has begun
  // The limits are written in microseconds: 300000 is 0.3 seconds, and the hour is 3600 times
  // 1000000.
  nbase::TimeDelta waitLimit;  // microseconds
  const char* endedBy;
};

// True once thread 0 has run every task posted before this call (its loop still runs then).
bool RoundTrip() {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // If the post is refused, the wait is skipped and the result is false at once, instead of after
  // 30 seconds.
  const bool ran = nbase::PostTaskToThread(0, [done] { SetEvent(done); }) &&
                   WaitForSingleObject(done, 30000) == WAIT_OBJECT_0;
  CloseHandle(done);
  return ran;
}

// How the quit ends, told by the step it passed rather than by its time: a wait limit of an hour
// cannot have ended the cases that a browser's close or no browser at all must end.
TEST(EngineQuit, TheLoopEndsAtOnceWithoutBrowsersOnTheLastCloseOrAtTheWaitLimit) {
  constexpr nbase::TimeDelta kHour = 3600LL * 1000000;
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  const QuitCase cases[] = {
      {"no open browser", 0, 0, kHour, qor_comp::kQuitNoBrowserOpen},
      {"a count below 0", -1, 0, kHour, qor_comp::kQuitNoBrowserOpen},
      {"the last of two browsers closing", 2, 2, kHour, qor_comp::kQuitLastBrowserClosed},
      {"a count stuck at 1", 1, 0, 300000, qor_comp::kQuitAtWaitLimit},
  };
  nbase::SetStepObserver(RecordStep);
  for (const QuitCase& test : cases) {
    g_quitSteps.clear();
    // A loop that has quit cannot be used again, so each case gets its own thread, destroyed at
    // the end of the round.
    QuitThread thread;
    ASSERT_TRUE(thread.StartWithLoop(nbase::LoopKind::Ui));
    // Limit and count are set before the task is posted, so the loop finds both in place when it
    // runs PostQuitWhenBrowsersClosed.
    manager->SetQuitWaitLimit(test.waitLimit);
    manager->openBrowserCount = test.openBrowsers;
    ASSERT_TRUE(nbase::PostTaskToThread(0, [manager] { manager->PostQuitWhenBrowsersClosed(0); }));
    // With two browsers, the first round sees the loop alive at a count of 2 and posts a close.
    // The second round trip comes back only after that close has run, so it shows the loop alive
    // at 1; the close posted then brings 0 and ends the loop.
    for (int closed = 0; closed < test.closedMeanwhile; ++closed) {
      // Still running: the quit waits for every browser.
      ASSERT_TRUE(RoundTrip()) << test.name;
      EXPECT_FALSE(thread.Ended(0)) << test.name;
      nbase::PostTaskToThread(0, [manager] { manager->BrowserClosed(); });
    }
    // Far within the hour: only the limit of the stuck cases could take that long.
    ASSERT_TRUE(thread.Ended(60000)) << test.name;
    // The whole list is compared, so a second step, such as the wait limit after the last close,
    // would fail as well.
    EXPECT_EQ(g_quitSteps, std::vector<std::string>({test.endedBy})) << test.name;
  }
  // The manager and the observer outlive this test, so the observer is removed, the count cleared
  // and a limit of 5 seconds set for what runs later in this process.
  nbase::SetStepObserver(nullptr);
  manager->openBrowserCount = 0;
  manager->SetQuitWaitLimit(5000000);
}

// A browser closing while no quit waits ends nothing.
TEST(EngineQuit, ABrowserClosingWithoutAQuitLeavesTheLoopRunning) {
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  nbase::SetStepObserver(RecordStep);
  g_quitSteps.clear();
  QuitThread thread;
  ASSERT_TRUE(thread.StartWithLoop(nbase::LoopKind::Ui));
  // The count goes from 1 to 0 as in the case of the last close, but PostQuitWhenBrowsersClosed
  // was not called, and that alone must keep the loop alive.
  manager->openBrowserCount = 1;
  ASSERT_TRUE(nbase::PostTaskToThread(0, [manager] { manager->BrowserClosed(); }));
  // BrowserClosed was posted first, so it has run when the round trip comes back; before that, the
  // checks below would pass without meaning anything. The loop is still running at the end, and
  // the thread's destructor stops it.
  ASSERT_TRUE(RoundTrip());
  EXPECT_FALSE(thread.Ended(0));
  EXPECT_TRUE(g_quitSteps.empty());
  EXPECT_EQ(manager->openBrowserCount, 0);
  nbase::SetStepObserver(nullptr);
}

}  // namespace
