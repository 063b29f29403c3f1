#pragma once

#include "ui/core/box/box.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/box/tile_layout.h"

namespace ui {

// Boxes that come with their layout.
class VBox : public Box {
 public:
  VBox() : Box(new VLayout()) {}
};

class HBox : public Box {
 public:
  HBox() : Box(new HLayout()) {}
};

class TileBox : public Box {
 public:
  TileBox() : Box(new TileLayout()) {}
};

}  // namespace ui
