/*
 * Keeps the GDI+ render factory in a function-local static: GetRenderFactory returns null before
 * the first create and after a release, and either call destroys the factory handed out earlier.
 */
#include <memory>

#include "ui/core/global_resources.h"
#include "ui/render/render_factory_gdiplus.h"

namespace ui {

// The one render factory of the process.
namespace {

std::unique_ptr<RenderFactory_GdiPlus>& Factory() {
  static std::unique_ptr<RenderFactory_GdiPlus> factory;
  return factory;
}

}  // namespace

void GlobalResources::CreateRenderFactory() { Factory() = std::make_unique<RenderFactory_GdiPlus>(); }

IRenderFactory* GlobalResources::GetRenderFactory() { return Factory().get(); }

void GlobalResources::ReleaseRenderFactory() { Factory().reset(); }

}  // namespace ui
