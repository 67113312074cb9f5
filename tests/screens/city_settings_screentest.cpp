// The city settings dialog on the real game and the fixture game, run by
// scripted clicks and commands on the fake clock: the pages by place kind,
// the lists a kind change swaps, the style row that stands for style 5, the
// share list's order and a moved share, OK and Cancel (all 180 bytes back),
// and copying without another place.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame_pacing.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "scenario/city_settings.h"
#include "scenario/tool_panels.h"
#include "support/screen_support.h"
#include "world/city.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  kPages = 3401,
  kOk = 3405,
  kCancel = 3406,
  kName = 33103,
  kAreaSetting = 33105,
  kKind = 33111,
  kSize = 33117,
  kStyle = 33123,
  kKinds = 33132,
  kNone = 33138,
  kNormal = 33139,
  kCopy = 33140,
  kFirstBar = 33201,
};

class CitySettingsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    // One place of our own on a free cell; the fixture's places stay.
    for (i32 y = 1; y < gMapHeight && !city; ++y)
      for (i32 x = 1; x < gMapWidth && !city; ++x)
        if (!GetCityAtCell(x, y)) city = CreateCity(x, y);
    ASSERT_GT(city, 0);
    ClearJournals();
    screentest::UseScript(20000, [this] {
      ADD_FAILURE() << "the dialog is still open after its script";
      ClickControl(kCancel);
    });
  }
  void TearDown() override {
    screentest::EndScript();
    ScreenTest::TearDown();
  }
  City* Place() { return GetCity(city); }
  static ListBox* List(i32 id) {
    Control* c = gCitySettingsWindow ? gCitySettingsWindow->FindControl(id) : nullptr;
    return c && c->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(c) : nullptr;
  }
  static bool Exists(i32 id) { return gCitySettingsWindow && gCitySettingsWindow->FindControl(id); }
  // A list's choice as the drop-down reports it (the procedure's own frame
  // step would run the script's next action inside this one).
  static void Choose(i32 id, i32 row) {
    InputEvent msg{};
    msg.type = MSG_COMMAND;
    msg.id = id;
    msg.b = row;
    const EngineHook step = gGameStepHook;
    gGameStepHook = nullptr;
    HandleCitySettings(gCitySettingsWindow, &msg);
    gGameStepHook = step;
  }
  static void ShowPage(i32 page) { gCitySettingsWindow->Send(MSG_SELECT, kPages, page, 0); }
  // Runs the dialog on the place with the steps, then the closing button.
  i32 Run(const std::vector<std::function<void()>>& steps, i32 closing) {
    for (const auto& step : steps) screentest::Then(step);
    screentest::Then([this, closing] { ClickControl(closing); });
    const i32 result = OpenCitySettings(Place());
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_EQ(gCitySettingsWindow, nullptr);
    return result;
  }
  i32 city = 0;
};

