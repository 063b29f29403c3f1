/*
 * Reads the manager's flag afresh on each call and keeps no copy.
 */
#include "windows/asset_tabs/download_pause.h"

#include "update/download/download_manager.h"

namespace MainComponents {

bool DownloadsPaused() { return DownloadManager::Instance().paused; }

}  // namespace MainComponents
