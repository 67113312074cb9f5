// The map view control: one view of the map inside a window.
//
// The control embeds its Viewport record and knows nothing of the map: it
// reaches the renderer only through GuiHooks (gui_hooks.h). A view from a
// layout is registered with the renderer at once; one built by game code at
// its first drawing. It is released when hidden with style 0x4 and always
// when destroyed. Drawing hands the whole map to the draw hook; a change of
// cells (RenderRect) runs the draw hook once in measure-only mode and marks
// dirty only the screen box those cells cover, so the next screen update
// repaints no more than that; a scroll moves the picture on the screen and
// repaints only the strips it uncovers. A hot spot at a screen edge scrolls the view
// through OnRepeat.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"
#include "mapview/viewport.h"

// Style bits of the class.
enum : u32 {
  MAPVIEW_STYLE_RELEASE_HIDDEN = 0x4,  // unregister the view while hidden
  MAPVIEW_STYLE_SHADED = 0x8,          // darken the view through shade table 4
};

enum : i32 {
  MAPVIEW_ZOOM_DEFAULT = 5,
  MAPVIEW_ROTATION_DEFAULT = 1,
  MAPVIEW_WHOLE_MAP = 9999,   // cell right and bottom of "the whole map"
  MAPVIEW_SHADE_TABLE = 4,
  EDGE_SCROLL_STEP = 100,     // renderer units per edge-scroll repeat
  EDGE_SCROLL_DIAGONAL_DY = 50,
};

// The eight screen-edge directions, clockwise from up: 0 (0, -1), 1 (1, -1),
// 2 (1, 0) ... 7 (-1, -1). Shared by the map view and the overview map.
extern const i8 kEdgeDirectionDX[8];
extern const i8 kEdgeDirectionDY[8];

class MapView : public Control {
 public:
  Viewport view;

  // From a record built by game code: the view is cleared (Init) and
  // registered at its first drawing.
  MapView(const ControlRecord& record, const ControlTexts& texts);
  // From a layout entry: rotation 1, the view as large as the control,
  // registered at once.
  static MapView* LoadFromLayout(const LayoutEntry& entry);
  // Forgets the cached main view and unregisters the view.
  ~MapView() override;

  // Type 16; the view cleared with zoom 5, origin (0, 0), size 0, rotation 1.
  void Init();
  // Renders a cell rectangle (left -1: the whole view) in measure-only mode
  // and marks the screen box it covers dirty. Outside the animation pass and
  // the quick map redraw a whole-view request only invalidates the control.
  void RenderRect(i32 left, i32 top, i32 right, i32 bottom);

  // The view's origin moved by (dx, dy): the picture on the screen moves
  // with it, and only what the move cannot bring along is marked dirty: the
  // strips it uncovers, the places of dirty rectangles and of what is painted
  // over the view (other windows, later controls, overlays), where they were
  // and where the move carried their pixels. The next screen update repaints
  // those, so the view shows what a whole repaint would. A view not on the
  // screen whole, or moved by its size or more, is only invalidated.
  void ScrollPicture(i32 dx, i32 dy);

  int HandleMessage(InputEvent* msg) override;
  void Draw() override;
  // Hidden with style 0x4: the view is unregistered.
  void OnStateChanged() override;
  // Edge scrolling: phase 1, direction 0..7, while the game window has the
  // pointer and the edge-scroll preference is on.
  void OnRepeat(i32 phase, i32 direction, i32 count) override;

 private:
  MapView();
  void Register();
  void Unregister();
};
