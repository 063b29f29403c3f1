#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// Font files the program carries, usable by this process at once, before (and without) any
// installation: GDI gets them as memory fonts (found by face name from then on), GDI+ as a
// private font collection, made while GDI+ runs. UI thread only.
class MemoryFonts {
 public:
  static MemoryFonts& Instance();

  // Adds a TrueType file. Its bytes must stay valid for the life of the process (a resource of
  // the program). False when GDI refuses it.
  bool Add(const void* bytes, size_t size);

  // The private collection's family of that face name; null when no file added has it or GDI+
  // is not running.
  std::unique_ptr<Gdiplus::FontFamily> FindFamily(const std::wstring& face);

  // Drops the GDI+ collections (after the fonts made from them, before GDI+ shuts down); the
  // next FindFamily makes one again.
  void ReleaseCollection();

 private:
  MemoryFonts() = default;
  ~MemoryFonts();
  MemoryFonts(const MemoryFonts&) = delete;
  MemoryFonts& operator=(const MemoryFonts&) = delete;

  Gdiplus::PrivateFontCollection* Collection();

  struct File {
    const void* bytes;
    size_t size;
    HANDLE gdi_handle;
  };
  std::vector<File> files_;
  std::unique_ptr<Gdiplus::PrivateFontCollection> collection_;
  std::vector<std::unique_ptr<Gdiplus::PrivateFontCollection>> retired_;
};

}  // namespace ui
