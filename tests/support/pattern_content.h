#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

// Deterministic file content of any size: the byte at an offset depends only on the offset, so a
// server can generate any part of a large file and a test can check any part of a download.
void PatternBytes(int64_t offset, char* out, size_t size);
std::string PatternContent(int64_t offset, size_t size);

// A web page of any size, as a misconfigured service sends where its JSON belongs: kPageHead,
// then letters, the byte at offset n being 'a' + n % 26 (so the page goes on "<html><body>mno").
constexpr char kPageHead[] = "<html><body>";
void PageBytes(int64_t offset, char* out, size_t size);
std::string PageContent(int64_t offset, size_t size);

}  // namespace testing_support
