/*
 * Shows the mouse pointer either as a system cursor or as a picture painted into gScreen, and
 * switches between the two. SetShape picks the shape. In software mode Update saves the pixels
 * under the pointer, draws it, presents the area and puts the pixels back, so gScreen carries the
 * pointer only briefly. FlushScreenRect presents other areas and repeats that cycle where they
 * meet the pointer. TrackPointerInWindow changes mode as the pointer enters or leaves the window.
 * These functions can reach one another, so guard flags stop re-entry; SetShape does nothing
 * before Init.
 */
#include "gui/mouse_pointer.h"

#include <algorithm>
#include <cstdio>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "gui/control.h"
#include "gui/window_manager.h"

MousePointer* gMousePointer = nullptr;
// The shape that POINTER_DEFAULT stands for; SetShape moves it when the chosen row has
// becomesDefault set.
i32 gDefaultPointerShape = 0;
i32 gPendingPointerShape = -1;
i32 gPointerInsideWindow = 0;

const PointerShape kPointerShapes[POINTER_SHAPE_COUNT] = {
    {1, 50, 47, 4, 1},  {0, 22, 47, 12, 0}, {0, 35, 36, 34, 0}, {0, 47, 22, 46, 8},  {0, 36, 35, 35, 30},
    {0, 22, 47, 12, 42}, {0, 35, 36, 4, 31}, {0, 47, 21, 4, 9},  {0, 36, 35, 4, 0},   {1, 73, 64, 6, 3},
    {1, 52, 70, 4, 0},  {1, 66, 59, 4, 41}, {1, 78, 74, 4, 0},  {1, 74, 43, 11, 28}, {1, 85, 72, 4, 0},
    {1, 66, 67, 4, 0},  {1, 52, 70, 4, 0},  {1, 75, 84, 5, 79}, {0, 35, 53, 20, 25}, {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},    {1, 72, 69, 4, 0},  {1, 66, 67, 4, 0},  {1, 63, 68, 4, 0},
};

// Used for system cursors only, by shape number; the painted pointer takes its hot spot from
// kPointerShapes.
const u8 kCursorHotSpots[POINTER_SHAPE_COUNT][2] = {
    {0, 0}, {6, 0},  {22, 0}, {31, 6}, {22, 22}, {6, 31}, {0, 22}, {0, 6},   {0, 0}, {2, 3}, {0, 0}, {0, 22},
    {0, 0}, {2, 14}, {0, 0},  {0, 0},  {0, 1},   {31, 10}, {15, 0}, {0, 0},  {0, 0}, {0, 0}, {0, 0}, {0, 0},
};

