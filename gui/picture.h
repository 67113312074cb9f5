// The passive control: one entry of the control's image bank, or a tiled
// image, a shading, a darkened panel, or whatever a draw callback paints.
//
// A picture whose record gives width or height 0 sizes itself around its
// image when it joins a window, and again whenever its frame or bank
// changes: the record's position is kept as an anchor and the rectangle hugs
// the image's pixels. With a click or drag-begin callback it reports clicks
// or starts a drag (the pointer then draws the drag image through
// CustomDraw); otherwise clicks go on to the Control default.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

enum : i32 {
  PICTURE_IMAGE = 0,      // the entry, or the draw callback
  PICTURE_TILED = 1,
  PICTURE_SHADE_DARK = 2,
  PICTURE_SHADE_LIGHT = 3,
  PICTURE_DARKENED = 4,   // through shade table 1
  PICTURE_PANEL = 5,      // darkened, with a 2-pixel frame
  PICTURE_PLAY_ONCE = 8,  // imageFlags bit: the animation plays once and holds
};
// Style bits of the class: the hover palette always (0x40); 0x1 (the base's
// hover look) uses it while hovered.
enum : u32 { PICTURE_STYLE_HOVER_PALETTE = 0x40 };

// The draw callback of mode 0: (id, -1, 0, -1, left, top, width, height, 0).
typedef void (*PictureDrawCallback)(i32 id, i32 v1, i32 v2, i32 v3, i32 left, i32 top, i32 width, i32 height,
                                    i32 v8);

class Picture : public Control {
 public:
  i16 frame = 0;
  i32 drawMode = 0;
  i32 imageFlags = 0;
  i32 attachTick = 0;  // gAnimTick when attached (or marked drawn)
  i32 offsetX = 0, offsetY = 0;
  i32 autoSize = 0;
  i32 anchorX = 0, anchorY = 0;
  PictureDrawCallback drawCallback = nullptr;

  // Type 4, every field 0.
  Picture();
  Picture(const PictureLayout& record, const ControlTexts& texts);
  static Picture* LoadFromLayout(const LayoutEntry& entry);

  void MarkDrawn();
  int HandleMessage(InputEvent* msg) override;
  void OnAttach() override;
  void Draw() override;
  // With auto-size: the rectangle and offsets follow the frame's bounds.
  void OnImageChanged() override;
  // The drag image: (value, x, y, clip flag, clip left, top, right, bottom).
  void CustomDraw(i32 v1, i32 v2, i32 v3, i32 v4, i32 v5, i32 v6, i32 v7, i32 v8) override;

 private:
  void ApplyClassFields(const PictureLayout& record);
  u16 AlphaColour() const;
};
