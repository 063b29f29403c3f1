#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/files/config_file.h"
#include "app/records/download_record.h"
#include "app/records/launcher_settings.h"
#include "app/records/settings_file.h"
#include "app/records/settings_merge.h"
#include "app/context/message_box_request.h"
#include "app/context/shared_value.h"
#include "app/context/ui_hooks.h"
#include "app/versions/version_map.h"
#include "update/states/state.h"

// What the player is told of the settings record: how the start-up load mended a record it found
// damaged (or gone from beside its copy), or that it could not read or write it or its copy.
enum class SettingsRepair {
  kNone,
  kRestored,        // from the last good copy, with what the damaged record still held of its kind
  kSalvaged,        // no good copy: what the damaged record (or copy) still held kept, the rest reset
  kReset,           // damaged or gone, and no setting could be read from the record or its copy
  kUnreadable,      // the record exists but cannot be read: the copy or the defaults stand in
  kNotRepaired,     // damaged or gone, and the mended record could not be written: left as it was
  kNotSaved,        // the settings could not be written (a first run, or a save)
  kCopyUnreadable,  // the copy exists but cannot be read, and the record does not name every
                    // setting: defaults stand in, and saves name only what is sure until it reads
  kCopyNotSaved,    // the record was written but not its copy: the copy is behind until a later write
};

// What the start-up found of the settings record and its copy, for every write of them in this
// run (T0).
struct SettingsFilesHeld {
  bool recordUnread = false;   // the record exists but could not be read: never written over now
  bool copyUnread = false;     // the copy exists and could not be read, at the start or since
  bool damagedRecord = false;  // a damaged record stands, not yet kept aside as .corrupt
  bool damagedCopy = false;    // a damaged or guessed copy stands, not yet kept aside as .bak.corrupt
  bool noFolder = false;       // the files named the game folder "": the default stands in, unsaved
  // Where each setting of the run came from: a save never writes a value that came from no file
  // where a copy that could not be read may hold one.
  SettingOrigins origins{};
  // The copy, read by a save of a run that started without it: what the run's settings that came
  // from no file are saved as.
  std::optional<SettingsFileRead> lateCopy;
};

// Thread ids of the two application threads.
constexpr int kUiThreadId = 0;      // MainThread: every window
constexpr int kWorkerThreadId = 1;  // MiscThread: update states and transfers

// One link button of the presentation settings (narrow UTF-8 texts).
struct JumpLinkEntry {
  std::string normalImage;
  std::string hotImage;
  std::string tooltip;
  std::string linkKey;  // a key of LauncherContext::linkUrls
};

// One poster of the main window's carousel (narrow UTF-8 texts).
struct PosterEntry {
  std::string image;  // a skin image name
  std::string link;   // a key of LauncherContext::linkUrls
};

// One line of a news list (narrow UTF-8 texts).
struct NewsEntry {
  std::string text;
  std::string date;
  std::string tooltip;
  std::string link;  // a key of LauncherContext::linkUrls
};

// One news tab: its name and its lines, oldest first.
struct NewsGroup {
  std::string name;
  std::vector<NewsEntry> items;
};

// Which update state is current, as thread 1 last published it; id -1 when there is none.
struct StateInfo {
  int id = -1;
  UpdateMode mode = kLauncherPass;
};

// Builds the states that the pass requests create on thread 1 (PrepareState in the given mode,
// PreDownloadState); installed by the update engine. An empty maker creates nothing.
struct PassStateMakers {
  std::function<std::unique_ptr<State>(UpdateMode)> makePrepareState;
  std::function<std::unique_ptr<State>()> makePreDownloadState;
};

class DownloadContext;

// Everything the launcher knows between windows, threads and update passes. One process-wide
// object (Instance); tests may build their own.
//
// Threads: T0 is the UI thread (id 0), T1 the worker thread (id 1). Fields are grouped by who
// may touch them:
//  - plain fields marked "start-up" are written by LoadOnStartup before T1 exists and are
//    read-only afterwards;
//  - plain fields marked "T1" or "T0" belong to that thread alone;
//  - std::atomic and SharedValue fields may be read and written on either thread.
// The update states themselves belong to T1; T0 reads only CurrentStateInfo and
// HasPreDownloadState, which T1 publishes whenever it replaces a state.
class LauncherContext {
 public:
  static LauncherContext& Instance();

  LauncherContext();
  ~LauncherContext();
  LauncherContext(const LauncherContext&) = delete;
  LauncherContext& operator=(const LauncherContext&) = delete;

  // --- Life cycle -------------------------------------------------------------------------

