// The window manager: merging dirty rectangles, clip parts under higher
// windows' frames, what a screen update paints and presents, modal loops on
// the fake clock, the status line, the centre message and screenshots.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <tuple>

#include "engine/backdrop.h"
#include "engine/language.h"
#include "gui/control.h"
#include "gui/gui_hooks.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui_fixture.h"

namespace {

using guitest::GuiTest;
using guitest::Present;

std::vector<DirtyRect> Sorted(std::vector<DirtyRect> v) {
  std::sort(v.begin(), v.end(), [](const DirtyRect& a, const DirtyRect& b) {
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
  });
  return v;
}

// A control that counts its drawings and may run something while drawn.
struct Probe : Control {
  Probe(i32 id, i32 x, i32 y, i32 w, i32 h) {
    rec.id = static_cast<u16>(id);
    rec.x = static_cast<i16>(x);
    rec.y = static_cast<i16>(y);
    rec.width = static_cast<i16>(w);
    rec.height = static_cast<i16>(h);
  }
  int HandleMessage(InputEvent* msg) override {
    if (msg->type == MSG_SET_CAPTION && msg->id == rec.id) {
      captions.push_back(reinterpret_cast<const char*>(msg->a));
      return 0;
    }
    return 1;
  }
  void Draw() override {
    ++draws;
    if (onDraw) onDraw();
  }
  int draws = 0;
  std::vector<std::string> captions;
  std::function<void()> onDraw;
};

class WindowManagerTest : public GuiTest {
 protected:
  void TearDown() override {
    gGuiHooks.handleHotKey = nullptr;
    GuiTest::TearDown();
  }

};

TEST_F(WindowManagerTest, MergingKeepsTheListDisjoint) {
  struct Case {
    const char* what;
    std::vector<DirtyRect> added;
    std::vector<DirtyRect> list;
  } cases[] = {
      {"inside an older one adds nothing", {{10, 10, 109, 109}, {20, 20, 50, 50}}, {{10, 10, 109, 109}}},
      {"side by side stay two", {{0, 0, 99, 99}, {100, 0, 199, 99}}, {{0, 0, 99, 99}, {100, 0, 199, 99}}},
      {"wider over the middle rows unite", {{10, 10, 109, 109}, {0, 40, 200, 59}}, {{0, 10, 200, 109}}},
      {"wider over the lower half cuts the older", {{10, 10, 109, 109}, {0, 60, 200, 109}},
       {{10, 10, 109, 59}, {0, 60, 200, 109}}},
      {"narrower over the upper edge is cut", {{0, 10, 199, 99}, {50, 0, 80, 49}},
       {{0, 10, 199, 99}, {50, 0, 80, 9}}},
      {"narrower over the lower edge is cut", {{0, 10, 199, 99}, {50, 50, 80, 149}},
       {{0, 10, 199, 99}, {50, 100, 80, 149}}},
      {"an older one under the newer's lower rows is cut", {{10, 50, 20, 150}, {0, 0, 99, 99}},
       {{0, 0, 99, 99}, {10, 100, 20, 150}}},
      {"the newer inside an older swallows nothing", {{0, 0, 99, 99}, {200, 0, 299, 99}, {10, 10, 20, 20}},
       {{0, 0, 99, 99}, {200, 0, 299, 99}}},
      {"an older inside the newer goes", {{10, 10, 20, 20}, {30, 30, 40, 40}, {0, 0, 99, 99}}, {{0, 0, 99, 99}}},
      {"clipped to the screen", {{-50, -50, 5000, 10}}, {{0, 0, 1023, 10}}},
      {"empty and outside are ignored", {{10, 10, 9, 20}, {2000, 0, 2100, 10}, {0, -30, 10, -1}}, {}},
  };
  for (const Case& c : cases) {
    FreeDirtyLists();
    for (const DirtyRect& r : c.added) InvalidateRect(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(Sorted(GetDirtyRects()), Sorted(c.list)) << c.what;
    for (const DirtyRect& r : c.list) EXPECT_TRUE(IsRectDirty(r.left, r.top, r.right, r.bottom)) << c.what;
  }
  FreeDirtyLists();
  InvalidateRect(0, 0, 99, 99);
  InvalidateRect(100, 0, 199, 99);
  EXPECT_FALSE(IsRectDirty(90, 0, 110, 10));  // no single rectangle holds it
}

TEST_F(WindowManagerTest, ClipPartsLoseTheFramesOfHigherWindows) {
  Start(0);
  Window* below = MakeWindow(0, 0, 0, 1024, 768);
  MakeWindow(1, 100, 0, 200, 300);
  FreeDirtyLists();
  InvalidateRect(0, 0, 199, 99);
  i32 l, t, r, b;
  ASSERT_TRUE(NextClipRect(0, 0, 1023, 767, &l, &t, &r, &b, 1, below));
  EXPECT_EQ((DirtyRect{l, t, r, b}), (DirtyRect{0, 0, 99, 99}));
  EXPECT_FALSE(NextClipRect(0, 0, 1023, 767, &l, &t, &r, &b, 2, below));
  // Without a window nothing is taken away, and the part is cut to the asked box.
  ASSERT_TRUE(NextClipRect(50, 50, 500, 500, &l, &t, &r, &b, 1, nullptr));
  EXPECT_EQ((DirtyRect{l, t, r, b}), (DirtyRect{50, 50, 199, 99}));

  // A part wholly under a frame is not counted.
  FreeDirtyLists();
  InvalidateRect(0, 0, 49, 49);
  InvalidateRect(120, 10, 150, 20);
  ASSERT_TRUE(NextClipRect(0, 0, 1023, 767, &l, &t, &r, &b, 1, below));
  EXPECT_EQ((DirtyRect{l, t, r, b}), (DirtyRect{0, 0, 49, 49}));
  EXPECT_FALSE(NextClipRect(0, 0, 1023, 767, &l, &t, &r, &b, 2, below));
  // A frame covering the middle rows trims the part from above.
  FreeDirtyLists();
  InvalidateRect(150, 250, 180, 400);
  ASSERT_TRUE(NextClipRect(0, 0, 1023, 767, &l, &t, &r, &b, 1, below));
  EXPECT_EQ((DirtyRect{l, t, r, b}), (DirtyRect{150, 300, 180, 400}));
  CloseAll();
}

TEST_F(WindowManagerTest, UpdatesPaintAndPresentExactlyTheMergedRectangles) {
  // Before the manager starts nothing happens at all.
  InvalidateRect(5, 5, 10, 10);
  UpdateScreen(1, 1);
  EXPECT_TRUE(log.presents.empty());
  EXPECT_EQ(GetDirtyRects().size(), 1u);

  Start(0);
  Window* win = MakeWindow(0, 0, 0, 1024, 768);
  auto* probe = new Probe(5, 0, 0, 1024, 768);
  win->AddControl(probe);
  FreeDirtyLists();
  log.presents.clear();

  gScreenUpdateLock = 1;
  InvalidateRect(10, 10, 109, 109);
  InvalidateRect(0, 60, 200, 109);
  InvalidateRect(500, 500, 510, 520);
  std::vector<DirtyRect> merged = GetDirtyRects();
  UpdateScreen(1, 0);
  EXPECT_EQ(probe->draws, 0);
  EXPECT_TRUE(log.presents.empty());
  EXPECT_EQ(GetDirtyRects().size(), 3u);

  gScreenUpdateLock = 0;
  probe->onDraw = [] { InvalidateRect(700, 10, 719, 29); };  // arrives while painting
  EXPECT_EQ(UpdateScreen(1, 0), 0);
  EXPECT_EQ(probe->draws, 3);  // once per dirty part
  std::vector<DirtyRect> presented;
  for (const Present& p : log.presents) presented.push_back({p.x, p.y, p.x + p.w - 1, p.y + p.h - 1});
  EXPECT_EQ(presented, merged);
  ASSERT_EQ(GetDirtyRects().size(), 1u);
  EXPECT_EQ(GetDirtyRects()[0], (DirtyRect{700, 10, 719, 29}));

  probe->onDraw = nullptr;
  log.presents.clear();
  UpdateScreen(1, 0);
  ASSERT_EQ(log.presents.size(), 1u);
  EXPECT_EQ(log.presents[0], (Present{700, 10, 20, 20}));
  EXPECT_TRUE(GetDirtyRects().empty());

  // Without present the list is painted and dropped.
  log.presents.clear();
  InvalidateRect(1, 1, 2, 2);
  UpdateScreen(0, 0);
  EXPECT_TRUE(log.presents.empty());
  EXPECT_TRUE(GetDirtyRects().empty());
  CloseAll();
}

// A control a drawing adds to the window being painted (the book pages make
// their page buttons so) joins the list without disturbing the walk: the
// controls above it are still drawn, and it is drawn from the next update on.
TEST_F(WindowManagerTest, AControlAddedWhileItsWindowIsPaintedIsDrawnFromTheNextUpdateOn) {
  Start(0);
  Window* win = MakeWindow(0, 0, 0, 1024, 768);
  auto* page = new Probe(5, 0, 0, 400, 300);
  auto* above = new Probe(6, 0, 0, 400, 300);
  above->rec.order = 2;
  win->AddControl(page);
  win->AddControl(above);
  Probe* added = nullptr;
  page->onDraw = [&] {
    if (added) return;
    added = new Probe(7, 10, 10, 20, 20);
    added->rec.order = 1;  // between the two: the walk reaches it next
    win->AddControl(added);
  };
  FreeDirtyLists();
  InvalidateRect(0, 0, 399, 299);
  UpdateScreen(1, 0);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(win->FindControl(7), added);
  EXPECT_EQ(added->draws, 0);
  EXPECT_EQ(above->draws, 1);
  InvalidateRect(0, 0, 399, 299);
  UpdateScreen(1, 0);
  EXPECT_EQ(added->draws, 1);
  EXPECT_EQ(page->draws, 2);
  EXPECT_EQ(above->draws, 2);
  CloseAll();
}

TEST_F(WindowManagerTest, WindowsStackByLayerTheLastShownOnTop) {
  Start(0);
  Window* a = MakeWindow(1, 0, 0, 10, 10);
  Window* b = MakeWindow(0, 0, 0, 10, 10);
  Window* c = MakeWindow(1, 0, 0, 10, 10);
  ASSERT_EQ(gWindowList, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(c->prev, a);
  a->AddControl(new Probe(40, 0, 0, 5, 5));
  c->AddControl(new Probe(40, 0, 0, 5, 5));
  EXPECT_EQ(FindControl(40)->window, c);  // from the top down
  CloseWindow(c);
  EXPECT_EQ(FindControl(40)->window, a);
  EXPECT_EQ(a->next, nullptr);
  delete c;
  windows.erase(windows.begin() + 2);
  EXPECT_EQ(FindControl(41), nullptr);
  CloseAll();
  EXPECT_EQ(gWindowList, nullptr);
}

TEST_F(WindowManagerTest, TheMainMapViewIsCachedAndForgottenWhenDestroyed) {
  Start(0);
  gMainMapViewId = 253;
  Window* win = MakeWindow(0, 0, 0, 100, 100);
  auto* decoy = new Probe(253, 0, 0, 5, 5);  // the id but not a map view
  win->AddControl(decoy);
  EXPECT_EQ(FindMainMapView(), nullptr);
  auto* view = new Probe(253, 0, 0, 5, 5);
  view->rec.type = CTRL_MAPVIEW;
  win->AddControl(view);
  EXPECT_EQ(FindMainMapView(), view);
  win->RemoveControl(view);
  EXPECT_EQ(FindMainMapView(), nullptr);
  CloseAll();
  gMainMapViewId = 0;
}

// ---- Modal loops on the fake clock

int TickProcedure(Window*, InputEvent*) {
  FakePlatform::current->Advance(1);
  return 1;
}

TEST_F(WindowManagerTest, ModalTimeoutEndsJustAfterItsTimeUnlessAKeyCameFirst) {
  Start(0);
  u32 start = platform.now;
  EXPECT_EQ(RunModal(nullptr, TickProcedure, 0, 0, 0, 6000), 0);
  EXPECT_EQ(platform.now - start, 6001u);
  EXPECT_EQ(gModalDepth, 0);

  // A key pressed first cancels the timeout for good.
  platform.PushKey(true, SDLK_a, 'a');
  start = platform.now;
  static u32 endAt;
  endAt = start + 9000;
  auto proc = [](Window*, InputEvent* msg) {
    FakePlatform::current->Advance(1);
    if (FakePlatform::current->now >= endAt) {
      msg->type = MSG_END_MODAL;
      msg->id = 5;
    }
    return 1;
  };
  EXPECT_EQ(RunModal(nullptr, proc, 0, 0, 0, 6000), 5);
  EXPECT_EQ(platform.now, endAt);
}

TEST_F(WindowManagerTest, AProcedureEndsTheLoopWithItsIdAndTheHookSeesEveryMessageAfterIt) {
  Start(0);
  static std::vector<std::string> seen;
  seen.clear();
  gGuiHooks.handleHotKey = [](InputEvent* msg) {
    if (msg->type == MSG_KEYDOWN) seen.push_back("hook " + std::to_string(msg->a));
    return 1;
  };
  auto proc = [](Window* w, InputEvent* msg) {
    EXPECT_EQ(w->userValue, 77);
    if (msg->type == MSG_KEYDOWN) {
      seen.push_back("procedure " + std::to_string(msg->a));
      if (msg->a == '-') return 0;  // consumed, yet the hook still sees it
      msg->type = MSG_END_MODAL;
      msg->id = 103;
    }
    return 1;
  };
  Window* win = MakeWindow(0, 0, 0, 100, 100);
  gScreenUpdateLock = 3;
  platform.PushKey(true, SDLK_MINUS, '-');
  platform.PushKey(true, SDLK_x, 'x');
  EXPECT_EQ(RunModal(win, proc, 77, 0, 0, 0), 103);
  EXPECT_EQ(seen, (std::vector<std::string>{"procedure 45", "hook 45", "procedure 120"}));
  EXPECT_EQ(win->layer, 1);  // dialogs show on layer 1, and stay shown
  EXPECT_EQ(gScreenUpdateLock, 3);
  // An edit field id that names no control ends the dialog with 0.
  EXPECT_EQ(RunModal(win, proc, 77, 999, 1, 0), 0);
  CloseAll();
  gScreenUpdateLock = 0;
}

// ---- Status line, centre message, diagnostic text

TEST_F(WindowManagerTest, StatusPriorityHoldsForTwoSecondsAndBlankTextsExpireAtOnce) {
  Start(0);
  Window* win = MakeWindow(0, 0, 0, 300, 20);
  win->rec.statusControlId = 9;
  auto* line = new Probe(9, 0, 0, 300, 20);
  win->AddControl(line);

  EXPECT_EQ(SetStatusText("five", 5, 1, 0, 1), 1);
  EXPECT_EQ(SetStatusText("one", 1, 1, 0, 2), 0);
  platform.Advance(1999);
  EXPECT_EQ(SetStatusText("one", 1, 1, 0, 2), 0);
  platform.Advance(2);
  EXPECT_EQ(SetStatusText("one", 1, 1, 0, 2), 1);
  EXPECT_EQ(line->captions, (std::vector<std::string>{"five", "one"}));

  // The same text again keeps its place without a new caption.
  EXPECT_EQ(SetStatusText("one", 8, 1, 0, 2), 0);
  EXPECT_EQ(line->captions.size(), 2u);
  // A blank text of high priority gives way after 1 ms.
  EXPECT_EQ(SetStatusText(" ", 50, 1, 0, 3), 1);
  EXPECT_EQ(SetStatusText("low", 0, 1, 0, 4), 0);
  platform.Advance(2);
  EXPECT_EQ(SetStatusText("low", 0, 1, 0, 4), 1);
  // An owner lets its own entry expire.
  EXPECT_EQ(SetStatusText("sticky", 9, 1, 1, 6), 1);
  ExpireStatusText(5);
  EXPECT_EQ(SetStatusText("other", 1, 1, 0, 7), 0);
  ExpireStatusText(6);
  EXPECT_EQ(SetStatusText("other", 1, 1, 0, 7), 1);
  // Locked: the line is blanked and nothing else is shown until unlocked.
  LockStatusText();
  EXPECT_EQ(line->captions.back(), "");
  EXPECT_EQ(SetStatusText("late", 99999, 1, 0, 8), 0);
  UnlockStatusText();
  platform.Advance(3000);
  EXPECT_EQ(SetStatusText("late", 1, 1, 0, 8), 1);
  CloseAll();
}

// Whether any screen pixel of the box differs between two copies.
bool BoxDiffers(const std::vector<u16>& a, const std::vector<u16>& b, int l, int t, int r, int bt) {
  for (int y = t; y <= bt; ++y) {
    for (int x = l; x <= r; ++x) {
      if (a[static_cast<size_t>(y) * 1024 + x] != b[static_cast<size_t>(y) * 1024 + x]) return true;
    }
  }
  return false;
}

std::vector<u16> ScreenPixels() {
  const u16* p = static_cast<const u16*>(gScreen.pixels);
  return std::vector<u16>(p, p + 1024 * 768);
}

TEST_F(WindowManagerTest, CentreMessagesOfTwoOrMoreCharactersShowInTheirBoxUntilTheyExpire) {
  Start(0);
  UpdateScreen(1, 1);  // the screen as it shows without windows: the backdrop
  std::vector<u16> before = ScreenPixels();
  SetCentreMessage("x", 1, 0);
  EXPECT_FALSE(BoxDiffers(before, ScreenPixels(), 0, 0, 1023, 767));
  EXPECT_FALSE(log.presents.empty());  // the box was still repainted

  SetCentreMessage("Now 256 colours", 1, 3000);
  std::vector<u16> shown = ScreenPixels();
  EXPECT_TRUE(BoxDiffers(before, shown, 100, 214, 923, 343));
  EXPECT_FALSE(BoxDiffers(before, shown, 0, 0, 1023, 213));
  EXPECT_FALSE(BoxDiffers(before, shown, 0, 344, 1023, 767));

  // Expired: the next update drops it and marks its box for the one after.
  platform.Advance(3001);
  FreeDirtyLists();
  UpdateScreen(1, 0);
  EXPECT_TRUE(IsRectDirty(100, 214, 923, 343));

  // The diagnostic text draws in its strip at the bottom.
  before = ScreenPixels();
  SetDebugText("12 fps, 3 steps/s", 1);
  std::vector<u16> debug = ScreenPixels();
  EXPECT_TRUE(BoxDiffers(before, debug, 4, 500, 1019, 763));
  EXPECT_FALSE(BoxDiffers(before, debug, 0, 0, 1023, 213));
}

// A control that fills its place with one colour.
struct Fill : Control {
  Fill(i32 x, i32 y, i32 w, i32 h, u16 colour) : colour(colour) {
    rec.x = static_cast<i16>(x);
    rec.y = static_cast<i16>(y);
    rec.width = static_cast<i16>(w);
    rec.height = static_cast<i16>(h);
  }
  int HandleMessage(InputEvent*) override { return 1; }
  void Draw() override { FillRect(&gScreen, ScreenLeft(), ScreenTop(), rec.width, rec.height, colour, 0, 0, 0, 0, 0); }
  u16 colour;
};

TEST_F(WindowManagerTest, TheBackdropIsDrawnAgainWhereNoWindowLies) {
  Start(0);
  // A 64 x 32 picture, shown at (480, 368).
  SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 32, 24, 0xFF0000, 0xFF00, 0xFF, 0);
  ASSERT_NE(picture, nullptr);
  SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 200, 160, 40));
  std::string path = home.Join("backdrop.bmp");
  ASSERT_EQ(SDL_SaveBMP(picture, path.c_str()), 0);
  SDL_FreeSurface(picture);
  ASSERT_EQ(ShowBackdrop(path.c_str()), 1);
  const std::vector<u16> backdrop = ScreenPixels();
  const u16 shown = RgbToPixel(200 >> 3, 160 >> 3, 40 >> 3);
  ASSERT_EQ(backdrop[368 * 1024 + 480], shown);
  ASSERT_EQ(backdrop[367 * 1024 + 480], 0);

