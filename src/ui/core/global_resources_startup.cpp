#include <windows.h>

#include <memory>
#include <string>

#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/global_resources_archive.h"
#include "ui/core/global_resources_markup.h"
#include "ui/core/language/language_table.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/memory_fonts.h"
#include "ui/core/window/window.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// Start-up, reload and shutdown of the framework's process-wide resources.
namespace {

// GDI+ runs from the first start-up to the shutdown.
ULONG_PTR& GdiplusToken() {
  static ULONG_PTR token = 0;
  return token;
}

void StartGdiplus() {
  if (GdiplusToken()) return;
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&GdiplusToken(), &input, nullptr) != Gdiplus::Ok) GdiplusToken() = 0;
}

// The language file from the archive while one is open, else (or when the archive lacks it)
// from disk; a file found nowhere leaves the table empty. The program's own file gives the texts
// a skin's file lacks.
void LoadLanguage(const std::wstring& archive_path, const std::wstring& disk_path) {
  if (HGLOBAL block = GlobalResources::ReadZipItem(archive_path)) {
    std::string own;
    LanguageTable::Instance().LoadMemory(block, ReadOwnSkinItem(archive_path, own) ? &own : nullptr);
    GlobalFree(block);
    return;
  }
  LanguageTable::Instance().LoadFile(disk_path);
}

void ForEachRoot(void (*visit)(Control* root)) {
  for (Window* window : GlobalResources::GetWindows()) {
    if (Control* root = window->GetRoot()) visit(root);
  }
}

}  // namespace

void GlobalResources::Startup(const std::wstring& resource_root, const CreateControlCallback& callback,
                              const std::wstring& theme, const std::wstring& language) {
  CreateRenderFactory();
  SetResourcePath(resource_root + theme);
  SetCreateControlCallback(callback);
  UseSkinArchiveForImages();
  DpiScaler::Instance().InitFromSystem();
  StartGdiplus();
  ProbeFontFaces();
  LoadGlobalXml();
  SetLanguageCode(language);
  const std::wstring language_file = resource_root + L"lang\\" + language + L".ini";
  LoadLanguage(language_file, language_file);
}

void GlobalResources::LoadGlobalXml() {
  // global.xml only fills the tables; the window is there so its root is read at all.
  Window window;
  MarkupBuilder builder;
  delete builder.Create(L"global.xml", nullptr, &window, nullptr, nullptr);
}

void GlobalResources::Reload(const std::wstring& resource_path, const std::function<void()>& completion) {
  RemoveAllFonts();
  RemoveAllColors();
  RemoveAllClasses();
  ForEachRoot([](Control* root) { root->ClearImageCache(); });
  RemoveAllImages();
  // Parsed files of the old skin would outlive it.
  ClearMarkupCache();
  if (!resource_path.empty()) SetResourcePath(resource_path);
  LoadGlobalXml();
  // These prefixes are fixed: they do not follow the root given to Startup.
  const std::wstring& code = GetLanguageCode();
  LoadLanguage(L"resources\\lang\\" + code + L".ini", L".\\resources\\lang\\" + code + L".ini");
  if (completion) completion();
  ForEachRoot([](Control* root) { root->Invalidate(); });
}

void GlobalResources::Shutdown() {
  CloseZip();
  ReleaseRenderFactory();
  ClearMarkupCache();
  RemoveAllImages();
  // GDI+ fonts go before GDI+ itself.
  RemoveAllFonts();
  MemoryFonts::Instance().ReleaseCollection();
  if (GdiplusToken()) {
    Gdiplus::GdiplusShutdown(GdiplusToken());
    GdiplusToken() = 0;
  }
}

}  // namespace ui
