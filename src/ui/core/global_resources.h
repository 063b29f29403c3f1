#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/render/render_forward.h"

namespace Gdiplus {
class Font;
}

namespace ui {

class Box;
class Control;
class Window;
class ImageInfo;

// A font of the font table: the GDI handle for GDI users, the GDI+ font for the render layer.
struct FontRecord {
  FontRecord() = default;
  FontRecord(const FontRecord&) = delete;
  FontRecord& operator=(const FontRecord&) = delete;
  ~FontRecord();

  HFONT font = nullptr;
  std::wstring face_name;
  int size = 0;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  TEXTMETRICW metrics = {};
  Gdiplus::Font* gdiplus_font = nullptr;
};

using CreateControlCallback = std::function<Control*(const std::wstring& element_name)>;

// The UI framework's process-wide resources: the render factory, where skin files live, and the
// shared tables of fonts, colours, classes and images. UI thread only. Each concept lives in a
// file of its own (global_resources_*.cpp).
class GlobalResources {
 public:
  GlobalResources() = delete;

  // Start-up and reload.
  static void Startup(const std::wstring& resource_root, const CreateControlCallback& callback,
                      const std::wstring& theme, const std::wstring& language);
  static void Reload(const std::wstring& resource_path, const std::function<void()>& completion);
  static void Shutdown();

  // Created by Startup (a new factory replaces the previous one); released by the UI thread's
  // shutdown. Null while there is none.
  static void CreateRenderFactory();
  static IRenderFactory* GetRenderFactory();
  static void ReleaseRenderFactory();

  static const std::wstring& GetResourcePath();
  static void SetResourcePath(const std::wstring& path);
  // Asked by the markup builder for element names no factory type has.
  static const CreateControlCallback& GetCreateControlCallback();
  static void SetCreateControlCallback(const CreateControlCallback& callback);
  static void LoadGlobalXml();

  // Texts the controls read.
  static const std::wstring& GetLanguageCode();
  static void SetLanguageCode(const std::wstring& code);
  static const std::wstring& GetProgramChannel();
  static void SetProgramChannel(const std::wstring& channel);
  static const std::wstring& GetImageLanguageOverride();
  static void SetImageLanguageOverride(const std::wstring& code);
  // The colour names of label and rich-edit texts, set by global.xml's root.
  static const std::wstring& GetDefaultTextColor();
  static void SetDefaultTextColor(const std::wstring& name);
  static const std::wstring& GetDefaultDisabledTextColor();
  static void SetDefaultDisabledTextColor(const std::wstring& name);

  // Colours by name; a missing name gives 0 (transparent).
  static void AddColor(const std::wstring& name, DWORD argb);
  static DWORD GetColor(const std::wstring& name);
  static void RemoveAllColors();

  // Attribute lists by class name; a missing class gives an empty text.
  static void AddClass(const std::wstring& name, const std::wstring& attributes);
  static const std::wstring& GetClassAttributes(const std::wstring& name);
  static void RemoveAllClasses();

  // Fonts by id; an empty id is the default font. AddFont returns the font the table keeps
  // under the id: an id already present keeps its font (nothing new is made), a font that
  // cannot be made gives null and no entry.
  static HFONT AddFont(const std::wstring& id, const std::wstring& face, int size, bool bold,
                       bool underline, bool italic, bool is_default);
  static FontRecord* GetFont(const std::wstring& id);
  static void RemoveAllFonts();
  // A font like `base` (size and style) in another face, for text whose glyphs `base` lacks;
  // made once and kept until RemoveAllFonts. Null when GDI has no face of that name (it would
  // give some other face instead) or GDI+ cannot make it.
  static const FontRecord* GetFallbackFont(const FontRecord& base, const std::wstring& face);
  // The faces of the application's own fonts that GDI+ can make (the probed faces), each once.
  static std::vector<std::wstring> OwnFontFaces();
  // The six faces (index 1 to 6) of the application's own fonts for the pseudo-faces "system"
  // (1 regular, 2 bold, 3 italic) and "button" (4, 5, 6). ProbeFontFaces (at start-up, GDI+
  // running) records which of them GDI+ can make a font of.
  static void SetProbedFontFace(int index, const std::wstring& face);
  // A font file of the program's own, usable by its face name from now on, before and without
  // any installation (see MemoryFonts). The bytes must stay valid for the life of the process.
  static bool AddMemoryFont(const void* bytes, size_t size);
  static void ProbeFontFaces();

  // Images shared by path while any control holds them.
  static std::shared_ptr<ImageInfo> GetImage(const std::wstring& path);
  // GetImage for each path, the files not cached decoded side by side on worker threads; null
  // for a file that cannot be had. The images are cached as GetImage caches them.
  static std::vector<std::shared_ptr<ImageInfo>> GetImages(const std::vector<std::wstring>& paths);
  // GetImages in two halves: the files are decoded on worker threads from StartImages on while
  // the UI thread goes on; FinishImages (once) waits for them and caches them as GetImages does.
  // Files that a decoding of `besides` decodes already are left to it (null for their paths).
  class ImageDecoding;
  static std::shared_ptr<ImageDecoding> StartImages(const std::vector<std::wstring>& paths,
                                                    const std::vector<std::shared_ptr<ImageDecoding>>& besides = {});
  static std::vector<std::shared_ptr<ImageInfo>> FinishImages(ImageDecoding& decoding);
  static std::shared_ptr<ImageInfo> FindCachedImage(const std::wstring& path);
  static void RemoveAllImages();

  // Markup built into boxes (the parsed markup of a file is cached by name).
  static Box* CreateBoxCached(const std::wstring& file, const CreateControlCallback& callback);
  static void FillBox(Box* box, const std::wstring& file, const CreateControlCallback& callback);
  static void FillBoxCached(Box* box, const std::wstring& file,
                            const CreateControlCallback& callback);

  // Skin files from the archive (while one is open) or from disk.
  static HGLOBAL ReadZipItem(const std::wstring& path);
  static bool ReadResourceText(const std::wstring& path, std::string& out);
  static std::wstring NormalizeZipPath(const std::wstring& path);
  static bool IsArchiveMode();
  static void CloseZip();

  // The windows alive, in creation order.
  static void AddWindow(Window* window);
  static void RemoveWindow(Window* window);
  static const std::vector<Window*>& GetWindows();
};

}  // namespace ui
