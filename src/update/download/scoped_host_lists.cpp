/*
 * The constructor copies both lists and the destructor moves the copies back, so the manager must
 * outlive this object.
 */
#include "update/download/scoped_host_lists.h"

#include <utility>

#include "update/download/download_manager.h"

ScopedHostLists::ScopedHostLists(DownloadManager& manager)
    : manager_(manager), active_(manager.ActiveHostList), secondary_(manager.DlcHostList) {}

ScopedHostLists::~ScopedHostLists() {
  manager_.ActiveHostList = std::move(active_);
  manager_.DlcHostList = std::move(secondary_);
}
