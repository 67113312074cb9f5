// The boxes a player reads first, drawn on the fixture game and looked at
// as pixels of the screen while they stand: the map-point notice shows the
// map with the place marked; the room the boxes and dialogs leave bare
// shows their leather, with nothing framed in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <functional>

#include <SDL.h>

#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "game/game_main.h"
#include "mapview/overview_draw.h"
#include "scenario/city_settings.h"
#include "screens/building_info.h"
#include "screens/found_company.h"
#include "screens/info_popups.h"
#include "screens/map_size_dialog.h"
#include "screens/rolling_stock_info.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/rolling_stock.h"
#include "support/colour_measure.h"
#include "support/screen_support.h"
#include "world/building.h"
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

// ---- The bare leather of boxes and dialogs.

// A band of a box's screen rectangle that nothing stands in.
struct Band {
  i32 left, top, right, bottom;  // inclusive
};

// What a band shows: its pixels, those of gilt (the brass of frames and
// tooling), and the hue of its mean colour (the leather's green, grained).
struct LeatherLook {
  i32 pixels = 0, gilt = 0;
  double hue = 0;
};

LeatherLook LookAt(const Band& b) {
  LeatherLook look;
  double red = 0, green = 0, blue = 0;
  for (i32 y = std::max(b.top, 0); y <= std::min(b.bottom, gScreen.height - 1); ++y)
    for (i32 x = std::max(b.left, 0); x <= std::min(b.right, gScreen.width - 1); ++x) {
      int r, g, bl;
      PixelToRgb(ScreenPixel(gScreen, x, y), &r, &g, &bl);
      const Hsv c = ToHsv(r, g, bl);
      ++look.pixels;
      red += r;
      green += g;
      blue += bl;
      look.gilt += c.hue >= 25 && c.hue <= 65 && c.saturation >= 0.45 && c.value >= 12;
    }
  look.hue = ToHsv(red, green, blue).hue;
  return look;
}

// The topmost shown window: the box being looked at.
Window* TopWindow() {
  Window* top = nullptr;
  for (Window* w = gWindowList; w; w = w->next)
    if (w->shown) top = w;
  return top;
}

i32 Bottom(const Control* c) { return c->ScreenTop() + c->rec.height; }

// A standard box's leather, 40 pixels in from its sides (clear of the gilt
// line tooled round it): from under the head's gilt line (row 110 of its
// upper panel 100) down to the walnut foot the keys stand on (row 128 of
// its lower panel 110).
i32 LeatherTop(Window* box) { return box->FindControl(100)->ScreenTop() + 116; }
i32 FootTop(Window* box) { return box->FindControl(110)->ScreenTop() + 128; }
Band Across(Window* box, i32 top, i32 bottom) {
  return {box->rec.x + 40, top, box->rec.x + box->rec.width - 41, bottom};
}

// The height of the box's text as shown, and without its padding of empty lines.
i32 TextHeight(Window* box, bool unpadded) {
  const auto* field = dynamic_cast<const EditField*>(box->FindControl(MB_TEXT_CONTROL));
  std::string text = field && field->text ? field->text : "";
  if (unpadded)
    while (!text.empty() && text.back() == '\n') text.pop_back();
  MessageFont font;
  return text.empty() ? 0 : MeasureTextHeight(font.font, text.c_str(), 379, nullptr);
}

// A centred text: the leather above and below it.
std::vector<Band> AroundCentredText(Window* box) {
  const Control* text = box->FindControl(MB_TEXT_CONTROL);
  const i32 height = TextHeight(box, false);
  const i32 top = text->ScreenTop() + (text->rec.height - height) / 2;
  return {Across(box, LeatherTop(box), top - 4), Across(box, top + height + 4, FootTop(box) - 4)};
}

// A pop-up: the leather under its room (the picture it draws), to the foot.
std::vector<Band> UnderPopupRoom(Window* box) {
  i32 room = 0;
  for (const Control* c = box->firstControl; c; c = c->next)
    if (c->rec.type == CTRL_PICTURE && static_cast<const Picture*>(c)->drawCallback) room = std::max(room, Bottom(c));
  return {Across(box, room + 2, FootTop(box) - 4)};
}

// Under the controls of the ids first..last, to the foot.
std::vector<Band> UnderControls(Window* box, i32 first, i32 last) {
  i32 lowest = 0;
  for (i32 id = first; id <= last; ++id)
    if (const Control* c = box->FindControl(id)) lowest = std::max(lowest, Bottom(c));
  return {Across(box, lowest + 4, FootTop(box) - 4)};
}