  // T0, once, before the worker thread starts: folders, extra configuration, settings, download
  // record, gid.txt, command-line language, gate configuration, fonts, the file-name remap.
  void LoadOnStartup();
  // Part of the start-up (before any rewrite of this run): removes the temporary files of
  // rewrites that a kill cut short, in the launcher's folders and the game folder.
  void RemoveStaleTemporaries();
  // T1, when the worker thread starts: download manager, update flags, version maps,
  // pre-download folders, local versions.
  void ResetVersionState();
  // T1, when the worker thread ends: transfers stopped, states destroyed, version maps erased.
  void StopAll();
  // T1: makes next the current state (taking ownership), unless a state of the same id and the
  // same kind of pass is current already; then next is destroyed unused.
  void ChangeState(std::unique_ptr<State> next);
  StateInfo CurrentStateInfo() const;
  bool HasPreDownloadState() const;
  std::map<std::wstring, std::wstring> GetFileRenameMap() const;
  void SetStateMakers(PassStateMakers makers);
  // A new prepare state of the pass (null without a maker), for the worker's first tick.
  std::unique_ptr<State> MakePrepareState(UpdateMode mode) const;
  void SetUiHooks(UiHooks hooks);
  UiHooks GetUiHooks() const;

  // --- Settings and download record --------------------------------------------------------

  // Reads save\EnvConfig.json into settings; false when it is missing, unreadable, invalid or
  // damaged (settings unchanged then).
  bool LoadEnvConfig();
  // T0: writes save\EnvConfig.json and its copy save\EnvConfig.json.bak, the last good record.
  // A record this start could not read is not written over, a damaged record or copy is kept
  // aside first, and a setting that came from no file is not written while a copy that could not
  // be read may hold it (the copy is read again first; while it still cannot be read, the record
  // alone is written, naming only what is sure). False, with the player told, when the record was
  // not written; the player is told too when its copy was not, or when the copy, read late, won
  // over the record.
  bool SaveEnvConfig();
  // T0: the game folder the player chose: saved, the installed version read again, the main
  // window's texts refreshed.
  void ChangeGameFolder(const std::wstring& folder);
  // T0: the close button's behaviour the player chose, saved. What the player is to be told of
  // the save is left in settingsRepair, for the caller to show before the window hides or exits.
  void ChooseCloseToHide(bool hide);
  // Reads save\Log.json into the download record; false when missing, unreadable or invalid.
  bool LoadDownloadLog();
  // Writes save\Log.json from the download record through a temporary file: a failed write leaves
  // the last record whole, and a file that holds the record already is left as it is. A record
  // the start found but could not read is not written over in that run. True when the file holds
  // the record; after false the next save (at the latest the one at exit) writes it.
  bool SaveDownloadLog();
  DownloadRecord GetDownloadRecord() const;
  // T0: applies the settings window's copy (registry Run value, speed limits, usage event).
  void ApplySettings(const LauncherSettings& changed);

  // --- Gate and extra configuration, gid.txt -----------------------------------------------

  void LoadGateSettings();
  bool LoadExtraConfig();
  void LoadGid();

  // --- Cross-thread requests -------------------------------------------------------------

  // Sends the message to the main window on T0, if there is one when the task runs.
  void PostToMainWindow(int32_t message, int64_t wParam, int64_t lParam);
  void RestartLauncherPass();
  void StartGamePass(int32_t enterGame, bool honourDisable);
  void StartPreDownload();
  // now: on the calling thread, which must be T1; otherwise posted to T1.
  void StopPreDownload(bool now);
  // T0: reopens the skin archive and reloads the resources, then posts continuation to T1.
  void ReloadSkinAsync(std::function<void()> continuation);
  // T0 task built by the main window when it applies a language change: makes the code the UI's
  // language and reloads the resources and presentation settings (MSG_LANGUAGE_CHANGED).
  void SwitchUiLanguage(const std::wstring& languageCode);
  // Sets messageBoxOpen and messageBoxRequested and posts the box with language keys.
  void ShowMessageBoxAsync(ui::Window* owner, const std::wstring& titleKey, const std::wstring& contentKey,
                           const std::wstring& noKey, const std::wstring& yesKey, BoxAnswerCallback callback,
                           bool swapButtonLooks);
  // Posts a box with texts; leaves the flags alone.
  void PostMessageBoxRequest(ui::Window* owner, const std::wstring& titleKey, const std::wstring& titleText,
                             const std::wstring& contentKey, const std::wstring& contentText,
                             const std::wstring& noKey, const std::wstring& yesKey,
                             const std::wstring& noText, const std::wstring& yesText,
                             BoxAnswerCallback callback, bool swapButtonLooks);
  // Posts a prepared request (also the detailed form); leaves the flags alone.
  void PostMessageBoxRequest(MessageBoxRequest request);
  void ShowOptionsBoxAsync(const std::wstring& contentKey, const std::wstring& groupName,
                           const std::vector<std::wstring>& optionKeys, const std::wstring& buttonKey,
                           BoxAnswerCallback callback);
  // T0: opens an http or https URL (or, with lookUp, the URL of a linkUrls key) in the browser.
  void OpenUrl(const std::string& text, bool lookUp);
  // What OpenUrl would hand to the shell: "" when there is no main window, the key is unknown,
  // or the text is not an http or https URL.
  std::string ResolveUrlToOpen(const std::string& text, bool lookUp) const;

