/*
 * Moves a window's focus with real key presses and checks from the painted pixels that the focus
 * ring stands out. WindowWalk wraps a framework window in callbacks that hop to its UI thread; the
 * walking functions run on the test thread and reach the window's state through those callbacks.
 * RingRound joins the parts: one press through WalkFocus, a matching picture from ShotWithFocus,
 * then the ring's contrast. The key goes in asynchronously, so each step polls for its result.
 */
#include "support/tab_walk.h"

#include <algorithm>
#include <sstream>

#include "support/focus_ring.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/core/paint/focus_mark.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"

namespace testing_support {

namespace {

// Each wait has this patience to itself: one press in WalkFocus may wait once for the window to be
// ready and again for the focus to move.
constexpr DWORD kPatienceMs = 15000;
// The pixels left out at each end of a side: the ring's rounded corners.
constexpr int kRingCorner = 10;
// More stops than any window has: a round that never ends is a fault.
constexpr size_t kMostStops = 100;

// The focus as a walk names it (thread of the window).
std::wstring FocusNameOf(ui::Window* window, const FocusName& name) {
  const ui::Control* focus = window->GetFocus();
  if (!focus) return std::wstring();
  std::wstring focused = name ? name(focus) : focus->GetName();
  // A focus the keys moved shows its mark; the walk says so when one does not.
  if (!window->HasKeyboardFocus(focus)) focused += L" (no focus mark)";
  return focused;
}

// The window's whole surface over an opaque background (thread of the window).
PixelImage SurfaceOf(ui::Window* window) {
  ui::IRenderContext* surface = window->GetRenderContext();
  if (!surface || !surface->GetBits()) return PixelImage();
  // GDI batches drawing per thread, so the batch must be flushed on the window's own thread before
  // the bits are read directly.
  GdiFlush();
  const int stride = surface->GetWidth() * 4;
  return OverBackground(CopyPixels(surface->GetBits(), surface->GetWidth(), surface->GetHeight(), stride), 0x202428);
}

// What falls short in the ring of the shot's focus, after " faint: "; empty when it stands out.
std::wstring Faint(const FocusShot& shot) {
  const RingContrast ring = MeasureFocusRing(shot);
  std::wostringstream line;
  line.precision(2);
  line << std::fixed;
  // Only the first shortfall is told, the face before the surroundings: 2.5 against the face and
  // 2.0 around it gives just " faint: 2.50:1 against its face at ...".
  if (ring.crossings == 0) {
    line << L" faint: no ring to measure";
  } else if (ring.face < kFocusIndicatorContrast) {
    line << L" faint: " << ring.face << L":1 against its face at (" << ring.face_at.x << L", " << ring.face_at.y
         << L")";
  } else if (ring.surroundings < kFocusIndicatorContrast) {
    line << L" faint: " << ring.surroundings << L":1 against its surroundings at (" << ring.surroundings_at.x << L", "
         << ring.surroundings_at.y << L")";
  }
  return line.str();
}

}  // namespace

TabWalk WindowWalk(ui::Window* window, const RunOnUiThread& on_ui, const FocusName& name) {
  TabWalk walk;
  on_ui([&] { walk.window = window->GetHWND(); });
  // The callbacks outlive this call, so they copy on_ui and name. The inner lambdas may capture
  // locals by reference because on_ui returns only once the function has run.
  walk.focus = [window, on_ui, name] {
    std::wstring focused;
    on_ui([&] { focused = FocusNameOf(window, name); });
    return focused;
  };
  walk.ready = [window, on_ui] {
    bool ready = false;
    on_ui([&] { ready = !window->IsLayoutPending(); });
    return ready;
  };
  walk.shot = [window, on_ui, name] {
    FocusShot shot;
    on_ui([&] {
      // Leaving early hands back an empty shot, which ShotWithFocus takes as "not yet". Name,
      // place and pixels are read in one visit to the UI thread, so they belong to the same
      // moment.
      if (window->IsLayoutPending() || window->IsPaintPending()) return;
      shot.focus = FocusNameOf(window, name);
      if (const ui::Control* focus = window->GetFocus()) shot.place = ShownPlace(focus);
      shot.image = SurfaceOf(window);
    });
    return shot;
  };
  return walk;
}

std::vector<std::wstring> WalkFocus(const TabWalk& walk, const std::wstring& key, size_t presses) {
  std::vector<std::wstring> walked;
  for (size_t i = 0; i < presses; ++i) {
    if (walk.ready && !PollUntil(walk.ready, kPatienceMs)) {
      walked.push_back(L"(never ready)");
      break;
    }
    const std::wstring before = walk.focus();
    std::wstring after = before;
    // A move is seen by a changed name, so neighbouring stops need different names. The poll
    // stores what it read in after, and that same reading is recorded.
    if (!PressKeysThroughX(walk.window, key) ||
        !PollUntil([&] { return (after = walk.focus()) != before; }, kPatienceMs)) {
      walked.push_back(L"(stayed on " + before + L")");
      break;
    }
    walked.push_back(after);
  }
  return walked;
}

FocusShot ShotWithFocus(const TabWalk& walk, const std::wstring& focus) {
  FocusShot shot;
  // The width check matters when the wanted focus is "": a shot of an unpainted window has an
  // empty name too and would match.
  if (PollUntil([&] { return (shot = walk.shot()).focus == focus && shot.image.width > 0; }, kPatienceMs)) return shot;
  return FocusShot();
}

RingContrast MeasureFocusRing(const FocusShot& shot) {
  return MeasureRing(shot.image, shot.place, ui::FocusMarkDepth(), kRingCorner);
}

std::vector<std::wstring> RingRound(const TabWalk& walk, const std::function<void(const FocusShot&)>& each) {
  std::vector<std::wstring> round;
  for (size_t i = 0; i < kMostStops; ++i) {
    // One press gives exactly one entry, so back() is valid. If the walk could not go on, the
    // entry is its message, which is then waited for like a name.
    const std::wstring focus = WalkFocus(walk, L"Tab", 1).back();
    if (!round.empty() && focus == round.front()) return round;
    const FocusShot shot = ShotWithFocus(walk, focus);
    if (shot.image.width == 0) {
      round.push_back(L"(never painted " + focus + L")");
      return round;
    }
    if (each) each(shot);
    round.push_back(focus + Faint(shot));
  }
  round.push_back(L"(no end after " + std::to_wstring(kMostStops) + L" stops)");
  return round;
}

// With stops A, B, C, D and from B, forward gives C, D, A, B and backward gives A, D, C, B. An
// unknown from leaves the order unrotated.
std::vector<std::wstring> RoundFrom(const std::vector<std::wstring>& stops, const std::wstring& from, bool forward) {
  std::vector<std::wstring> order = stops;
  if (!forward) std::reverse(order.begin(), order.end());
  const auto start = std::find(order.begin(), order.end(), from);
  if (start == order.end()) return order;
  std::rotate(order.begin(), start + 1, order.end());
  return order;
}

}  // namespace testing_support
