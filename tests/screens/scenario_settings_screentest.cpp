// The scenario settings dialog on the fixture game (1841, started 1830;
// players 1, 4, 5, 6 and 7, the local player 4). Texts are numbered
// ("T<n>"); the dialog is worked by a script on the fake clock, entries are
// typed by setting their text and reporting them as the edit loop does, and
// refusals are answered through AnswerBox.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input_queue.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/hot_spot.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/settings_availability.h"
#include "scenario/condition.h"
#include "scenario/event_editor.h"
#include "scenario/settings_dialog.h"
#include "scenario/settings_events.h"
#include "scenario/settings_general.h"
#include "scenario/settings_industry.h"
#include "scenario/tool_panels.h"
#include "scenario/settings_players.h"
#include "scenario/settings_rules.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/scenario_rules.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "world/building_place.h"
#include "world/production_recipes.h"
#include "world/world_tables.h"
#include "world/scenario_settings.h"
#include "engine/record_pool.h"
#include "world/world_pools.h"

namespace {

// Both values are player ids, not list positions: the first seat is index 0 but carries id 1.
// SetUp checks them against the loaded fixture, so a changed fixture stops the tests there instead
// of failing them in odd places.
enum : i32 { LOCAL_PLAYER = 4, FIRST_SEAT = 1 };

// Page-list items in their order (the value of item n is its page type).
enum : i32 {
  // These are positions in the list, as Page sends them. The page types differ from them by one
  // after the first item, since the list has no type 1: item 2 has type 3, item 13 has type 14.
  ITEM_GENERAL = 0,
  ITEM_EVENTS = 1,
  ITEM_PLAYERS = 2,
  ITEM_PERSONALITIES = 3,
  ITEM_MANAGERS = 4,
  ITEM_ENGINES = 6,
  ITEM_BUILDING_KINDS = 7,
  ITEM_FEATURES = 8,
  // Position 5 lies between the managers (4) and the engines (6), although it is written further
  // down here.
  ITEM_ECONOMY = 5,
  ITEM_OPTIONS = 9,
  ITEM_RECIPE = 10,
  ITEM_ROBBERS = 11,
  ITEM_RUNNING_COSTS = 12,
  ITEM_OPPONENTS = 13,
};

// Each test works the real dialog through Run: the steps are queued first, then
// OpenScenarioSettings runs its own loop and the steps act inside it. The static helpers read
// gSettingsEditor.window, so they can be called only from a step. Send is handled at once, so its
// effect can be read on the next line; ClickControl, Type and posted events go through the input
// queue, so their effect belongs in the following step.
class ScenarioSettingsTest : public screentest::ScreenTest {
 protected:
  // Fatal assertions in SetUp make gtest skip the test body, so no test runs on a fixture that
  // failed to load or has other players. The journals are cleared last, so that later counts such
  // as Boxes().size() start after the loading.
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gLocalPlayerId, LOCAL_PLAYER);
    ASSERT_EQ(static_cast<i32>(GetActivePlayer(0)->id), FIRST_SEAT);
    ClearJournals();
  }
  // gtest calls this also after a test body stopped at a fatal assertion, so a script still in
  // force ends here and cannot reach into the next test. The script has to end before the base
  // class takes down the screen.
  void TearDown() override {
    screentest::EndScript();
    ScreenTest::TearDown();
  }

  // Opens the dialog, runs each step once the input before it was handled,
  // then closes it with `close`; the dialog's result.
  i32 Run(const std::vector<std::function<void()>>& steps, i32 close = SCENSET_OK) {
    // The fallback runs if the script does not get through within its limit. It records a failure
    // and clicks Cancel, because otherwise OpenScenarioSettings would not return and the whole
    // test program would hang.
    screentest::UseScript(20000, [this] {
      ADD_FAILURE() << "the dialog is still open after its script";
      ClickControl(SCENSET_CANCEL);
    });
    // The steps have to be queued before the dialog opens, as the call that opens it returns only
    // after it has closed again. The closing click is queued last for the same reason.
    for (const auto& step : steps) screentest::Then(step);
    screentest::Then([this, close] { ClickControl(close); });
    // The tests rely on 1 for OK and 0 for Cancel.
    const i32 result = OpenScenarioSettings(&gScenarioSettings);
    // A dialog that closed before its last step would leave steps waiting, which this check
    // catches. The two after it make sure that the editor keeps no pointer to the closed window or
    // to the edited record.
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_EQ(gSettingsEditor.window, nullptr);
    EXPECT_EQ(gSettingsEditor.record, nullptr);
    screentest::EndScript();
    return result;
  }
  static Window* W() { return gSettingsEditor.window; }
  // Sends the selection straight to the window, so the old page's controls are gone and the new
  // ones exist when this returns. Pointers to controls of the earlier page must not be used after
  // it.
  static void Page(i32 item) { W()->Send(MSG_SELECT, SCENSET_PAGE_LIST, item, 0); }
  // The player types the text into the entry and ends the edit with Enter.
  static void Type(i32 id, const std::string& text) {
    // Setting the caption alone changes only what the entry shows. The command event posted below
    // makes the page read, check and store the text, and since it is queued the stored value can
    // be tested from the next step on.
    W()->Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text.c_str()), 0);
    InputEvent event{};
    event.type = MSG_COMMAND;
    event.id = static_cast<u16>(id);
    PostEvent(&event);
  }
  static std::string Text(i32 id) {
    auto* field = dynamic_cast<EditField*>(W()->FindControl(id));
    return field && field->text ? field->text : "<none>";
  }
  // A control that is missing or is no toggle also reads as not checked, so a test that expects
  // false learns nothing about whether the box exists.
  static bool Checked(i32 id) {
    auto* toggle = dynamic_cast<ToggleButton*>(W()->FindControl(id));
    return toggle && toggle->isOn;
  }
  // Positions start at 0, so -1 can stand for a bar that is not in the window.
  static i32 BarAt(i32 id) {
    auto* bar = dynamic_cast<ScrollBar*>(W()->FindControl(id));
    return bar ? bar->position : -1;
  }
  static ListBox* List(i32 id) { return dynamic_cast<ListBox*>(W()->FindControl(id)); }
  // The ids of the page controls now in the window.
  static std::vector<i32> PageIds() {
    // A control marked as removed may still be linked in the window's chain, so it has to be
    // skipped here; otherwise the previous page's ids would seem to be still present.
    std::vector<i32> ids;
    for (const Control* c = W()->firstControl; c; c = c->next)
      if (c->rec.id >= SCENSET_FIRST_PAGE_ID && c->rec.id <= SCENSET_LAST_PAGE_ID && !c->removed)
        ids.push_back(c->rec.id);
    return ids;
  }
  // Counts every live control whatever its id, unlike PageIds, so that parts without a page id,
  // such as the arrows of a scroll bar, show up when a page leaves them behind.
  static size_t ControlCount() {
    size_t count = 0;
    for (const Control* c = W()->firstControl; c; c = c->next) count += !c->removed;
    return count;
  }
  // False for a hidden control as well as for a missing one. Where the difference matters, the
  // tests ask FindControl themselves.
  static bool Shown(i32 id) {
    const Control* c = W()->FindControl(id);
    return c && c->IsShown();
  }
  // Selects the seat of the player on the players page, as a click in the list does.
  static void Seat(i32 playerId) {
    // The players page must be showing. The assertion leaves only this helper, not the step that
    // called it. FindValue turns the player id into the item position, which differs from the id:
    // in the fixture player 4 is item 1.
    ListBox* list = List(PLAYERS_LIST);
    ASSERT_NE(list, nullptr);
    list->Select(list->FindValue(playerId), true);
  }
  // Three neighbouring texts, each as "fewest/most": all players, then people, then computer
  // players.
  static std::vector<std::string> Counts() {
    return {Text(PLAYERS_FEWEST_MOST), Text(PLAYERS_FEWEST_MOST + 1), Text(PLAYERS_FEWEST_MOST + 2)};
  }
  // Leaves the first seat alone in the game: required and human only.
  static void OneSeat() {
    while (CountActivePlayers() > 1) RemovePlayer(GetActivePlayer(CountActivePlayers() - 1));
    // The loop above removes from the end, so index 0 stays the same player throughout.
    Player* first = GetActivePlayer(0);
    // In order: byte 0 is 0 for a required seat, byte 1 allows a computer player, byte 2 allows a
    // person, byte 3 is the spare flag. These values therefore mean required, people only, spare
    // flag set.
    const u8 flags[4] = {0, 0, 1, 1};
    memcpy(first->setupFlags, flags, sizeof flags);
  }
};

