// What the station improvements dialog's tests share: the fixture game
// loaded (the local company Tester_Lines owns the medium stations 2 and 3 and
// the small station 4), numbered texts, a script that cancels a dialog that
// outlives it, and clicks on the dialog's controls.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/control.h"
#include "gui/list_box.h"
#include "gui/toggle_button.h"
#include "gui/window_manager.h"
#include "screens/station_improvements.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "support/screen_support.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace improvements_test {

constexpr i32 kCompany = 1;        // Tester_Lines, the local company
constexpr i32 kMediumStation = 2;  // at Millbrook
constexpr i32 kSmallStation = 4;   // on open land, room for the bigger buildings

class ImprovementsDialogTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gLocalCompanyId, kCompany);
    ASSERT_NE(GetStation(kSmallStation), nullptr);
    ASSERT_EQ(GetStation(kSmallStation)->sizeClass, 0);
    ClearJournals();
    // A dialog still open after its script is cancelled.
    screentest::UseScript(5000, [this] {
      ADD_FAILURE() << "the dialog is still open after its script";
      ClickControl(IMPROVE_CANCEL);
    });
  }
  void Then(std::function<void()> action) { screentest::Then(std::move(action)); }

  // The date and climate that decide what is available.
  static void SetDate(i32 year, i32 climate) {
    gGameState.Date.year = static_cast<u16>(year);
    gGameState.Date.month = 1;
    gScenarioSettings.recipeSet = static_cast<u8>(climate);
  }
  static void SetCash(f64 cash) { GetCompany(kCompany)->accounts[0] = cash; }

  // Improvement n's tick box.
  void Tick(i32 n) { ClickControl(IMPROVE_TICK_FIRST + n); }
  // A click on row `row` of the list, right of its tick box; twice for a double click.
  void ClickRow(i32 row, bool twice = false) { ClickListRow(IMPROVE_LIST, row, twice, 60, 8); }

  static ListBox* List() { return static_cast<ListBox*>(FindControl(IMPROVE_LIST)); }
  // The list's item values, in row order.
  static std::vector<i32> Rows() {
    ListBox* list = List();
    return list ? std::vector<i32>(list->itemValues, list->itemValues + list->itemCount) : std::vector<i32>{};
  }
  static bool DialogOpen() { return List() != nullptr; }
  // Every tick box that exists shows its flag; the others are not offered rows.
  static void ExpectBoxesShowFlags(const std::string& where) {
    for (i32 n = 0; n < 30; ++n) {
      if (const auto* box = static_cast<const ToggleButton*>(FindControl(IMPROVE_TICK_FIRST + n))) {
        EXPECT_EQ(box->isOn, gImprovementTicks[n]) << where << ": the tick box of " << n;
      }
    }
  }
};

}  // namespace improvements_test
