// The labels a map view's picture shows on the screen.
#include "mapview/shown_labels.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/image_draw.h"
#include "engine/surface.h"
#include "gui/window_manager.h"
#include "mapview/draw_queue.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "world/map_cell.h"

namespace {

// A box with its edges included; empty while right < left.
struct Box {
  i32 left = 0, top = 0, right = -1, bottom = -1;
  bool Empty() const { return right < left || bottom < top; }
};

Box Union(const Box& a, const Box& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

struct ShownLabel {
  std::string text;
  const Font* font = nullptr;
  u8 colour = 0;
  i32 anchorX = 0, anchorY = 0;  // projected pixels at the view's zoom
  Box ink;                       // the same
  u32 pass = 0;                  // the last pass that met it
};
using ViewLabels = std::unordered_map<u64, ShownLabel>;

std::unordered_map<const Viewport*, ViewLabels> gShown;

// The pass under way: its view's records (null when the pass leaves them alone).
struct LabelPass {
  ViewLabels* labels = nullptr;
  bool everyCell = false;
  u32 stamp = 0;
};
LabelPass gPass;

u64 KeyOf(const DrawQueueEntry& e) {
  return static_cast<u64>(e.depthCellX) | static_cast<u64>(e.depthCellY) << 16 |
         static_cast<u64>(static_cast<u32>(e.objectId)) << 32;
}

// Screen boxes to the view's projected pixels and back.
Box ToView(const Box& b) {
  const RasterState& rs = gRasterState;
  return {b.left - rs.originX, b.top - rs.originY, b.right - rs.originX, b.bottom - rs.originY};
}
Box ToScreen(const Box& b) {
  const RasterState& rs = gRasterState;
  return {b.left + rs.originX, b.top + rs.originY, b.right + rs.originX, b.bottom + rs.originY};
}

Box ViewOnScreen() { return {gMapPass.viewLeft, gMapPass.viewTop, gMapPass.viewRight, gMapPass.viewBottom}; }
Box ClipOnScreen() {
  const RasterState& rs = gRasterState;
  return {rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom};
}

// The box the label's ink covers inside the view, in projected pixels: its
// text measured where the label pass draws it.
Box InkOf(const DrawQueueEntry& e) {
  const ChangedArea savedArea = gChangedArea;
  const i32 savedMeasure = gMeasureOnly;
  gMeasureOnly = 1;
  ResetChangedArea();
  const Box view = ViewOnScreen();
  DrawQueuedLabelText(e, view.left, view.top, view.right, view.bottom);
  const Box ink = Intersect({gChangedArea.left, gChangedArea.top, gChangedArea.right, gChangedArea.bottom}, view);
  gChangedArea = savedArea;
  gMeasureOnly = savedMeasure;
  return ink.Empty() ? Box{} : ToView(ink);
}

// What the pass makes of the boxes of a label that changed (projected pixels).
void MarkChanged(const Box& box) {
  const Box onScreen = Intersect(ToScreen(box), ViewOnScreen());
  if (onScreen.Empty()) return;
  if (gMeasureOnly) {
    GrowChangedArea(onScreen.left, onScreen.top, onScreen.right, onScreen.bottom);
  } else if (!Inside(onScreen, ClipOnScreen())) {
    // Drawn only inside the clip: the rest comes with the next update.
    InvalidateRect(onScreen.left, onScreen.top, onScreen.right, onScreen.bottom);
  }
}

}  // namespace

void BeginLabelPass(bool everyCell) {
  gPass = LabelPass{};
  const Viewport* view = gMapPass.view;
  if (!view || gRasterState.targetSurface != &gScreen || gPickMode || gAnimationPass) return;
  static u32 stamps = 0;
  gPass.labels = &gShown[view];
  gPass.everyCell = everyCell;
  gPass.stamp = ++stamps;
  // A label whose cell the view no longer visits (it moved) is gone from the
  // picture a whole repaint draws, though the moved picture still has it.
  const u8* mask = gMapPass.mask;
  for (auto it = gPass.labels->begin(); it != gPass.labels->end();) {
    const i32 x = static_cast<i32>(it->first & 0xFFFF), y = static_cast<i32>(it->first >> 16 & 0xFFFF);
    if (mask && x < gMapWidth && y < gMapHeight && (mask[x + static_cast<size_t>(y) * gMapWidth] & VIS_VISITED)) {
      ++it;
      continue;
    }
    MarkChanged(it->second.ink);
    it = gPass.labels->erase(it);
  }
}

void NoteLabel(const DrawQueueEntry& e, bool drawn) {
  if (!gPass.labels || !e.text || !e.font) return;
  if (!drawn) {
    // Left out: what the picture showed in its place goes.
    const auto found = gPass.labels->find(KeyOf(e));
    if (found == gPass.labels->end()) return;
    MarkChanged(found->second.ink);
    gPass.labels->erase(found);
    return;
  }
  const RasterState& rs = gRasterState;
  const i32 anchorX = e.screenX - rs.originX, anchorY = e.screenY - rs.originY;
  ShownLabel& shown = (*gPass.labels)[KeyOf(e)];
  const bool same = shown.pass != 0 && shown.font == e.font && shown.colour == e.textColour &&
                    shown.anchorX == anchorX && shown.anchorY == anchorY && shown.text == e.text;
  if (!same) {
    const Box old = shown.pass != 0 ? shown.ink : Box{};
    shown.text = e.text;
    shown.font = e.font;
    shown.colour = e.textColour;
    shown.anchorX = anchorX;
    shown.anchorY = anchorY;
    shown.ink = InkOf(e);
    MarkChanged(Union(old, shown.ink));
  }
  shown.pass = gPass.stamp;
}

void EndLabelPass() {
  if (gPass.labels && gPass.everyCell) {
    for (auto it = gPass.labels->begin(); it != gPass.labels->end();) {
      if (it->second.pass == gPass.stamp) {
        ++it;
        continue;
      }
      // Gone from the picture a whole repaint draws.
      if (gMeasureOnly) MarkChanged(it->second.ink);
      it = gPass.labels->erase(it);
    }
  }
  gPass = LabelPass{};
}

void ForgetShownLabels(const Viewport* view) { gShown.erase(view); }