// Walks from page to page within a single step, which works because Page and the bar selections
// are handled at once.
TEST_F(ScenarioSettingsTest, TheListHoldsFourteenPagesAndEverySwitchRebuildsFromTheRecord) {
  Run({[] {
         ListBox* pages = List(SCENSET_PAGE_LIST);
         ASSERT_NE(pages, nullptr);
         ASSERT_EQ(pages->itemCount, 14);
         // The numbers jump from 0 to 2: type 1 has no item, which the search for value 1 below
         // confirms.
         const std::vector<i32> types{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
         for (i32 n = 0; n < 14; ++n) EXPECT_EQ(pages->GetValue(n), types[n]) << n;
         EXPECT_EQ(pages->FindValue(1), -1);
         EXPECT_EQ(pages->selection, 0);
         EXPECT_EQ(std::string(pages->itemTexts[0]), "T1308");
         EXPECT_EQ(std::string(pages->itemTexts[12]), "T2843");
         EXPECT_EQ(std::string(pages->itemTexts[13]), "T3393");
         // Page 0 is the general page.
         EXPECT_EQ(Text(GENERAL_START_YEAR), "1830");
         Page(ITEM_EVENTS);
         // Taken as the reference before the economy page, with its bars, is built. Coming back to
         // the events page must give the same number, or the switch left controls behind.
         const size_t eventsPage = ControlCount();
         Page(ITEM_ECONOMY);
         EXPECT_EQ(Text(GENERAL_START_YEAR), "<none>");
         // Bar positions start at 0 and price levels at 1, so position 199 stores level 200 and
         // the text later reads "200%".
         W()->Send(MSG_SELECT, ECONOMY_PRICE_LEVEL, 199, 0);
         EXPECT_EQ(gScenarioSettings.priceLevel, 200);
         // Nothing of the page stays behind, its bars' arrows included.
         Page(ITEM_EVENTS);
         EXPECT_EQ(ControlCount(), eventsPage);
         Page(ITEM_ECONOMY);
         EXPECT_EQ(BarAt(ECONOMY_PRICE_LEVEL), 199);
         EXPECT_EQ(Text(ECONOMY_PRICE_TEXT), "200%");
         Page(ITEM_OPTIONS);
         // Apart from the shared heading, the page ids now in the window must lie in the options
         // page's own range. An id outside it would be left over from the economy or events page.
         for (i32 id : PageIds()) EXPECT_TRUE(id == SCENSET_HEADING || (id >= 33525 && id <= 33699)) << id;
         Page(ITEM_PLAYERS);
         EXPECT_TRUE(Shown(PLAYERS_LIST));
         EXPECT_EQ(W()->FindControl(OPTIONS_DAY_OF_YEAR), nullptr);
       }});
}

// Changes something of each kind, in the header (year, inflation, option, personality) and in the
// game state (feature, engine, manager, seat), then closes with Cancel and after that with OK.
// Cancel takes back the first kind but not the second, while the rules are applied anew in both
// cases.
TEST_F(ScenarioSettingsTest, CancelRestoresTheHeaderOnlyAndBothEndsReapplyTheRules) {
  // Both settings are fixed before the rules are applied and the header is copied, so the values
  // expected after closing do not depend on what the fixture holds here.
  gScenarioSettings.recipeSet = 0;
  gScenarioSettings.runningCostLevel[2] = 1;
  ResetScenarioRuleFlags();
  // The copy is made after the rules were applied, so it holds what a recomputation should give
  // for this world.
  u8 inUse[sizeof gGameState.CargoInUse];
  memcpy(inUse, gGameState.CargoInUse, sizeof inUse);
  const ScenarioSettings before = gScenarioSettings;
  // The script unchecks personality 40. If it were already unavailable, the restored and the
  // edited state could not be told apart.
  ASSERT_EQ(before.personalityAvailable[40], 1);
  const i32 seats = CountActivePlayers();
  // Cancel comes first because it puts the header back, so the OK pass starts from the same
  // header. The seat added in the Cancel pass stays, however, and has to be counted in the second
  // pass.
  for (i32 close : {SCENSET_CANCEL, SCENSET_OK}) {
    SCOPED_TRACE(close);
    // Wrong values are planted on purpose: 7 in the cargo flags and 1 as the price. A dialog that
    // closed without recomputing them would leave them standing and fail the checks below.
    memset(gGameState.CargoInUse, 7, sizeof gGameState.CargoInUse);
    gElectrificationPrice = 1;
    gGameState.RuleFlags[3] = 1;
    // Set again for each pass, because Cancel does not undo the toggles of engines and managers;
    // without this the second pass would start with both at 0 already.
    gGameState.EngineEnabled[65] = gGameState.ManagerAvailable[39] = 1;
    const i32 result = Run({[] { Type(GENERAL_START_YEAR, "1900"); },
                            [] {
                              Page(ITEM_ECONOMY);
                              // Position 50 is a rate of zero and each position is a tenth of a
                              // percent, so 80 gives (80 - 50) / 1000 = 0.03, the rate expected
                              // after OK.
                              W()->Send(MSG_SELECT, ECONOMY_INFLATION, 80, 0);
                              Page(ITEM_OPTIONS);
                            },
                            [this] { ClickControl(kOptionFlags[0].id); },
                            [] {
                              // Row toggles of the availability lists (a checked feature is
                              // forbidden), then a new seat.
                              for (i32 id : {SCENSET_FEATURE_TOGGLES + 3, SCENSET_ENGINE_TOGGLES + 65,
                                             SCENSET_MANAGER_TOGGLES + 39, SCENSET_PERSONALITY_TOGGLES + 40}) {
                                // The id is the list's base plus the row, which addresses a row
                                // whether or not its box is in view. The events wait in the queue
                                // while Page below switches at once, so they are handled with the
                                // players page showing and must work there too.
                                InputEvent toggle{};
                                toggle.type = MSG_COMMAND;
                                toggle.id = static_cast<u16>(id);
                                // The state carries the opposite sense for features: checked (1)
                                // forbids feature 3, while unchecked (0) takes the engine, the
                                // manager and the personality out of the game.
                                toggle.a = id == SCENSET_FEATURE_TOGGLES + 3 ? 1 : 0;
                                PostEvent(&toggle);
                              }
                              Page(ITEM_PLAYERS);
                            },
                            [this] { ClickControl(PLAYERS_ADD); }},
                           close);
    EXPECT_EQ(result, close == SCENSET_OK ? 1 : 0);
    EXPECT_EQ(memcmp(gGameState.CargoInUse, inUse, sizeof inUse), 0) << "the cargo-in-use flags are recomputed";
    EXPECT_EQ(gElectrificationPrice, 6000) << "the scenario's recipe settings are put into force";
    EXPECT_EQ(gGameState.RuleFlags[3], 0) << "the feature stays forbidden";
    EXPECT_EQ(gGameState.EngineEnabled[65], 0);
    EXPECT_EQ(gGameState.ManagerAvailable[39], 0);
    EXPECT_EQ(gScenarioSettings.personalityAvailable[40], close == SCENSET_OK ? 0 : before.personalityAvailable[40]);
    if (close == SCENSET_CANCEL) {
      // The seat counts were written while the page showed; the rest is as before.
      ScenarioSettings restored = gScenarioSettings;
      // The comparison covers the whole header, so the seat counts that the players page wrote
      // must have been put back as well.
      EXPECT_EQ(memcmp(&restored, &before, sizeof before), 0);
      EXPECT_EQ(CountActivePlayers(), seats + 1) << "the new seat stays";
    } else {
      EXPECT_EQ(gScenarioSettings.startYear, 1900);
      EXPECT_EQ(gScenarioSettings.inflationRate, 0.03f);
      // The first entry of kOptionFlags stands for this byte; one click inverted it.
      EXPECT_EQ(gScenarioSettings.staticWorld, before.staticWorld ? 0 : 1);
      // One seat was left from the Cancel pass and one was added in this pass, so the count is two
      // above the start.
      EXPECT_EQ(gScenarioSettings.mostPlayers, seats + 2);
      EXPECT_EQ(CountActivePlayers(), seats + 2);
    }
  }
}

// Each row opens a fresh dialog with a known year, types one text, and compares what is stored
// with what the entry shows afterwards.
TEST_F(ScenarioSettingsTest, TheStartYearAndItsBoundsKeepTheirRanges) {
  ScenarioSettings& h = gScenarioSettings;
  const struct {
    // Both ends, 1800 and 2100, are accepted. The twenty-digit number does not fit an integer and
    // must be refused like any year out of range, not wrapped round to some valid one.
    const char* typed;
    bool refused;
    i32 stored;
  } kYears[] = {
      {"1799", true, 1830}, {"2101", true, 1830},  {"1800", false, 1800},
      {"2100", false, 2100}, {"99999999999999999999", true, 1830}, {"-1850", true, 1830},
  };
  for (const auto& c : kYears) {
    SCOPED_TRACE(c.typed);
    h.startYear = 1830;
    // Boxes() collects over the whole test, so it is emptied for each row; the count at the end of
    // the loop is then 0 or 1.
    ClearJournals();
    // The answer has to be arranged before Run, since the box opens inside the dialog's loop and
    // waits there for its button.
    if (c.refused) AnswerBox("T254 1800 2100", MB_BUTTON_SINGLE);
    // The refusal's own loop runs the step after the typing; the one after it finds the box gone.
    Run({[&] { Type(GENERAL_START_YEAR, c.typed); }, [] {},
         [&] {
           // A depth of 1 means that only the settings dialog itself is still open and the refusal
           // has been closed.
           EXPECT_EQ(gModalDepth, 1);
           EXPECT_EQ(Text(GENERAL_START_YEAR), std::to_string(c.stored));
         }});
    EXPECT_EQ(h.startYear, c.stored);
    EXPECT_EQ(Boxes().size(), c.refused ? 1u : 0u);
  }
  // The bounds against a start year of 1850: empty clears, a year on the
  // wrong side or outside the years is refused and the stored bound shows.
  const struct {
    // A stored 0 means no bound and shows as an empty entry. With the start year 1850 the earliest
    // year may be 1840 but not 1860, and the latest may be 1900 but not 1840. Blanks clear a bound
    // as an empty text does, but "x" is no year and leaves the stored bound alone.
    i32 id;
    i32 storedBefore;
    const char* typed;
    i32 stored;
    const char* shown;
  } kBounds[] = {
      {GENERAL_EARLIEST_YEAR, 0, "1860", 0, ""},       {GENERAL_EARLIEST_YEAR, 1820, "1860", 1820, "1820"},
      {GENERAL_EARLIEST_YEAR, 0, "1840", 1840, "1840"}, {GENERAL_EARLIEST_YEAR, 1840, "", 0, ""},
      {GENERAL_EARLIEST_YEAR, 1840, "1700", 1840, "1840"}, {GENERAL_LATEST_YEAR, 0, "1840", 0, ""},
      {GENERAL_LATEST_YEAR, 0, "1900", 1900, "1900"},  {GENERAL_LATEST_YEAR, 1900, "  ", 0, ""},
      {GENERAL_LATEST_YEAR, 1900, "x", 1900, "1900"},
  };
  for (const auto& c : kBounds) {
    SCOPED_TRACE(std::to_string(c.id) + " '" + c.typed + "'");
    h.startYear = 1850;
    (c.id == GENERAL_EARLIEST_YEAR ? h.earliestStartYear : h.latestStartYear) = c.storedBefore;
    // The second step looks at the entry while the dialog is open, to see that a refused text was
    // replaced by the stored bound; the stored value itself is compared after closing.
    Run({[&] { Type(c.id, c.typed); }, [&] { EXPECT_EQ(Text(c.id), c.shown); }});
    EXPECT_EQ(c.id == GENERAL_EARLIEST_YEAR ? h.earliestStartYear : h.latestStartYear, c.stored);
  }
  // The description keeps 300 characters; the campaign box inverts its byte.
  h.campaignGame = 0;
  // Ten characters more than are kept, so that the cut can be seen.
  const std::string longText(310, 'd');
  Run({[&] { Type(GENERAL_DESCRIPTION, longText); }, [this] { ClickControl(GENERAL_CAMPAIGN); },
       [] { EXPECT_TRUE(Checked(GENERAL_CAMPAIGN)); }});
  EXPECT_EQ(std::string(h.description), longText.substr(0, 300));
  EXPECT_EQ(h.campaignGame, 1);
  // Opens the dialog a second time, so the text and the box come from the stored header and not
  // from what was typed before. The click then turns the campaign byte back to 0.
  Run({[] {
         EXPECT_EQ(Text(GENERAL_DESCRIPTION), std::string(300, 'd'));
         EXPECT_TRUE(Checked(GENERAL_CAMPAIGN));
       },
       [this] { ClickControl(GENERAL_CAMPAIGN); }});
  EXPECT_EQ(h.campaignGame, 0);
}

// Bar selections and page switches are sent directly, so the whole test fits into one step.
TEST_F(ScenarioSettingsTest, TheEconomyBarsStoreTheLevelAndTheRateAndShowThemAgain) {
  ScenarioSettings& h = gScenarioSettings;
  h.priceLevel = 100;
  h.inflationRate = 0.005f;
  Run({[] {
    // The general page is showing at this point, so the bar does not exist yet and reads as -1.
    EXPECT_EQ(BarAt(ECONOMY_INFLATION), -1);
    Page(ITEM_ECONOMY);
    // The default rate puts the bar at 55; level 100 shows as 100%.
    EXPECT_EQ(BarAt(ECONOMY_INFLATION), 55);
    EXPECT_EQ(BarAt(ECONOMY_PRICE_LEVEL), 99);
    EXPECT_EQ(Text(ECONOMY_PRICE_TEXT), "100%");
    EXPECT_EQ(Text(ECONOMY_INFLATION_TEXT), "0.5%");
    // The projection compounds the rate over the projected years and rounds to whole percent, here
    // from level 100 at 0.5% to 116.
    EXPECT_EQ(Text(ECONOMY_PROJECTION), "T2292 116 %");
    for (i32 position : {0, 99, 499}) {
      W()->Send(MSG_SELECT, ECONOMY_PRICE_LEVEL, position, 0);
      EXPECT_EQ(h.priceLevel, position + 1);
    }
    EXPECT_EQ(Text(ECONOMY_PRICE_TEXT), "500%");
    const struct {
      // The rate is (position - 50) / 1000: 0 gives -0.05, 50 gives zero and 100 gives 0.05. The
      // stored value is compared exactly, so the page must round to f32 in the same way as the
      // literals here.
      i32 position;
      f32 rate;
      const char* shown;
    } kRates[] = {{50, 0.0f, "0.0%"}, {0, -0.05f, "-5.0%"}, {100, 0.05f, "5.0%"}};
    for (const auto& c : kRates) {
      W()->Send(MSG_SELECT, ECONOMY_INFLATION, c.position, 0);
      EXPECT_EQ(h.inflationRate, c.rate) << c.position;
      EXPECT_EQ(Text(ECONOMY_INFLATION_TEXT), c.shown);
    }
    // A rate stored from any position puts the bar back there.
    for (i32 position = 0; position < ECONOMY_RATE_POSITIONS; ++position) {
      W()->Send(MSG_SELECT, ECONOMY_INFLATION, position, 0);
      Page(ITEM_GENERAL);
      Page(ITEM_ECONOMY);
      ASSERT_EQ(BarAt(ECONOMY_INFLATION), position);
    }
  }});
}

// The projection in double rounds as the exact value does, for every level
// and rate the bars can store: the exact value is taken in quadruple
// precision, far from any tie.
TEST(ScenarioSettingsProjection, RoundsAsTheExactValueForEveryLevelAndRate) {
  for (i32 position = 0; position < ECONOMY_RATE_POSITIONS; ++position) {
    // The rate is first brought to f32, as the header stores it, and only then taken to the higher
    // precision. The reference thus starts from the same slightly inexact rate that
    // ProjectPriceLevel receives.
    const f32 rate = static_cast<f32>((position - 50) / 1000.0);
    __float128 power = 1;
    for (i32 year = 0; year < ECONOMY_PROJECTION_YEARS; ++year) power *= 1 + static_cast<__float128>(rate);
    for (i32 level = 1; level <= ECONOMY_LEVELS; ++level) {
      const __float128 exact = level * power;
      // Adding a half and cutting off rounds to the nearest whole number only for positive values,
      // which holds here: levels start at 1, and with rates of -0.05 and up the power stays above
      // zero.
      const i64 nearest = static_cast<i64>(exact + static_cast<__float128>(0.5));
      // An exact half would be rounded up, so the difference to the rounded value would be -0.5
      // and this sum 0. Such a case would make the expected result depend on the rounding rule, so
      // it stops the test.
      ASSERT_GT(std::fabs(static_cast<double>(exact - nearest) + 0.5), 1e-9) << "a tie at " << level;
      ASSERT_EQ(ProjectPriceLevel(level, rate), nearest) << level << " at " << rate;
    }
  }
  // The same example the dialog test shows as text: level 100 at 0.5% gives 116, and that rate
  // belongs to position 55.
  EXPECT_EQ(ProjectPriceLevel(100, 0.005f), 116);
  EXPECT_EQ(InflationPosition(0.005f), 55);
}

TEST_F(ScenarioSettingsTest, EachOptionInvertsItsByteAndTheDayIsKeptInTheYear) {
  // kOptionFlags gives each option's place as a byte offset from the start of the header, so the
  // bytes are reached through this pointer. A new option is covered as soon as it is in that
  // table.
  u8* header = reinterpret_cast<u8*>(&gScenarioSettings);
  for (const OptionFlag& flag : kOptionFlags) {
    SCOPED_TRACE(flag.id);
    // A click stores the logical opposite, not the complement of the bits: 0 becomes 1, and the 2
    // set further down shows as checked and becomes 0.
    header[flag.offset] = 0;
    Run({[] { Page(ITEM_OPTIONS); }, [&] { ClickControl(flag.id); }});
    EXPECT_EQ(header[flag.offset], 1);
    // Any other value counts as set.
    header[flag.offset] = 2;
    Run({[] { Page(ITEM_OPTIONS); }, [&] { EXPECT_TRUE(Checked(flag.id)); }, [&] { ClickControl(flag.id); }});
    EXPECT_EQ(header[flag.offset], 0);
  }
  const struct {
    // Days are held within 0 to 364: "400" gives 364, "-3" gives 0. An empty entry stores 0 as
    // well but stays empty on the screen, whereas "-3" shows nothing either once it has been set
    // to 0.
    const char* typed;
    i32 stored;
    const char* shown;
  } kDays[] = {{"400", 364, "364"}, {"-3", 0, ""}, {"17", 17, "17"}, {"", 0, ""}};
  for (const auto& c : kDays) {
    SCOPED_TRACE(c.typed);
    // None of the rows expects 5, so finding it afterwards would mean that nothing was stored.
    gScenarioSettings.dayOfYear = 5;
    Run({[] { Page(ITEM_OPTIONS); }, [&] { Type(OPTIONS_DAY_OF_YEAR, c.typed); },
         [&] { EXPECT_EQ(Text(OPTIONS_DAY_OF_YEAR), c.shown); }});
    EXPECT_EQ(gScenarioSettings.dayOfYear, c.stored);
  }
}

// Builds a game of three seats step by step. The buttons act on the current seat, so each group of
// clicks follows a call of Seat.
TEST_F(ScenarioSettingsTest, ThePlayersPageCountsTheSeatsItDefines) {
  OneSeat();
  Run({[] {
         Page(ITEM_PLAYERS);
         // One required seat for people only: exactly one player, exactly one person, no computer
         // player.
         EXPECT_EQ(Counts(), (std::vector<std::string>{"1/1", "1/1", "0/0"}));
         EXPECT_FALSE(Shown(PLAYERS_REMOVE)) << "the first seat cannot be removed";
         EXPECT_TRUE(Checked(PLAYERS_REQUIRED));
         EXPECT_TRUE(Checked(PLAYERS_HUMAN_ONLY));
       },
       // Two more seats: removed records come back first, as plain players with the start cash.
       [this] { ClickControl(PLAYERS_ADD); }, [this] { ClickControl(PLAYERS_ADD); },
       [] {
         ASSERT_EQ(CountActivePlayers(), 3);
         EXPECT_EQ(gSettingsEditor.currentPlayer, FIRST_SEAT) << "adding leaves the current seat";
         for (i32 n = 1; n < 3; ++n) {
           const Player* p = GetActivePlayer(n);
           EXPECT_EQ(p->cash, PLAYER_START_CASH);
           EXPECT_EQ(p->personality, 0);
           // Text 20 followed by the player's id. The id depends on which removed record was used
           // again, so it is read from the player and not written out.
           EXPECT_EQ(std::string(p->name), "T20 " + std::to_string(p->id));
           EXPECT_EQ(std::string(p->biography), "T1540");
           EXPECT_EQ(p->portrait, gPersonalities[0].portrait);
         }
         EXPECT_EQ(List(PLAYERS_LIST)->itemCount, 3);
         // The number before the name is the position counted from 0, so the third row begins with
         // "2)".
         EXPECT_EQ(std::string(List(PLAYERS_LIST)->itemTexts[2]), "2) T20 " + std::to_string(GetActivePlayer(2)->id));
         Seat(GetActivePlayer(1)->id);
         EXPECT_TRUE(Shown(PLAYERS_REMOVE));
       },
       [this] { ClickControl(PLAYERS_OPTIONAL); }, [this] { ClickControl(PLAYERS_EITHER); },
       [] { Seat(GetActivePlayer(2)->id); }, [this] { ClickControl(PLAYERS_REQUIRED); },
       [this] { ClickControl(PLAYERS_COMPUTER_ONLY); },
       [] {
         // Seat 0 is required and for people, seat 1 optional and open to both, seat 2 required
         // and for the computer. That makes 2 to 3 players; 1 to 2 people, as seat 1 may add one;
         // and 1 to 2 computer players for the same reason.
         EXPECT_EQ(Counts(), (std::vector<std::string>{"2/3", "1/2", "1/2"}));
         const ScenarioSettings& h = gScenarioSettings;
         EXPECT_EQ(h.fewestPlayers, 2);
         EXPECT_EQ(h.mostHumans, 2);
         EXPECT_EQ(h.seats[2].computerAllowed, 1);
         EXPECT_EQ(h.seats[2].humanAllowed, 0);
         // A seat nobody may take shows as open to both and is stored so.
         Player* second = GetActivePlayer(1);
         // Both permissions are cleared behind the page's back. Selecting the seat is enough to
         // repair them, without a click on any of the buttons.
         second->setupFlags[1] = second->setupFlags[2] = 0;
         Seat(second->id);
         EXPECT_TRUE(Checked(PLAYERS_EITHER));
         EXPECT_EQ(second->setupFlags[1], 1);
         EXPECT_EQ(second->setupFlags[2], 1);
       }});
}

TEST_F(ScenarioSettingsTest, TheFirstSeatIsAlwaysTakenByAPerson) {
  // Two refusals are expected in this order: the first for making the seat optional, the second
  // for giving it to the computer.
  AnswerBox("T2290", MB_BUTTON_SINGLE);
  AnswerBox("T2291", MB_BUTTON_SINGLE);
  Player* first = GetActivePlayer(0);
  Run({[] { Page(ITEM_PLAYERS); }, [this] { ClickControl(PLAYERS_OPTIONAL); },
       [this] { ClickControl(PLAYERS_COMPUTER_ONLY); },
       [] {
         // The buttons must spring back after the refusals, so that they agree with the flags
         // checked below.
         EXPECT_TRUE(Checked(PLAYERS_REQUIRED));
         EXPECT_TRUE(Checked(PLAYERS_HUMAN_ONLY));
       }});
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(first->setupFlags[0], 0);
  EXPECT_EQ(first->setupFlags[1], 0);
  EXPECT_EQ(first->setupFlags[2], 1);
}

// Shows how the current seat moves in both cases: to the seat before when the last one goes, and
// to the seat after when one in the middle goes.
TEST_F(ScenarioSettingsTest, RemovingASeatMovesTheCurrentAndTheLocalPlayer) {
  // Players 1, 4, 5, 6, 7: removing the last makes 6 current; removing the
  // local player 4 makes the seat after it current and local.
  Run({[] {
         Page(ITEM_PLAYERS);
         Seat(7);
       },
       [this] { ClickControl(PLAYERS_REMOVE); },
       [] {
         EXPECT_EQ(gSettingsEditor.currentPlayer, 6);
         EXPECT_EQ(GetLivePlayer(7), nullptr);
         // The list is rebuilt after the removal, and its marked row has to follow the current
         // player.
         EXPECT_EQ(List(PLAYERS_LIST)->GetValue(List(PLAYERS_LIST)->selection), 6);
         Seat(LOCAL_PLAYER);
       },
       [this] { ClickControl(PLAYERS_REMOVE); },
       [] {
         EXPECT_EQ(gSettingsEditor.currentPlayer, 5);
         // The local id must move along with the current seat, as it would otherwise name a
         // removed player.
         EXPECT_EQ(gLocalPlayerId, 5);
         EXPECT_EQ(Counts()[0], "1/3");
       }});
  EXPECT_EQ(CountActivePlayers(), 3);
}

TEST_F(ScenarioSettingsTest, PersonalityCashAndSpareFlagOfTheCurrentSeat) {
  Player* seat = GetPlayer(5);
  seat->personality = 0;
  seat->setupFlags[3] = 0;
  // The expected personality is worked out before the click, while the seat still has personality
  // 0. It must be above 0, or the button would have nothing to change.
  const i32 next = PickFreePersonality(0, 1, 1);
  ASSERT_GT(next, 0);
  Run({[] {
         Page(ITEM_PLAYERS);
         Seat(5);
       },
       [this] { ClickControl(PLAYERS_NEXT); },
       [&] {
         EXPECT_EQ(seat->personality, next);
         // Choosing a personality replaces the portrait, the name and the biography together; the
         // page's entry and picture have to show the same values.
         EXPECT_EQ(seat->portrait, gPersonalities[next].portrait);
         EXPECT_EQ(std::string(seat->name), "T" + std::to_string(gPersonalities[next].nameText));
         EXPECT_EQ(std::string(seat->biography), "T" + std::to_string(gPersonalities[next].biographyText));
         EXPECT_EQ(Text(PLAYERS_NAME), std::string(seat->name));
         EXPECT_EQ(dynamic_cast<Picture*>(W()->FindControl(PLAYERS_PORTRAIT))->frame, seat->portrait);
       },
       [this] { ClickControl(PLAYERS_PREVIOUS); },
       [&] {
         EXPECT_EQ(seat->personality, 0) << "the plain player is always free here";
         EXPECT_EQ(std::string(seat->name), "T20 5");
         Type(PLAYERS_CASH, "12345678901");
       },
       [&] {
         // This amount is beyond 32 bits, so it would be spoiled if it passed through an i32 on
         // the way to the seat's cash.
         EXPECT_EQ(seat->cash, 12345678901.0);
         EXPECT_EQ(Text(PLAYERS_CASH), "12345678901");
         Type(PLAYERS_CASH, "lots");
       },
       [&] {
         // Text that is no number stores 0; the amount from before is not kept.
         EXPECT_EQ(seat->cash, 0.0);
         ClickControl(PLAYERS_SPARE);
       },
       [&] { EXPECT_EQ(seat->setupFlags[3], 1); }});
}

TEST_F(ScenarioSettingsTest, NoSeatIsAddedPastThirtyTwo) {
  while (CountActivePlayers() < MAX_ACTIVE_PLAYERS) ASSERT_NE(CreatePlayer(1, "Seat", "", 0), 0);
  // CreatePlayer filled the game up to the limit beforehand, with 0 as its sign of failure.
  Run({[] {
         Page(ITEM_PLAYERS);
         EXPECT_FALSE(Shown(PLAYERS_ADD));
         // The button is hidden and cannot be clicked, so its handler is called directly. It has
         // to check the limit itself and leave both the players and the list unchanged.
         OnPlayersPageClick(PLAYERS_ADD);
         EXPECT_EQ(CountActivePlayers(), MAX_ACTIVE_PLAYERS);
         EXPECT_EQ(List(PLAYERS_LIST)->itemCount, MAX_ACTIVE_PLAYERS);
         // Some seat other than the first has to be current, because the first one cannot be
         // removed. One removal brings the game below the limit and the button back.
         Seat(GetActivePlayer(5)->id);
       },
       [this] { ClickControl(PLAYERS_REMOVE); }, [] { EXPECT_TRUE(Shown(PLAYERS_ADD)); }});
}

}  // namespace

