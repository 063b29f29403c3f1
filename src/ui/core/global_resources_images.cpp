#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runtime/help_offer.h"
#include "ui/core/global_resources.h"
#include "ui/core/image_archive.h"
#include "ui/core/image_info.h"
#include "ui/core/text_util.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// The image cache: decoded images by normalised path, held weakly, so an image lives exactly as
// long as some control holds it.
namespace {

using ImageCache = std::map<std::wstring, std::weak_ptr<ImageInfo>>;

ImageCache& Cache() {
  static ImageCache cache;
  return cache;
}

ImageArchive*& Archive() {
  static ImageArchive* archive = nullptr;
  return archive;
}

// One file to decode: its archive bytes, read when the job is made (the archive is read on the
// UI thread only), and its path on disk.
struct DecodeJob {
  std::wstring key;
  std::wstring normalized;
  HGLOBAL block = nullptr;  // given to the decoder
  std::unique_ptr<ImageInfo> image;
};

DecodeJob MakeDecodeJob(const std::wstring& key, const std::wstring& normalized) {
  DecodeJob job;
  job.key = key;
  job.normalized = normalized;
  if (ImageArchive* archive = Archive()) job.block = archive->ReadItem(key);
  return job;
}

// The archive first while one is open; the file on disk when the archive has no such item or
// it does not load. Any thread.
void RunDecodeJob(DecodeJob& job) {
  if (job.block) job.image = ImageInfo::FromGlobalBlock(job.block, job.key);
  job.block = nullptr;
  if (!job.image) job.image = ImageInfo::FromFile(job.normalized);
}

// Last, the program's own image of that name, while the open archive is another skin. On the UI
// thread (the archives are read there only); it is rare, so it is not shared out.
void FallBackToOwnSkin(DecodeJob& job) {
  ImageArchive* archive = Archive();
  if (job.image || !archive) return;
  if (HGLOBAL own = archive->ReadOwnItem(job.key)) job.image = ImageInfo::FromGlobalBlock(own, job.key);
}

// The jobs largest file first: a window's background takes longer than all its icons together,
// and started last it would hold up the rest.
std::vector<size_t> LargestFirst(const std::vector<DecodeJob>& jobs) {
  std::vector<size_t> order(jobs.size());
  std::vector<SIZE_T> sizes(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    order[i] = i;
    sizes[i] = jobs[i].block ? GlobalSize(jobs[i].block) : 0;
  }
  std::stable_sort(order.begin(), order.end(), [&sizes](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  return order;
}

// Decoders side by side on the side threads, with the calling one among them when it takes
// part, else without it until Join, where the caller takes part.
class SideBySideDecoders {
 public:
  SideBySideDecoders(std::vector<DecodeJob>& jobs, bool caller_decodes)
      : jobs_(jobs),
        order_(LargestFirst(jobs)),
        helpers_([this] { Work(); }, jobs.size() - (caller_decodes && !jobs.empty() ? 1 : 0)) {
    if (caller_decodes) Work();
  }
  ~SideBySideDecoders() { Join(); }

  // The caller first takes its share of what no helper has begun, then waits for the helpers'
  // last files.
  void Join() {
    Work();
    helpers_.Close();
  }

 private:
  void Work() {
    for (size_t i = next_++; i < order_.size(); i = next_++) RunDecodeJob(jobs_[order_[i]]);
  }

  std::vector<DecodeJob>& jobs_;
  const std::vector<size_t> order_;
  std::atomic<size_t> next_{0};
  nbase::HelpOffer helpers_;  // last: closed before the rest goes
};

// The cache key: the normalised path, in archive form while an archive is open.
std::wstring CacheKey(const std::wstring& path) {
  const std::wstring normalized = TextUtil::NormalizePath(path);
  return Archive() ? Archive()->ArchiveKey(normalized) : normalized;
}

std::shared_ptr<ImageInfo> LiveEntry(const std::wstring& key) {
  auto found = Cache().find(key);
  return found == Cache().end() ? nullptr : found->second.lock();
}

// Drops the cache entry of an image that is being freed, unless a newer image took the key.
void ForgetImage(const std::wstring& key) {
  auto found = Cache().find(key);
  if (found != Cache().end() && found->second.expired()) Cache().erase(found);
}

// A job's image shared from here on and entered in the cache, which forgets it with its last
// holder. UI thread.
std::shared_ptr<ImageInfo> Remember(DecodeJob& job) {
  FallBackToOwnSkin(job);
  const std::wstring& key = job.key;
  std::unique_ptr<ImageInfo> decoded = std::move(job.image);
  if (!decoded) return nullptr;
  decoded->set_cached(!key.empty());
  std::shared_ptr<ImageInfo> image(decoded.release(), [key](ImageInfo* info) {
    if (info->cached()) ForgetImage(key);
    delete info;
  });
  if (!key.empty()) Cache()[key] = image;
  return image;
}

}  // namespace

void SetImageArchive(ImageArchive* archive) { Archive() = archive; }
ImageArchive* GetImageArchive() { return Archive(); }

std::shared_ptr<ImageInfo> GlobalResources::GetImage(const std::wstring& path) {
  const std::wstring key = CacheKey(path);
  if (auto cached = LiveEntry(key)) return cached;
  DecodeJob job = MakeDecodeJob(key, TextUtil::NormalizePath(path));
  RunDecodeJob(job);
  return Remember(job);
}

namespace {

// The files of a batch not in the cache, each once, and where each path's image will come from.
class ImageBatch {
 public:
  // Files for which `elsewhere` is true are decoded by someone else: their paths get null.
  ImageBatch(const std::vector<std::wstring>& paths, const std::function<bool(const std::wstring& key)>& elsewhere)
      : images_(paths.size()), job_of_path_(paths.size(), kCached) {
    std::map<std::wstring, size_t> job_of_key;
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::wstring key = CacheKey(paths[i]);
      if ((images_[i] = LiveEntry(key)) || (elsewhere && elsewhere(key))) continue;
      auto found = job_of_key.find(key);
      if (found != job_of_key.end()) {
        job_of_path_[i] = found->second;
        continue;
      }
      job_of_path_[i] = job_of_key[key] = jobs_.size();
      jobs_.push_back(MakeDecodeJob(key, TextUtil::NormalizePath(paths[i])));
    }
  }

  std::vector<DecodeJob>& jobs() { return jobs_; }
  bool Decodes(const std::wstring& key) const {
    return std::any_of(jobs_.begin(), jobs_.end(), [&key](const DecodeJob& job) { return job.key == key; });
  }

  // Once the jobs are done: each path's image, the decoded ones cached.
  std::vector<std::shared_ptr<ImageInfo>> Collect() {
    std::vector<std::shared_ptr<ImageInfo>> decoded;
    for (DecodeJob& job : jobs_) decoded.push_back(Remember(job));
    for (size_t i = 0; i < images_.size(); ++i) {
      if (job_of_path_[i] != kCached) images_[i] = decoded[job_of_path_[i]];
    }
    return std::move(images_);
  }

 private:
  static constexpr size_t kCached = static_cast<size_t>(-1);
  std::vector<std::shared_ptr<ImageInfo>> images_;
  std::vector<size_t> job_of_path_;
  std::vector<DecodeJob> jobs_;
};

}  // namespace

std::vector<std::shared_ptr<ImageInfo>> GlobalResources::GetImages(const std::vector<std::wstring>& paths) {
  ImageBatch batch(paths, nullptr);
  SideBySideDecoders(batch.jobs(), true).Join();
  return batch.Collect();
}

class GlobalResources::ImageDecoding {
 public:
  ImageDecoding(const std::vector<std::wstring>& paths, const std::vector<std::shared_ptr<ImageDecoding>>& besides)
      : batch_(paths, [&besides](const std::wstring& key) {
          return std::any_of(besides.begin(), besides.end(),
                             [&key](const std::shared_ptr<ImageDecoding>& other) { return other && other->Decodes(key); });
        }),
        decoders_(std::make_unique<SideBySideDecoders>(batch_.jobs(), false)) {}
  bool Decodes(const std::wstring& key) const { return batch_.Decodes(key); }
  std::vector<std::shared_ptr<ImageInfo>> Finish() {
    if (!decoders_) return {};
    decoders_.reset();
    return batch_.Collect();
  }

 private:
  ImageBatch batch_;
  std::unique_ptr<SideBySideDecoders> decoders_;
};

std::shared_ptr<GlobalResources::ImageDecoding> GlobalResources::StartImages(
    const std::vector<std::wstring>& paths, const std::vector<std::shared_ptr<ImageDecoding>>& besides) {
  return std::make_shared<ImageDecoding>(paths, besides);
}

std::vector<std::shared_ptr<ImageInfo>> GlobalResources::FinishImages(ImageDecoding& decoding) {
  return decoding.Finish();
}

std::shared_ptr<ImageInfo> GlobalResources::FindCachedImage(const std::wstring& path) {
  // The same key as GetImage, so an image loaded from the archive is found too.
  return LiveEntry(CacheKey(path));
}

void GlobalResources::RemoveAllImages() {
  for (auto& entry : Cache()) {
    if (auto image = entry.second.lock()) image->set_cached(false);
  }
  Cache().clear();
}

}  // namespace ui
