/*
 * Supplies one shared fallback context, built on the first call.
 */
#include "update/download/download_context.h"

DownloadContext& UnconfiguredDownloadContext() {
  static UnconfiguredContext context;
  return context;
}