namespace {

// A header and seats brought by a file with values outside what the pages
// keep: the pages show them without storing anything until they are edited.
TEST_F(ScenarioSettingsTest, ValuesOutsideTheRangesShowWithoutBeingChanged) {
  // Each value here could trip a page that turns it into a position, a frame or a text without a
  // check: a level far past the bar, a rate that is no number, a negative day, an amount too large
  // for an integer.
  ScenarioSettings& h = gScenarioSettings;
  h.priceLevel = 90000;
  h.inflationRate = std::nanf("");
  h.dayOfYear = -40;
  h.earliestStartYear = 99999;
  h.startYear = 1700;
  // Fills the description to its last byte before the terminator, so that reading it must not run
  // past the end of the field.
  memset(h.description, 'x', sizeof h.description - 1);
  h.description[sizeof h.description - 1] = '\0';
  Player* seat = GetPlayer(5);
  seat->portrait = 200;
  seat->cash = 1e300;
  const ScenarioSettings before = h;
  Run({[] { Page(ITEM_ECONOMY); },
       [] {
         // The bar stops at its last position for display, while the stored level must stay 90000.
         EXPECT_EQ(BarAt(ECONOMY_PRICE_LEVEL), ECONOMY_LEVELS - 1);
         Page(ITEM_OPTIONS);
       },
       [] { Page(ITEM_PLAYERS); }, [] { Seat(5); },
       [] {
         EXPECT_EQ(Text(PLAYERS_NAME), std::string(GetPlayer(5)->name));
         Page(ITEM_GENERAL);
       },
       [] { EXPECT_EQ(Text(GENERAL_START_YEAR), "1700"); }});
  // The seat counts are the players page's to write; nothing else changed.
  ScenarioSettings after = gScenarioSettings;
  // Takes the seat counts out of the comparison by copying the old ones over the new. This relies
  // on their lying in the struct from fewestPlayers up to personalityAvailable; a member moved
  // into that stretch would no longer be checked.
  memcpy(reinterpret_cast<u8*>(&after) + offsetof(ScenarioSettings, fewestPlayers),
         reinterpret_cast<const u8*>(&before) + offsetof(ScenarioSettings, fewestPlayers),
         offsetof(ScenarioSettings, personalityAvailable) - offsetof(ScenarioSettings, fewestPlayers));
  // The bytes are compared because the inflation rate is NaN, which is not equal to itself, so a
  // comparison by value would fail even on an unchanged header.
  EXPECT_EQ(memcmp(&after, &before, sizeof before), 0);
  EXPECT_EQ(seat->portrait, 200);
  EXPECT_EQ(seat->cash, 1e300);
}

TEST_F(ScenarioSettingsTest, TheRobbersPageStoresTheLevelNamesAndYearsAndCancelKeepsThem) {
  gGameState.RobberyLevelTarget = 20;
  // Empties all gangs, so that only gang 2 has something to show and an entry wired to the wrong
  // gang is noticed.
  for (RobberGang& gang : gGameState.RobberGangs) gang = RobberGang{};
  strcpy(gGameState.RobberGangs[2].name, "Black Bart");
  gGameState.RobberGangs[2].firstYear = 1850;
  // What a year typed into robber 1's entry stores and shows.
  const struct {
    // A year before 1800 or a text without a number stores 0 and leaves the entry empty, while a
    // year after 2100 is brought down to 2100. The twenty-digit number must end at 2100 too and
    // not wrap round.
    const char* typed;
    u16 stored;
    const char* shown;
  } kYears[] = {{"1700", 0, ""},    {"1799", 0, ""},    {"1800", 1800, "1800"}, {"2150", 2100, "2100"},
                {"1850", 1850, "1850"}, {"99999999999999999999", 2100, "2100"}, {"-5", 0, ""}, {"ab", 0, ""}};
  std::vector<std::function<void()>> steps{[] {
    Page(ITEM_ROBBERS);
    EXPECT_EQ(BarAt(ROBBERS_LEVEL), 20);
    EXPECT_EQ(Text(ROBBERS_LEVEL_TEXT), "20");
    for (i32 e = 0; e < ROBBER_COUNT; ++e) {
      EXPECT_EQ(Text(ROBBERS_TITLE + e), "T2301 " + std::to_string(e + 1));
      EXPECT_EQ(Text(ROBBERS_NAME + e), e == 2 ? "Black Bart" : "") << e;
      EXPECT_EQ(Text(ROBBERS_YEAR + e), e == 2 ? "1850" : "") << e;
    }
    W()->Send(MSG_SELECT, ROBBERS_LEVEL, 400, 0);
    EXPECT_EQ(gGameState.RobberyLevelTarget, 400);
    EXPECT_EQ(Text(ROBBERS_LEVEL_TEXT), "400");
    // Types 25 letters; the next step finds the first 20 of them in the name.
    Type(ROBBERS_NAME + 1, "Abcdefghijklmnopqrstuvwxy");
  }};
  steps.push_back([] {
    EXPECT_STREQ(gGameState.RobberGangs[1].name, "Abcdefghijklmnopqrst");
  });
  for (const auto& c : kYears) {
    // The steps run later, inside Run, and hold references to the table's rows. The table lives
    // until the end of the test, so it outlasts them; a copy local to the loop body would not.
    steps.push_back([&c] { Type(ROBBERS_YEAR + 1, c.typed); });
    steps.push_back([&c] {
      EXPECT_EQ(gGameState.RobberGangs[1].firstYear, c.stored) << c.typed;
      EXPECT_EQ(Text(ROBBERS_YEAR + 1), c.shown) << c.typed;
    });
  }
  // A page switch and back shows what was stored.
  steps.push_back([] {
    Page(ITEM_GENERAL);
    EXPECT_EQ(W()->FindControl(ROBBERS_LEVEL), nullptr);
    Page(ITEM_ROBBERS);
    EXPECT_EQ(BarAt(ROBBERS_LEVEL), 400);
    EXPECT_EQ(Text(ROBBERS_NAME + 1), "Abcdefghijklmnopqrst");
  });
  EXPECT_EQ(Run(steps, SCENSET_CANCEL), 0);
  // The robbers are game state: Cancel leaves them as edited.
  EXPECT_EQ(gGameState.RobberyLevelTarget, 400);
  EXPECT_STREQ(gGameState.RobberGangs[1].name, "Abcdefghijklmnopqrst");
  // The last row typed was "ab", so the year ends as 0.
  EXPECT_EQ(gGameState.RobberGangs[1].firstYear, 0);
  EXPECT_STREQ(gGameState.RobberGangs[2].name, "Black Bart");
}

TEST_F(ScenarioSettingsTest, TheCostAndOpponentButtonsStoreTheirLevelsWhichCancelRestores) {
  ScenarioSettings& h = gScenarioSettings;
  // Rows 0 to 2 get three different levels, so that a row showing its neighbour's level is caught.
  // The fourth row of the page is the house rate.
  const u8 costs[3] = {0, 1, 2};
  memcpy(h.runningCostLevel, costs, sizeof costs);
  h.houseRateLevel = 1;
  h.expansionLevel = 0;
  h.financeLevel = 0;
  // With Cancel first, the levels return to the values above and the second pass can expect the
  // same buttons when it opens the page.
  for (i32 close : {SCENSET_CANCEL, SCENSET_OK}) {
    SCOPED_TRACE(close);
    const ScenarioSettings before = h;
    const i32 result = Run({[] {
                              // Another seat is made current so that the test can see the page
                              // switch going back to the first seat.
                              gSettingsEditor.currentPlayer = 5;
                              Page(ITEM_RUNNING_COSTS);
                              EXPECT_EQ(gSettingsEditor.currentPlayer, FIRST_SEAT);
                              // Each row shows its stored level, and only that one.
                              const i32 shown[COSTS_ROWS] = {0, 1, 2, 1};
                              // A button's id is the base plus ten times the row plus the choice.
                              // COSTS_RADIO + 2 is therefore row 0, choice 2, and COSTS_RADIO + 30
                              // is row 3, choice 0.
                              for (i32 r = 0; r < COSTS_ROWS; ++r)
                                for (i32 j = 0; j < RULES_CHOICES; ++j)
                                  EXPECT_EQ(Checked(COSTS_RADIO + 10 * r + j), j == shown[r]) << r << " " << j;
                            },
                            [this] { ClickControl(COSTS_RADIO + 2); },
                            [this] { ClickControl(COSTS_RADIO + 30); },
                            [] {
                              EXPECT_EQ(gScenarioSettings.runningCostLevel[0], 2);
                              EXPECT_EQ(gScenarioSettings.houseRateLevel, 0);
                              EXPECT_FALSE(Checked(COSTS_RADIO));
                              EXPECT_EQ(gScenarioSettings.runningCostLevel[1], 1);
                              gSettingsEditor.currentPlayer = 5;
                              Page(ITEM_OPPONENTS);
                              EXPECT_EQ(gSettingsEditor.currentPlayer, FIRST_SEAT);
                              // Expansion 0 is the third button, finance 0 the first.
                              for (i32 j = 0; j < RULES_CHOICES; ++j) {
                                // The expansion buttons run against their levels: the third stands
                                // for 0 and the first, clicked below, stores 2. The finance
                                // buttons run along with theirs, so the second stores 1.
                                EXPECT_EQ(Checked(OPPONENTS_EXPANSION + j), j == 2) << j;
                                EXPECT_EQ(Checked(OPPONENTS_FINANCE + j), j == 0) << j;
                              }
                            },
                            [this] { ClickControl(OPPONENTS_EXPANSION); },
                            [this] { ClickControl(OPPONENTS_FINANCE + 1); },
                            [] {
                              EXPECT_EQ(gScenarioSettings.expansionLevel, 2);
                              EXPECT_EQ(gScenarioSettings.financeLevel, 1);
                              Page(ITEM_RUNNING_COSTS);
                              EXPECT_TRUE(Checked(COSTS_RADIO + 2));
                              EXPECT_TRUE(Checked(COSTS_RADIO + 30));
                            }},
                           close);
    if (close == SCENSET_CANCEL) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(memcmp(&h, &before, sizeof before), 0);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(h.runningCostLevel[0], 2);
      EXPECT_EQ(h.houseRateLevel, 0);
      EXPECT_EQ(h.expansionLevel, 2);
      EXPECT_EQ(h.financeLevel, 1);
    }
  }
}

