/*
 * Checks the geometry of nine-part image drawing: which piece of a source image goes to which
 * destination rectangle, and in what order. No pixels are drawn. Each test builds a grid, passes
 * it with a paint rectangle to LayOutNineGrid, and turns the resulting parts into strings, so that
 * a failed comparison shows readable coordinates. The cases cover stretching, tiling, scaled and
 * degenerate corners, and skipping what lies outside the paint rectangle.
 */
#include "ui/render/nine_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::ImagePart;
using ui::LayOutNineGrid;
using ui::NineGrid;

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Parts written as "dest<-source", one per part, in drawing order.
std::vector<std::string> Describe(const std::vector<ImagePart>& parts) {
  std::vector<std::string> out;
  for (const ImagePart& part : parts) out.push_back(Describe(part.dest) + "<-" + Describe(part.source));
  return out;
}

// The two corner RECTs are not rectangles but four border thicknesses: left, top, right, bottom.
// `corners` measures them in the source image, `scaled` in the destination.
NineGrid Grid(RECT dest, RECT source, RECT corners, RECT scaled, bool x_tiled = false, bool y_tiled = false) {
  NineGrid grid;
  grid.dest = dest;
  grid.source = source;
  grid.corners = corners;
  grid.scaled_corners = scaled;
  grid.x_tiled = x_tiled;
  grid.y_tiled = y_tiled;
  return grid;
}

// Larger than the destinations it is used with, so no part is dropped for lying outside the paint
// area.
const RECT kEverything = {-100000, -100000, 100000, 100000};

TEST(NineGridLayout, PartsGoToTheirRectanglesInOrder) {
  struct Case {
    const char* what;
    NineGrid grid;
    // Expected parts in drawing order; a part with no area is simply absent from the list.
    std::vector<std::string> parts;
  };
  // In the nine-part case the middle runs from 10+4=14 to 110-6=104 across and from 20+5=25 to
  // 70-7=63 down, and its source from 4 to 30-6=24 and from 5 to 30-7=23. In the horizontal tile
  // case, tiles 10 wide start at 0, 10 and 20; the last has room for 5, so its source is cut to 5
  // as well and keeps its scale. The tiled middles without a drawing have source widths of 8-4-4=0
  // and 6-4-4=-2.
  const Case cases[] = {
      {"corners 0: the middle alone, stretched over everything",
       Grid({0, 0, 100, 50}, {0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}),
       {"(0,0,100,50)<-(0,0,10,10)"}},
      {"all nine parts, middle first, borders in their fixed order",
       Grid({10, 20, 110, 70}, {0, 0, 30, 30}, {4, 5, 6, 7}, {4, 5, 6, 7}),
       {"(14,25,104,63)<-(4,5,24,23)", "(10,20,14,25)<-(0,0,4,5)", "(14,20,104,25)<-(4,0,24,5)",
        "(104,20,110,25)<-(24,0,30,5)", "(10,25,14,63)<-(0,5,4,23)", "(104,25,110,63)<-(24,5,30,23)",
        "(10,63,14,70)<-(0,23,4,30)", "(14,63,104,70)<-(4,23,24,30)", "(104,63,110,70)<-(24,23,30,30)"}},
      {"scaled corners (150 %) are wider in the destination than in the source",
       Grid({0, 0, 100, 100}, {0, 0, 20, 20}, {4, 0, 0, 0}, {6, 0, 0, 0}),
       {"(6,0,100,100)<-(4,0,20,20)", "(0,0,6,100)<-(0,0,4,20)"}},
      {"horizontal tiles from the left edge, the last cut with its source",
       Grid({0, 0, 25, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, true, false),
       {"(0,0,10,10)<-(0,0,10,10)", "(10,0,20,10)<-(0,0,10,10)", "(20,0,25,10)<-(0,0,5,10)"}},
      {"both directions: rows top to bottom, columns left to right",
       Grid({0, 0, 15, 15}, {0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, true, true),
       {"(0,0,10,10)<-(0,0,10,10)", "(10,0,15,10)<-(0,0,5,10)", "(0,10,10,15)<-(0,0,10,5)",
        "(10,10,15,15)<-(0,0,5,5)"}},
      {"vertical tiling stretches each row over the whole width",
       Grid({0, 0, 40, 15}, {0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, true),
       {"(0,0,40,10)<-(0,0,10,10)", "(0,10,40,15)<-(0,0,10,5)"}},
      {"a tiled middle with no source width draws no middle, only the borders",
       Grid({0, 0, 100, 10}, {0, 0, 8, 10}, {4, 0, 4, 0}, {4, 0, 4, 0}, true, false),
       {"(0,0,4,10)<-(0,0,4,10)", "(96,0,100,10)<-(4,0,8,10)"}},
      {"corners wider than the source: no middle (negative extent)",
       Grid({0, 0, 100, 10}, {0, 0, 6, 10}, {4, 0, 4, 0}, {4, 0, 4, 0}, true, false),
       {"(0,0,4,10)<-(0,0,4,10)", "(96,0,100,10)<-(2,0,6,10)"}},
      {"negative corner widths count as 0",
       Grid({0, 0, 20, 20}, {0, 0, 10, 10}, {-3, -3, -3, -3}, {-3, -3, -3, -3}),
       {"(0,0,20,20)<-(0,0,10,10)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(LayOutNineGrid(kEverything, c.grid)), c.parts) << c.what;
  }
}

TEST(NineGridLayout, OnlyPartsMeetingThePaintRectangle) {
  // The corners are 10 thick, so the middle starts at (10,10), outside a paint area that ends at
  // 5. The corner that is hit comes back whole, not cut to 5 x 5.
  const NineGrid grid = Grid({0, 0, 100, 100}, {0, 0, 30, 30}, {10, 10, 10, 10}, {10, 10, 10, 10});
  // Paint only the top-left corner: the middle and the other borders are skipped.
  EXPECT_EQ(Describe(LayOutNineGrid({0, 0, 5, 5}, grid)), std::vector<std::string>{"(0,0,10,10)<-(0,0,10,10)"});
  // A paint area clear of the destination gives no parts at all.
  EXPECT_TRUE(LayOutNineGrid({200, 200, 300, 300}, grid).empty());
}

TEST(NineGridLayout, TilesAreBoundedByThePaintRectangle) {
  // One-pixel tiles over a destination two billion pixels wide: only the visible tiles are laid.
  const NineGrid grid = Grid({0, 0, 2000000000, 10}, {0, 0, 1, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, true, false);
  // Tile n starts at n here, and the right edge is exclusive, so 1000 to 1004 needs exactly four
  // tiles. Walking from the left edge would first pass a thousand unseen ones.
  const auto parts = LayOutNineGrid({1000, 0, 1004, 10}, grid);
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments.
  EXPECT_EQ(Describe(parts),
            (std::vector<std::string>{"(1000,0,1001,10)<-(0,0,1,10)", "(1001,0,1002,10)<-(0,0,1,10)",
                                      "(1002,0,1003,10)<-(0,0,1,10)", "(1003,0,1004,10)<-(0,0,1,10)"}));
  // A tile starting left of the paint rectangle is laid whole, from its own start.
  const NineGrid wide = Grid({0, 0, 100, 10}, {0, 0, 30, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, true, false);
  // Tiles start at 0, 30, 60 and so on. The area from 35 to 40 lies within the second, which is
  // returned as 30 to 60; starting it at 35 instead would shift the pattern.
  EXPECT_EQ(Describe(LayOutNineGrid({35, 0, 40, 10}, wide)),
            std::vector<std::string>{"(30,0,60,10)<-(0,0,30,10)"});
}

}  // namespace
