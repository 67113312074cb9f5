// The credits on the real toolkit and the fake clock: where pages start, how
// long a page takes, what keys, clicks and Escape do, and how the text is cut
// into pages.
#include <SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/window_manager.h"
#include "gui/gui_fixture.h"
#include "screens/credits.h"
#include "support/temp_dir.h"

// The frame step, which the credits run first on every message: the test's
// script runs there and moves the fake clock on.
static std::function<void()> gEachStep;
static void ScriptStep() {
  if (gEachStep) gEachStep();
}

namespace {

using guitest::GuiTest;

class CreditsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    gGameStepHook = ScriptStep;
  }
  void TearDown() override {
    gGameStepHook = nullptr;
    gEachStep = nullptr;
    ClearEvents();
    GuiTest::TearDown();
  }
  void WriteCredits(const std::string& text) {
    FILE* f = fopen((std::string(tarn_prefsdir()) + "/credits2.lng").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  static std::string Page(const std::string& word, int lines) {
    std::string page;
    for (int i = 0; i < lines; ++i) page += word + " " + std::to_string(i) + "\r\n";
    return page;
  }
  void Key(SDLKey sym, Uint16 ch) {
    platform.PushKey(true, sym, ch);
    platform.PushKey(false, sym, 0);
  }
  // The top row of the page's column that holds ink, or -1. The ground is a
  // painted surface with no one colour, so ink is told by what it is: a pixel
  // at least halfway from the ground's brightest (taken above the page's
  // start, where no text stands yet) to the text colour.
  static int FirstInkRow(int pageTop) {
    const u16* px = static_cast<const u16*>(gScreen.pixels);
    auto brightness = [](u16 pixel) {
      int r, g, b;
      PixelToRgb(pixel, &r, &g, &b);
      return r + g + b;
    };
    const int left = (1024 - gCredits.pageWidth) / 2;
    int ground = 0;
    for (int y = 2; y < pageTop; ++y)  // inside the background's frame
      for (int x = left; x < left + gCredits.pageWidth; ++x) ground = std::max(ground, brightness(px[y * gScreen.width + x]));
    const int ink = brightness(TextColourPixel(0));
    if (ink - ground < 6) return -2;  // the text would not read on this ground
    for (int y = pageTop; y < gScreen.height - 2; ++y)
      for (int x = left; x < left + gCredits.pageWidth; ++x)
        if (2 * brightness(px[y * gScreen.width + x]) >= ground + ink) return y;
    return -1;
  }
};

TEST_F(CreditsTest, PagesRiseAtOnePixelPer24MsAndKeysAndClicksSkip600Pixels) {
  WriteCredits(Page("Alpha", 3) + "[pagebreak]\r\n" + Page("Beta", 5) + "[pagebreak]\r\n" + Page("Gamma", 30));
  struct Start {
    i32 page;
    u32 at;
    i32 height;
  };
  std::vector<Start> starts;
  int firstInk = -2;
  bool skipped = false;
  gEachStep = [&] {
    if (starts.empty() || starts.back().page != gCredits.page) {
      starts.push_back({gCredits.page, platform.now, gCredits.pageHeight});
      if (gCredits.page == 0) {
        // The first page starts 100 pixels above the bottom edge.
        EXPECT_EQ(static_cast<i32>(768 - gCredits.scroll), 668);
        firstInk = FirstInkRow(668);
      } else {
        EXPECT_EQ(gCredits.scroll, 0.0f);  // later pages start at the bottom edge
      }
    }
    if (gCredits.page == 2 && !skipped) {
      skipped = true;
      Key(SDLK_a, 'a');
      platform.PushMouseButton(true, SDL_BUTTON_LEFT, 500, 300);
      platform.PushMouseButton(false, SDL_BUTTON_LEFT, 500, 300);
    }
    platform.Advance(CREDITS_MS_PER_PIXEL);
  };
  const u32 begin = platform.now;
  ShowCredits();
  const u32 end = platform.now;
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(gCredits.pageCount, 3);
  EXPECT_GE(firstInk, 668);
  EXPECT_LT(firstInk, 668 + 8);
  EXPECT_EQ(starts[0].at, begin);
  // A page of height h from the bottom edge: (h + 768) x 24 ms (a step or two more at this step size).
  const u32 page1 = starts[2].at - starts[1].at, full1 = static_cast<u32>(starts[1].height + 768) * 24;
  EXPECT_GT(page1, full1);
  EXPECT_LE(page1, full1 + 48);
  // A key and a click: 14.4 s less each.
  const u32 page2 = end - starts[2].at, full2 = static_cast<u32>(starts[2].height + 768) * 24 - 2 * 14400;
  EXPECT_GT(page2, full2);
  EXPECT_LE(page2, full2 + 72);
  EXPECT_EQ(gWindowList, nullptr);
}

TEST_F(CreditsTest, EscapeEndsTheCreditsAtOnceFromAnyPage) {
  WriteCredits(Page("One", 2) + "[pagebreak]\r\n" + Page("Two", 2) + "[pagebreak]\r\n" + Page("Three", 2));
  int afterEscape = -1;
  gEachStep = [&] {
    if (afterEscape >= 0) {
      ++afterEscape;
    } else if (gCredits.page == 1 && gCredits.scroll > 50) {
      Key(SDLK_ESCAPE, 27);
      afterEscape = 0;
    }
    platform.Advance(100);
  };
  ShowCredits();
  EXPECT_EQ(gCredits.page, 1);
  EXPECT_LE(afterEscape, 1);
  EXPECT_EQ(gWindowList, nullptr);
}

TEST(CreditsPages, MarkersCutPagesAsTheTextEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> pages;
  } cases[] = {
      {"Only one page\r\n", {"Only one page\r\n"}},
      {"First\r\n[pagebreak]\r\nSecond page here\r\n", {"First\r\n", "Second page here\r\n"}},
      // Line feeds alone: the second page keeps its first character.
      {"First\n[pagebreak]\nSecond page here\n", {"First\n", "Second page here\n"}},
      // A marker among the last 15 bytes ends the last page and starts none.
      {"Last\r\n[pagebreak]\r\n", {"Last\r\n"}},
      {"Last\r\n[pagebreak]\r\nab", {"Last\r\n"}},
      {"Last\r\n[pagebreak]\r\nabc", {"Last\r\n", "abc"}},
      {"[PAGEBREAK] is not a marker; case counts", {"[PAGEBREAK] is not a marker; case counts"}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    i32 starts[CREDITS_MAX_PAGES];
    const i32 count = CutCreditsPages(text.data(), starts);
    std::vector<std::string> pages;
    for (i32 i = 0; i < count; ++i) pages.push_back(text.c_str() + starts[i]);
    EXPECT_EQ(pages, c.pages) << c.text;
  }
  // 45 markers give 40 pages; the fortieth runs to the end of the text.
  std::string text;
  for (int i = 0; i < 46; ++i) text += "Page " + std::to_string(i) + (i < 45 ? "\r\n[pagebreak]\r\n" : "\r\n");
  i32 starts[CREDITS_MAX_PAGES];
  ASSERT_EQ(CutCreditsPages(text.data(), starts), 40);
  EXPECT_EQ(std::string(text.c_str() + starts[38]), "Page 38\r\n");
  const std::string last = text.c_str() + starts[39];
  EXPECT_EQ(last.rfind("Page 39\r\n[pagebreak]\r\nPage 40", 0), 0u) << last;
  EXPECT_NE(last.find("Page 45\r\n"), std::string::npos) << last;
}

}  // namespace
