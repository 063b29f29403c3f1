/*
 * Cuts a paragraph into runs of one script and direction and turns each into positioned glyphs.
 * ShapeParagraph makes an item per run, ShapeWithChain picks its font, and Shape calls ScriptShape
 * and then ScriptPlace, which needs the glyphs, attributes and analysis the first step left in the
 * item. GlyphRange and ClusterStartsAt then read the cluster array from shaping to map characters
 * to glyphs.
 */
#include "ui/render/text/shaped_item.h"

#include <algorithm>

#include "ui/core/global_resources.h"
#include "ui/render/text/font_chain.h"
#include "ui/render/text/shaping_font.h"

namespace ui {

namespace {

// Uniscribe's advice for the glyph buffer: 1.5 times the characters plus 16, grown on demand.
constexpr int kMaxGrowth = 4;

bool ShapeGlyphs(const ShapingFont& font, const wchar_t* text, ShapedItem& item) {
  // Ten characters start with room for 31 glyphs, and later attempts get 62, 124 and 248.
  size_t capacity = static_cast<size_t>(item.length) * 3 / 2 + 16;
  for (int attempt = 0; attempt < kMaxGrowth; ++attempt, capacity *= 2) {
    item.glyphs.resize(capacity);
    item.attributes.resize(capacity);
    item.clusters.resize(static_cast<size_t>(item.length));
    int count = 0;
    HRESULT result = ScriptShape(font.dc(), font.cache(), text, item.length, static_cast<int>(capacity),
                                 &item.analysis, item.glyphs.data(), item.clusters.data(), item.attributes.data(),
                                 &count);
    // The changed analysis stays in the item, so ScriptPlace and any larger retry go on with the
    // undefined script.
    if (result == USP_E_SCRIPT_NOT_IN_FONT) {
      // Drawn without the script's rules rather than not at all.
      item.analysis.eScript = SCRIPT_UNDEFINED;
      result = ScriptShape(font.dc(), font.cache(), text, item.length, static_cast<int>(capacity), &item.analysis,
                           item.glyphs.data(), item.clusters.data(), item.attributes.data(), &count);
    }
    if (result == E_OUTOFMEMORY) continue;
    if (FAILED(result)) return false;
    item.glyphs.resize(static_cast<size_t>(count));
    item.attributes.resize(static_cast<size_t>(count));
    return true;
  }
  return false;
}

bool PlaceGlyphs(const ShapingFont& font, ShapedItem& item) {
  const size_t count = item.glyphs.size();
  item.advances.assign(count, 0);
  item.offsets.assign(count, GOFFSET{});
  ABC abc = {};
  return SUCCEEDED(ScriptPlace(font.dc(), font.cache(), item.glyphs.data(), static_cast<int>(count),
                               item.attributes.data(), &item.analysis, item.advances.data(), item.offsets.data(),
                               &abc));
}

// Shapes the item with the chain's font for its characters, or `font` when that is the one.
void ShapeWithChain(const ShapingFont& font, FontChain* chain, const wchar_t* text, ShapedItem& item) {
  const int index = chain ? chain->FontFor(text, item.length) : 0;
  if (index > 0) {
    // Selected into the shaping context for this item only; `font` is selected again after.
    const ShapingFont fallback(chain->FontAt(index).font, chain->IdentityAt(index));
    if (fallback.valid()) {
      item.font = index;
      if (item.Shape(fallback, text)) return;
      // Glyph indices mean something only in the font they came from, so the index returns to 0
      // before `font` shapes the item.
      item.font = 0;
    }
  }
  item.Shape(font, text);
}

}  // namespace

// On failure clusters still has an entry per character, all 0, so ClusterStartsAt holds only at 0
// and GlyphRange gives an empty range.
bool ShapedItem::Shape(const ShapingFont& font, const wchar_t* text) {
  if (length > 0 && ShapeGlyphs(font, text, *this) && PlaceGlyphs(font, *this)) return true;
  glyphs.clear();
  attributes.clear();
  advances.clear();
  offsets.clear();
  clusters.assign(static_cast<size_t>(length), 0);
  return false;
}

// Right to left, cluster values fall as characters advance and each is the highest glyph of its
// cluster, hence the + 1. With four glyphs and clusters {3, 1}, character 0 gives {2, 4} and
// character 1 gives {0, 2}. Left to right with clusters {0, 2}, they give {0, 2} and {2, 4}.
std::pair<int, int> ShapedItem::GlyphRange(int from, int to) const {
  const int count = static_cast<int>(glyphs.size());
  if (count == 0 || from >= to) return {0, 0};
  if (right_to_left()) {
    const int first = to < length ? clusters[static_cast<size_t>(to)] + 1 : 0;
    return {first, clusters[static_cast<size_t>(from)] + 1};
  }
  const int last = to < length ? clusters[static_cast<size_t>(to)] : count;
  return {clusters[static_cast<size_t>(from)], last};
}

bool ShapedItem::ClusterStartsAt(int at) const {
  return at == 0 || clusters[static_cast<size_t>(at)] != clusters[static_cast<size_t>(at - 1)];
}

std::vector<ShapedItem> ShapeParagraph(const ShapingFont& font, const wchar_t* text, int length, bool right_to_left,
                                       FontChain* chain) {
  std::vector<ShapedItem> shaped;
  if (length <= 0) return shaped;
  SCRIPT_CONTROL control = {};
  SCRIPT_STATE state = {};
  state.uBidiLevel = right_to_left ? 1 : 0;
  // One item per character at most, and Uniscribe wants room for two.
  std::vector<SCRIPT_ITEM> items(static_cast<size_t>(std::max(length, 2)) + 1);
  int count = 0;
  HRESULT result = E_OUTOFMEMORY;
  for (int attempt = 0; attempt < kMaxGrowth && result == E_OUTOFMEMORY; ++attempt) {
    if (attempt > 0) items.resize(items.size() * 2);
    // Uniscribe writes a closing item after the last one, so one element is kept out of the size
    // it is told.
    result = ScriptItemize(text, length, static_cast<int>(items.size()) - 1, &control, &state, items.data(), &count);
  }
  if (FAILED(result)) return shaped;
  for (int i = 0; i < count; ++i) {
    ShapedItem item;
    item.start = items[static_cast<size_t>(i)].iCharPos;
    // The closing item starts at the text's end, so the last run needs no special case: starts 0,
    // 5 and 8 give lengths 5 and 3.
    item.length = items[static_cast<size_t>(i) + 1].iCharPos - item.start;
    item.analysis = items[static_cast<size_t>(i)].a;
    ShapeWithChain(font, chain, text + item.start, item);
    shaped.push_back(std::move(item));
  }
  return shaped;
}

}  // namespace ui