// The row boxes of an availability list that exist, as (value, checked).
std::vector<std::pair<i32, bool>> RowBoxes(i32 base, i32 first, i32 count) {
  // The rows come out in ascending order and without gaps filled in, so the result can be compared
  // directly with a list of the rows expected in view.
  std::vector<std::pair<i32, bool>> boxes;
  for (i32 k = first; k < first + count; ++k)
    if (auto* box = dynamic_cast<ToggleButton*>(gSettingsEditor.window->FindControl(base + k)); box && !box->removed)
      boxes.emplace_back(k, box->isOn != 0);
  return boxes;
}

// Posts the command a row's box would send, with its new state in `a`. It needs no box to exist
// and changes no box itself; the result can be seen from the next step on.
void ReportToggle(i32 id, i32 state) {
  InputEvent toggle{};
  toggle.type = MSG_COMMAND;
  toggle.id = static_cast<u16>(id);
  toggle.a = state;
  PostEvent(&toggle);
}

TEST_F(ScenarioSettingsTest, AFeatureCheckedIsForbiddenAndCounted) {
  memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
  Run({[] {
         Page(ITEM_FEATURES);
         ListBox* list = List(AVAIL_FEATURE_LIST);
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(list->itemCount, 28);
         EXPECT_EQ(list->GetValue(27), 27);
         // Everything allowed: no box is checked and none is counted.
         const auto boxes = RowBoxes(SCENSET_FEATURE_TOGGLES, 0, 28);
         // Boxes exist for the visible rows only, so their number is the list's number of visible
         // rows and not 28.
         EXPECT_EQ(boxes.size(), static_cast<size_t>(list->visibleRows));
         for (const auto& [k, on] : boxes) EXPECT_FALSE(on) << k;
         // The text has a label on the left and a number on the right, here how many features are
         // forbidden. It goes to 1 after the box is checked and back to 0 after it is cleared.
         EXPECT_EQ(Text(33579), "{[hjl]T262}{[hjr]0}");
         EXPECT_EQ(AvailabilityRowText(AVAIL_FEATURE_LIST, 24), 1291);
         EXPECT_EQ(AvailabilityRowText(AVAIL_FEATURE_LIST, 27), 2853);
         ReportToggle(SCENSET_FEATURE_TOGGLES + 2, 1);
       },
       [] {
         EXPECT_EQ(gGameState.RuleFlags[2], 0) << "a checked feature is forbidden";
         EXPECT_EQ(Text(33579), "{[hjl]T262}{[hjr]1}");
         ReportToggle(SCENSET_FEATURE_TOGGLES + 2, 0);
       },
       [] {
         EXPECT_EQ(gGameState.RuleFlags[2], 1);
         EXPECT_EQ(Text(33579), "{[hjl]T262}{[hjr]0}");
       }});
}

