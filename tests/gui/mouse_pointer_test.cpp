// The mouse pointer: the software pointer's save-under drawing and presents,
// busy nesting, drag sizes, the hardware cursors' masks and hot spots, and
// the position while the display is shrunk.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "gui/control.h"
#include "gui/window.h"
#include "gui_fixture.h"

namespace {

using guitest::GuiTest;
using guitest::Present;

class PointerTest : public GuiTest {
 protected:
  MousePointer* StartSoftware() {
    Start(1);
    MousePointer* p = gMousePointer;
    p->Show(1);  // the game shows the pointer once its first screen is up
    p->SetShape(0);
    log.presents.clear();
    return p;
  }
};

TEST_F(PointerTest, SoftwarePointerNeverStaysInTheScreenAndPresentsTheUnionOfItsBoxes) {
  MousePointer* p = StartSoftware();
  u64 before = HashScreen();
  const PointerShape& row = kPointerShapes[0];
  for (int i = 0; i < 100; ++i) {
    PointerDrawnState old = p->drawn;
    log.mouseX = 37 + i * 9;
    log.mouseY = 20 + i * 7;
    log.presents.clear();
    p->Update(0);
    int nx = log.mouseX - row.hotX, ny = log.mouseY - row.hotY;
    int left = std::min(old.drawnLeft, std::max(nx, 0)), top = std::min(old.drawnTop, std::max(ny, 0));
    int right = std::min(std::max(old.drawnRight, nx + row.width - 1), 1023);
    int bottom = std::min(std::max(old.drawnBottom, ny + row.height - 1), 767);
    ASSERT_EQ(log.presents.size(), 1u) << "move " << i;
    EXPECT_EQ(log.presents[0], (Present{left, top, right - left + 1, bottom - top + 1})) << "move " << i;
  }
  EXPECT_EQ(HashScreen(), before);
  // The pointer really was drawn on the display.
  const u16* shown = static_cast<const u16*>(gDisplaySurface->pixels);
  const u16* screen = static_cast<const u16*>(gScreen.pixels);
  int x = p->drawn.drawX + row.hotX, y = p->drawn.drawY + row.hotY;
  EXPECT_NE(shown[y * 1024 + x], screen[y * 1024 + x]);

  // A position that did not move presents nothing.
  log.presents.clear();
  p->Update(0);
  EXPECT_TRUE(log.presents.empty());
}

TEST_F(PointerTest, PresentingUnderThePointerDrawsItIntoTheDisplayOnly) {
  MousePointer* p = StartSoftware();
  log.mouseX = 200;
  log.mouseY = 150;
  p->Update(0);
  u64 before = HashScreen();
  memset(gDisplaySurface->pixels, 0, static_cast<size_t>(gDisplaySurface->pitch) * 768);
  FlushScreenRect(150, 100, 200, 200);
  EXPECT_EQ(HashScreen(), before);
  const u16* shown = static_cast<const u16*>(gDisplaySurface->pixels);
  const u16* screen = static_cast<const u16*>(gScreen.pixels);
  EXPECT_NE(shown[150 * 1024 + 200], screen[150 * 1024 + 200]);  // the arrow's tip
  EXPECT_EQ(shown[290 * 1024 + 340], screen[290 * 1024 + 340]);  // far from it
  // Clipped to the screen; nothing at all outside it.
  log.presents.clear();
  FlushScreenRect(1000, 700, 100, 100);
  FlushScreenRect(2000, 0, 10, 10);
  ASSERT_EQ(log.presents.size(), 1u);
  EXPECT_EQ(log.presents[0], (Present{1000, 700, 24, 68}));
}

TEST_F(PointerTest, BusyNestingKeepsShape18AndRestoresTheShapeAskedLast) {
  MousePointer* p = StartSoftware();
  p->SetShape(3);
  p->PushBusy();
  p->PushBusy();
  EXPECT_EQ(p->shape, POINTER_BUSY);
  p->SetShape(7);
  EXPECT_EQ(p->shape, POINTER_BUSY);
  p->PopBusy();
  EXPECT_EQ(p->shape, POINTER_BUSY);
  p->PopBusy();
  EXPECT_EQ(p->shape, 7);
  p->PopBusy();  // not below 0
  EXPECT_EQ(p->busyCount, 0);
}

TEST_F(PointerTest, ShapesAbove23AreIgnoredButTheDefaultShape) {
  MousePointer* p = StartSoftware();
  p->SetShape(9);  // a tool pointer becomes the default
  p->SetShape(2);
  for (int bad : {24, 100, 0x7FFE, 0x8000, -1}) {
    p->SetShape(bad);
    EXPECT_EQ(p->shape, 2) << bad;
  }
  p->SetShape(POINTER_DEFAULT);
  EXPECT_EQ(p->shape, 9);
}

TEST_F(PointerTest, BusyPointerDraws18Then20TintedThen19) {
  MousePointer* p = StartSoftware();
  log.mouseX = 300;
  log.mouseY = 300;
  p->SetShape(POINTER_BUSY);
  // What the display shows of the pointer's box.
  const PointerDrawnState d = p->drawn;
  auto box = [&](const Surface* s, int pitch) {
    std::vector<u16> v;
    for (int y = d.drawnTop; y <= d.drawnBottom; ++y) {
      const u16* row = reinterpret_cast<const u16*>(static_cast<const u8*>(s->pixels) + y * pitch);
      v.insert(v.end(), row + d.drawnLeft, row + d.drawnRight + 1);
    }
    return v;
  };
  Surface display = {};
  display.pixels = gDisplaySurface->pixels;
  std::vector<u16> shown = box(&display, gDisplaySurface->pitch);

  // The same entries drawn by hand in the order given, and in a wrong order.
  auto drawOrder = [&](const int order[3]) {
    Surface* copy = CopyScreen();
    for (int i = 0; i < 3; ++i) {
      u16 colour = order[i] == POINTER_BUSY_OVERLAY_TINTED ? Rgb555ToPixel(0xFFFD) : ALPHA_NONE;
      DrawImage(p->bank->GetEntry(order[i]), copy, d.drawX, d.drawY, 1, 0, 0, 1023, 767, 16, 0, 3, colour);
    }
    std::vector<u16> v = box(copy, copy->width * 2);
    DeleteSurface(copy);
    return v;
  };
  const int right[3] = {18, 20, 19}, wrong[3] = {18, 19, 20};
  EXPECT_EQ(shown, drawOrder(right));
  EXPECT_NE(drawOrder(right), drawOrder(wrong));  // the order shows in the pixels
}

// A control that records what it is asked to draw for a drag.
struct DragSource : Control {
  int HandleMessage(InputEvent*) override { return 1; }
  void Draw() override {}
  void CustomDraw(i32 v1, i32 v2, i32 v3, i32, i32, i32, i32, i32) override {
    draws.push_back({v1, v2, v3});
  }
  std::vector<std::vector<i32>> draws;
};

TEST_F(PointerTest, AShapeSetWhileDraggingKeepsTheDragSize) {
  MousePointer* p = StartSoftware();
  Window* window = new Window();
  auto* source = new DragSource();
  source->rec.id = 4242;
  window->AddControl(source);
  ShowWindow(window, 0, 1, 0);
  log.mouseX = 400;
  log.mouseY = 300;
  p->SetDragImage(1, 4242, 7, 60, 30, 10, 5);
  EXPECT_EQ(gSoftwarePointer, 2);
  EXPECT_EQ(p->saveWidth, 60);
  ASSERT_FALSE(source->draws.empty());
  EXPECT_EQ(source->draws.back(), (std::vector<i32>{7, 390, 295}));
  p->SetShape(12);
  EXPECT_EQ(p->shape, 12);
  EXPECT_EQ(p->width, 60);
  EXPECT_EQ(p->height, 30);
  EXPECT_EQ(p->hotX, 10);
  EXPECT_EQ(p->hotY, 5);
  p->SetDragImage(0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(gSoftwarePointer, 1);
  EXPECT_EQ(p->width, kPointerShapes[12].width);
  EXPECT_EQ(p->hotY, kPointerShapes[12].hotY);
  EXPECT_EQ(p->saveWidth, POINTER_SAVE_SIZE);

  // A drag whose control is gone ends instead of drawing.
  p->SetDragImage(1, 4242, 7, 60, 30, 10, 5);
  CloseWindow(window);
  delete window;
  log.mouseX = 420;
  p->Update(0);
  EXPECT_EQ(p->dragMode, 0);
  EXPECT_EQ(gSoftwarePointer, 1);
  EXPECT_EQ(p->width, kPointerShapes[12].width);
}

TEST_F(PointerTest, PositionIsScaledWhileShrunk) {
  Start(0);
  log.mouseX = 100;
  log.mouseY = 100;
  gShrinkMode = 1;
  i32 x, y;
  gMousePointer->GetPosition(&x, &y);
  EXPECT_EQ(x, 128);
  EXPECT_EQ(y, 128);
  log.mouseX = 3;  // 3.84 truncates
  gMousePointer->GetPosition(&x, &y);
  EXPECT_EQ(x, 3);
}

TEST_F(PointerTest, InAWindowTheSystemCursorShowsOutsideTheGameAreaAndThePointerInside) {
  ResetDisplaySettings();
  gDisplaySettings->screenMode = 0;  // windowed
  MousePointer* p = StartSoftware();
  log.mouseX = 500;
  log.mouseY = 300;
  p->Update(0);
  EXPECT_EQ(gPointerInsideWindow, 1);
  EXPECT_EQ(gSoftwarePointer, 1);

  log.mouseX = 1030;  // past the right edge
  p->Update(0);
  EXPECT_EQ(gPointerInsideWindow, 0);
  EXPECT_EQ(gSoftwarePointer, 0);
  EXPECT_EQ(log.showCursor.back(), 1);
  EXPECT_EQ(p->bank, nullptr);

  log.mouseX = 1023;
  p->SetShape(9);  // asked for outside: a hardware cursor
  p->Update(0);
  EXPECT_EQ(gPointerInsideWindow, 1);
  EXPECT_EQ(gSoftwarePointer, 1);
  EXPECT_EQ(log.showCursor.back(), 0);
  EXPECT_EQ(p->shape, 9);  // the default shape on entering
  EXPECT_EQ(p->drawn.drawX, 1023 - kPointerShapes[9].hotX);
  free(gDisplaySettings);
  gDisplaySettings = nullptr;
}

TEST(CursorMasks, PixelValuesSetTheTwoMasksMostSignificantBitFirst) {
  std::vector<u8> pixels(32 * 33, 0);
  pixels[0] = 0;
  pixels[1] = 1;
  pixels[2] = 2;
  pixels[3] = 3;
  pixels[32 * 31 + 31] = 2;  // the last pixel of the last row
  Surface frame = {};
  frame.flags = SURF_8BIT;
  frame.kind = SURF_RAW;
  frame.width = 32;
  frame.height = 33;
  frame.pixels = pixels.data();
  frame.dataSize = static_cast<u32>(pixels.size());
  u8 data[CURSOR_MASK_BYTES], mask[CURSOR_MASK_BYTES];
  ASSERT_TRUE(BuildCursorMasks(&frame, data, mask));
  EXPECT_EQ(data[0], 0x30);
  EXPECT_EQ(mask[0], 0x70);
  EXPECT_EQ(data[127], 0x01);
  EXPECT_EQ(mask[127], 0x01);
  for (int i = 1; i < 127; ++i) ASSERT_EQ(data[i] | mask[i], 0) << i;

  // Only a raw 8-bit frame of at least 32 x 32 makes a cursor.
  struct Bad {
    const char* what;
    void (*spoil)(Surface*);
  } bad[] = {
      {"narrow", [](Surface* s) { s->width = 31; }},
      {"short", [](Surface* s) { s->height = 31; }},
      {"16-bit", [](Surface* s) { s->flags = 0; }},
      {"run-coded", [](Surface* s) { s->kind = 0; }},
      {"truncated", [](Surface* s) { s->dataSize = 32 * 32 - 1; }},
      {"no pixels", [](Surface* s) { s->pixels = nullptr; }},
  };
  for (const Bad& b : bad) {
    Surface s = frame;
    b.spoil(&s);
    EXPECT_FALSE(BuildCursorMasks(&s, data, mask)) << b.what;
  }
  EXPECT_FALSE(BuildCursorMasks(nullptr, data, mask));
}

TEST_F(PointerTest, HardwareCursorsAreBuiltOncePerShapeWithTheirHotSpots) {
  Start(0);
  MousePointer* p = gMousePointer;
  p->SetShape(0);
  p->SetShape(3);
  p->SetShape(0);
  ASSERT_EQ(log.cursorsMade.size(), 2u);
  EXPECT_EQ(log.cursorsMade[0].hotX, 0);
  EXPECT_EQ(log.cursorsMade[0].hotY, 0);
  EXPECT_EQ(log.cursorsMade[1].hotX, 31);
  EXPECT_EQ(log.cursorsMade[1].hotY, 6);
  ASSERT_EQ(log.cursorsSet.size(), 3u);
  EXPECT_EQ(log.cursorsSet[0], log.cursorsSet[2]);
  EXPECT_NE(log.cursorsSet[0], log.cursorsSet[1]);
  // The sample arrow: its tip pixel is black (both masks), its inside white.
  EXPECT_EQ(log.cursorsMade[0].mask[0] & 0x80, 0x80);
  EXPECT_EQ(log.cursorsMade[0].data[0] & 0x80, 0x80);
  // The hardware cursor shows and hides through the media library.
  p->Hide(0);
  p->Show(0);
  p->Hide(1);
  EXPECT_EQ(log.showCursor, (std::vector<int>{0, 1}));
  // Nothing is drawn into the display by a hardware cursor.
  log.presents.clear();
  p->Show(0);
  p->Update(1);
  EXPECT_TRUE(log.presents.empty());
}

TEST_F(PointerTest, SwitchingToTheSoftwarePointerHidesTheSystemCursorAndDrawsIt) {
  Start(0);
  MousePointer* p = gMousePointer;
  p->Show(1);
  p->SetShape(0);
  log.mouseX = 500;
  log.mouseY = 400;
  log.presents.clear();
  p->SetSoftware(1);
  EXPECT_EQ(gSoftwarePointer, 1);
  ASSERT_NE(p->bank, nullptr);
  EXPECT_EQ(log.showCursor.back(), 0);
  ASSERT_FALSE(log.presents.empty());
  EXPECT_EQ(p->drawn.drawX, 500 - 4);
  p->SetSoftware(0);
  EXPECT_EQ(p->bank, nullptr);
  EXPECT_EQ(log.showCursor.back(), 1);
}

}  // namespace
