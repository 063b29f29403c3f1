/*
 * Passes frames on by swapping three slots: Put fills `spare` and swaps it with `waiting`, Take
 * swaps `waiting` with `taken`. `hasWaiting` marks an undelivered frame and `deliveryPosted` a
 * delivery already asked for, so a burst of frames costs one post. Where both locks are needed,
 * `writer` is taken before `lock_`.
 */
#include "browser/handler/frame_mailbox.h"

#include <algorithm>
#include <cstring>

namespace qor_comp {
namespace {

// More rectangles than this become their bounding box.
constexpr size_t kMaxDirtyRects = 16;

// Needs at least one rectangle. Example: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
CefRect Bounds(const std::vector<CefRect>& rects) {
  int left = rects.front().x, top = rects.front().y;
  int right = left + rects.front().width, bottom = top + rects.front().height;
  for (const CefRect& rect : rects) {
    left = std::min(left, rect.x);
    top = std::min(top, rect.y);
    right = std::max(right, rect.x + rect.width);
    bottom = std::max(bottom, rect.y + rect.height);
  }
  return CefRect(left, top, right - left, bottom - top);
}

// A frame that replaces one never delivered also carries that one's changes.
void MergeDirty(std::vector<CefRect>& into, const std::vector<CefRect>& replaced) {
  into.insert(into.end(), replaced.begin(), replaced.end());
  // Example: 10 new and 8 replaced rectangles make 18, more than 16, so one bounding box remains.
  if (into.size() > kMaxDirtyRects) into.assign(1, Bounds(into));
}

}  // namespace

bool FrameMailbox::Put(cef_paint_element_type_t type, CefRefPtr<CefBrowser> browser,
                       const std::vector<CefRect>& dirty, const void* pixels, int width, int height,
                       bool* deliveryNeeded) {
  *deliveryNeeded = false;
  if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  // 64-bit: a product of two sides can pass 2^31.
  const size_t bytes = static_cast<size_t>(static_cast<int64_t>(width) * height * 4);
  Slots& slots = SlotsOf(type);
  std::lock_guard<std::mutex> painter(slots.writer);
  Frame& spare = slots.spare;
  // The buffer never shrinks, so it can be longer than the frame: take the size from width and
  // height.
  if (spare.pixels.size() < bytes) spare.pixels.resize(bytes);
  std::memcpy(spare.pixels.data(), pixels, bytes);
  spare.browser = browser;
  spare.width = width;
  spare.height = height;
  spare.dirty = dirty;
  {
    nbase::CriticalSectionGuard hold(lock_);
    // Must come before the swap, while `waiting` still holds the undelivered frame's rectangles.
    if (slots.hasWaiting) MergeDirty(spare.dirty, slots.waiting.dirty);
    std::swap(slots.spare, slots.waiting);
    slots.hasWaiting = true;
    *deliveryNeeded = !slots.deliveryPosted;
    slots.deliveryPosted = true;
  }
  // Needs no `lock_`: after the swap this slot belongs to the holder of `writer`.
  slots.spare.browser = nullptr;  // the replaced frame's reference
  return true;
}

FrameMailbox::Frame* FrameMailbox::Take(cef_paint_element_type_t type) {
  Slots& slots = SlotsOf(type);
  nbase::CriticalSectionGuard hold(lock_);
  // Cleared even when no frame waits, so that the next Put asks for a delivery again.
  slots.deliveryPosted = false;
  if (!slots.hasWaiting) return nullptr;
  std::swap(slots.waiting, slots.taken);
  slots.hasWaiting = false;
  return &slots.taken;
}

// The frame stays in `waiting`, and the next Put merges its rectangles.
void FrameMailbox::DeliveryLost(cef_paint_element_type_t type) {
  nbase::CriticalSectionGuard hold(lock_);
  SlotsOf(type).deliveryPosted = false;
}

size_t FrameMailbox::BufferBytes(cef_paint_element_type_t type) {
  Slots& slots = SlotsOf(type);
  std::lock_guard<std::mutex> painter(slots.writer);
  nbase::CriticalSectionGuard hold(lock_);
  return slots.spare.pixels.capacity() + slots.waiting.pixels.capacity() + slots.taken.pixels.capacity();
}

int FrameMailbox::WaitingDeliveries(cef_paint_element_type_t type) {
  nbase::CriticalSectionGuard hold(lock_);
  return SlotsOf(type).deliveryPosted ? 1 : 0;
}

}  // namespace qor_comp