TEST_F(ScenarioSettingsTest, ScrollingTheEngineListMakesBoxesOnlyForTheRowsInView) {
  // Every third model is enabled, a pattern that changes from row to row, so boxes that kept the
  // state of the rows shown before the scrolling would be noticed.
  for (i32 k = 0; k < kEngineModelCount; ++k) gGameState.EngineEnabled[k] = k % 3 == 0;
  Run({[] {
    Page(ITEM_ENGINES);
    ListBox* list = List(AVAIL_ENGINE_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount, kEngineModelCount);
    i32 counted = 0;
    for (i32 k = 0; k < kEngineModelCount; ++k) counted += k % 3 == 0;
    EXPECT_EQ(Text(33582), "{[hjl]T263}{[hjr]" + std::to_string(counted) + "}");
    // Goes to the top, a little down, to the very end and back up, so boxes have to be removed and
    // made in both directions, including jumps where no row stays in view.
    for (i32 top : {0, 10, kEngineModelCount - list->visibleRows, 3}) {
      list->ScrollTo(top, false);
      std::vector<std::pair<i32, bool>> expected;
      for (i32 k = list->topItem; k < list->topItem + list->visibleRows; ++k) expected.emplace_back(k, k % 3 == 0);
      EXPECT_EQ(RowBoxes(SCENSET_ENGINE_TOGGLES, 0, kEngineModelCount), expected) << top;
    }
    // A box reports back into the dialog while the page refreshes: the guard holds.
    auto* box = dynamic_cast<ToggleButton*>(W()->FindControl(SCENSET_ENGINE_TOGGLES + 4));
    ASSERT_NE(box, nullptr);
    ReportToggle(SCENSET_ENGINE_TOGGLES + 4, 1);
  },
       [] {
         EXPECT_EQ(gGameState.EngineEnabled[4], 1);
         // The guard must be released again, or later reports from the boxes would be ignored.
         EXPECT_EQ(gSettingsEditor.engineGuard, 0);
       }});
}

