/*
 * Supplies what a test needs to drive a GameApply without the launcher's own services. ReadPlan
 * parses the lines that PlanLine formats into a plan, TestApplyServices hashes files and stores
 * the apply list on disk, and RunToEnd repeats slices until a result appears. The services object
 * also records hash counts and progress, so a test can inspect a pass afterwards.
 */
#pragma once

// Shared by the apply tests and the apply_runner helper program (header only, so that the helper
// needs nothing beyond the launcher library): test-side apply services with an independent MD5
// (the system's CryptoAPI) and the apply list as a JSON file, and a plan file format.

#include <windows.h>
#include <wincrypt.h>

#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "update/apply/apply_services.h"
#include "update/apply/game_apply.h"

namespace apply_testing {

// Returns 32 lower-case hex digits, or an empty string if a CryptoAPI call fails. The calls are
// chained so that each runs only after the previous one succeeded.
inline std::string Md5OfBytes(const std::string& bytes) {
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  std::string text;
  if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
      CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
      CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()),
                    static_cast<DWORD>(bytes.size()), 0)) {
    BYTE digest[16];
    DWORD size = sizeof(digest);
    if (CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
      // Room for 32 digits and the terminator. Each snprintf writes two digits and a terminator
      // that the next one overwrites; the byte 0x0A becomes "0a".
      char hex[33];
      for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
      text = hex;
    }
  }
  // The hash belongs to the provider, so it is destroyed first. A handle that was never created is
  // still 0 and is skipped.
  if (hash) CryptDestroyHash(hash);
  if (provider) CryptReleaseContext(provider, 0);
  return text;
}

// Returns false and leaves the output alone if the file cannot be opened. An empty file succeeds
// with empty content.
inline bool ReadBytes(const std::wstring& path, std::string* bytes) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

class TestApplyServices : public ApplyServices {
 public:
  explicit TestApplyServices(std::wstring applyListPath) : applyListPath_(std::move(applyListPath)) {}

  bool FileMd5(const std::wstring& path, std::string* md5) override {
    std::string bytes;
    if (!ReadBytes(path, &bytes)) return false;
    // Counts only files that could be read, so a missing file does not raise the number.
    ++hashed;
    *md5 = Md5OfBytes(bytes);
    return true;
  }
  bool ReadApplyList(std::string* version, std::vector<std::string>* files) override {
    std::string text;
    Json::Value root;
    // An unreadable list becomes empty text, which fails to parse, so a missing and a damaged list
    // both return false with the outputs unchanged.
    std::istringstream in(ReadBytes(applyListPath_, &text) ? text : std::string());
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr) ||
        !root["version"].isString() || !root["fileList"].isArray()) {
      return false;
    }
    *version = root["version"].asString();
    files->clear();
    for (const Json::Value& f : root["fileList"]) files->push_back(f.asString());
    return true;
  }
  void WriteApplyList(const std::string& version, const std::vector<std::string>& files) override {
    // An empty file list is ignored and leaves the stored list as it is. Only BeginApplyList
    // writes a list without files.
    if (version.empty() || files.empty()) return;
    WriteList(version, files);
  }
  void BeginApplyList(const std::string& version) override {
    if (!version.empty()) WriteList(version, {});
  }
  void WriteList(const std::string& version, const std::vector<std::string>& files) {
    Json::Value root;
    root["version"] = version;
    // The explicit array type keeps an empty list an array in the file, which is the type
    // ReadApplyList requires.
    root["fileList"] = Json::Value(Json::arrayValue);
    for (const std::string& f : files) root["fileList"].append(f);
    std::ofstream(applyListPath_.c_str(), std::ios::binary | std::ios::trunc)
        << Json::writeString(Json::StreamWriterBuilder(), root);
  }
  void DeleteApplyList() override { DeleteFileW(applyListPath_.c_str()); }
  void FileApplied(int percent) override {
    // Recorded before the callback runs, so the callback already finds its own percentage in the
    // vector.
    progress.push_back(percent);
    if (onFileApplied) onFileApplied(percent);
  }

  int hashed = 0;
  std::vector<int> progress;
  std::function<void(int)> onFileApplied;

 private:
  std::wstring applyListPath_;
};

// Plan file: one line per file, "path<TAB>md5<TAB>size<TAB>patched(0/1)", UTF-8.
inline std::string PlanLine(const std::string& path, const std::string& content, bool patched) {
  return path + "\t" + Md5OfBytes(content) + "\t" + std::to_string(content.size()) + "\t" +
         (patched ? "1" : "0") + "\n";
}

inline GameApplyPlan ReadPlan(const std::wstring& planFile, const std::wstring& gameFolder,
                              const std::wstring& updateFolder) {
  GameApplyPlan plan;
  plan.gameFolder = gameFolder;
  plan.updateFolder = updateFolder;
  plan.patching.suffix = ".patch";
  plan.version = "2_0_0";
  std::string text;
  // The result is ignored: an unreadable plan file gives a plan without files.
  ReadBytes(planFile, &text);
  std::istringstream lines(text);
  std::string path, md5, size, patched;
  // Three fields end at a tab and the last at the line end, so a final line with missing fields
  // ends the loop without adding an entry.
  while (std::getline(lines, path, '\t') && std::getline(lines, md5, '\t') &&
         std::getline(lines, size, '\t') && std::getline(lines, patched)) {
    // A repeated path replaces the earlier entry. A size that is not a number makes std::stoll
    // throw.
    plan.files[path] = NewFileInfo{md5, std::stoll(size)};
    if (patched == "1") plan.patching.patched.insert(path);
  }
  return plan;
}

// Runs slices until the pass ends.
inline int32_t RunToEnd(GameApply* apply) {
  int32_t status = 0;
  while ((status = apply->RunSlice()) == 0) {
  }
  return status;
}

}  // namespace apply_testing
