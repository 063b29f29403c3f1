#pragma once

#include <cstdint>

class LauncherContext;

// What the pre-download pages read of the update machine and ask of it, on thread 0. Worker
// state is read only through the launcher context's published snapshot and shared values.

namespace predlc {

// A game or launcher update is preparing, checking, fetching its patch list, downloading or
// applying (states 1-6): a pre-download must wait (the worker would not start it either).
bool IsUpdateBusy(int currentStateId);
bool IsUpdateBusy(const LauncherContext& context);
// The download manager's transfers are paused.
bool AreTransfersPaused();
// The pre-download state exists and is downloading its files (its own progress messages then
// reach the pre-download page, not the game panel).
bool IsPreDownloadFetching(const LauncherContext& context);

// The notice that a pre-download waits for the other downloads.
void ShowOccupiedNotice(LauncherContext& context);
// Marks the pre-download to be continued and asks thread 1 to enter it.
void StartPreDownloadRequest(LauncherContext& context);
// MSG_PREDOWNLOAD_PHASE to the game windows.
void PostGamePhase(LauncherContext& context, int32_t phase);
// The settings' language index (10 writes the percent sign first, 13 reads right to left).
int LanguageIndex(const LauncherContext& context);

constexpr int kTurkish = 10;
constexpr int kArabic = 13;

}  // namespace predlc