TEST_F(ScenarioSettingsTest, EachEnginePresetOffersExactlyItsModels) {
  for (i32 p = 0; p < AVAIL_PRESETS; ++p) {
    SCOPED_TRACE(p);
    // Preset 1 starts with every model off and the others with every model on. A preset thus has
    // to show that it switches models on in one case and off in the others, not merely that it
    // leaves some as they were.
    memset(gGameState.EngineEnabled, p == 1 ? 0 : 1, sizeof gGameState.EngineEnabled);
    Run({[] { Page(ITEM_ENGINES); }, [this, p] { ClickControl(AVAIL_ENGINE_PRESET + p); }});
    i32 offered = 0;
    for (i32 k = 0; k < kEngineModelCount; ++k) {
      EXPECT_EQ(gGameState.EngineEnabled[k], gEngineModels[k].presetFlags[p]) << k;
      // The flags are 0 or 1, so their sum is the number of models the preset offers.
      offered += gEngineModels[k].presetFlags[p];
    }
    // The sample table's sets differ from all and from none.
    EXPECT_GT(offered, 0);
    EXPECT_LT(offered, kEngineModelCount);
  }
}

TEST_F(ScenarioSettingsTest, APersonalityPresetKeepsItsCategoryAndCancelRestoresIt) {
  ScenarioSettings& h = gScenarioSettings;
  // Entry 0 belongs to the plain player, who has no row in the list. The preset must leave it as
  // it is, so both values are tried.
  for (u8 plain : {0, 1}) {
    SCOPED_TRACE(plain);
    memset(h.personalityAvailable, 1, sizeof h.personalityAvailable);
    h.personalityAvailable[0] = plain;
    for (i32 close : {SCENSET_OK, SCENSET_CANCEL}) {
      const ScenarioSettings before = h;
      Run({[] {
             Page(ITEM_PERSONALITIES);
             ListBox* list = List(AVAIL_PERSONALITY_LIST);
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(list->itemCount, SCENARIO_PERSONALITIES);
             EXPECT_EQ(list->FindValue(0), -1) << "the plain player is not listed";
             EXPECT_EQ(list->GetValue(0), 1);
           },
           [this] { ClickControl(AVAIL_PERSONALITY_PRESET); },
           [] {
             i32 kept = 0;
             for (i32 k = 1; k <= SCENARIO_PERSONALITIES; ++k) {
               // The first preset keeps the personalities of category 0 and takes out the rest,
               // starting from index 1.
               EXPECT_EQ(gScenarioSettings.personalityAvailable[k], gPersonalities[k].category == 0) << k;
               kept += gPersonalities[k].category == 0;
             }
             EXPECT_EQ(Text(33591), "{[hjl]T2305:}{[hjr]" + std::to_string(kept) + "}");
           }},
          close);
      EXPECT_EQ(h.personalityAvailable[0], plain);
      if (close == SCENSET_CANCEL) {
        EXPECT_EQ(memcmp(&h, &before, sizeof before), 0);
      }
    }
  }
}