TEST_F(CitySettingsTest, PagesAndListsFollowThePlaceKind) {
  struct Case {
    i32 kind;
    i32 pages;
    std::vector<i32> shown, absent;
  };
  const Case cases[] = {
      {PLACE_KIND_CITY, 2, {kKind, kName, kSize, kStyle}, {kAreaSetting}},
      {PLACE_KIND_AREA, 2, {kKind, kName, kAreaSetting}, {kSize, kStyle}},
      {PLACE_KIND_FIXED, 1, {kKind, kName}, {kAreaSetting, kSize, kStyle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Place()->placeKind = static_cast<u8>(c.kind);
    Run({[&] {
           ASSERT_NE(List(kPages), nullptr);
           EXPECT_EQ(List(kPages)->itemCount, c.pages);
           for (i32 id : c.shown) EXPECT_TRUE(Exists(id)) << id;
           for (i32 id : c.absent) EXPECT_FALSE(Exists(id)) << id;
         }},
        kOk);
  }
  // From a city to an area place: the size and style lists give way to the growth list.
  Place()->placeKind = PLACE_KIND_CITY;
  const i32 result = Run({[&] {
                            Choose(kKind, PLACE_KIND_AREA);
                            EXPECT_TRUE(Exists(kAreaSetting));
                            EXPECT_FALSE(Exists(kSize));
                            EXPECT_FALSE(Exists(kStyle));
                            EXPECT_EQ(List(kPages)->itemCount, 2);
                            Choose(kAreaSetting, 0);
                          }},
                         kOk);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Place()->placeKind, PLACE_KIND_AREA);
  EXPECT_EQ(Place()->growthStep, -2) << "row 0 is the setting -2";
}

TEST_F(CitySettingsTest, TheLastStyleRowStandsForStyleFive) {
  Place()->placeKind = PLACE_KIND_CITY;
  Place()->stationStyle = 5;
  Run({[&] { EXPECT_EQ(List(kStyle)->selection, 4); }, [&] { Choose(kStyle, 2); }}, kOk);
  EXPECT_EQ(Place()->stationStyle, 2);
  Run({[&] { Choose(kStyle, 4); }, [&] { Choose(kSize, 3); }}, kOk);
  EXPECT_EQ(Place()->stationStyle, 5);
  EXPECT_EQ(Place()->sizeClass, 3);
}

TEST_F(CitySettingsTest, SharesListHighFirstThenByKindAndABarSetsItsKind) {
  City* c = Place();
  c->placeKind = PLACE_KIND_CITY;
  for (i32 k = 0; k < CITY_KIND_COUNT; ++k) c->liking[k] = 100;
  c->liking[9] = 150;
  c->liking[4] = 150;
  c->liking[2] = 0;
  c->liking[30] = 200;
  std::vector<i32> order;
  Run({[&] { ShowPage(1); },
       [&] {
         const ListBox* list = List(kKinds);
         ASSERT_NE(list, nullptr);
         for (i32 i = 0; i < list->itemCount; ++i) order.push_back(list->GetValue(i));
         // The cargo picture draws the chosen kind's cargoes.
         auto* cargo = dynamic_cast<Picture*>(gCitySettingsWindow->FindControl(33136));
         ASSERT_NE(cargo, nullptr);
         EXPECT_EQ(cargo->drawCallback, &DrawBuildingCargo);
         // The first shown row's bar moves its kind (30) to 50.
         auto* bar = static_cast<ScrollBar*>(gCitySettingsWindow->FindControl(kFirstBar));
         ASSERT_NE(bar, nullptr);
         ShareMoved(bar, 50);
       }},
      kOk);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<i32>(order.begin(), order.begin() + 3), (std::vector<i32>{30, 4, 9}));
  EXPECT_EQ(order.back(), 2) << "a share of 0 comes last";
  for (size_t i = 3; i + 2 < order.size(); ++i) EXPECT_LT(order[i], order[i + 1]) << "equal shares by kind";
  EXPECT_EQ(c->liking[30], 50);
}

TEST_F(CitySettingsTest, CancelPutsBackEveryByteAndOkKeepsTheChanges) {
  City* c = Place();
  c->placeKind = PLACE_KIND_CITY;
  c->stationStyle = 1;
  u8 before[sizeof(City)];
  memcpy(before, c, sizeof before);
  auto change = [&] {
    Choose(kStyle, 3);
    Choose(kKind, PLACE_KIND_AREA);
    ShowPage(1);
  };
  EXPECT_EQ(Run({change, [&] { ClickControl(kNone); }}, kCancel), 0);
  EXPECT_EQ(memcmp(before, c, sizeof before), 0);
  EXPECT_EQ(Run({change, [&] { ClickControl(kNone); }}, kOk), 1);
  EXPECT_EQ(c->placeKind, PLACE_KIND_AREA);
  EXPECT_EQ(c->stationStyle, 3);
  for (i32 k = 0; k < CITY_KIND_COUNT; ++k) EXPECT_EQ(c->liking[k], 0) << k;
  EXPECT_EQ(Run({[&] { ShowPage(1); }, [&] { ClickControl(kNormal); }}, kOk), 1);
  for (i32 k = 0; k < CITY_KIND_COUNT; ++k) EXPECT_EQ(c->liking[k], 100) << k;
}

TEST_F(CitySettingsTest, CopyingWithoutAnotherPlaceSaysSo) {
  for (i32 n = 0;;) {
    City* other = GetCityByIndex(n);
    if (!other) break;
    if (other->id == city) {
      ++n;
      continue;
    }
    DeleteCity(other->id);
  }
  Place()->placeKind = PLACE_KIND_CITY;
  AnswerBox("T370", 102);
  Run({[&] { ShowPage(1); }, [&] { ClickControl(kCopy); }}, kOk);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "T370");
}

}  // namespace
