/*
 * Opens a file, measures it and maps it whole, giving up with null at the first step that fails;
 * the destructor unmaps the view.
 */
#include "app/files/mapped_file.h"

#include "app/files/scoped_file_handle.h"

std::unique_ptr<MappedFile> MappedFile::Open(const std::wstring& path) {
  // Sharing for reading only makes this fail while another handle has the file open for writing,
  // so the measured length fits the view.
  ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return nullptr;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file.get(), &length) || length.QuadPart <= 0) return nullptr;
  // The view keeps the file and the mapping open by itself once both handles are closed.
  ScopedFileHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.valid()) return nullptr;
  const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
  if (!view) return nullptr;
  return std::unique_ptr<MappedFile>(new MappedFile(view, static_cast<uint64_t>(length.QuadPart)));
}

MappedFile::~MappedFile() { UnmapViewOfFile(view_); }
