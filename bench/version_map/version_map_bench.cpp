// Diffs two version maps of 100,000 files each and sets the time against parsing both maps,
// measured in the same run on the same texts.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/json/json_util.h"
#include "app/versions/version_map.h"
#include "../support/bench_clock.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kRounds = 5;

using bench_support::Seconds;

std::string Md5Text(uint64_t seed) {
  static const char kHex[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 32; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    text[i] = kHex[(seed >> 60) & 15];
  }
  return text;
}

std::string PathOf(int i) {
  char path[96];
  std::snprintf(path, sizeof(path), "TOLV_Data/StreamingAssets/bundles/%02d/%03d/asset_%06d.bundle", i % 97,
                (i / 97) % 1000, i);
  return path;
}

// A game map and its next version: about 5% of the files changed, 2% dropped, 2% new.
void BuildMaps(VersionMap& local, VersionMap& remote) {
  for (int i = 0; i < kFiles; ++i) {
    VersionMapEntry entry;
    entry.md5 = Md5Text(i);
    entry.size = 1000 + (i * 7919LL) % 50000000;
    local[PathOf(i)] = entry;
    if (i % 50 == 7) continue;  // dropped by the new version
    if (i % 20 == 3) entry.md5 = Md5Text(i + 1000000);
    remote[PathOf(i)] = entry;
  }
  for (int i = kFiles; static_cast<int>(remote.size()) < kFiles; ++i) remote[PathOf(i)] = {Md5Text(i), 4096};
  local["version"] = {"7_0_5", 0};
  remote["version"] = {"7_0_6", 0};
}

}  // namespace

int main() {
  VersionMap local_source, remote_source;
  BuildMaps(local_source, remote_source);
  // The installed map as the generator writes it, the remote one as the download hosts serve it.
  const std::string local_text = FormatJsonText(VersionMapToJson(local_source, VersionMapShape::kList));
  const std::string remote_text = FormatJsonText(VersionMapToJson(remote_source, VersionMapShape::kFlat));

  double best_parse = 1e9, best_diff = 1e9, best_json = 1e9;
  size_t updated = 0, deleted_count = 0;
  for (int round = 0; round < kRounds; ++round) {
    VersionMap local, remote;
    std::string error;
    double start = Seconds();
    bool parsed = ParseVersionMapJson(local_text, local, error) && ParseVersionMapJson(remote_text, remote, error);
    double parse = Seconds() - start;
    if (!parsed || local.size() != local_source.size() - 1 || remote.size() != remote_source.size()) {
      std::fprintf(stderr, "parse failed: %s\n", error.c_str());
      return 1;
    }
    // The JSON reading alone, to show what filling the maps adds to it.
    Json::Value local_root, remote_root;
    start = Seconds();
    ParseJsonText(local_text, local_root, error);
    ParseJsonText(remote_text, remote_root, error);
    best_json = std::min(best_json, Seconds() - start);

    VersionMap update;
    std::vector<std::string> deleted;
    start = Seconds();
    DiffVersionMaps(local, remote, update, deleted);
    double diff = Seconds() - start;
    best_parse = std::min(best_parse, parse);
    best_diff = std::min(best_diff, diff);
    updated = update.size();
    deleted_count = deleted.size();
  }

  std::printf("maps: %d files each (local %zu bytes, list shape; remote %zu bytes, flat shape)\n", kFiles,
              local_text.size(), remote_text.size());
  std::printf("diff: %zu files to fetch, %zu to delete\n", updated, deleted_count);
  std::printf("parse both maps: %.1f ms (best of %d)\n", best_parse * 1000, kRounds);
  std::printf("  of which JSON:  %.1f ms\n", best_json * 1000);
  std::printf("diff:            %.1f ms (best of %d)\n", best_diff * 1000, kRounds);
  std::printf("diff / parse:    %.3f\n", best_diff / best_parse);
  return 0;
}