  // A display change repaints the whole new surface: the backdrop comes back.
  memset(gScreen.pixels, 0, 1024 * 768 * 2);
  UpdateScreen(1, 1);
  EXPECT_EQ(ScreenPixels(), backdrop);

  // A box over the picture's corner, then closed: what it covered is drawn again.
  Window* box = MakeWindow(1, 450, 340, 100, 50);
  box->AddControl(new Fill(0, 0, 100, 50, 0x5555));
  UpdateScreen(1, 1);
  std::vector<u16> open = ScreenPixels();
  EXPECT_EQ(open[340 * 1024 + 450], 0x5555);
  EXPECT_EQ(open[389 * 1024 + 549], 0x5555);
  EXPECT_FALSE(BoxDiffers(backdrop, open, 0, 0, 1023, 339));
  log.presents.clear();
  CloseWindow(box);
  delete box;
  windows.clear();
  EXPECT_EQ(ScreenPixels(), backdrop);
  ASSERT_EQ(log.presents.size(), 1u);
  EXPECT_EQ(log.presents[0], (Present{450, 340, 100, 50}));

  // A screen window over everything hides the backdrop wholly.
  Window* screen = MakeWindow(0, 0, 0, 1024, 768);
  screen->AddControl(new Fill(0, 0, 1024, 768, 0x0F0F));
  UpdateScreen(1, 1);
  EXPECT_EQ(ScreenPixels(), std::vector<u16>(1024 * 768, 0x0F0F));
  CloseAll();
}