TEST_F(MessageBoxesTest, TheRoomBoxesLeaveBareShowsTheirLeather) {
  const Building* industry = nullptr;
  for (i32 i = 0; const Building* b = GetBuildingByIndex(i); ++i)
    if (b->kind != 0) {
      industry = b;
      break;
    }
  ASSERT_NE(industry, nullptr);
  const Station* station = GetStationByIndex(0);
  ASSERT_NE(station, nullptr);
  City* city = GetCityByIndex(0);
  ASSERT_NE(city, nullptr);
  const i32 engine = gEngineModels[0].engineCarType;
  const std::function<void()> end = EndInnermostBox;
  const struct Case {
    const char* name;
    std::function<void()> open;
    std::function<std::vector<Band>(Window*)> bands;
    std::function<void()> close;
  } cases[] = {
      {"a notice", [] { MessageBox("The line to Eastbrook is open.", 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); },
       AroundCentredText, end},
      {"a question", [] { MessageBox(GetText(358), 3, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); },
       AroundCentredText, end},
      {"the tip of the day",
       [] {
         gPreferences->showTips = 1;
         gTipsShown = 0;
         ShowStartupTips();
       },
       [](Window* box) {
         const Control* text = box->FindControl(MB_TEXT_CONTROL);
         const Control* toggle = box->FindControl(TIPS_TOGGLE_ID);
         return std::vector<Band>{
             Across(box, text->ScreenTop() + TextHeight(box, true) + 4, toggle->ScreenTop() - 4),
             Across(box, Bottom(toggle) + 4, FootTop(box) - 4)};
       },
       end},
      {"an industry's pop-up", [&] { ShowBuildingInfo(-1, -1, industry->id, 0, "", 1); }, UnderPopupRoom, end},
      {"a station's pop-up", [&] { ShowStationInfo(-1, -1, station->id, 0, ""); }, UnderPopupRoom, end},
      {"a train's pop-up", [] { ShowTrainInfo(-1, -1, 2, 0, ""); }, UnderPopupRoom, end},
      {"an engine's pop-up", [&] { ShowCarTypeInfo(-1, -1, engine, 0, ""); }, UnderPopupRoom, end},
      {"the company's name and logo", [] { ShowNewCompanyDialog(1); },
       [](Window* box) { return UnderControls(box, FOUND_LOGO_PICTURE, FOUND_LOGO_NEXT); }, end},
      {"the map's size",
       [] {
         i32 width = 0, height = 0;
         AskMapSize(&width, &height);
       },
       [](Window* box) { return UnderControls(box, MAP_SIZE_WIDTH_BAR, MAP_SIZE_HEIGHT_VALUE); }, end},
      // Beside its keys, under the page list on the left; on the right
      // under the general page's lists.
      {"a city's settings", [&] { OpenCitySettings(city); },
       [](Window* box) {
         const i32 keys = box->FindControl(3405)->ScreenTop() - 8;
         i32 page = 0;
         for (i32 id = 33101; id < 33200; ++id)
           if (const Control* c = box->FindControl(id)) page = std::max(page, Bottom(c));
         const i32 x = box->rec.x;
         return std::vector<Band>{{x + 24, Bottom(box->FindControl(3401)) + 8, x + 285, keys},
                                  {x + 309, page + 8, x + 697, keys}};
       },
       [this] { ClickControl(3406); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool looked = false;
    screentest::Then([&] {
      looked = true;
      Window* box = TopWindow();
      ASSERT_NE(box, nullptr);
      for (const Band& band : c.bands(box)) {
        SCOPED_TRACE(testing::Message() << "rows " << band.top << ".." << band.bottom);
        const LeatherLook look = LookAt(band);
        EXPECT_GT(look.pixels, 0) << "no room to look at";
        EXPECT_EQ(look.gilt, 0) << "something gilt stands in the bare leather";
        EXPECT_TRUE(look.hue >= 75 && look.hue <= 160) << "the band is not the box's leather: hue " << look.hue;
      }
      c.close();
    });
    c.open();
    EXPECT_TRUE(looked);
  }
}

// ---- Closing the window.

// Closing the window while a game runs asks the quit question ("q"'s): No
// plays on, and a second close while it stands asks nothing more; Yes ends
// the program with status 0. Each runs in a process of its own, which
// says with its status whether the game played on as it should (a close
// that ends the program at once ends it with 0).
TEST_F(MessageBoxesTest, ClosingTheWindowInAGameAsksBeforeItEnds) {
  ChangeScreenMode(SCREEN_MAIN, 1);
  ASSERT_EQ(gScreenMode, SCREEN_MAIN);
  SDL_Event close{};
  close.type = SDL_QUIT;
  const auto play = [&] {
    for (i32 pass = 0; pass < 5000 && !screentest::ScriptDone(); ++pass) {
      platform.Advance(10);
      RunMainLoopPass();
    }
  };
  EXPECT_EXIT(
      {
        std::string asked;
        i32 depth = -1;
        screentest::Then([&] {
          const auto* text = dynamic_cast<EditField*>(TopWindow()->FindControl(MB_TEXT_CONTROL));
          asked = text && text->text ? text->text : "";
          platform.Push(close);
        });
        screentest::Then([&] {
          depth = gModalDepth;
          ClickControl(MB_BUTTON_SECOND);
        });
        platform.Push(close);
        play();
        // Asked with text 358 once, then played on.
        const bool askedOnce = asked == GetText(358) && depth == 1;
        exit(askedOnce && screentest::ScriptDone() && gModalDepth == 0 && gScreenMode == SCREEN_MAIN ? 7 : 8);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
        platform.Push(close);
        play();
        exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