namespace {

const char kPointerBank[] = "mousco.imb";

i32 gShapeGuard = 0;    // SetShape is running
i32 gDrawGuard = 0;     // Update is running
i32 gSwitchGuard = 0;   // SetSoftware is running
i32 gTrackGuard = 0;    // TrackPointerInWindow is running
i32 gForcedChange = 0;  // SetSoftware re-applies the shape it already has

bool Windowed() { return gDisplaySettings && gDisplaySettings->screenMode == 0; }

// A box with edges included, clipped to the screen; empty when right < left.
struct Box {
  i32 left, top, right, bottom;
  bool Empty() const { return right < left || bottom < top; }
};

// A box wholly off the screen comes out empty: columns 650 to 700 on a screen 640 wide become left
// 650, right 639.
Box ClipToScreen(i32 left, i32 top, i32 right, i32 bottom) {
  return {std::max(left, 0), std::max(top, 0), std::min(right, gScreen.width - 1), std::min(bottom, gScreen.height - 1)};
}

Box DrawnBox(const PointerDrawnState& d) { return {d.drawnLeft, d.drawnTop, d.drawnRight, d.drawnBottom}; }

void Present(const Box& b) {
  if (!b.Empty()) PresentRect(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
}

// Copies the screen pixels under the box into the save-under surface (or back).
void SaveUnder(Surface* save, const Box& b, bool restore) {
  if (!save || !save->pixels || b.Empty() || !gScreen.pixels) return;
  i32 w = std::min(b.right - b.left + 1, save->width), h = std::min(b.bottom - b.top + 1, save->height);
  if (restore) {
    CopyRect(save, &gScreen, 0, 0, b.left, b.top, w, h);
  } else {
    CopyRect(&gScreen, save, b.left, b.top, 0, 0, w, h);
  }
}

}  // namespace

MousePointer::MousePointer() { drawn.drawnShape = -1; }

MousePointer::~MousePointer() { Shutdown(); }

void MousePointer::Init() {
  AllocSaveBuffer(POINTER_SAVE_SIZE, POINTER_SAVE_SIZE);
  drawn = PointerDrawnState{};
  drawn.drawnShape = -1;
  // Left 0 with right -1 makes the drawn box empty, so the first Update has no old place to
  // present.
  drawn.drawnRight = drawn.drawnBottom = -1;
  shape = -1;
  if (gSoftwarePointer) {
    ShowCursor(0);
    if (!bank) bank = AcquireImageBank(kPointerBank);
  }
  initialised = 1;
}

void MousePointer::Shutdown() {
  if (!initialised) return;
  if (bank) ReleaseResource(bank);
  bank = nullptr;
  if (saveUnder) {
    FreeSurfacePixels(saveUnder);
    delete saveUnder;
    saveUnder = nullptr;
  }
  for (SDL_Cursor*& c : cursors) {
    FreeCursor(c);
    c = nullptr;
  }
  initialised = 0;
}

void MousePointer::SetShape(i32 n) {
  if (!initialised || n < 0 || (n >= POINTER_SHAPE_COUNT && n != POINTER_DEFAULT)) return;
  if (n == shape && !gForcedChange) return;
  // While busy the request is only remembered, and the last PopBusy applies it.
  if (busyCount > 0) {
    shapeBeforeBusy = n;
    return;
  }
  if (gShapeGuard) return;
  gShapeGuard = 1;
  ++gPaintingDepth;
  if (n == POINTER_DEFAULT) n = gDefaultPointerShape;
  PushPackPosition();
  gPendingPointerShape = -1;
  shape = n;
  const PointerShape& row = kPointerShapes[n];
  if (row.becomesDefault) gDefaultPointerShape = n;
  // During a drag the size and hot spot belong to the dragged picture; EndDragMode takes them from
  // the row of the shape set here.
  if (!dragMode) {
    width = row.width;
    height = row.height;
    hotX = row.hotX;
    hotY = row.hotY;
  }
  if (gSoftwarePointer) {
    Update(1);
  } else {
    // Built on first use and kept until Shutdown; a failed build stays null and is tried again
    // next time.
    if (!cursors[n]) cursors[n] = BuildHardwareCursor(n);
    SetCursor(cursors[n]);
  }
  PopPackPosition();
  gShapeGuard = 0;
  --gPaintingDepth;
}

void MousePointer::PushBusy() {
  if (busyCount == 0) {
    shapeBeforeBusy = shape;
    // Must come before busyCount goes up, or SetShape would only remember the busy shape.
    SetShape(POINTER_BUSY);
    UpdateScreen(1, 0);
  }
  ++busyCount;
}

void MousePointer::PopBusy() {
  if (busyCount <= 0) return;
  // Only the last of nested calls restores; the count is already 0 then, so SetShape acts instead
  // of remembering.
  if (--busyCount > 0) return;
  SetShape(shapeBeforeBusy);
  UpdateScreen(1, 0);
}

void MousePointer::Hide(i32 quiet) {
  ++hideCount;
  if (gSoftwarePointer) {
    // Erases the pointer: the update is forced past the hidden check, Draw paints nothing, and the
    // old area is presented from gScreen.
    if (hideCount == 1) Update(1);
  } else if (!quiet) {
    ShowCursor(0);
  }
}

void MousePointer::Show(i32 quiet) {
  if (hideCount > 0) --hideCount;
  if (gSoftwarePointer) {
    if (hideCount == 0) Update(1);
  } else if (!quiet) {
    ShowCursor(1);
  }
}

void MousePointer::GetPosition(i32* outX, i32* outY) {
  GetPointerPosition(&x, &y);
  *outX = x;
  *outY = y;
}

void MousePointer::Update(i32 force) {
  if ((gDrawGuard && !gForcedChange) || gDisplayLock) return;
  // Comes first because tracking may switch gSoftwarePointer, which is tested below.
  if (Windowed() || !gPointerInsideWindow) TrackPointerInWindow();
  i32 px, py;
  GetPosition(&px, &py);
  if ((hideCount > 0 && !force) || !gSoftwarePointer) return;
  if (!force && px - hotX == drawn.drawX && py - hotY == drawn.drawY) return;

  ++gPaintingDepth;
  i32 guard = gDrawGuard;
  gDrawGuard = 1;
  PointerDrawnState saved = drawn;
  Box old = drawn.drawnShape == -1 ? Box{0, 0, -1, -1} : DrawnBox(drawn);
  // The hot spot sits on the pointer position: at x 100 with hotX 4 and width 50, the picture
  // covers columns 96 to 145.
  drawn.drawX = px - hotX;
  drawn.drawY = py - hotY;
  Box now = ClipToScreen(drawn.drawX, drawn.drawY, drawn.drawX + width - 1, drawn.drawY + height - 1);
  drawn.drawnLeft = now.left;
  drawn.drawnTop = now.top;
  drawn.drawnRight = now.right;
  drawn.drawnBottom = now.bottom;
  // The old and new places go out in one present: columns 96 to 145 moved 10 to the right give 96
  // to 155. The old picture was already taken out of gScreen, so presenting its place is enough to
  // erase it.
  Box both = now;
  if (both.Empty()) {
    both = old;
  } else if (!old.Empty()) {
    both = {std::min(old.left, now.left), std::min(old.top, now.top), std::max(old.right, now.right),
            std::max(old.bottom, now.bottom)};
  }
  if (gMeasureOnly) {
    Draw();
  } else {
    // The buffer only grows here, and before the save, because a new allocation loses its
    // contents.
    if (!now.Empty()) AllocSaveBuffer(std::max(saveWidth, now.right - now.left + 1), std::max(saveHeight, now.bottom - now.top + 1));
    SaveUnder(saveUnder, now, false);
    Draw();
    Present(both);
    SaveUnder(saveUnder, now, true);
  }
  drawn.drawnShape = shape;
  // A measuring pass presents nothing, so the record of what is on the display is put back.
  if (gMeasureOnly) drawn = saved;
  gDrawGuard = guard;
  --gPaintingDepth;
}

void MousePointer::Draw() {
  if (hideCount > 0 || !gScreen.pixels) return;
  if (dragMode) {
    // A drag whose control is gone ends instead of drawing through a stale id.
    Control* control = FindControl(dragControlId);
    if (!control) {
      EndDragMode(0);
      return;
    }
    control->CustomDraw(dragValue, drawn.drawX, drawn.drawY, 1, 0, 0, gScreen.width - 1, gScreen.height - 1);
  } else if (bank && shape >= 0) {
    // Clipped to the pointer's box as well as the screen: only the box is
    // saved and put back, so a larger picture must not reach past it.
    Box b = DrawnBox(drawn);
    auto draw = [&](i32 entry, u16 colour) {
      ImageEntry* image = bank->GetEntry(entry);
      if (image) DrawImage(image, &gScreen, drawn.drawX, drawn.drawY, 1, b.left, b.top, b.right, b.bottom, 16, 0, 3, colour);
    };
    draw(shape, ALPHA_NONE);
    if (shape == POINTER_BUSY) {
      draw(POINTER_BUSY_OVERLAY_TINTED, Rgb555ToPixel(0xFFFD));
      draw(POINTER_BUSY_OVERLAY_TOP, ALPHA_NONE);
    }
  }
  // An animated pointer is redrawn when its frame changes; a drawing the
  // changed area cut short does not count as one.
  bool cut = gClipToChangedArea && (drawn.drawnLeft < gChangedArea.left || drawn.drawnTop < gChangedArea.top ||
                                    drawn.drawnRight > gChangedArea.right || drawn.drawnBottom > gChangedArea.bottom);
  if (!gMeasureOnly && !cut) drawn.drawnTick = gAnimTick;
}

void MousePointer::SetDragImage(i32 on, i32 controlId, i32 value, i32 dragWidth, i32 dragHeight, i32 dragHotX,
                                i32 dragHotY) {
  if (on) {
    // Used as a counter: a drag raises 0 to 1 or 1 to 2, and EndDragMode takes one off again,
    // which brings back the earlier mode. Each start needs exactly one end.
    ++gSoftwarePointer;
    dragMode = 1;
    dragControlId = controlId;
    dragValue = value;
    width = dragWidth;
    height = dragHeight;
    hotX = dragHotX;
    hotY = dragHotY;
    AllocSaveBuffer(dragWidth, dragHeight);
    Update(1);
  } else {
    EndDragMode(1);
  }
}

void MousePointer::EndDragMode(i32 update) {
  if (!dragMode) return;
  --gSoftwarePointer;
  dragMode = 0;
  AllocSaveBuffer(POINTER_SAVE_SIZE, POINTER_SAVE_SIZE);
  if (shape >= 0) {
    const PointerShape& row = kPointerShapes[shape];
    width = row.width;
    height = row.height;
    hotX = row.hotX;
    hotY = row.hotY;
  }
  if (update) Update(1);
}

void MousePointer::SetSoftware(i32 on) {
  if ((on != 0) == (gSoftwarePointer != 0) || gSwitchGuard) return;
  gSwitchGuard = 1;
  gForcedChange = 1;
  if (on && !bank) bank = AcquireImageBank(kPointerBank);
  // Takes a painted pointer off the display while the old mode still holds; the quiet form leaves
  // the system cursor to the ShowCursor call below.
  Hide(1);
  gSoftwarePointer = on;
  // The system cursor shows exactly while the toolkit does not draw the pointer.
  ShowCursor(on ? 0 : 1);
  // The lock makes Update return at once, so SetShape changes the shape without painting.
  // gForcedChange lets it run although the shape is the same. Show(1) then paints the software
  // pointer, unless another Hide is still open.
  ++gDisplayLock;
  SetShape(shape >= 0 ? shape : 0);
  --gDisplayLock;
  Show(1);
  if (!on && bank) {
    ReleaseResource(bank);
    bank = nullptr;
  }
  gForcedChange = 0;
  gSwitchGuard = 0;
}

void MousePointer::AllocSaveBuffer(i32 saveW, i32 saveH) {
  saveW = std::max(saveW, 1);
  saveH = std::max(saveH, 1);
  // The depth follows the screen's, so a switch to or from 8 bits also forces a new buffer.
  u8 depth = gScreen.flags & SURF_8BIT;
  if (saveUnder && saveUnder->pixels && saveWidth == saveW && saveHeight == saveH &&
      (saveUnder->flags & SURF_8BIT) == depth) {
    return;
  }
  if (!saveUnder) saveUnder = new Surface{};
  FreeSurfacePixels(saveUnder);
  InitSurface(saveUnder, SURF_RAW, saveW, saveH, depth ? 1 : 0);
  saveWidth = saveW;
  saveHeight = saveH;
}

void MousePointer::ResetSaveBuffer() {
  if (saveUnder) FreeSurfacePixels(saveUnder);
  // Keeps the last size, or the standard one when none has been set.
  AllocSaveBuffer(saveWidth ? saveWidth : POINTER_SAVE_SIZE, saveHeight ? saveHeight : POINTER_SAVE_SIZE);
}

void MousePointer::FlushRect(i32 rx, i32 ry, i32 rw, i32 rh) {
  Box r = {rx, ry, rx + rw - 1, ry + rh - 1};
  Box d = DrawnBox(drawn);
  // Edges are included, so one shared column is enough: 0 to 99 meets a pointer at 99 to 148.
  bool overlaps = !d.Empty() && drawn.drawnShape != -1 && hideCount == 0 && r.left <= d.right &&
                  d.left <= r.right && r.top <= d.bottom && d.top <= r.bottom;
  if (!overlaps) {
    Present(r);
    return;
  }
  AllocSaveBuffer(std::max(saveWidth, d.right - d.left + 1), std::max(saveHeight, d.bottom - d.top + 1));
  SaveUnder(saveUnder, d, false);
  Draw();
  // Only the requested area goes out; the pointer is drawn whole, but its part outside that area
  // is not presented again.
  Present(r);
  SaveUnder(saveUnder, d, true);
}

void FlushScreenRect(i32 x, i32 y, i32 width, i32 height) {
  Box b = ClipToScreen(x, y, x + width - 1, y + height - 1);
  if (b.Empty()) return;
  if (gSoftwarePointer && gMousePointer) {
    gMousePointer->FlushRect(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
  } else {
    Present(b);
  }
}

void TrackPointerInWindow() {
  if ((!Windowed() && gPointerInsideWindow) || gTrackGuard || !gMousePointer) return;
  // SetSoftware can reach Update, which calls back here before gPointerInsideWindow has its new
  // value.
  gTrackGuard = 1;
  i32 px, py;
  gMousePointer->GetPosition(&px, &py);
  i32 inside = px >= 0 && px <= gScreen.width - 1 && py >= 0 && py <= gScreen.height - 1;
  if (inside && !gPointerInsideWindow) {
    // On entry the option decides the mode, and without options the system cursor is used; leaving
    // goes back to the system cursor.
    gMousePointer->SetSoftware(gGuiOptions ? gGuiOptions->softwarePointer : 0);
    gMousePointer->SetShape(POINTER_DEFAULT);
  } else if (!inside && gPointerInsideWindow) {
    gMousePointer->SetSoftware(0);
  }
  gPointerInsideWindow = inside;
  gTrackGuard = 0;
}

bool BuildCursorMasks(const Surface* frame, u8 data[CURSOR_MASK_BYTES], u8 mask[CURSOR_MASK_BYTES]) {
  // Accepts only an 8-bit raw frame of at least CURSOR_SIDE each way with data for all its pixels;
  // on false, data and mask are left untouched.
  if (!frame || frame->kind != SURF_RAW || !(frame->flags & SURF_8BIT) || !frame->pixels ||
      frame->width < CURSOR_SIDE || frame->height < CURSOR_SIDE ||
      static_cast<u64>(frame->dataSize) < static_cast<u64>(frame->width) * static_cast<u64>(frame->height)) {
    return false;
  }
  const u8* pixels = static_cast<const u8*>(frame->pixels);
  for (int i = 0; i < CURSOR_MASK_BYTES; ++i) data[i] = mask[i] = 0;
  for (int row = 0; row < CURSOR_SIDE; ++row) {
    for (int col = 0; col < CURSOR_SIDE; ++col) {
      u8 v = pixels[static_cast<size_t>(row) * frame->width + col];
      // Eight pixels to a byte, the leftmost in the highest bit: column 10 goes to the row's
      // second byte, bit 0x20.
      int byte = row * (CURSOR_SIDE / 8) + col / 8;
      u8 bit = static_cast<u8>(0x80 >> (col % 8));
      // SDL shows a mask bit without a data bit as white, both as black and neither as
      // transparent, so pixel 0 is transparent, 1 white, and 2 or more black.
      if (v >= 1) mask[byte] |= bit;
      if (v >= 2) data[byte] |= bit;
    }
  }
  return true;
}

SDL_Cursor* BuildHardwareCursor(i32 shape) {
  if (shape < 0 || shape >= POINTER_SHAPE_COUNT) return nullptr;
  char name[32];
  // File numbers start at 1: shape 0 loads mousbw01.imb.
  snprintf(name, sizeof name, "mousbw%02d.imb", shape + 1);
  ImageBank* cursorBank = AcquireImageBank(name);
  if (!cursorBank) return nullptr;
  u8 data[CURSOR_MASK_BYTES], mask[CURSOR_MASK_BYTES];
  SDL_Cursor* cursor = nullptr;
  if (BuildCursorMasks(GetImageFrame(cursorBank->GetEntry(0), 0, 0, 0), data, mask)) {
    cursor = CreateCursor(data, mask, CURSOR_SIDE, CURSOR_SIDE, kCursorHotSpots[shape][0], kCursorHotSpots[shape][1]);
  }
  // The masks are local copies, so the bank can go whether or not a cursor was made. The caller
  // owns the cursor; SetShape keeps it in cursors for Shutdown to free.
  ReleaseResource(cursorBank);
  return cursor;
}
