/*
 * Checks how a control paints by comparing the calls it makes on a render context with expected
 * lines of text. A test builds a control without a window, sets its attributes, runs Paint or
 * AlphaPaint on render_, and compares *log_, whole or narrowed by Logged and Briefs, with the
 * lines it expects in order. The log belongs to the fixture and grows with each recorded call, so
 * table-driven tests clear it before a case. The language, resource path and image archive are
 * global, so tests that change them set them back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "paint_test_kit.h"
#include "ui/core/scoped_dpi.h"
#include "ui/core/animation/control_animations.h"
#include "ui/core/global_resources.h"
#include "ui/core/image_archive.h"
#include "ui/core/image_info.h"

namespace paint_test {
namespace {

using Lines = std::vector<std::string>;

// "Image <dest> fade <n>" of a logged image draw.
std::string Brief(const std::string& line) {
  // Cuts out the middle and the tail: "Image 0,0,1,1 source 0,0,8,8 corner 0,0,0,0 fade 100 paint
  // 0,0,40,40" becomes "Image 0,0,1,1 fade 100". The line must be an image draw. Without " fade"
  // the second substr would start at npos and throw, which is why callers filter with
  // Logged({"Image"}) first.
  const size_t dest_end = line.find(" source");
  const size_t fade = line.find(" fade");
  return line.substr(0, dest_end) + line.substr(fade, line.find(" paint") - fade);
}

// Keeps one entry per line in log order, so comparing the result also checks how many images were
// drawn and which came first.
std::vector<std::string> Briefs(const std::vector<std::string>& lines) {
  std::vector<std::string> briefs;
  for (const std::string& line : lines) briefs.push_back(Brief(line));
  return briefs;
}

class ControlPaintingTest : public PaintTest {
 protected:
  // The base constructor has run by now, so GDI+ and the temporary folder are ready for WritePng.
  // The picture is 8 x 8, which is why draws without a source attribute log "source 0,0,8,8".
  ControlPaintingTest() : image_(WritePng(L"a.png", 8, 8, 0xFFFF0000)) {}
  std::wstring image_;
};

TEST_F(ControlPaintingTest, PaintDrawsColourImageStateColourStateImagesAndBorderInThatOrder) {
  auto control = MakeControl(RECT{10, 10, 50, 40});
  control->SetBkColor(L"opaque");
  control->SetBkImage(ImageString(image_, L"dest='0,0,4,4'"));
  control->SetStateColor(ui::kControlStateNormal, L"half");
  control->SetStateImage(ui::kStateImageBk, ui::kControlStateNormal, ImageString(image_, L"dest='4,4,8,8'"));
  control->SetStateImage(ui::kStateImageFore, ui::kControlStateNormal, ImageString(image_, L"dest='8,8,12,12'"));
  control->SetBorderColor(L"line");
  control->SetBorderSize(2);

  // The control and this rectangle meet in 10,10,30,30, which is what the colours fill and what
  // each image line reports as its paint area.
  control->Paint(&render_, RECT{0, 0, 30, 30});

  // Destinations are relative to the control's corner, so dest 4,4,8,8 lands at 14,14,18,18. The
  // background colour arrives as an ARGB value and the state colour by name, because they go
  // through different DrawColor overloads. The border follows the full control, not the part being
  // repainted.
  EXPECT_EQ(*log_, (Lines{
                       "Color 10,10,30,30 FF102030 255",
                       "Image 10,10,14,14 source 0,0,8,8 corner 0,0,0,0 fade 255 paint 10,10,30,30",
                       "Color 10,10,30,30 half 255",
                       "Image 14,14,18,18 source 0,0,8,8 corner 0,0,0,0 fade 255 paint 10,10,30,30",
                       "Image 18,18,22,22 source 0,0,8,8 corner 0,0,0,0 fade 255 paint 10,10,30,30",
                       "Rect 11,11,49,39 2 FFFF0000",
                   }));
  // The control keeps the intersection after painting: the smaller of its own right edge 50 and
  // the requested 30.
  EXPECT_EQ(control->GetPaintRect().right, 30);
}

TEST_F(ControlPaintingTest, NothingIsPaintedOutsideThePaintRectangle) {
  auto control = MakeControl(RECT{10, 10, 50, 40});
  control->SetBkColor(L"opaque");
  // The control ends at x = 50 and the rectangle starts at 60, so they share nothing. One final
  // check covers both entry points, and also rules out clip and origin calls from AlphaPaint.
  control->Paint(&render_, RECT{60, 0, 80, 80});
  control->AlphaPaint(&render_, RECT{60, 0, 80, 80});
  EXPECT_TRUE(log_->empty());
}

TEST_F(ControlPaintingTest, ATranslucentBackgroundColourCoversTheWholeControl) {
  struct Case {
    const wchar_t* colour;
    const char* drawn;
  };
  const Case cases[] = {
      {L"opaque", "Color 10,10,20,20 FF102030 255"},  // only the part being repainted
      {L"half", "Color 10,10,50,40 80405060 255"},    // everywhere, or it would show seams
      {L"unknown", nullptr},                          // not in the colour table: nothing
  };
  for (const Case& c : cases) {
    log_->clear();
    auto control = MakeControl(RECT{10, 10, 50, 40});
    control->SetBkColor(c.colour);
    control->Paint(&render_, RECT{0, 0, 20, 20});
    // A null entry has to become an empty list here, since building a std::string from a null
    // pointer is undefined.
    EXPECT_EQ(*log_, c.drawn ? Lines{c.drawn} : Lines{}) << c.colour;
  }
}

// Each state has its own image, told apart by the place it is drawn to.
TEST_F(ControlPaintingTest, EachStateDrawsItsImageOrTheOneItFallsBackTo) {
  // Both arrays are indexed by state number, and the images lists use the same numbers, so the
  // table relies on normal, hot, pushed and disabled being 0, 1, 2 and 3.
  const wchar_t* dests[] = {L"0,0,1,1", L"1,1,2,2", L"2,2,3,3", L"3,3,4,4"};
  const wchar_t* fades[] = {L"100", L"110", L"120", L"130"};
  struct Case {
    std::vector<int> images;  // states that have an image
    int state;
    const char* drawn;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, ui::kControlStateNormal, "Image 0,0,1,1 fade 100"},
      {{0, 1, 2, 3}, ui::kControlStateHot, "Image 1,1,2,2 fade 110"},
      {{0, 1, 2, 3}, ui::kControlStatePushed, "Image 2,2,3,3 fade 120"},
      {{0, 1, 2, 3}, ui::kControlStateDisabled, "Image 3,3,4,4 fade 130"},
      {{0, 1}, ui::kControlStatePushed, "Image 1,1,2,2 fade 255"},  // hot, at full opacity
      {{0}, ui::kControlStatePushed, "Image 0,0,1,1 fade 100"},     // pushed, then hot, then normal
      {{0}, ui::kControlStateHot, "Image 0,0,1,1 fade 100"},
      {{0}, ui::kControlStateDisabled, "Image 0,0,1,1 fade 100"},
  };
  for (const Case& c : cases) {
    log_->clear();
    auto control = MakeControl(RECT{0, 0, 40, 40});
    for (int state : c.images) {
      // State 1, for example, gets "file='...' dest='1,1,2,2' fade='110'", so a logged line
      // reveals both whose image was drawn and whether its own opacity was used.
      control->SetStateImage(ui::kStateImageBk, state,
                             ImageString(image_, L"dest='" + std::wstring(dests[state]) + L"' fade='" + fades[state] + L"'"));
    }
    // The hot image switched the hot fade on; these cases are the fallbacks without the cross-fade.
    control->GetAnimationManager().SetFadeHot(false);
    control->SetState(c.state);
    control->Paint(&render_, RECT{0, 0, 40, 40});
    EXPECT_EQ(Briefs(Logged({"Image"})), Lines{c.drawn}) << "state " << c.state << " with " << c.images.size() << " images";
  }
}

// Looks at the stored record after the paint, not at the log: falling back from pushed to hot has
// a lasting effect on the hot image's opacity.
TEST_F(ControlPaintingTest, APushedControlWithoutAPushedImageLeavesItsHotImageAtFullOpacity) {
  auto control = MakeControl(RECT{0, 0, 40, 40});
  control->SetStateImage(ui::kStateImageBk, ui::kControlStateHot, ImageString(image_, L"fade='110'"));
  control->SetState(ui::kControlStatePushed);
  control->Paint(&render_, RECT{0, 0, 40, 40});
  // The attribute string said 110. The 255 is written into the hot record itself, so it outlasts
  // this paint.
  EXPECT_EQ(control->GetStateImageSet()[ui::kStateImageBk][ui::kControlStateHot].fade, 255);
}

// While the hot fade runs, normal and hot are blended by the hot alpha.
TEST_F(ControlPaintingTest, TheHotFadeBlendsNormalAndHotImagesByTheHotAlpha) {
  // A second file makes the hot picture differ from the normal one, which selects the two-draw way
  // of blending.
  const std::wstring other = WritePng(L"b.png", 8, 8, 0xFF0000FF);
  struct Case {
    bool same_picture;
    int hot_alpha;
    Lines drawn;
  };
  // Results are cut to whole numbers. At 128 the single draw gets (200 * 127 + 100 * 128) / 255 =
  // 38200 / 255, so 149, and the separate hot draw gets 100 * 128 / 255, so 50. The single draw
  // uses the hot image's destination.
  const Case cases[] = {
      // One picture in two opacities: one draw, (200 * (255 - h) + 100 * h) / 255.
      {true, 0, {"Image 1,1,2,2 fade 200"}},
      {true, 128, {"Image 1,1,2,2 fade 149"}},
      {true, 255, {"Image 1,1,2,2 fade 100"}},
      // Two pictures: normal as it is, hot over it at 100 * h / 255; at 0 the hot picture is
      // neither drawn nor decoded.
      {false, 0, {"Image 0,0,1,1 fade 200"}},
      {false, 128, {"Image 0,0,1,1 fade 200", "Image 1,1,2,2 fade 50"}},
      {false, 255, {"Image 0,0,1,1 fade 200", "Image 1,1,2,2 fade 100"}},
  };
  for (const Case& c : cases) {
    log_->clear();
    auto control = MakeControl(RECT{0, 0, 40, 40});
    control->GetAnimationManager().SetFadeHot(true);
    control->SetStateImage(ui::kStateImageBk, ui::kControlStateNormal, ImageString(image_, L"dest='0,0,1,1' fade='200'"));
    control->SetStateImage(ui::kStateImageBk, ui::kControlStateHot,
                           ImageString(c.same_picture ? image_ : other, L"dest='1,1,2,2' fade='100'"));
    control->SetState(ui::kControlStateHot);
    // Puts the fade at a chosen point directly, so the result does not depend on a running
    // animation or on timing.
    control->SetHotAlpha(c.hot_alpha);
    control->Paint(&render_, RECT{0, 0, 40, 40});
    EXPECT_EQ(Briefs(Logged({"Image"})), c.drawn) << "same " << c.same_picture << " alpha " << c.hot_alpha;
    const bool hot_decoded = control->GetStateImageSet()[ui::kStateImageBk][ui::kControlStateHot].image != nullptr;
    // Only the row with two pictures at alpha 0 expects no decoded hot image. With one picture the
    // hot record is the one drawn, even at alpha 0, so it must be loaded.
    EXPECT_EQ(hot_decoded, c.drawn.size() == 2 || c.same_picture) << "same " << c.same_picture << " alpha " << c.hot_alpha;
  }
}

TEST_F(ControlPaintingTest, StateColoursFallBackAndFadeTheHotColourIn) {
  struct Case {
    bool fade_hot;
    int state;
    int hot_alpha;
    Lines drawn;
  };
  // With the fade on, the normal colour is laid down at full strength and the hot colour goes over
  // it at the hot alpha: 90 gives "half 255" and then "hot 90", while 0 leaves the hot draw out.
  // The normal state with alpha 255 still draws both, so the blend depends on the alpha and not
  // only on the state being hot.
  const Case cases[] = {
      {false, ui::kControlStateNormal, 0, {"Color 0,0,10,10 half 255"}},
      {false, ui::kControlStateHot, 255, {"Color 0,0,10,10 hot 255"}},
      {false, ui::kControlStatePushed, 255, {"Color 0,0,10,10 hot 255"}},  // no pushed colour
      {false, ui::kControlStateDisabled, 0, {"Color 0,0,10,10 half 255"}},
      {true, ui::kControlStateHot, 0, {"Color 0,0,10,10 half 255"}},
      {true, ui::kControlStateHot, 90, {"Color 0,0,10,10 half 255", "Color 0,0,10,10 hot 90"}},
      {true, ui::kControlStateNormal, 255, {"Color 0,0,10,10 half 255", "Color 0,0,10,10 hot 255"}},
      {true, ui::kControlStatePushed, 255, {"Color 0,0,10,10 hot 255"}},  // the fade is only for hover
  };
  for (const Case& c : cases) {
    log_->clear();
    auto control = MakeControl(RECT{0, 0, 10, 10});
    control->SetStateColor(ui::kControlStateNormal, L"half");
    control->SetStateColor(ui::kControlStateHot, L"hot");  // turns the hot fade on
    // Has to come after the hot colour is set, because that call switches the fade on and would
    // undo a false given earlier.
    control->GetAnimationManager().SetFadeHot(c.fade_hot);
    control->SetState(c.state);
    control->SetHotAlpha(c.hot_alpha);
    control->Paint(&render_, RECT{0, 0, 10, 10});
    EXPECT_EQ(*log_, c.drawn) << "fade " << c.fade_hot << " state " << c.state << " alpha " << c.hot_alpha;
  }
}

TEST_F(ControlPaintingTest, BordersAreCentredOnTheEdges) {
  struct Case {
    int size;
    // Holds four border widths, one for each side, and not coordinates.
    RECT sides;
    SIZE round;
    Lines drawn;
  };
  // The left and top edges move in by size / 2 rounded down, the right and bottom by the rest.
  // Size 3 on a 100 x 50 control therefore gives 1,1,98,48, and size 2 gives 1,1,99,49. Single
  // sides follow the same rule: a right side of 3 runs at x = 100 - 2 = 98, and a left side of 4
  // at x = 2.
  const Case cases[] = {
      {3, {0, 0, 0, 0}, {0, 0}, {"Rect 1,1,98,48 3 FFFF0000"}},
      {2, {0, 0, 0, 0}, {0, 0}, {"Rect 1,1,99,49 2 FFFF0000"}},
      {1, {0, 0, 0, 0}, {6, 4}, {"RoundRect 0,0,99,49 6x4 1 FFFF0000"}},
      // One-pixel sides stop one pixel short; wider ones run the whole edge.
      {0, {1, 0, 0, 0}, {0, 0}, {"Line 0,0,0,49 1 FFFF0000"}},
      {0, {0, 1, 0, 1}, {0, 0}, {"Line 0,0,99,0 1 FFFF0000", "Line 0,49,99,49 1 FFFF0000"}},
      {0, {4, 0, 3, 0}, {0, 0}, {"Line 2,0,2,50 4 FFFF0000", "Line 98,0,98,50 3 FFFF0000"}},
      // Sides win over the uniform size.
      {5, {0, 2, 0, 0}, {0, 0}, {"Line 0,1,100,1 2 FFFF0000"}},
      {0, {0, 0, 0, 0}, {0, 0}, {}},
  };
  for (const Case& c : cases) {
    log_->clear();
    auto control = MakeControl(RECT{0, 0, 100, 50});
    control->SetBorderColor(L"line");
    control->SetBorderSize(c.size);
    // Set in every row, zeros included: with all four sides at zero the uniform size decides, and
    // one non-zero side is enough to make it ignored.
    control->SetBorderSizes(c.sides);
    control->SetBorderRound(c.round);
    control->Paint(&render_, RECT{0, 0, 100, 50});
    EXPECT_EQ(*log_, c.drawn) << "size " << c.size;
  }
}

TEST_F(ControlPaintingTest, ABorderWithoutAColourIsNotDrawn) {
  auto control = MakeControl(RECT{0, 0, 100, 50});
  control->SetBorderSize(3);
  control->Paint(&render_, RECT{0, 0, 100, 50});
  // The first paint had no colour name at all; this one has a name that the fixture never adds to
  // the colour table. The log is not cleared in between, so the last check covers both.
  control->SetBorderColor(L"unknown");
  control->Paint(&render_, RECT{0, 0, 100, 50});
  EXPECT_TRUE(log_->empty());
}

TEST_F(ControlPaintingTest, AnOpaqueControlIsClippedAndShiftedByItsRenderOffsetAroundItsPaint) {
  auto control = MakeControl(RECT{10, 10, 60, 40});
  // Makes PaintChildren log a "children" colour, which shows where the children's turn comes among
  // the clip and origin calls.
  control->mark_children = true;
  control->SetBorderRound(SIZE{4, 4});
  control->SetRenderOffset(POINT{2, 3});
  control->AlphaPaint(&render_, RECT{0, 0, 100, 100});
  // The clips are set before the origin moves, so they stay at the control's unshifted position.
  // The steps are then undone in reverse: the origin goes back to 0,0 first, and each of the two
  // clips gets its own ClearClip. The children receive the whole requested rectangle, not its
  // intersection with the control.
  EXPECT_EQ(*log_, (Lines{
                       "Clip 10,10,60,40",
                       "RoundClip 10,10,60,40 4x4",
                       "Origin 2,3",
                       "Color 0,0,100,100 children 255",
                       "Origin 0,0",
                       "ClearClip",
                       "ClearClip",
                   }));

  log_->clear();
  control->SetClipToPos(false);
  control->SetBorderRound(SIZE{0, 0});
  control->AlphaPaint(&render_, RECT{0, 0, 100, 100});
  // With clipping off and no rounding, neither clip is set, so no ClearClip may appear either; an
  // unmatched one would remove a clip set by somebody else. The render offset still applies, but
  // its Origin lines are filtered out here.
  EXPECT_EQ(Logged({"Clip", "RoundClip", "ClearClip"}), Lines{});
}

TEST_F(ControlPaintingTest, ATranslucentControlIsPaintedWithItsChildrenIntoASurfaceBlendedAtItsAlpha) {
  auto control = MakeControl(RECT{10, 20, 60, 50});
  control->mark_children = true;
  control->SetBkColor(L"opaque");
  control->SetAlpha(128);
  control->SetRenderOffset(POINT{1, 2});
  // The surface writes to the same log with a "cache:" prefix, so the order of calls across both
  // contexts can be checked. The control owns the surface from here on.
  control->UseCacheSurface(std::make_unique<RecordingRenderContext>(log_, "cache:"));
  control->AlphaPaint(&render_, RECT{0, 0, 30, 100});
  // The surface is 50 x 30, the control's size, and its origin is the control's corner plus the
  // render offset: 10 + 1 and 20 + 2. The background fills the whole control although only 20
  // columns are being repainted. Children go into the surface at 255, and the alpha of 128 is
  // applied once, in the blend, so overlapping parts do not show through each other. The blend
  // copies just the visible part, 20 x 30 from the surface's corner.
  EXPECT_EQ(*log_, (Lines{
                       "cache:Resize 50x30",
                       "cache:Clear",
                       "cache:Transparent on",
                       "cache:Clip 0,0,50,30",
                       "cache:Origin 11,22",
                       "cache:Color 10,20,60,50 FF102030 255",
                       "cache:Color 0,0,30,100 children 255",
                       "cache:Origin 0,0",
                       "cache:ClearClip",
                       "Blend 10,20,30,50 from 0,0,20,30 alpha 128",
                   }));
  // The surface of a translucent control is kept for its next paint, and goes once it is opaque.
  EXPECT_TRUE(control->HasCacheSurface());
  control->SetAlpha(255);
  control->AlphaPaint(&render_, RECT{0, 0, 30, 100});
  EXPECT_FALSE(control->HasCacheSurface());
}

TEST_F(ControlPaintingTest, ACachedControlRepaintsItsSurfaceOnlyAfterAChangeAndPaintsChildrenDirectly) {
  auto control = MakeControl(RECT{10, 20, 60, 50});
  control->mark_children = true;
  // The control stays fully opaque here, so the surface comes from caching alone. That is why the
  // children are drawn straight onto render_ after the blend, and are not part of the cached
  // picture.
  control->SetUseCache(true);
  control->SetBkColor(L"opaque");
  control->UseCacheSurface(std::make_unique<RecordingRenderContext>(log_, "cache:"));
  const Lines first_paint = {
      "cache:Color 10,20,60,50 FF102030 255",
      "Blend 10,20,60,50 from 0,0,50,30 alpha 255",
      "Color 0,0,100,100 children 255",
  };
  const Lines later_paint = {
      "Blend 10,20,60,50 from 0,0,50,30 alpha 255",
      "Color 0,0,100,100 children 255",
  };
  control->AlphaPaint(&render_, RECT{0, 0, 100, 100});
  // Prefixes are matched at the start of a line, so "Color" picks only direct draws and
  // "cache:Color" only those into the surface. Resizes, clips and origins are left out.
  EXPECT_EQ(Logged({"cache:Color", "Blend", "Color"}), first_paint);
  log_->clear();
  control->AlphaPaint(&render_, RECT{0, 0, 100, 100});
  // No "cache:Color" line this time: the surface still holds the background, so it is only blended
  // again.
  EXPECT_EQ(Logged({"cache:Color", "Blend", "Color"}), later_paint);
  EXPECT_TRUE(control->HasCacheSurface());

  log_->clear();
  control->SetBkColor(L"half");  // invalidates
  control->AlphaPaint(&render_, RECT{0, 0, 100, 100});
  EXPECT_EQ(Logged({"cache:Color", "Blend", "Color"}),
            (Lines{"cache:Color 10,20,60,50 80405060 255", later_paint[0], later_paint[1]}));

  // A new size makes a new surface, which is painted whatever the flag says.
  log_->clear();
  // The control grows from 50 to 60 pixels wide and keeps its height of 30.
  control->SetPos(RECT{10, 20, 70, 50});
  // Lowers the flag after the move, so that a repaint of the surface can only be due to its new
  // size.
  control->SetCacheDirty(false);
  control->AlphaPaint(&render_, RECT{0, 0, 100, 100});
  EXPECT_EQ(Logged({"cache:Resize", "cache:Color"}), (Lines{"cache:Resize 60x30", "cache:Color 10,20,70,50 80405060 255"}));
}

TEST_F(ControlPaintingTest, AnInvisibleAlphaPaintsNothing) {
  auto control = MakeControl(RECT{0, 0, 10, 10});
  control->SetBkColor(L"opaque");
  control->SetAlpha(0);
  control->AlphaPaint(&render_, RECT{0, 0, 10, 10});
  // An empty log means more than no colour: no clip, origin or blend call was made either.
  EXPECT_TRUE(log_->empty());
}

TEST_F(ControlPaintingTest, DestinationSourceCornersAndAModifierReachTheRenderContext) {
  auto control = MakeControl(RECT{10, 10, 50, 40});
  ui::ImageDrawAttributes record;
  record.Parse(ImageString(image_, L"dest='2,3,12,13' source='1,1,7,7' corner='2,2,2,2' xtiled='true' fade='90'"));
  // This control has no image of its own. The call is needed because it stores the paint rectangle
  // 10,10,50,40, which the DrawImage calls below pass on.
  control->Paint(&render_, RECT{0, 0, 100, 100});
  EXPECT_TRUE(control->DrawImage(&render_, record));
  // The modifier replaces only the keys it names. Source, corners and tiling still come from the
  // record, as the second expected line shows.
  EXPECT_TRUE(control->DrawImage(&render_, record, L"dest='0,0,4,4' fade='10'"));
  // An opacity given as an argument replaces the record's 90 and is limited to 255.
  EXPECT_TRUE(control->DrawImage(&render_, record, L"", 300));
  EXPECT_FALSE(control->DrawImage(&render_, record, L"fade='x'"));  // a malformed modifier draws nothing
  // Four calls leave three lines, since the malformed modifier fails before reaching the context.
  EXPECT_EQ(Logged({"Image"}), (Lines{
                                   "Image 12,13,22,23 source 1,1,7,7 corner 2,2,2,2 fade 90 xtiled paint 10,10,50,40",
                                   "Image 10,10,14,14 source 1,1,7,7 corner 2,2,2,2 fade 10 xtiled paint 10,10,50,40",
                                   "Image 12,13,22,23 source 1,1,7,7 corner 2,2,2,2 fade 255 xtiled paint 10,10,50,40",
                               }));
  // The modifier changed nothing of the record.
  EXPECT_EQ(record.fade, 90);
}

TEST_F(ControlPaintingTest, AnImageThatCannotBeLoadedDrawsNothingAndIsNotTriedAgain) {
  const Bytes png = ReadFileBytes(image_);
  struct Case {
    const wchar_t* name;
    Bytes bytes;
  };
  // The damaged files are cut from or patched into a valid PNG. The first 33 bytes are exactly the
  // signature (8) and the IHDR chunk (4 + 4 + 13 + 4), so the size can be read but there are no
  // pixels. A picture of 60000 x 60000 would need 14,400,000,000 bytes at four per pixel.
  const Case cases[] = {
      {L"truncated.png", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {L"header_only.png", Bytes(png.begin(), png.begin() + 33)},
      {L"empty.png", Bytes()},
      {L"garbage.png", Bytes(200, 0x5A)},
      {L"zero.png", WithDeclaredSize(png, 0, 0)},
      {L"huge.png", WithDeclaredSize(png, 60000, 60000)},
  };
  for (const Case& c : cases) {
    log_->clear();
    const std::wstring path = WriteFile(c.name, c.bytes);
    auto control = MakeControl(RECT{0, 0, 10, 10});
    control->SetBkImage(ImageString(path));
    control->Paint(&render_, RECT{0, 0, 10, 10});
    EXPECT_TRUE(log_->empty()) << std::string(c.name, c.name + wcslen(c.name));
    // The failed load empties the image name, and that is what keeps a later paint from trying the
    // same file again.
    EXPECT_TRUE(control->GetBkImageRecord().image_name.empty());
    EXPECT_EQ(control->GetBkImageRecord().image, nullptr);
  }
  auto control = MakeControl(RECT{0, 0, 10, 10});
  // Unlike the files above, this one was never written, so opening it fails and not decoding.
  control->SetBkImage(ImageString(dir_.Join(L"missing.png")));
  control->Paint(&render_, RECT{0, 0, 10, 10});
  EXPECT_TRUE(log_->empty());
}

TEST_F(ControlPaintingTest, TheBackgroundFollowsTheLanguageOnlyWhenAskedAndTheVariantExists) {
  WritePng(L"bk.png", 4, 4, 0xFFFF0000);
  WritePng(L"bk_ja.png", 4, 4, 0xFF00FF00);
  // These settings are shared by the whole process, so the old values are kept and restored after
  // the loop.
  const std::wstring old_resource_path = ui::GlobalResources::GetResourcePath();
  const std::wstring old_language = ui::GlobalResources::GetLanguageCode();
  // Lets the bare name "bk.png" below resolve to the temporary folder.
  ui::GlobalResources::SetResourcePath(dir_.path());
  struct Case {
    bool adapt;
    const wchar_t* language;
    const wchar_t* override_language;
    const wchar_t* shown;
  };
  // The variant's name has an underscore and the language code before the extension: "bk.png" with
  // "ja" becomes "bk_ja.png". Only that file was written, so "fr" falls back to the plain one.
  const Case cases[] = {
      {true, L"ja", L"", L"bk_ja.png"},
      {true, L"fr", L"", L"bk.png"},     // no such variant
      {false, L"ja", L"", L"bk.png"},    // not asked
      {true, L"fr", L"ja", L"bk_ja.png"},  // the override wins
      {true, L"", L"", L"bk.png"},
  };
  for (const Case& c : cases) {
    ui::GlobalResources::SetLanguageCode(c.language);
    ui::GlobalResources::SetImageLanguageOverride(c.override_language);
    auto control = MakeControl(RECT{0, 0, 10, 10});
    control->SetBkImageAdaptLanguage(c.adapt);
    control->SetBkImage(L"bk.png");
    control->Paint(&render_, RECT{0, 0, 10, 10});
    ASSERT_NE(control->GetBkImageRecord().image, nullptr);
    // Compares the path of the picture that was loaded, which tells the variants apart without
    // looking at pixels.
    EXPECT_EQ(control->GetBkImageRecord().image->path(), dir_.Join(c.shown)) << c.language << " " << c.adapt;
  }
  ui::GlobalResources::SetImageLanguageOverride(L"");
  ui::GlobalResources::SetLanguageCode(old_language);
  ui::GlobalResources::SetResourcePath(old_resource_path);
}

// An open skin archive holding the files of a folder under names relative to it.
class FolderArchive : public ui::ImageArchive {
 public:
  // The folder has to end with its separator, because the item names, such as "zip\bk.png", start
  // without one.
  FolderArchive(std::wstring folder, std::map<std::wstring, Bytes> items)
      : folder_(std::move(folder)), items_(std::move(items)) {}
  // Strips the folder from the front of a path, so its "zip\bk.png" is looked up under just that
  // name. A path outside the folder comes back unchanged.
  std::wstring ArchiveKey(const std::wstring& path) override {
    return path.compare(0, folder_.size(), folder_) == 0 ? path.substr(folder_.size()) : path;
  }
  // Returns null for an unknown name, which is how a lookup learns that a language variant does
  // not exist. Otherwise each call copies the item into a new global block that this class neither
  // keeps nor frees, so it belongs to the caller.
  HGLOBAL ReadItem(const std::wstring& key) override {
    auto found = items_.find(key);
    if (found == items_.end()) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, found->second.size());
    memcpy(GlobalLock(block), found->second.data(), found->second.size());
    GlobalUnlock(block);
    return block;
  }
  HGLOBAL ReadOwnItem(const std::wstring&) override { return nullptr; }

 private:
  std::wstring folder_;
  std::map<std::wstring, Bytes> items_;
};

TEST_F(ControlPaintingTest, TheLanguageVariantIsLookedUpInAnOpenArchive) {
  const Bytes png = ReadFileBytes(image_);
  // Both items hold the same bytes, so only the path of the loaded image can tell which one was
  // chosen.
  FolderArchive archive(dir_.path(), {{L"zip\\bk.png", png}, {L"zip\\bk_ja.png", png}});
  ui::SetImageArchive(&archive);
  const std::wstring old_language = ui::GlobalResources::GetLanguageCode();
  struct Case {
    const wchar_t* language;
    const wchar_t* shown;
  };
  const Case cases[] = {{L"ja", L"zip\\bk_ja.png"}, {L"de", L"zip\\bk.png"}};
  for (const Case& c : cases) {
    ui::GlobalResources::SetLanguageCode(c.language);
    auto control = MakeControl(RECT{0, 0, 10, 10});
    control->SetBkImageAdaptLanguage(true);
    // No such file was written to disk, only listed in the archive, so a loaded image must have
    // come from there. The path it reports is the archive key, without the folder.
    control->SetBkImage(dir_.Join(L"zip\\bk.png"));
    control->Paint(&render_, RECT{0, 0, 10, 10});
    ASSERT_NE(control->GetBkImageRecord().image, nullptr) << c.language;
    EXPECT_EQ(control->GetBkImageRecord().image->path(), c.shown);
  }
  ui::GlobalResources::SetLanguageCode(old_language);
  // The archive is a local object, so the global pointer to it is withdrawn before the closing
  // brace destroys it.
  ui::SetImageArchive(nullptr);
}

TEST_F(ControlPaintingTest, ClearingTheImageCacheDropsEveryDecodedImageButKeepsTheStrings) {
  auto control = MakeControl(RECT{0, 0, 10, 10});
  control->SetBkImage(ImageString(image_));
  control->SetStateImage(ui::kStateImageFore, ui::kControlStateNormal, ImageString(image_));
  control->Paint(&render_, RECT{0, 0, 10, 10});
  ASSERT_NE(control->GetBkImageRecord().image, nullptr);
  // A weak pointer does not keep the image alive, so expired() below proves that no owner is left,
  // neither the background nor the state image nor a shared table.
  std::weak_ptr<ui::ImageInfo> decoded = control->GetBkImageRecord().image;
  control->ClearImageCache();
  EXPECT_TRUE(decoded.expired());
  EXPECT_FALSE(control->GetBkImageString().empty());
  // The next paint loads it again.
  log_->clear();
  control->Paint(&render_, RECT{0, 0, 10, 10});
  // Two draws, the background and the foreground state image: both strings survived, so both could
  // be loaded again.
  EXPECT_EQ(Logged({"Image"}).size(), 2u);
}

TEST_F(ControlPaintingTest, AnotherControlsLoadedBackgroundIsAttachedWithoutLoading) {
  auto painted = MakeControl(RECT{0, 0, 10, 10});
  painted->SetBkImage(ImageString(image_));
  painted->Paint(&render_, RECT{0, 0, 10, 10});
  auto waiting = MakeControl(RECT{0, 0, 10, 10});
  waiting->SetBkImage(ImageString(image_));
  waiting->AttachCachedBkImage();
  // The same object and not merely an equal one: waiting was never painted, so it can only have
  // received the picture that painted had loaded.
  EXPECT_EQ(waiting->GetBkImageRecord().image, painted->GetBkImageRecord().image);

  auto unloaded = MakeControl(RECT{0, 0, 10, 10});
  // The file exists and is valid, but no control has painted it. The image staying null shows that
  // attaching only finds loaded pictures and never loads one.
  unloaded->SetBkImage(ImageString(WritePng(L"never.png", 2, 2, 0xFF000000)));
  unloaded->AttachCachedBkImage();
  EXPECT_EQ(unloaded->GetBkImageRecord().image, nullptr);
}

TEST_F(ControlPaintingTest, AnAutoSizedControlTakesTheScaledSizeOfItsBackgroundImage) {
  ScopedDpi dpi(150);
  const std::wstring broken = WriteFile(L"broken.png", Bytes(40, 0x11));
  struct Case {
    std::wstring image;
    SIZE expected;
  };
  const Case cases[] = {
      {ImageString(image_), {12, 12}},  // 8 x 8 at 150 %
      {ImageString(broken), {0, 0}},    // nothing to measure
  };
  for (const Case& c : cases) {
    auto control = MakeControl(RECT{0, 0, 1, 1});
    control->SetFixedWidth(ui::kSizeAuto, false, false);
    control->SetFixedHeight(ui::kSizeAuto, false);
    control->SetBkImage(c.image);
    // The control has not been painted, so the estimate has to get the image by itself. The
    // offered 999 x 999 is far from both expected sizes, so a result that merely used the
    // available space would fail. The picture gives 8 * 150 / 100 = 12 each way.
    const SIZE size = control->EstimateSize(SIZE{999, 999});
    EXPECT_EQ(size.cx, c.expected.cx);
    EXPECT_EQ(size.cy, c.expected.cy);
  }
}

}  // namespace
}  // namespace paint_test
