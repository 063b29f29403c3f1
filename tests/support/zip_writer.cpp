#include "support/zip_writer.h"

#include <minizip/zip.h>
// After zip.h, which brings the declarations iowin32.h relies on.
#include <minizip/iowin32.h>

namespace testing_support {

bool WriteZip(const std::wstring& path, const std::map<std::string, std::string>& items) {
  zlib_filefunc64_def io;
  fill_win32_filefunc64W(&io);
  zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
  if (!zip) return false;
  bool ok = true;
  for (const auto& item : items) {
    zip_fileinfo info = {};
    ok = ok && zipOpenNewFileInZip(zip, item.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.second.data(), static_cast<unsigned>(item.second.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace testing_support