  // --- Usage-event senders (any thread; the event is handed over on T1) --------------------

  void PostLauncherEvent(const std::string& printInfo, const std::string& speed, const std::string& size,
                         const std::string& actionType, const std::string& step, int sendNow);
  void PostLauncherDetailEvent(std::string actionId, std::string speed, std::string size,
                               std::string downloadTime);
  void PostAttributionEvent(std::string eventName, std::string value1, std::string value2,
                            std::string value3);
  void PostSettingEvent(const std::string& autostart, const std::string& closeSet, int32_t updateSpeedLimit,
                        int32_t preDownloadSpeedLimit);
  void PostUiClickEvent(const std::string& uiType, const std::string& action);

  // --- Game windows and game launch (game_launch.cpp) -------------------------------------

  void SetMainWindow(HWND window);
  void FindGameWindows();
  void PostToGameWindows(int32_t message, int64_t wParam, int64_t lParam);
  bool ActivateGameWindow();
  bool HasGameExecutable(const std::wstring& folder);
  void LaunchGame(const std::string& digest, int32_t slot);

  // --- Versions --------------------------------------------------------------------------

  void ReadLauncherVersion();
  void ReadGameVersion();
  bool IsGameUpdateAvailable() const;
  bool LoadLocalGameVersionMap();

  // --- Pre-download folders, repair ----------------------------------------------------------

  int32_t PrunePreDownloadFolders();
  int32_t VerifyPreDownloadedVersion();
  bool HasPendingPreDownloadMap() const;
  bool HasPendingGameVersionMap() const;
  // T0: deletes the installed version map and the remapped files, then starts a game pass
  // that does not start the game.
  void RepairGame();

  // --- Disk space --------------------------------------------------------------------------

  // True when the game folder's and the launcher's drives have room (or cannot be measured);
  // false when a question box was posted, whose answer then reaches callback on T0.
  bool CheckDiskSpaceForUpdate(BoxAnswerCallback callback);
  bool CheckDiskSpaceForInstall(BoxAnswerCallback callback);

  // --- Fields ------------------------------------------------------------------------------

  // Gate configuration (setting.json); start-up.
  std::string gateKey;
  std::vector<std::string> gateUrls;
  bool qaGate = false;
  bool disableAutoEnterGame = false;
  std::vector<std::string> dlcUrls;
  std::string activityUrl;
  int32_t refreshInterval = 0;  // minutes
  int32_t updateInterval = 0;   // minutes
  std::string trackUrl;
  std::string attributionUrl;  // replaces the built-in attribution endpoint when not empty
  std::string ipEchoUrl;       // replaces the built-in IP-echo service when not empty

  SharedValue<LauncherSettings> settings;

  // Download record (Log.json).
  std::atomic<bool> firstInstall{true};
  std::atomic<int64_t> downloadSize{0};
  std::atomic<int64_t> downloadSpeed{0};
  std::atomic<int64_t> downloadTime{0};
  SharedValue<std::string> downloadVersion;

  std::string gid;                 // start-up: the whole text of gid.txt
  // T1: the gate's TransToGame document while save\TransToGame could not be written with it; the
  // hand-over to the game writes it first, so an older file never goes to the game in its place.
  std::string unsavedTransToGame;
  std::string installPackageType;  // start-up: extra_config.txt

  std::atomic<HWND> mainWindow{nullptr};
  SharedValue<std::vector<HWND>> gameWindows;

  std::unique_ptr<State> currentState;                 // T1
  std::unique_ptr<State> preDownloadState;             // T1
  std::map<std::string, VersionMap> versionMaps;       // T1
  // T1: the game pass built its local map by hashing the game folder (no readable version_map.txt),
  // so what differs from the remote map is what differs on disk.
  bool localGameMapHashed = false;
  std::map<std::wstring, std::wstring> fileRenameMap;  // start-up: listed name -> name on disk