// ---- Screenshots

class ScreenshotTest : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    MakeScreen(16, 8);
    UseTextTen("shot%1.pcx");
  }
  void TearDown() override {
    FreeStringTable(gStringTable);
    gStringTable = nullptr;
    WindowManagerTest::TearDown();
  }
  void UseTextTen(const std::string& text) {
    FreeStringTable(gStringTable);
    std::string source = "10 \"" + text + "\"\n";
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(source.data()), source.size());
  }
  std::string Prefs(const std::string& name) { return std::string(tarn_prefsdir()) + "/" + name; }
  bool Exists(const std::string& name) {
    struct stat st;
    return stat(Prefs(name).c_str(), &st) == 0;
  }
};

TEST_F(ScreenshotTest, NumbersCountFromOneSkipTakenFilesAndWrapAtAThousand) {
  Start(0);
  std::ofstream(Prefs("shot004.pcx")) << "keep";
  EXPECT_EQ(SaveNumberedScreenshot(), 0);
  EXPECT_EQ(SaveNumberedScreenshot(), 0);
  EXPECT_TRUE(Exists("shot001.pcx"));
  EXPECT_TRUE(Exists("shot002.pcx"));
  EXPECT_EQ(SaveNumberedScreenshot(), 0);  // 003
  EXPECT_EQ(SaveNumberedScreenshot(), 0);  // 004 is taken: 005
  EXPECT_EQ(TempDir::ReadFile(Prefs("shot004.pcx")), "keep");
  EXPECT_TRUE(Exists("shot005.pcx"));
  for (int i = 6; i <= 999; ++i) SaveNumberedScreenshot();
  EXPECT_FALSE(Exists("shot000.pcx"));
  SaveNumberedScreenshot();  // the thousandth
  EXPECT_TRUE(Exists("shot000.pcx"));
  EXPECT_TRUE(Exists("shot999.pcx"));
  // Every number taken: the counter's own number is written over.
  std::string old = TempDir::ReadFile(Prefs("shot001.pcx"));
  static_cast<u16*>(gScreen.pixels)[0] ^= 0xFFFF;
  EXPECT_EQ(SaveNumberedScreenshot(), 0);
  EXPECT_NE(TempDir::ReadFile(Prefs("shot001.pcx")), old);
  EXPECT_EQ(TempDir::ReadFile(Prefs("shot004.pcx")), "keep");
}

TEST_F(ScreenshotTest, ANameThatIsNoPlainFileNameFallsBackToShotNumbers) {
  Start(0);
  for (const char* text : {"../escape%1.pcx", "sub/dir%1.pcx", ""}) {
    UseTextTen(text);
    EXPECT_EQ(SaveNumberedScreenshot(), 0) << text;
  }
  EXPECT_TRUE(Exists("shot001.pcx"));
  EXPECT_TRUE(Exists("shot002.pcx"));
  EXPECT_TRUE(Exists("shot003.pcx"));
  EXPECT_FALSE(Exists("../escape001.pcx"));
  UseTextTen("picture%1.pcx");
  SaveNumberedScreenshot();
  EXPECT_TRUE(Exists("picture004.pcx"));
}

}  // namespace
