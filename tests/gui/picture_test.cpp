// Pictures: sizing around the anchor, play-once animations, frame changes,
// banks that are absent, and click callbacks.
#include <string>
#include <vector>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/image_encode.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui_fixture.h"

namespace {

using guitest::GuiTest;

// A frame of one colour index.
ImageFrameSource Solid(int w, int h, int x, int y, u8 index) {
  std::vector<u8> px(static_cast<size_t>(w) * h, index);
  return MakeRawFrame(px.data(), w, h, x, y, false);
}

ImageEntrySource Entry(std::vector<ImageFrameSource> frames, std::vector<u8> ticks = {}) {
  ImageEntrySource e;
  e.flags = LAYER_BASE;
  ImageSequenceSource s;
  s.frames = std::move(frames);
  s.ticks = std::move(ticks);
  e.sequences.push_back(s);
  for (auto& z : e.sequenceIndex) {
    z[0] = 0;
    z[1] = -1;
  }
  return e;
}

class PictureTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    // 0: 4x4 at offset (2, 3); 1: 10x8 at (-1, -2); 2: three frames, one per tick.
    std::vector<ImageEntrySource> entries = {
        Entry({Solid(4, 4, 2, 3, 30)}), Entry({Solid(10, 8, -1, -2, 30)}),
        Entry({Solid(6, 6, 0, 0, 40), Solid(6, 6, 0, 0, 80), Solid(6, 6, 0, 0, 120)}, {0, 1, 2})};
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(EncodeImageBank(entries, &bytes, &error)) << error;
    char fault[200];
    bank = ParseImageBank(bytes.data(), bytes.size(), fault, sizeof fault);
    ASSERT_NE(bank, nullptr) << fault;
    // Borrow the palette set of a sample bank for drawing.
    sample = AcquireImageBank("eagled.imb");
    for (int i = 0; i < bank->entryCount; ++i) bank->entries[i].paletteSet = sample->entries[0].paletteSet;
    window = new Window();
    window->rec.width = window->rec.currentWidth = 300;
    window->rec.height = window->rec.currentHeight = 200;
    window->rec.originX = window->rec.x = 50;
    window->rec.originY = window->rec.y = 40;
    ShowWindow(window, 1, 1, 0);
  }
  void TearDown() override {
    for (Control* c = window->firstControl; c; c = c->next) {
      if (c->bank == bank) c->bank = nullptr;  // not a cached bank
    }
    CloseWindow(window);
    delete window;
    for (int i = 0; i < bank->entryCount; ++i) bank->entries[i].paletteSet = nullptr;
    DestroyImageBank(bank);
    ReleaseResource(sample);
    GuiTest::TearDown();
  }

  Picture* Add(i32 id, i16 frame, i16 w, i16 h, i32 imageFlags = 3) {
    PictureLayout r{};
    r.head.id = static_cast<u16>(id);
    r.head.x = 20;
    r.head.y = 10;
    r.head.width = w;
    r.head.height = h;
    r.head.imageColour = IMAGE_COLOUR_NONE;
    r.frame = frame;
    r.imageFlags = imageFlags;
    Picture* p = new Picture(r, ControlTexts{});
    p->bank = bank;
    window->AddControl(p);
    return p;
  }

  static u16 Pixel(int x, int y) { return static_cast<u16*>(gScreen.pixels)[y * gScreen.width + x]; }

  ImageBank* bank = nullptr;
  ImageBank* sample = nullptr;
  Window* window = nullptr;
};

TEST_F(PictureTest, WidthZeroTakesTheImageBoundsAndALargerFrameGrowsAroundTheAnchor) {
  Picture* p = Add(7, 0, 0, 0);
  EXPECT_EQ(p->autoSize, 1);
  EXPECT_EQ(static_cast<i16>(p->rec.x), 22);
  EXPECT_EQ(p->rec.y, 13);
  EXPECT_EQ(p->rec.width, 4);
  EXPECT_EQ(p->rec.height, 4);
  EXPECT_EQ(p->offsetX, -2);
  window->Send(MSG_SET_FRAME, 7, 1, 0);
  EXPECT_EQ(p->rec.x, 19);
  EXPECT_EQ(p->rec.y, 8);
  EXPECT_EQ(p->rec.width, 10);
  EXPECT_EQ(p->rec.height, 8);
  // Drawn where the image says: its top-left pixel at anchor + offsets on the screen.
  UpdateScreen(1, 1);
  u16 inside = Pixel(50 + 19, 40 + 8);
  EXPECT_EQ(inside, Pixel(50 + 28, 40 + 15));

  // A picture with a size of its own keeps it.
  Picture* fixed = Add(8, 0, 40, 30);
  EXPECT_EQ(fixed->autoSize, 0);
  EXPECT_EQ(fixed->rec.width, 40);
}