  bool updateMachineStarted = false;  // T1
  bool offerCloseOptions = false;     // start-up
  bool closeOptionsPending = false;   // T0 after start-up
  // How the start-up load mended a damaged settings record; cleared by the player's notice.
  std::atomic<SettingsRepair> settingsRepair{SettingsRepair::kNone};
  std::atomic<bool> launcherUpdatePending{false};
  std::atomic<bool> launcherUpdateNoticePending{true};
  std::atomic<bool> browserFilesUpdated{false};
  std::atomic<bool> fontsUpdated{false};
  std::atomic<bool> forceUpdateLauncher{false};
  // 1: resources.zip was replaced, -1: deleted; the skin must be reloaded.
  std::atomic<int32_t> resourcesReplaced{0};
  std::atomic<bool> languageChanged{false};
  std::atomic<bool> enterGameAfterPass{false};

  SharedValue<std::string> localLauncherVersion{std::string("1.0.0")};
  SharedValue<std::string> localGameVersion;
  SharedValue<std::string> remoteMapVersion;
  SharedValue<std::string> gameVersionLabel;
  SharedValue<std::string> remoteGameVersion;

  std::vector<std::string> preDownloadFolders;  // T1
  SharedValue<std::string> preDownloadVersion;
  std::atomic<int64_t> preDownloadTotalSize{0};
  std::atomic<bool> preDownloadResume{false};
  std::atomic<bool> preDownloadPausedByUser{false};
  // The pre-download state's phase, published by it for T0.
  std::atomic<int32_t> preDownloadPhase{0};
  bool preDlcCheck = false;  // T1

  // Presentation settings; T0.
  std::map<std::string, std::wstring> titlesByLanguage;
  std::map<std::string, std::string> linkUrls;
  std::vector<JumpLinkEntry> jumpLinks;
  // What the main window's poster carousel and news tabs show; T0. The launcher itself fills
  // neither: they stay empty unless something sets them before the window is (re)built.
  std::vector<PosterEntry> posters;
  std::vector<NewsGroup> news;

  SharedValue<std::string> webViewBaseUrl;
  int32_t patchOption = 2;        // T1
  bool useWebExtraParam = false;  // T1
  std::string ipAddress;          // T1
  std::atomic<bool> updateErrorShown{false};
  std::atomic<bool> messageBoxOpen{false};
  std::atomic<bool> messageBoxRequested{false};
  std::atomic<bool> deleteLogTxt{false};

 private:
  void LoadSettingsOnStartup();
  // The start's writes of the two files; what the player is to be told of them.
  SettingsRepair KeepSettingsCopyInStep();
  SettingsRepair MendSettingsFiles(const SettingsFileRead& copy, const SettingsFileRead& record,
                                   const MergedSettings& merged);
  // The record and its copy from the settings, as far as this run may write them; kNone when
  // both were written (or the copy needs none), else what failed.
  SettingsRepair WriteSettingsFiles();
  // The settings as a save of this run writes them (the game folder "" where the files named it
  // so and the player chose none).
  LauncherSettings SettingsToWrite() const;
  // While the copy cannot be read: the record alone, naming only what is sure.
  SettingsRepair WriteRecordAlone(const LauncherSettings& values);
  // Writes the record (once a damaged one is kept aside).
  bool WriteSettingsRecord(const std::string& text);
  // Writes the copy (once a damaged one is kept aside) unless it holds these bytes already.
  bool WriteSettingsCopy(const std::string& text);
  bool SaveSettings(bool tellNow);
  ConfigRead ReadDownloadLogFile();
  void PublishStates();
  void PostBoxRequest(MessageBoxRequest request);

  std::atomic<uint64_t> currentStateSnapshot_{0xFFFFFFFFu};  // mode << 32 | id
  std::atomic<bool> preDownloadStateExists_{false};
  std::shared_ptr<DownloadContext> downloadContext_;  // what the download manager reads of us
  SharedValue<PassStateMakers> stateMakers_;
  SharedValue<UiHooks> uiHooks_;
  SettingsFilesHeld settingsFiles_;  // T0
  std::atomic<bool> downloadLogUnread_{false};  // start-up: Log.json is there but could not be read
};

// The game folder of a first run: the launcher's folder (without its trailing separator) when
// TOLV.exe stands in it, else the default install folder.
std::wstring FirstRunGameFolder(const std::wstring& launcherFolder);

// True for an http:// or https:// URL (any letter case) with something after the scheme.
bool IsWebUrl(const std::string& url);

// Posts the pause toggle to T1: resumes the paused transfers, or pauses them and tells the main
// window (MSG_DOWNLOAD_PAUSED with lParam 1).
void ToggleDownloadPauseAsync();
