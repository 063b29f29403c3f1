#pragma once
// Which element of a page lies under a point, by the boxes the painter gives them.

#include "standin/renderer/page_model.h"

namespace standin {

// The deepest element whose box holds (x, y); the body when none does; null without a body.
const Element* HitTest(const Page& page, int x, int y, int viewWidth);

}  // namespace standin
