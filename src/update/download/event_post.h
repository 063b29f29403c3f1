#pragma once

#include <curl/curl.h>

#include <string>

#include "update/download/bounded_reply.h"
#include "update/download/curl_handles.h"

// One usage post on its way: the easy handle inside the manager's post multi handle, with the
// header list, body and reply buffer that libcurl uses until the transfer ends. Leaving the
// multi handle happens before the easy handle goes.
class EventPost {
 public:
  // A POST of the body to the URL, or, with asQuery, a GET of the URL, "?" and the body.
  EventPost(CURLM* multi, const std::string& url, const std::string& body, bool asQuery);
  ~EventPost();
  EventPost(const EventPost&) = delete;
  EventPost& operator=(const EventPost&) = delete;

  // Whether the transfer was handed to the multi handle.
  bool started() const { return started_; }
  CURL* handle() const { return handle_.get(); }
  // What the endpoint answered, up to the bound of a post reply.
  const BoundedReply& reply() const { return reply_; }

 private:
  void SetOptions(const std::string& url, bool asQuery);

  CURLM* multi_;
  CurlEasyHandle handle_;
  CurlHeaderList headers_;
  std::string body_;
  std::string target_;
  BoundedReply reply_;
  bool started_ = false;
};
