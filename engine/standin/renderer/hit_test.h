#pragma once
// Which element of a page lies under a point, by the boxes the painter gives them.

#include "standin/renderer/page_model.h"

namespace standin {

// The deepest element whose box holds (x, y); the body when none does; null without a body.
const Element* HitTest(const Page& page, int x, int y, int viewWidth);
// The box of `element` in view coordinates (x, y, width, height); false when it has none.
bool BoxOf(const Page& page, const Element& element, int viewWidth, int box[4]);

}  // namespace standin
