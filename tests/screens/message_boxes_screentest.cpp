// The boxes a player reads first, drawn on the fixture game and looked at
// as pixels of the screen while they stand: the map-point notice shows the
// map with the place marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input_queue.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/overview_draw.h"
#include "support/screen_support.h"
#include "world/city.h"
#include "world/world_pools.h"

namespace {

// The boxes stand until the script's action has looked at them and closed
// them: the screens' own answering of boxes is set aside.
class MessageBoxesTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    answering = gMessageBoxObserver;
    gMessageBoxObserver = nullptr;
    screentest::UseScript(20000, [] {
      ADD_FAILURE() << "the box is still open after its script";
      EndInnermostBox();
    });
  }
  void TearDown() override {
    screentest::EndScript();
    gMessageBoxObserver = answering;
    ScreenTest::TearDown();
  }
  // Ends the innermost modal loop as a press of its first button would.
  static void EndInnermostBox() {
    InputEvent end{};
    end.type = MSG_END_MODAL;
    end.id = MB_BUTTON_SINGLE;
    PostEvent(&end);
  }
  void (*answering)(Window*, const char*, i32) = nullptr;
};

u16 ScreenPixel(const Surface& s, i32 x, i32 y) { return static_cast<const u16*>(s.pixels)[y * s.width + x]; }

// The overview of the notice drawn again, alone, into a copy of the screen:
// the map's terrain and track as the overview control shows them.
std::vector<u16> MapAlone(const OverviewMap& overview) {
  std::vector<u16> pixels(static_cast<const u16*>(gScreen.pixels),
                          static_cast<const u16*>(gScreen.pixels) + gScreen.width * gScreen.height);
  Surface copy = gScreen;
  copy.pixels = pixels.data();
  const ChangedArea saved = gChangedArea;
  gChangedArea = {0, 0, gScreen.width - 1, gScreen.height - 1};
  const i32 x1 = overview.ScreenLeft(), y1 = overview.ScreenTop();
  const i32 x2 = x1 + overview.rec.width - 1, y2 = y1 + overview.rec.height - 1;
  const i32 ox = static_cast<i32>(overview.areaLeft), oy = static_cast<i32>(overview.areaTop);
  DrawOverviewTerrain(&copy, x1, y1, x2, y2, ox, oy, overview.scaleX, overview.scaleY);
  DrawOverviewTrack(&copy, x1, y1, x2, y2, ox, oy, overview.scaleX, overview.scaleY, 0);
  gChangedArea = saved;
  return pixels;
}

// A city's reward notice: below its text the overview of the whole map, its
// pixels those of the map's terrain and track but for its sunk rim and the
// marker, and the marker standing over the town's cell.
TEST_F(MessageBoxesTest, TheRewardNoticeShowsTheMapWithTheTownMarked) {
  ASSERT_EQ(SurfacePixelBytes(&gScreen), 2);
  const City* town = nullptr;
  for (i32 i = 0; const City* c = GetCityByIndex(i); ++i)
    if (c->placeKind == PLACE_KIND_CITY) {
      town = c;
      break;
    }
  ASSERT_NE(town, nullptr);
  const i32 cellX = town->centreX, cellY = town->centreY;
  bool looked = false;
  screentest::Then([&] {
    looked = true;
    const auto* overview = dynamic_cast<OverviewMap*>(FindControl(MAP_POINT_OVERVIEW_ID));
    const Control* marker = FindControl(MAP_POINT_MARKER_ID);
    ASSERT_NE(overview, nullptr);
    ASSERT_NE(marker, nullptr);
    const std::vector<u16> map = MapAlone(*overview);
    const i32 left = overview->ScreenLeft(), top = overview->ScreenTop();
    const i32 mLeft = marker->ScreenLeft(), mTop = marker->ScreenTop();
    const i32 mRight = mLeft + marker->rec.width - 1, mBottom = mTop + marker->rec.height - 1;
    auto inMarker = [&](i32 x, i32 y) { return x >= mLeft && x <= mRight && y >= mTop && y <= mBottom; };
    // Inside the rim (two pixels at each edge), outside the marker.
    i32 seen = 0, alike = 0;
    std::vector<u16> colours;
    for (i32 y = top + 2; y < top + overview->rec.height - 2; ++y)
      for (i32 x = left + 2; x < left + overview->rec.width - 2; ++x) {
        if (inMarker(x, y)) continue;
        const u16 shown = ScreenPixel(gScreen, x, y);
        ++seen;
        alike += shown == map[static_cast<size_t>(y * gScreen.width + x)];
        colours.push_back(shown);
      }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GT(seen, 140 * 140 / 2);
    EXPECT_GE(alike, seen * 98 / 100) << "of " << seen << " pixels of the map, " << alike << " show it";
    EXPECT_GE(colours.size(), 8u) << "the map shows in too few colours";
    // The marker: over the town's cell, and drawn (it hides the map under it).
    const i32 cx = left + static_cast<i32>((cellX - overview->areaLeft) * overview->scaleX / 65536.0);
    const i32 cy = top + static_cast<i32>((cellY - overview->areaTop) * overview->scaleY / 65536.0);
    EXPECT_TRUE(inMarker(cx, cy)) << "the town's cell (" << cx << ", " << cy << ") lies outside the marker";
    i32 covered = 0;
    for (i32 y = mTop; y <= mBottom; ++y)
      for (i32 x = mLeft; x <= mRight; ++x)
        covered += ScreenPixel(gScreen, x, y) != map[static_cast<size_t>(y * gScreen.width + x)];
    EXPECT_GE(covered, marker->rec.width * marker->rec.height / 2) << "the marker hides too little of the map";
    ClickControl(MB_BUTTON_SINGLE);
  });
  EXPECT_EQ(ShowMapPointMessage("A reward is offered.", cellX, cellY), MB_BUTTON_SINGLE);
  EXPECT_TRUE(looked);
}

}  // namespace
