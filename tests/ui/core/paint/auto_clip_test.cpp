/*
 * Checks, through a log shared with a recording render context, that scoped clip guards set a clip
 * when built and clear it when their scope ends. A guard given false logs neither step, and one
 * given a null context does nothing.
 */
#include <gtest/gtest.h>

#include "recording_render_context.h"
#include "ui/core/paint/auto_clip.h"

namespace paint_test {
namespace {

TEST(AutoClip, NestedGuardsClearOnlyTheClipsTheySetInnermostFirst) {
  auto log = std::make_shared<std::vector<std::string>>();
  RecordingRenderContext render(log);
  {
    ui::AutoClip outer(&render, RECT{0, 0, 100, 100});
    {
      ui::AutoClip skipped(&render, RECT{1, 1, 2, 2}, false);
      ui::AutoClip round(&render, RECT{10, 10, 50, 50}, 6, 4);
      log->push_back("painting");
    }
    log->push_back("between");
  }
  ui::AutoClip without_context(nullptr, RECT{0, 0, 1, 1});
  EXPECT_EQ(*log, (std::vector<std::string>{"Clip 0,0,100,100", "RoundClip 10,10,50,50 6x4", "painting", "ClearClip",
                                            "between", "ClearClip"}));
}

}  // namespace
}  // namespace paint_test
