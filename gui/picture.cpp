/*
 * Shows one frame of an image bank, or treats its rectangle as a texture, a shaded area or a
 * framed panel, as drawMode says. An image picture that is attached without a size takes its box
 * from the frame, and OnImageChanged fits it again when MSG_SET_FRAME picks another. The attach
 * tick recorded by OnAttach is the zero point from which Draw counts a play-once animation.
 * Presses go to the click callback or start a drag, and CustomDraw paints the picture at a place
 * chosen by its caller.
 */
#include "gui/picture.h"

#include <algorithm>
#include <cstring>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"

namespace {

enum : i32 {
  PALETTE_NORMAL = 16,
  PALETTE_HOVER = 20,
  LAYERS_BASE_AND_TOP = 3,
  PANEL_FRAME_RED = 14,
  PANEL_FRAME_GREEN = 21,
  PANEL_FRAME_BLUE = 14,
  PANEL_FRAME_THICKNESS = 2,
};

// Saturates instead of wrapping when a value goes into the 16-bit record: 40000 becomes 32767,
// where a plain cast would give -25536.
i16 ClampI16(i64 v) { return static_cast<i16>(std::clamp<i64>(v, -0x8000, 0x7FFF)); }

}  // namespace

Picture::Picture() { rec.type = CTRL_PICTURE; }

Picture::Picture(const PictureLayout& record, const ControlTexts& texts) : Control(record.head, texts) {
  ApplyClassFields(record);
}

Picture* Picture::LoadFromLayout(const LayoutEntry& entry) {
  const PictureLayout record = LayoutRecordOf<PictureLayout>(entry);
  Picture* picture = new Picture();
  picture->ApplyLayoutHead(record.head);
  picture->ApplyClassFields(record);
  return picture;
}

void Picture::ApplyClassFields(const PictureLayout& record) {
  rec.type = CTRL_PICTURE;
  frame = record.frame;
  drawMode = record.drawMode;
  imageFlags = record.imageFlags;
}

void Picture::MarkDrawn() { attachTick = gAnimTick; }

int Picture::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    case MSG_LBUTTONDOWN:
      if (!CanClick() || !(clickCallback || dragBeginCallback) || !IsShown() || !HitTest(msg->x, msg->y, true)) break;
      // The click callback takes precedence; a drag starts only when dragBeginCallback is set
      // without it.
      if (clickCallback) {
        clickCallback(rec.id, msg->x - ScreenLeft(), msg->y - ScreenTop());
      } else {
        BeginDrag(-1, rec.width, rec.height, msg->x - ScreenLeft(), msg->y - ScreenTop());
      }
      return 0;
    case MSG_LBUTTONUP:
      // No hit test here: a drag that began on this picture has to end wherever the button is
      // released.
      if (!CanClick() || !gMousePointer || !gMousePointer->dragMode || gMousePointer->dragControlId != rec.id) break;
      EndDrag();
      return 0;
    case MSG_SET_FRAME:
      if (!mine || msg->a == frame) break;
      frame = static_cast<i16>(msg->a);
      // Invalidated on both sides of the change, because the new frame may move or resize the box
      // and the old area must be repainted as well.
      Invalidate();
      OnImageChanged();
      Invalidate();
      break;
    case MSG_SET_CALLBACK:
      if (mine) drawCallback = reinterpret_cast<PictureDrawCallback>(msg->a);
      break;
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

void Picture::OnAttach() {
  if ((rec.width == 0 || rec.height == 0) && bank) {
    // The layout position is kept as the anchor before the box moves rec.x and rec.y. autoSize
    // must be set before the call, since OnImageChanged returns at once without it.
    anchorX = rec.x;
    anchorY = rec.y;
    autoSize = 1;
    OnImageChanged();
  }
  MarkDrawn();
}

void Picture::OnImageChanged() {
  // Without a bank the picture keeps its size: there is nothing to hug.
  if (!autoSize || !bank) return;
  ImageEntry* entry = bank->GetEntry(frame);
  if (!entry) return;
  ImageBox box;
  GetImageBounds(&box, entry, 0);
  // Starts from the anchor rather than the current position, so repeated frame changes do not add
  // up. With anchor 100 and box.x -5 the control starts at 95 and offsetX is 5, which puts the
  // image origin back at 100.
  rec.x = ClampI16(static_cast<i64>(anchorX) + box.x);
  rec.y = ClampI16(static_cast<i64>(anchorY) + box.y);
  rec.width = ClampI16(box.width);
  rec.height = ClampI16(box.height);
  offsetX = -box.x;
  offsetY = -box.y;
}

