#include "standin/renderer/hit_test.h"

#include <climits>

namespace standin {
namespace {

// What a walk over the boxes looks for: the deepest element under a point, or the box of one
// element.
struct Search {
  int pointX = 0, pointY = 0;
  const Element* found = nullptr;
  const Element* target = nullptr;
  int box[4] = {0, 0, 0, 0};
  bool boxFound = false;
};

// Mirrors the painter's boxes: absolute boxes at their left and top, flow boxes stacked by
// their given heights (text takes no room here).
int Find(const Element& element, int x, int y, int parentWidth, Search& search) {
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
  if (search.pointX >= boxX && search.pointX < boxX + width && search.pointY >= boxY && search.pointY < boxY + height) {
    search.found = &element;
  }
  if (&element == search.target) {
    search.box[0] = boxX, search.box[1] = boxY, search.box[2] = width, search.box[3] = height;
    search.boxFound = true;
  }
  int flow = 0;
  for (const auto& child : element.children) flow += Find(*child, boxX, boxY + flow, width, search);
  return absolute ? 0 : height;
}

}  // namespace

const Element* HitTest(const Page& page, int x, int y, int viewWidth) {
  if (!page.body) return nullptr;
  Search search;
  search.pointX = x;
  search.pointY = y;
  search.found = page.body;
  Find(*page.body, 0, 0, viewWidth, search);
  return search.found;
}

bool BoxOf(const Page& page, const Element& element, int viewWidth, int box[4]) {
  if (!page.body) return false;
  Search search;
  search.pointX = search.pointY = INT_MIN;
  search.target = &element;
  Find(*page.body, 0, 0, viewWidth, search);
  for (int i = 0; i < 4; ++i) box[i] = search.box[i];
  return search.boxFound;
}

}  // namespace standin
