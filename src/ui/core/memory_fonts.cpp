#include "ui/core/memory_fonts.h"

namespace ui {

MemoryFonts& MemoryFonts::Instance() {
  // Never destroyed: GDI+ objects must not outlive GDI+, and at exit it may be gone already.
  static MemoryFonts* fonts = new MemoryFonts;
  return *fonts;
}

MemoryFonts::~MemoryFonts() {
  for (const File& file : files_) RemoveFontMemResourceEx(file.gdi_handle);
}

bool MemoryFonts::Add(const void* bytes, size_t size) {
  if (!bytes || size == 0 || size > MAXDWORD) return false;
  for (const File& file : files_) {
    if (file.bytes == bytes) return true;  // already added
  }
  DWORD count = 0;
  HANDLE handle = AddFontMemResourceEx(const_cast<void*>(bytes), static_cast<DWORD>(size), nullptr, &count);
  if (!handle || count == 0) return false;
  files_.push_back(File{bytes, size, handle});
  // Made again with the new file at the next look-up; fonts made from the old one may still be
  // in use, so it is kept until the collections are released.
  if (collection_) retired_.push_back(std::move(collection_));
  return true;
}

Gdiplus::PrivateFontCollection* MemoryFonts::Collection() {
  if (collection_ || files_.empty()) return collection_.get();
  auto collection = std::make_unique<Gdiplus::PrivateFontCollection>();
  // Fails when GDI+ is not running: then no collection is kept.
  if (collection->GetLastStatus() != Gdiplus::Ok) return nullptr;
  for (const File& file : files_) {
    if (collection->AddMemoryFont(file.bytes, static_cast<INT>(file.size)) != Gdiplus::Ok) return nullptr;
  }
  collection_ = std::move(collection);
  return collection_.get();
}

std::unique_ptr<Gdiplus::FontFamily> MemoryFonts::FindFamily(const std::wstring& face) {
  Gdiplus::PrivateFontCollection* collection = Collection();
  if (!collection || face.empty()) return nullptr;
  auto family = std::make_unique<Gdiplus::FontFamily>(face.c_str(), collection);
  if (family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
  return family;
}

void MemoryFonts::ReleaseCollection() {
  collection_.reset();
  retired_.clear();
}

}  // namespace ui