TEST_F(PictureTest, PlayOnceHoldsTheLastFrameWhereALoopWraps) {
  gAnimTick = 100;
  Picture* once = Add(7, 2, 6, 6, 3 | PICTURE_PLAY_ONCE);
  Picture* loop = Add(8, 2, 6, 6, 3);
  loop->rec.x = 100;
  Picture* reference = Add(9, 2, 6, 6, 3);
  reference->rec.x = 200;
  EXPECT_EQ(once->attachTick, 100);

  gAnimTick = 109;  // 9 ticks on: a loop shows frame 1 (109 mod 3), the play-once picture its last frame
  UpdateScreen(1, 1);
  u16 onceLater = Pixel(50 + 22, 40 + 12), loopLater = Pixel(50 + 102, 40 + 12);
  gAnimTick = 101;  // the reference shows frame 2 at tick 101 (101 mod 3 == 2)
  UpdateScreen(1, 1);
  EXPECT_EQ(onceLater, Pixel(50 + 202, 40 + 12));
  EXPECT_NE(onceLater, loopLater);
  // One tick after attachment it shows frame 1, like the loop at tick 109.
  EXPECT_EQ(Pixel(50 + 22, 40 + 12), loopLater);
  gAnimTick = 0;
}

// The animation pass finds what the next tick changes: for a play-once
// picture its frames counted from the attachment, at both ticks.
TEST_F(PictureTest, TheAnimationPassMeasuresAPlayOncePictureByItsOwnFrames) {
  gAnimTick = 100;
  Picture* once = Add(7, 2, 6, 6, 3 | PICTURE_PLAY_ONCE);
  auto changesBetween = [&](i32 from, i32 to) {
    gMeasureOnly = gAnimationPass = 1;
    gChangedArea = ChangedArea{10000, 10000, -1, -1};
    bool changed = false;
    for (auto [tick, other] : {std::pair{from, to}, {to, from}}) {
      gAnimTick = tick, gPrevAnimTick = other;
      once->Draw();
    }
    changed = gChangedArea.left <= gChangedArea.right;
    gMeasureOnly = gAnimationPass = 0;
    gAnimTick = gPrevAnimTick = 0;
    return changed;
  };
  EXPECT_TRUE(changesBetween(100, 101)) << "frame 0 to frame 1 (ticks 100 and 101 of a loop show the same frame)";
  EXPECT_TRUE(changesBetween(101, 102));
  EXPECT_FALSE(changesBetween(110, 111)) << "the last frame is held";
  EXPECT_FALSE(changesBetween(95, 99)) << "before attachment the first frame shows";
}

TEST_F(PictureTest, SettingTheCurrentFrameDoesNotRedraw) {
  Add(7, 0, 0, 0);
  UpdateScreen(1, 1);
  window->Send(MSG_SET_FRAME, 7, 0, 0);
  EXPECT_TRUE(GetDirtyRects().empty());
  window->Send(MSG_SET_FRAME, 7, 1, 0);
  EXPECT_FALSE(GetDirtyRects().empty());
}

TEST_F(PictureTest, WithoutABankNothingIsDrawnAndTheSizeStays) {
  Picture* p = Add(7, 0, 0, 0);
  p->bank = nullptr;
  window->Send(MSG_SET_IMAGE_IF_CHANGED, 7, 0, 0);
  EXPECT_EQ(p->rec.width, 4);
  EXPECT_EQ(p->rec.height, 4);
  u64 before = HashScreen();
  gClipToChangedArea = 1;
  gChangedArea = ChangedArea{0, 0, 1023, 767};
  p->Draw();
  gClipToChangedArea = 0;
  EXPECT_EQ(HashScreen(), before);
}

i32 gClicked[3];
void RecordClick(i32 id, i32 x, i32 y) {
  gClicked[0] = id;
  gClicked[1] = x;
  gClicked[2] = y;
}

TEST_F(PictureTest, AClickCallbackGetsThePointInThePictureElseTheDefaultReportsIt) {
  Picture* p = Add(7, 1, 0, 0);
  UpdateScreen(1, 1);
  InputEvent down{};
  down.type = MSG_LBUTTONDOWN;
  down.x = 50 + 21;
  down.y = 40 + 11;
  InputEvent plain = down;
  EXPECT_EQ(window->Route(&plain), 1);  // no callback: the Control default makes a command
  EXPECT_EQ(plain.type, MSG_COMMAND);
  EXPECT_EQ(plain.id, 7);
  p->ClearFlags(CTRLF_PRESSED);
  window->Send(MSG_SET_CLICK_CALLBACK, 7, reinterpret_cast<intptr_t>(RecordClick), 0);
  EXPECT_EQ(window->Route(&down), 0);
  EXPECT_EQ(gClicked[0], 7);
  EXPECT_EQ(gClicked[1], 2);  // the picture starts at x 19, y 8
  EXPECT_EQ(gClicked[2], 3);
}

}  // namespace
