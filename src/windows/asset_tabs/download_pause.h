#pragma once

namespace MainComponents {

// Whether the player paused the transfers, as the worker thread last set it (the download
// manager's flag, which may be read from the UI thread; each change is followed by
// MSG_DOWNLOAD_PAUSED).
bool DownloadsPaused();

}  // namespace MainComponents