u16 Picture::AlphaColour() const {
  // The "none" value is a marker rather than a colour, so it skips the conversion to the screen's
  // pixel format.
  return rec.imageColour == IMAGE_COLOUR_NONE ? static_cast<u16>(IMAGE_COLOUR_NONE) : Rgb555ToPixel(rec.imageColour);
}

void Picture::Draw() {
  if (!gClipToChangedArea && !gMeasureOnly) return;
  if (!IsShown()) return;
  const i32 left = ScreenLeft(), top = ScreenTop();
  const i32 right = left + rec.width - 1, bottom = top + rec.height - 1;
  void* shade1 = gShadeTables ? gShadeTables[1] : nullptr;
  switch (drawMode) {
    case PICTURE_TILED: {
      ImageEntry* entry = bank ? bank->GetEntry(frame) : nullptr;
      if (entry) FillRectWithTexture(&gScreen, entry, 0, 0, left, top, right, bottom);
      break;
    }
    case PICTURE_SHADE_DARK:
      ShadeRectDark(left, top, right, bottom);
      break;
    case PICTURE_SHADE_LIGHT:
      ShadeRectLight(left, top, right, bottom);
      break;
    case PICTURE_DARKENED:
      // Before the world engine builds the shade tables nothing is darkened.
      if (shade1) RemapRect(&gScreen, shade1, left, top, right, bottom);
      break;
    case PICTURE_PANEL:
      // The frame is drawn after the remap so that its own colour is not darkened.
      if (shade1) RemapRect(&gScreen, shade1, left + 1, top + 1, right - 1, bottom - 1);
      DrawRectFrame(&gScreen, left, top, rec.width, rec.height, PANEL_FRAME_THICKNESS,
                    RgbToPixel(PANEL_FRAME_RED, PANEL_FRAME_GREEN, PANEL_FRAME_BLUE), 0, 0, 0, 0, 0);
      break;
    default: {
      if (drawCallback) {
        drawCallback(rec.id, -1, 0, -1, left, top, rec.width, rec.height, 0);
        break;
      }
      ImageEntry* entry = bank ? bank->GetEntry(frame) : nullptr;
      if (!entry) break;
      i32 slot = PALETTE_NORMAL;
      bool hoverLook = (rec.style & PICTURE_STYLE_HOVER_PALETTE) ||
                       ((rec.style & CTRL_STYLE_HOVER_LOOK) && (flags & CTRLF_HOVER) && !(flags & CTRLF_PRESSED));
      // The hover palette is used only when the image has a table for it; other images keep the
      // normal slot.
      if (hoverLook && entry->paletteSet && entry->paletteSet->GetTable(PALETTE_HOVER)) slot = PALETTE_HOVER;
      // The animation ticks are globals, so they are changed for this one DrawImage call and put
      // back before other controls draw.
      const i32 savedTick = gAnimTick, savedOther = gPrevAnimTick;
      if (imageFlags & PICTURE_PLAY_ONCE) {
        ImageSequence* seq = GetImageSequence(entry, 0, 0);
        if (!seq) seq = GetImageSequence(entry, 0, 1);
        i32 length = seq && seq->tickCount > 1 ? seq->tickCount : 1;
        // The animation pass compares the frames at the other tick counted the same way.
        gAnimTick = std::clamp(gAnimTick - attachTick, 0, length - 1);
        gPrevAnimTick = std::clamp(gPrevAnimTick - attachTick, 0, length - 1);
      }
      DrawImage(entry, &gScreen, left + offsetX, top + offsetY, 0, 0, 0, 0, 0, slot, 0,
                imageFlags | LAYERS_BASE_AND_TOP, AlphaColour());
      gAnimTick = savedTick;
      gPrevAnimTick = savedOther;
      break;
    }
  }
  if (WantsOutline()) DrawOutline(left, top, rec.width, rec.height);
}

void Picture::CustomDraw(i32 v1, i32 v2, i32 v3, i32 v4, i32 v5, i32 v6, i32 v7, i32 v8) {
  if (customDrawCallback) {
    customDrawCallback(rec.id, v1, v2, v3, v4, v5, v6, v7, v8);
    return;
  }
  ImageEntry* entry = bank ? bank->GetEntry(frame) : nullptr;
  // v2 and v3 take the place of the screen position that Draw passes, while v1 reaches the
  // callback alone. imageFlags and the hover palette are left out, so a play-once picture follows
  // the global tick here.
  if (entry) DrawImage(entry, &gScreen, v2, v3, v4, v5, v6, v7, v8, PALETTE_NORMAL, 0, LAYERS_BASE_AND_TOP, AlphaColour());
}
