#include "standin/renderer/hit_test.h"

namespace standin {
namespace {

// Mirrors the painter's boxes: absolute boxes at their left and top, flow boxes stacked by
// their given heights (text takes no room here).
int Find(const Element& element, int x, int y, int parentWidth, int pointX, int pointY, const Element** found) {
  if (element.tag == "#text" || element.tag == "head" || element.tag == "script" || element.tag == "style") return 0;
  int left = 0, top = 0, width = parentWidth, height = 0;
  const bool absolute = element.Style("position") == "absolute";
  if (absolute) {
    ParseLength(element.Style("left"), left);
    ParseLength(element.Style("top"), top);
  }
  ParseLength(element.Style("height"), height);
  ParseLength(element.Style("width"), width);
  const int boxX = x + left, boxY = y + top;
  if (pointX >= boxX && pointX < boxX + width && pointY >= boxY && pointY < boxY + height) *found = &element;
  int flow = 0;
  for (const auto& child : element.children) flow += Find(*child, boxX, boxY + flow, width, pointX, pointY, found);
  return absolute ? 0 : height;
}

}  // namespace

const Element* HitTest(const Page& page, int x, int y, int viewWidth) {
  if (!page.body) return nullptr;
  const Element* found = page.body;
  Find(*page.body, 0, 0, viewWidth, x, y, &found);
  return found;
}

}  // namespace standin
