#pragma once
// One download as the client sees it: what is fetched, where it goes and how far it got.

#include <mutex>
#include <string>

#include "standin/engine_object.h"

namespace standin {

class EngineDownloadItem : public EngineObject<cef_download_item_t> {
 public:
  enum class State { kOffered, kComplete, kCanceled };

  EngineDownloadItem(uint32_t id, const std::wstring& url, const std::wstring& suggestedName,
                     const std::wstring& mimeType, std::string body);
  const std::string& body() const { return body_; }  // fixed at creation
  const std::wstring& suggestedName() const { return suggestedName_; }
  void Finish(State state, const std::wstring& path);

 private:
  static EngineDownloadItem* From(cef_download_item_t* s) { return FromRecord<EngineDownloadItem>(s); }
  State state();

  const uint32_t id_;
  const std::wstring url_;
  const std::wstring suggestedName_;
  const std::wstring mimeType_;
  const std::string body_;
  std::mutex lock_;
  State state_ = State::kOffered;
  std::wstring path_;
};

}  // namespace standin
