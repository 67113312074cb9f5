// The overview map control: the whole world in a small rectangle.
//
// The control paints nothing itself; the screen owning it installs a draw
// callback (MSG_SET_CALLBACK) that paints the map picture. It keeps the
// mapping between its pixels and map cells: the shown area (in cells, a
// square of the map's larger side, so a map narrower one way sits centred)
// and the 16.16 scale of pixels per cell. A press moves the main map view
// to the pressed cell and keeps it under the pointer until the button is
// released; a hot spot scrolls the shown area by repeats; GetViewCorners
// gives the main view's visible area on the overview, which the screen draws
// and the renderer marks dirty when the view moves. Without a world (map
// 0 x 0) the scale is 0 and none of these act.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

// The overview whose presses report MSG_COMMAND without moving the main view.
enum : i32 { OVERVIEW_NO_JUMP_ID = 703 };

class OverviewMap : public Control {
 public:
  f32 areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;  // the shown area in cells
  i32 hoverValue = 0;                        // -1 when the pointer enters
  CustomDrawCallback drawCallback = nullptr;  // (id, -1, 0, -1, left, top, width, height, 0)
  i32 scaleX = 0, scaleY = 0;                // 16.16 control pixels per cell
  // The object under the pointer and its cell, written by the map display's
  // hover and read by the screens; memory only.
  i32 pointedId = -1, pointedX = 0, pointedY = 0;

  // From a class record in memory: its area fields are taken, then computed again.
  OverviewMap(const OverviewMapLayout& record, const ControlTexts& texts);
  static OverviewMap* LoadFromLayout(const LayoutEntry& entry);

  // The area a square of the map's larger side M, centred on the map; the
  // scale from the control's size; a repaint.
  void ComputeScale();
  // The area an overview of the whole map shows: a square of the map's
  // larger side, centred on the map; side 0 without a world.
  static void GetWholeMapArea(f32* left, f32* top, f32* side);
  // Moves the area's top-left, kept on the map (an area larger than the map
  // goes to map size minus area size). 0 when nothing changed, else whether
  // the control is shown.
  i32 SetOrigin(f32 x, f32 y);
  i32 ScrollBy(f32 dx, f32 dy);
  // Moves the main map view to the cell under the pointer, and on with the
  // pointer until the left button is released. Messages taken meanwhile are
  // not dispatched.
  void JumpMapView();
  // The main view's visible area on the overview in screen pixels, clockwise
  // from the top-left. False (every output 0) without a main view or a world.
  bool GetViewCorners(i32* x0, i32* y0, i32* x1, i32* y1, i32* x2, i32* y2, i32* x3, i32* y3);
  // Marks the bounding box of the view corners dirty.
  void InvalidateViewFrame();

  int HandleMessage(InputEvent* msg) override;
  void OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) override;
  void Draw() override;
  // Scrolls the area in a direction 0..7 for phase 1, faster up to the sixth repeat.
  void OnRepeat(i32 phase, i32 direction, i32 count) override;

 private:
  OverviewMap();
  void Init();
  // The map's larger side; 0 without a world.
  static i32 MapSide();
  // One jump to the cell under the screen point.
  void JumpTo(struct Viewport* view, i32 x, i32 y);
};