// Unlike the personalities, which belong to the header, the managers' flags are game state, so the
// one switched off here stays off after Cancel.
TEST_F(ScenarioSettingsTest, TheManagerPageNamesItsRowsAndCancelKeepsItsChanges) {
  memset(gGameState.ManagerAvailable, 1, sizeof gGameState.ManagerAvailable);
  EXPECT_EQ(Run({[] {
                   Page(ITEM_MANAGERS);
                   // Here the number counts what is available, so unchecking one row lowers it
                   // from 40 to 39; on the features page it counts what is forbidden.
                   EXPECT_EQ(Text(33588), "{[hjl]T264}{[hjr]40}");
                   EXPECT_EQ(AvailabilityRowText(AVAIL_MANAGER_LIST, 5), gManagers[5].nameText);
                   for (const auto& [k, on] : RowBoxes(SCENSET_MANAGER_TOGGLES, 0, 40)) EXPECT_TRUE(on) << k;
                   ReportToggle(SCENSET_MANAGER_TOGGLES + 1, 0);
                 },
                 [] { EXPECT_EQ(Text(33588), "{[hjl]T264}{[hjr]39}"); }},
                SCENSET_CANCEL),
            0);
  EXPECT_EQ(gGameState.ManagerAvailable[1], 0);
}

// The text the kinds list draws on row `item`.
std::string KindRow(i32 item) {
  // The row is drawn by calling its callback directly, with the kind (item + 1) as the value. The
  // earlier texts are cleared first, so the last one found must come from this call.
  gDrawnTexts.clear();
  DrawBuildingKindRow(KINDS_LIST, item, "", item + 1, 0, 0, 305, 22, 0);
  return gDrawnTexts.empty() ? "<none>" : gDrawnTexts.back().text;
}

TEST_F(ScenarioSettingsTest, ABuildingKindShowsItsIconYearAndCargoesAndItsRowMarksItOff) {
  ScenarioSettings& h = gScenarioSettings;
  // Kinds are numbered from 1, so kind k stands at item k - 1 of the list. Enabling all of them
  // makes the later mark on kind 3 stand out.
  for (i32 kind = 1; kind <= KINDS_LISTED; ++kind) h.kindSettings[kind].disabled = 0;
  h.kindSettings[3].level = 6;
  u8 inUse[sizeof gGameState.CargoInUse];
  memcpy(inUse, gGameState.CargoInUse, sizeof inUse);
  Run({[] {
         Page(ITEM_BUILDING_KINDS);
         ListBox* list = List(KINDS_LIST);
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(list->itemCount, KINDS_LISTED);
         EXPECT_EQ(gSettingsEditor.buildingKind, 1) << "item 0 is chosen";
         auto* cargo = dynamic_cast<Picture*>(W()->FindControl(KINDS_CARGO));
         ASSERT_NE(cargo, nullptr);
         EXPECT_EQ(cargo->drawCallback, &DrawBuildingCargo);
         // Samples the first item, the last part of the list and two between. For each, the
         // selection must reach the editor, the cargo picture and the icon alike.
         for (i32 item : {0, 2, 27, 47}) {
           SCOPED_TRACE(item);
           list->Select(item, true);
           const i32 kind = item + 1;
           EXPECT_EQ(gSettingsEditor.buildingKind, kind);
           EXPECT_EQ(gBuildingCargoKind, kind) << "the cargo picture draws the chosen kind";
           // The icon belongs to a building type, not to the kind, so a type of that kind is
           // looked up first; it must exist before its table entry is read.
           const i32 type = PickBuildingTypeOfKind(kind, 0);
           auto* icon = dynamic_cast<Picture*>(W()->FindControl(KINDS_ICON));
           ASSERT_NE(icon, nullptr);
           ASSERT_GE(type, 0);
           EXPECT_EQ(icon->frame, gBuildingTypes[type].icon);
           EXPECT_EQ(Text(KINDS_FIRST_YEAR), std::to_string(gBuildingKinds[kind].firstYear));
           EXPECT_TRUE(Checked(KINDS_ENABLED));
         }
         // Item 2 is kind 3: its name on the left and the text of its level 6 on the right.
         EXPECT_EQ(KindRow(2), "{[HJL]T923}{[HJR]T1147}");
         list->Select(2, true);
       },
       [this] { ClickControl(KINDS_ENABLED); },
       [&inUse] {
         EXPECT_EQ(gScenarioSettings.kindSettings[3].disabled, 1);
         // The mark is put after the name in the same part of the row, and the level on the right
         // stays.
         EXPECT_EQ(KindRow(2), "{[HJL]T923T478}{[HJR]T1147}") << "the row is marked at once";
         EXPECT_EQ(memcmp(gGameState.CargoInUse, inUse, sizeof inUse), 0) << "only closing recomputes the cargoes";
         // A level outside the table shows none.
         gScenarioSettings.kindSettings[4].level = 12;
         EXPECT_EQ(KindRow(3), "{[HJL]T924}{[HJR]}");
       }},
      SCENSET_CANCEL);
  EXPECT_EQ(h.kindSettings[3].disabled, 0) << "Cancel restores the kinds";
}

TEST_F(ScenarioSettingsTest, TheRecipeSlotsChooseTheirModeCargoesAndRates) {
  ScenarioSettings& h = gScenarioSettings;
  // Puts each slot into its empty state: mode 1, making at a rate, with no product, no source and
  // rate 1.
  for (RecipeRow& slot : h.recipe.rows) {
    slot = RecipeRow{};
    slot.mode = 1;
    slot.product = slot.in1Cargo = kRecipeNone;
    slot.rate = 1;
  }
  // Slot 2 is given a second input although the page keeps that unused; opening the page must
  // clear it.
  h.recipe.rows[2].in2Cargo = 3;
  h.recipe.rows[2].in2Amount = 5;
  // Returns -2 for a missing list, so that it is not mistaken for the -1 of a list without a
  // selection.
  const auto selected = [](i32 id) {
    ListBox* list = List(id);
    return list ? list->selection : -2;
  };
  // What a rate typed into slot 0 (making cargo 4 at a rate) stores and shows.
  const struct {
    // Rates are held within 1 to 7: "0" becomes 1 and "9" becomes 7. A text that is no number
    // gives 1.
    const char* typed;
    f32 rate;
    const char* shown;
  } kRates[] = {{"0", 1, "1"}, {"9", 7, "7"}, {"3", 3, "3"}, {"99999999999999999999", 7, "7"}, {"x", 1, "1"}};
  std::vector<std::function<void()>> steps{[&selected] {
    Page(ITEM_RECIPE);
    for (i32 i = 0; i < RECIPE_SLOTS; ++i) {
      SCOPED_TRACE(i);
      // Item 0 stands for no cargo, so the cargo lists are shifted by one: cargo 4 is item 5.
      EXPECT_EQ(selected(RECIPE_CARGO + i), 0);
      EXPECT_EQ(std::string(List(RECIPE_CARGO + i)->itemTexts[0]), "T188");
      EXPECT_EQ(std::string(List(RECIPE_CARGO + i)->itemTexts[5]), "T2308 - T852");
      for (i32 id : {RECIPE_RATE, RECIPE_RATE_FRAME, RECIPE_RATE_TEXT, RECIPE_SOURCE}) EXPECT_FALSE(Shown(id + i)) << id;
      // Frame 7 marks the mode in force and frame 6 the other one; after the click on the source
      // spot of slot 1 the source mark has changed to 7.
      EXPECT_EQ(dynamic_cast<Picture*>(W()->FindControl(RECIPE_RATE_MARK + i))->frame, 7);
      EXPECT_EQ(dynamic_cast<Picture*>(W()->FindControl(RECIPE_SOURCE_MARK + i))->frame, 6);
    }
    // The page puts the fixed bytes right.
    EXPECT_EQ(gScenarioSettings.recipe.rows[2].in2Cargo, kRecipeNone);
    EXPECT_EQ(gScenarioSettings.recipe.rows[2].in2Amount, 0);
  },
                                          [this] { ClickControl(RECIPE_SOURCE_SPOT + 1); },
                                          [&selected] {
                                            const RecipeRow& slot = gScenarioSettings.recipe.rows[1];
                                            // Mode 0 makes the product from another cargo.
                                            // Switching to it fills in a first source, cargo 7
                                            // with a need of 1, so the slot is usable at once.
                                            EXPECT_EQ(slot.mode, 0);
                                            EXPECT_EQ(slot.in1Cargo, 7);
                                            EXPECT_EQ(slot.in1Need, 1);
                                            EXPECT_EQ(slot.rate, 1.0f);
                                            EXPECT_TRUE(Shown(RECIPE_SOURCE + 1));
                                            // The source list has no item for "none", so here the
                                            // position equals the cargo number, unlike in the
                                            // product list.
                                            EXPECT_EQ(selected(RECIPE_SOURCE + 1), 7);
                                            EXPECT_EQ(dynamic_cast<Picture*>(W()->FindControl(RECIPE_SOURCE_MARK + 1))->frame, 7);
                                          },
                                          [this] { ClickControl(RECIPE_RATE_SPOT + 1); },
                                          [] {
                                            EXPECT_EQ(gScenarioSettings.recipe.rows[1].mode, 1);
                                            EXPECT_EQ(gScenarioSettings.recipe.rows[1].in1Cargo, kRecipeNone);
                                            // A cargo chosen for slot 0 shows its rate.
                                            InputEvent chosen{};
                                            chosen.type = MSG_COMMAND;
                                            chosen.id = RECIPE_CARGO;
                                            chosen.b = 4;
                                            PostEvent(&chosen);
                                          },
                                          [&selected] {
                                            EXPECT_EQ(gScenarioSettings.recipe.rows[0].product, 4);
                                            EXPECT_EQ(selected(RECIPE_CARGO), 5);
                                            EXPECT_TRUE(Shown(RECIPE_RATE));
                                            EXPECT_FALSE(Shown(RECIPE_RATE + 1)) << "an empty slot keeps it hidden";
                                          }};
  for (const auto& c : kRates) {
    steps.push_back([&c] { Type(RECIPE_RATE, c.typed); });
    steps.push_back([&c] {
      EXPECT_EQ(gScenarioSettings.recipe.rows[0].rate, c.rate) << c.typed;
      EXPECT_EQ(Text(RECIPE_RATE), c.shown) << c.typed;
    });
  }
  // Closed with OK, so the last rate typed, "x", must remain in the header as 1.
  EXPECT_EQ(Run(steps), 1);
  EXPECT_EQ(h.recipe.rows[0].product, 4);
  EXPECT_EQ(h.recipe.rows[0].rate, 1.0f);
}

// The events page: the pool in its order, new events added only after OK in
// the editor (whose steps run inside the dialog's script), edits in place,
// deletes at once.
class EventsPageTest : public ScenarioSettingsTest {
 protected:
  void SetUp() override {
    // The base class loads the fixture, whose events are then deleted one by one from the front,
    // so each test knows exactly what the pool holds.
    ScenarioSettingsTest::SetUp();
    while (gScenarioEventPool->GetCount() > 0) DeleteScenarioEvent(gScenarioEventPool->GetNthId(0));
  }
  // An event in the pool with the texts; its id.
  static i32 AddEvent(const char* note, const char* message) {
    // The new record is set up by InitEvent before anything else touches it, then gets its
    // condition and its texts. The check below is not a fatal one because gtest allows those only
    // in functions that return nothing.
    const i32 id = gScenarioEventPool->Add(nullptr);
    ScenarioEvent* e = GetScenarioEvent(id);
    InitEvent(e);
    char failure[CONDITION_MESSAGE_BYTES];
    EXPECT_EQ(CompileEventCondition(e, "GameYear > 1800", failure, sizeof failure), 1) << failure;
    SetEventText(e, EVENT_TEXT_NOTE, note);
    SetEventText(e, EVENT_TEXT_MESSAGE, message);
    return id;
  }
  static std::vector<std::string> Items() {
    std::vector<std::string> items;
    // A missing list gives no items, the same as an empty one, so an empty result alone does not
    // show that the events page is open.
    ListBox* list = List(EVENTS_LIST);
    for (i32 n = 0; list && n < list->itemCount; ++n) items.push_back(list->itemTexts[n]);
    return items;
  }
  static i32 SelectedId() {
    ListBox* list = List(EVENTS_LIST);
    // Gives 0 if nothing is selected, and otherwise the event's id in the pool rather than its
    // position.
    return list && list->selection >= 0 ? list->GetValue(list->selection) : 0;
  }
};

TEST_F(EventsPageTest, AnEmptyPoolListsNothingAndEditAndDeleteAskForAChoice) {
  // One answer for Edit and one for Delete, both of which find no selection. The empty step at the
  // end of the script is there because a box's own loop can run the step after the click.
  AnswerBox("T371", MB_BUTTON_SINGLE);
  AnswerBox("T371", MB_BUTTON_SINGLE);
  Run({[] { Page(ITEM_EVENTS); },
       [this] {
         EXPECT_TRUE(Items().empty());
         ClickControl(EVENTS_EDIT);
       },
       [this] { ClickControl(EVENTS_DELETE); }, [] {}});
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(gScenarioEventPool->GetCount(), 0);
}

TEST_F(EventsPageTest, ANewEventJoinsThePoolOnlyAfterOk) {
  // Cancel goes first and must leave the pool empty, so the single event counted at the end can
  // only come from the OK pass.
  for (i32 close : {EVED_CANCEL, EVED_OK}) {
    SCOPED_TRACE(close);
    Run({[] { Page(ITEM_EVENTS); }, [this] { ClickControl(EVENTS_NEW); },
         [this, close] {
           // The click on New opened the editor inside the dialog's loop, so this step runs with
           // both windows open and closes only the editor.
           ASSERT_NE(gEventEditor.window, nullptr);
           EXPECT_STREQ(GetEventText(gEventEditor.event, EVENT_TEXT_CONDITION), "Random1To10000 < 1000");
           // The entry and the event are set separately to the same note, so whichever of them OK
           // takes, the result is "Harvest".
           gEventEditor.window->Send(MSG_SET_CAPTION, EVED_NOTE, reinterpret_cast<intptr_t>("Harvest"), 0);
           SetEventText(gEventEditor.event, EVENT_TEXT_NOTE, "Harvest");
           ClickControl(close);
         },
         [close] {
           EXPECT_EQ(gEventEditor.window, nullptr);
           EXPECT_EQ(Items(), close == EVED_OK ? std::vector<std::string>{"Harvest"} : std::vector<std::string>{});
         }});
  }
  ASSERT_EQ(gScenarioEventPool->GetCount(), 1);
  const ScenarioEvent* added = GetScenarioEventByIndex(0);
  EXPECT_STREQ(GetEventText(added, EVENT_TEXT_CONDITION), "Random1To10000 < 1000");
  EXPECT_STREQ(GetEventText(added, EVENT_TEXT_NOTE), "Harvest");
  // The three tokens are the random value, the comparison and the number 1000.
  EXPECT_EQ(added->tokenCount, 3);
}

TEST_F(EventsPageTest, ItemsShowTheNoteOrTheMessageAndEditingKeepsTheSelection) {
  // The list shows the note if it is more than a single character, then the message, and text 261
  // if there is neither. The notes "x" and "y" are thus passed over: the first row shows T261 and
  // the second its message.
  AddEvent("x", "");                          // text 261
  const i32 second = AddEvent("y", "Floods in the valley");
  AddEvent("Bridge toll", "The toll rises");  // the note wins
  Run({[] { Page(ITEM_EVENTS); },
       [second] {
         EXPECT_EQ(Items(), (std::vector<std::string>{"T261", "Floods in the valley", "Bridge toll"}));
         EXPECT_EQ(SelectedId(), gScenarioEventPool->GetNthId(0));
         List(EVENTS_LIST)->Select(1, true);
         ASSERT_EQ(SelectedId(), second);
       },
       [this] { ClickControl(EVENTS_EDIT); },
       [this] {
         ASSERT_NE(gEventEditor.window, nullptr);
         // Changes the event held by the editor, not the one in the list; the page shows the new
         // note after OK.
         SetEventText(gEventEditor.event, EVENT_TEXT_NOTE, "Spring floods");
         ClickControl(EVED_OK);
       },
       [second] {
         EXPECT_EQ(Items()[1], "Spring floods");
         EXPECT_EQ(SelectedId(), second) << "the edited event stays selected";
         // A double click edits too.
         InputEvent activate{};
         // The list reports a double click with the event's id in `b`. It names the third event
         // while the second stays selected.
         activate.type = MSG_COMMAND;
         activate.id = EVENTS_LIST;
         activate.b = gScenarioEventPool->GetNthId(2);
         PostEvent(&activate);
       },
       [this] {
         ASSERT_NE(gEventEditor.window, nullptr);
         EXPECT_STREQ(GetEventText(gEventEditor.event, EVENT_TEXT_MESSAGE), "The toll rises");
         ClickControl(EVED_CANCEL);
       },
       [this] { ClickControl(EVENTS_DELETE); },
       [second] {
         // Delete takes the selected event, still the second one, and not the third, which was
         // merely opened and cancelled in the editor.
         EXPECT_EQ(Items(), (std::vector<std::string>{"T261", "Bridge toll"}));
         EXPECT_EQ(GetScenarioEvent(second), nullptr);
       }},
      SCENSET_CANCEL);
  EXPECT_EQ(gScenarioEventPool->GetCount(), 2) << "the dialog's Cancel does not undo the pool";
}

}  // namespace
