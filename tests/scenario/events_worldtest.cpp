// Running scenario events on a small real world: scopes and filters, run
// once against briefings and reports, messages by kind and their
// placeholders, the outcome slots and their target, money, economy,
// variables, reversals, dissolving and removing inside a run, the pass that
// stops at an outcome and reaches events added meanwhile, sessions, and the
// scope warnings.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/random.h"
#include "event_fakes.h"
#include "gui/message_box.h"
#include "scenario/condition.h"
#include "scenario/editor_services.h"
#include "scenario/event_text.h"
#include "scenario/events.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/notification_queue.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/rail_network.h"
#include "sim/synch.h"
#include "small_world.h"
#include "support/saved_stream.h"
#include "world/saved_game.h"
#include "support/sample_texts.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// What an event of a test is made of beyond its defaults.
struct Spec {
  // A constant other than zero holds at every test, so a Spec without a condition fires whenever
  // its trigger comes.
  std::string condition = "1";
  std::string message = {}, second = {}, third = {};
  i32 trigger = TRIGGER_MONTH_END_LAST;
  i32 kind = 0;
  // Add narrows the values to i8, so a test can use -128 to 127. Whether a value lies within its
  // slot's own range is not checked here.
  std::vector<std::pair<i32, i32>> first = {}, secondList = {};  // slot, value
  // Called after the fields above are copied and before the condition is compiled, so what it sets
  // wins over the Spec's other members.
  std::function<void(ScenarioEvent*)> more = {};
};

class Events : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadSampleTexts(); }
  static void TearDownTestSuite() { UnloadSampleTexts(); }
  void SetUp() override {
    DeriveWorldTables();
    eventfakes::Reset();
    world = BuildSmallWorld({.width = 16, .height = 8, .players = 3, .companies = 3, .trainsPerCompany = 0});
    // Conditions and placeholders that read the date rely on this: GameMonth is 1 and GameYear is
    // 1886.
    SetGameDate(PackGameDate(1886, 1, 1, 0, 0));
    // Two territories exist, so an event with territory scope and no filter is tested twice. The
    // first gets a name for the (TERRITORY) placeholder.
    t1 = CreateTerritory();
    t2 = CreateTerritory();
    snprintf(GetTerritory(t1)->name, sizeof GetTerritory(t1)->name, "North");
    gOutcomeText.clear();
  }
  void TearDown() override {
    ClearNotifications();
    // One test leaves the tools enabled, and events do not fire while they are.
    gToolsEnabled = 0;
    EndSmallWorldGame();
    eventfakes::Reset();
  }
  // An event in the pool, its condition compiled; its id.
  i32 Add(const Spec& s) {
    // The event is put together outside the pool and copied in when complete, so the pool gets it
    // with its condition already compiled.
    ScenarioEvent scratch;
    memset(static_cast<void*>(&scratch), 0, sizeof scratch);
    InitEvent(&scratch);
    scratch.trigger = s.trigger;
    scratch.messageKind = s.kind;
    SetEventText(&scratch, EVENT_TEXT_MESSAGE, s.message.c_str());
    SetEventText(&scratch, EVENT_TEXT_SECOND, s.second.c_str());
    SetEventText(&scratch, EVENT_TEXT_THIRD, s.third.c_str());
    for (auto [slot, value] : s.first) scratch.firstEffects[slot] = static_cast<i8>(value);
    for (auto [slot, value] : s.secondList) scratch.secondEffects[slot] = static_cast<i8>(value);
    if (s.more) s.more(&scratch);
    char message[CONDITION_MESSAGE_BYTES];
    // A condition that does not compile fails the test with the compiler's message, but Add goes
    // on and still returns an id.
    EXPECT_TRUE(CompileEventCondition(&scratch, s.condition.c_str(), message, sizeof message)) << message;
    const int id = gScenarioEventPool->Add(nullptr);
    // The pool's event is used long after scratch is released, so this relies on the copy sharing
    // nothing with scratch that ReleaseEvent gives up.
    CopyEvent(GetScenarioEvent(id), &scratch);
    ReleaseEvent(&scratch);
    // Tests keep the id and look the event up again, because the pool can grow when events are
    // added.
    return id;
  }
  std::vector<std::string> Notifications() {
    std::vector<std::string> texts;
    // Empties the queue, so a second call returns just what was added since. The text is copied
    // into a string before its node is freed.
    while (NotificationNode* node = TakeNotification()) {
      texts.push_back(GetNotificationText(node));
      EXPECT_EQ(GetNotificationType(node), NOTIFY_MESSAGE_BOX);
      FreeNotification(node);
    }
    return texts;
  }
  // Slots 245 to 248 add to variables 0 to 3. An event that adds 1 there leaves a count of how
  // often it was applied.
  i32 Var(i32 k) const { return gGameState.GameVariables[k]; }
  // The capital letters give the object and the small ones its id, both by position in the built
  // world: C(0) is the company whose id is c(0).
  Company* C(i32 k) { return GetCompany(world.companies[static_cast<size_t>(k)]); }
  Player* P(i32 k) { return GetPlayer(world.players[static_cast<size_t>(k)]); }
  i32 c(i32 k) const { return world.companies[static_cast<size_t>(k)]; }
  i32 p(i32 k) const { return world.players[static_cast<size_t>(k)]; }
  // Builds a comparison for a condition, such as "PlayerId = 2" for id 2.
  std::string Is(const char* keyword, i32 id) { return std::string(keyword) + " = " + std::to_string(id); }
  SmallWorld world;
  i32 t1 = 0, t2 = 0;
};

// Takes the first event until none is left, which avoids walking a list that shrinks. Reversals
// made by earlier events go too.
void ClearEvents() {
  while (gScenarioEventPool->GetCount()) DeleteScenarioEvent(gScenarioEventPool->GetNthId(0));
}

// Besides the scopes this clears runOnce, so an event made with it applies again at every firing.
// The arguments are captured by value because the function runs later, inside Add.
auto Scopes(i32 company, i32 player, i32 territory) {
  return [=](ScenarioEvent* e) {
    e->companyScope = company;
    e->playerScope = player;
    e->territoryScope = territory;
    e->runOnce = 0;
  };
}

TEST_F(Events, AnEventIsTestedOncePerScopeAndOnlyForChairedPairs) {
  // The third player chairs nothing.
  P(2)->chairedCompany = 0;
  // The link is cut on the company's side as well as the player's, which leaves two chaired pairs.
  C(2)->chairman = 0;
  Add({.first = {{245, 1}}, .more = Scopes(0, 1, 0)});  // every player
  Add({.first = {{246, 1}}, .more = Scopes(1, 1, 0)});  // players with the company each chairs
  Add({.first = {{247, 1}}, .more = [](ScenarioEvent* e) {
         Scopes(0, 1, 0)(e);
         e->humanPlayers = 0;
       }});
  // Three companies in two territories would make six tests; the filter keeps those of the second
  // territory and leaves three.
  Add({.first = {{248, 1}}, .more = [this](ScenarioEvent* e) {
         Scopes(1, 0, 1)(e);
         e->territoryFilter = static_cast<i16>(t2);
       }});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(Var(0), 3);
  EXPECT_EQ(Var(1), 2);
  EXPECT_EQ(Var(2), 2);  // the two computer players
  EXPECT_EQ(Var(3), 3);  // each company in territory 2 only
}

TEST_F(Events, RunOnceHoldsForPlayButBriefingsAndReportsComeAgainAndApplyNothing) {
  // With no Scopes call the event keeps the default of running once, so the second pass must not
  // raise the variable again.
  const i32 once = Add({.first = {{245, 1}}});
  Add({.condition = "Random1To10000 > 0", .message = "Welcome, (PLAYER).", .trigger = TRIGGER_BRIEFING,
       .first = {{246, 5}}});
  // A report normally needs a condition that holds. This flag makes the event report on a false
  // one, and (TRIGGER_TF) then reads "no".
  Add({.condition = "0", .message = "Report (TRIGGER_TF)", .trigger = TRIGGER_REPORT,
       .more = [](ScenarioEvent* e) { e->reportWhenFalse = 1; }});
  Add({.condition = "GameMonth", .message = "Month (TRIGGER)", .trigger = TRIGGER_REPORT, .first = {{247, 1}}});
  for (int pass = 0; pass < 2; ++pass) {
    FireEvents(TRIGGER_MONTH_END_LAST);
    // Set after the month's events have run, so the check that follows sees the briefing's draws
    // alone. Its condition is always true but has to draw a number to find out.
    SetRandomSeed(1234);
    FireEvents(TRIGGER_BRIEFING);
    EXPECT_EQ(GetRandomSeed(), 1234u) << "a briefing draws from this machine's generator";
    EXPECT_EQ(Notifications(), std::vector<std::string>{"Welcome, no player."});
    char report[200];
    memset(report, '#', sizeof report);
    CollectEventReports(report, sizeof report);
    // Reports are joined by a single newline with none at the end. The month's number is both the
    // condition, true because it is not zero, and the value shown by (TRIGGER).
    EXPECT_STREQ(report, "Report no\nMonth 1");
  }
  EXPECT_EQ(Var(0), 1);
  // The briefing and the second report carry effects, and neither pass applied them.
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 0);
  EXPECT_EQ(GetScenarioEvent(once)->fired, 1);
  // The pointer must not outlast the call, because the buffer is a local array of the caller.
  EXPECT_EQ(gEventReportBuffer, nullptr);
}

TEST_F(Events, ReportsAreCutToTheirBufferAndLeaveWhatFollowsIt) {
  // Three texts of 1999 characters and two newlines make 5999, more than the buffer takes.
  for (int k = 0; k < 3; ++k) Add({.message = std::string(1999, static_cast<char>('a' + k)), .trigger = TRIGGER_REPORT});
  // The 64 extra bytes are guards: the call is told of 4101, so the filler after them must
  // survive.
  std::vector<char> block(4101 + 64, '#');
  CollectEventReports(block.data(), 4101);
  // One byte goes to the terminator. The 4100 characters are the first report, a newline, the
  // second, another newline and the first 100 characters of the third.
  EXPECT_EQ(strlen(block.data()), 4100u);
  EXPECT_EQ(std::string(block.data() + 1999, 1), "\n");
  for (size_t k = 4101; k < block.size(); ++k) ASSERT_EQ(block[k], '#') << k;
}

TEST_F(Events, MessagesShowByKindOnceTheyHaveTwoCharacters) {
  Add({.message = "x", .first = {{245, 1}}});  // one character: no message, the effect all the same
  Add({.message = "Boxed", .kind = 0});
  // The kind decides the channel: 0 queues a notification, 1 prints a news story with the second
  // text as its body, 2 opens a box with the second and third texts on its buttons.
  Add({.message = "Headline", .second = "Story", .kind = 1});
  Add({.message = "Choose", .second = "Left", .third = "Right", .kind = 2, .first = {{246, 1}},
       .secondList = {{246, 2}}});
  eventfakes::answer = MB_BUTTON_SECOND;
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(Var(0), 1);
  EXPECT_EQ(Notifications(), std::vector<std::string>{"Boxed"});
  EXPECT_EQ(eventfakes::stories, std::vector<std::string>{"Headline|Story"});
  ASSERT_EQ(eventfakes::boxes.size(), 1u);
  EXPECT_EQ(eventfakes::boxes[0].text, "Choose");
  EXPECT_EQ(eventfakes::boxes[0].style, 3);
  EXPECT_EQ(eventfakes::boxes[0].first, "Left");
  EXPECT_EQ(eventfakes::boxes[0].second, "Right");
  EXPECT_EQ(Var(1), 2);  // the second button's list
}

TEST_F(Events, InASessionATwoButtonEventTakesItsFirstListWithoutAsking) {
  eventfakes::sessionPlayers = 2;
  // The second button is set on purpose: the variable would become 2 if the box's answer were
  // used, so the 1 below shows that it was not.
  eventfakes::answer = MB_BUTTON_SECOND;
  Add({.message = "Choose", .kind = 2, .first = {{246, 1}}, .secondList = {{246, 2}}});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_TRUE(eventfakes::boxes.empty());
  EXPECT_EQ(Var(1), 1);
}

TEST_F(Events, PlaceholdersAreFilledAndLongTextsCut) {
  gLocalPlayerId = p(0);
  gLocalCompanyId = c(0);
  C(0)->loadsLifetime = 1234;
  // Loads are kept per pair of territories, so the other territory's id is the index here and the
  // argument of the condition's keyword.
  C(0)->territories[t1].loadsToFrom[t2] = 17;
  snprintf(P(0)->name, sizeof P(0)->name, "Ada");
  snprintf(C(0)->name, sizeof C(0)->name, "Northern");
  const std::string t2text = std::to_string(t2);
  // The comparison gives 1 or 0, so the product is 17 for the first player and 0 for the others.
  // That limits the event to one message and keeps 17 as the value for (TRIGGER) and
  // (TRIGGER_MONEY).
  Add({.condition = "CompanyTerritoryLoadsHauledToLifetimeFromTerritory(" + t2text + ") * (" + Is("PlayerId", p(0)) +
                    ")",
       .message = "(PLAYER) of (COMPANY) (gesellschaft) in (TERRITORY): (COMPANY_LOADS) loads, "
                  "(COMPANY_T2T_LOADS) (NUMBER_OF_STATIONS_VISITED) (TRIGGER) (TRIGGER_MONEY) (TRIGGER_TF)",
       .more = [this](ScenarioEvent* e) {
         Scopes(1, 1, 1)(e);
         e->territoryFilter = static_cast<i16>(t1);
       }});
  // The cut at 1999 characters comes long before the placeholder, so nothing of it may appear.
  Add({.message = std::string(2500, 'a') + "(PLAYER)"});
  FireEvents(TRIGGER_MONTH_END_LAST);
  const std::vector<std::string> shown = Notifications();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Ada of Northern Northern in North: 1,234 loads, 17 0 17 $17 yes");
  EXPECT_EQ(shown[1], std::string(1999, 'a'));
}

TEST_F(Events, MessageOnceShowsOneMessageARunAndLocalEventsApplyNothing) {
  Add({.message = "Each", .more = Scopes(0, 0, 1)});
  // Both events are tested in two territories. The first shows its text twice, this one once.
  Add({.message = "Once", .more = [](ScenarioEvent* e) {
         Scopes(0, 0, 1)(e);
         e->messageOnce = 1;
       }});
  gLocalPlayerId = p(1);
  // The condition holds for this machine's player alone, so applying the effect or drawing from
  // the shared generator would make the machines of a session differ. The variable and the seed
  // checked below must both stay as they were.
  Add({.condition = "Random1To10000 > 0", .message = "Yours", .first = {{245, 1}},
       .more = [](ScenarioEvent* e) {
         Scopes(0, 1, 0)(e);
         e->localPlayerOnly = 1;
       }});
  // The fake session has no players after Reset, so this counts as single play: the event of kind
  // 1 fires and that of kind 2 does not.
  Add({.message = "Single play only", .more = [](ScenarioEvent* e) { e->gameKind = 1; }});
  Add({.message = "Session only", .more = [](ScenarioEvent* e) { e->gameKind = 2; }});
  SetRandomSeed(99);
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(Notifications(), (std::vector<std::string>{"Each", "Each", "Once", "Yours", "Single play only"}));
  EXPECT_EQ(Var(0), 0);
  EXPECT_EQ(GetRandomSeed(), 99u);
}

TEST_F(Events, LoadingAGameFiresNoEventsThoughItRegroupsTheRailNetworks) {
  // Scopes is called for its clearing of runOnce; without that the event could not fire a second
  // time after the load.
  Add({.trigger = TRIGGER_NETWORKS, .first = {{245, 1}}, .more = Scopes(0, 0, 0)});
  UpdateStationNetworks();
  ASSERT_EQ(Var(0), 1);  // a regrouping in play fires them
  const std::vector<u8> saved = SaveWorldBytes();
  ASSERT_EQ(LoadGameStream(saved.data(), static_cast<i32>(saved.size())), 1);
  // The game was saved with the variable at 1, so a firing during the load would leave 2.
  EXPECT_EQ(Var(0), 1);
  // A hold left in place would silence events for the rest of the game; the regrouping that
  // follows proves they fire again.
  EXPECT_EQ(gEventHold, 0);
  UpdateStationNetworks();
  EXPECT_EQ(Var(0), 2);
}

TEST_F(Events, NoEventFiresWhileTheEditingToolsAreEnabled) {
  const i32 id = Add({.message = "Never", .first = {{245, 1}}});
  gToolsEnabled = 1;
  FireEvents(TRIGGER_MONTH_END_LAST);
  // The event is not used up either, although it would run just once.
  EXPECT_EQ(GetScenarioEvent(id)->fired, 0);
  EXPECT_EQ(Var(0), 0);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(Events, MoneyStepsAndTheMoneyEconomyAndVariableSlots) {
  // The step grows with the value: 1,000 up to 10, then 10,000 up to 59, 100,000 up to 104 and
  // 1,000,000 beyond. So 59 is 10,000 + 49 * 10,000 = 500,000, and 60 adds 100,000 to that.
  // Negative values mirror this.
  const std::pair<i32, i32> steps[] = {{0, 0},         {1, 1000},       {10, 10000},      {11, 20000},
                                       {59, 500000},   {60, 600000},    {104, 5000000},   {105, 6000000},
                                       {127, 28000000}, {-11, -20000}, {-128, -29000000}};
  for (auto [value, dollars] : steps) EXPECT_EQ(MoneyStepAmount(value), dollars) << value;
  // Read before the events run, because the built world may already have given both of them cash.
  const f64 cash = C(0)->accounts[ACCT_CASH], playerCash = P(0)->cash;
  Add({.condition = Is("CompanyId", c(0)), .first = {{5, 11}}, .more = Scopes(1, 0, 0)});
  Add({.condition = Is("CompanyId", c(1)), .first = {{5, -11}}, .more = Scopes(1, 0, 0)});
  Add({.condition = Is("PlayerId", p(0)), .first = {{6, 60}}, .more = Scopes(0, 1, 0)});
  // The lower slot is applied first: the variable is set to 1886 and then raised by 1886. In the
  // other order the result would be 1886.
  Add({.condition = "GameYear", .first = {{241, EVENT_VALUE_IS_CONDITION}, {245, -100}}});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(C(0)->accounts[ACCT_CASH], cash + 20000);
  // Money from an event is booked as other income as well as added to the cash.
  EXPECT_EQ(C(0)->incomeThisYear[INCOME_OTHER], 20000);
  EXPECT_EQ(C(1)->incomeThisYear[INCOME_OTHER], -20000);
  EXPECT_EQ(P(0)->cash, playerCash + 600000);
  EXPECT_EQ(Var(0), 1886 + 1886);  // := the condition's value, then += it
  // The economy moves within 0..4; a value beyond the slot's range is not applied.
  struct Economy {
    i32 from, value, to;
  };
  // 3 + 3 is held at 4 and 1 - 4 at 0, while 2 + 1 fits. The -9 lies outside the slot's range, so
  // the state stays at 3 instead of dropping to 0.
  for (const Economy e : {Economy{3, 3, 4}, Economy{1, -4, 0}, Economy{2, 1, 3}, Economy{3, -9, 3}}) {
    gGameState.EconomicState = e.from;
    // The events of earlier rows have run once and stay quiet, so each row sees its own value
    // alone.
    Add({.first = {{7, e.value}}});
    FireEvents(TRIGGER_MONTH_END_LAST);
    EXPECT_EQ(gGameState.EconomicState, e.to) << e.from << " " << e.value;
  }
}

TEST_F(Events, ValuesOutsideTheirSlotsRangeAreNotApplied) {
  // Slot 192 would index the personality table past its end.
  const std::string name = P(0)->name;
  // The list mixes four kinds of slot, a character, a modifier, a variable and the flood, so the
  // range check has to come before any of them is handled.
  Add({.condition = Is("PlayerId", p(0)), .first = {{192, 41}, {8, 101}, {245, 101}, {233, 101}},
       .more = Scopes(0, 1, 0)});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(P(0)->name, name);
  EXPECT_EQ(P(0)->modifiers[8], 0);
  EXPECT_EQ(Var(0), 0);
  // In range the player takes the character.
  Add({.condition = Is("PlayerId", p(0)), .first = {{192, 5}}, .more = Scopes(0, 1, 0)});
  // The first event fires again here, as Scopes cleared its runOnce, and its values are refused a
  // second time.
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_STREQ(P(0)->name, GetText(gPersonalities[5].nameText));
  EXPECT_EQ(P(0)->personality, 5);
  EXPECT_EQ(P(0)->portrait, gPersonalities[5].portrait);
}

TEST_F(Events, ATemporaryModifierLeavesAReversalThatUndoesItWhenItsMonthComes) {
  SetGameDate(PackGameDate(1850, 12, 28, 0, 0));
  // Counted before the event is added; the event and its reversal then make two more, and the
  // reversal is the last.
  const i32 count = gScenarioEventPool->GetCount();
  Add({.first = {{8, 10}, {5, 1}, {245, 3}, {50, 1}, {189, -1}},
       .more = [](ScenarioEvent* e) {
         e->firstPermanent = 0;
         // Thirteen months from December 1850 lead to January 1852: one month to January 1851 and
         // twelve more. The year has to carry twice.
         e->firstDuration = 13;
       }});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(gGameState.gCostModifiers[8], 10);
  ASSERT_EQ(gScenarioEventPool->GetCount(), count + 2);
  const i32 reversalId = gScenarioEventPool->GetNthId(count + 1);
  const ScenarioEvent* r = GetScenarioEvent(reversalId);
  EXPECT_EQ(r->dateMode, 1);
  EXPECT_EQ(r->dateYear, 1852);
  EXPECT_EQ(r->dateMonth, 1);
  EXPECT_EQ(r->trigger, TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(r->runOnce, 1);
  EXPECT_EQ(r->firstEffects[8], -10);
  EXPECT_EQ(r->firstEffects[189], 1);  // reversible, and harmless as 1 without a company
  EXPECT_EQ(r->firstEffects[50], -1);
  // Money and additions to a variable are done once and for all, so a temporary event does not
  // take them back.
  for (i32 once : {5, 245}) EXPECT_EQ(r->firstEffects[once], 0) << once;
  // The month before the date changes nothing, the month itself takes the 10 off, and the same
  // month a year later must not take it off again.
  for (auto [year, month, modifier] : {std::tuple{1851, 12, 10}, std::tuple{1852, 1, 0}, std::tuple{1853, 1, 0}}) {
    SetGameDate(PackGameDate(year, month, 28, 0, 0));
    FireEvents(TRIGGER_MONTH_END_LAST);
    EXPECT_EQ(gGameState.gCostModifiers[8], modifier) << year << "-" << month;
  }
  EXPECT_EQ(GetScenarioEvent(reversalId)->fired, 1);
  // A year past 9999 is held there.
  SetGameDate(PackGameDate(2000, 6, 1, 0, 0));
  Add({.first = {{9, 1}}, .more = [](ScenarioEvent* e) {
         e->firstPermanent = 0;
         // Far more months than the calendar holds, about 166 million years.
         e->firstDuration = 2000000000;
       }});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(GetScenarioEvent(gScenarioEventPool->GetNthId(gScenarioEventPool->GetCount() - 1))->dateYear, 9999);
}

TEST_F(Events, AReversalAddedDuringThePassRunsInItAndThePoolMayGrow) {
  // Five events fill the pool's first block; the reversal makes it grow.
  for (int k = 0; k < 4; ++k) Add({.condition = "0"});
  // The layout matters: with four events here the next one is the fifth and its reversal the
  // sixth, at index 5.
  ASSERT_EQ(gScenarioEventPool->GetCount(), 4);
  Add({.first = {{8, 10}}, .more = [](ScenarioEvent* e) {
         e->firstPermanent = 0;
         e->firstDuration = 0;  // this month: due at once
       }});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(gScenarioEventPool->GetCount(), 6);
  // The pass reaches events added while it runs, so the 10 is applied and taken back within one
  // call of FireEvents.
  EXPECT_EQ(GetScenarioEventByIndex(5)->fired, 1);
  EXPECT_EQ(gGameState.gCostModifiers[8], 0);
}

TEST_F(Events, TheOutcomeSlotsFindTheirTarget) {
  gLocalPlayerId = p(0);
  gLocalCompanyId = c(0);
  struct Case {
    const char* what;
    // A function and not a finished event, because the loop clears the pool before each case and
    // the event has to be added after that.
    std::function<i32()> add;
    u8 level;
    std::string text;
  };
  const std::string lost = GetText(TEXT_OTHER_PLAYER_WON);
  const Case cases[] = {
      {"the player in scope", [&] { return Add({.condition = Is("PlayerId", p(0)), .message = "Won", .first = {{2, 1}}, .more = Scopes(0, 1, 0)}); }, 2, "Won"},
      {"the chairman of the company in scope", [&] { return Add({.condition = Is("CompanyId", c(0)), .first = {{1, 1}}, .more = Scopes(1, 0, 0)}); }, 1, ""},
      {"the chairman of another company", [&] { return Add({.condition = Is("CompanyId", c(1)), .first = {{1, 1}, {5, 1}}, .more = Scopes(1, 0, 0)}); }, 4, lost},
      {"the local player without a scope", [&] { return Add({.message = "Gold", .first = {{3, 1}}}); }, 3, "Gold"},
      {"the local player loses", [&] { return Add({.message = "Lost", .first = {{4, 1}}}); }, 4, "Lost"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // An outcome left from the case before would hide what this one does, so the level and text
    // start empty.
    gGameState.OutcomeLevel = 0;
    gOutcomeText.clear();
    // Read anew for each case, since the money of the third case changes it.
    const f64 cash = C(1)->accounts[ACCT_CASH];
    ClearEvents();
    k.add();
    FireEvents(TRIGGER_MONTH_END_LAST);
    EXPECT_EQ(gGameState.OutcomeLevel, k.level);
    EXPECT_EQ(gOutcomeText, k.text);
    if (k.level == 4 && k.text == lost) {
      // The amount is money step 1, which is $1,000. The win of another player ends the game for
      // this machine without cutting the event's list short.
      EXPECT_EQ(C(1)->accounts[ACCT_CASH], cash + 1000);  // the money still applies
    }
    EXPECT_TRUE(Notifications().empty());  // an outcome's message is the outcome's text
  }
  // Losing, for another player, removes him and leaves this machine's level.
  ClearEvents();
  gGameState.OutcomeLevel = 0;
  Add({.condition = Is("PlayerId", p(1)), .message = "Out", .first = {{4, 1}}, .more = Scopes(0, 1, 0)});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(gGameState.OutcomeLevel, 0);
  EXPECT_EQ(P(1)->active, 0);
  // The only active player, who is not this machine's, wins: this machine loses.
  RemovePlayer(P(0));
  RemovePlayer(P(2));
  ASSERT_EQ(CountActivePlayers(), 0);
  // The loss above removed this player. He needs both the flag and a place in the list of active
  // players to count again.
  P(1)->active = 1;
  AddActivePlayer(p(1));
  ClearEvents();
  // The event has no scope, so its target falls to the one active player, and the gold level he
  // wins is a loss here.
  Add({.first = {{3, 1}}});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(gGameState.OutcomeLevel, 4);
  EXPECT_EQ(gOutcomeText, lost);
}

TEST_F(Events, APassStopsAtAnOutcomeAndInASessionAtAnyOutcomeSlot) {
  gLocalPlayerId = p(0);
  Add({.trigger = TRIGGER_NEW_YEAR, .first = {{1, 1}}});
  // It stands after the winning event in the pool, so the first pass ends before reaching it and
  // the variable stays 0.
  Add({.trigger = TRIGGER_NEW_YEAR, .first = {{245, 1}}, .more = Scopes(0, 0, 0)});
  FireEvents(TRIGGER_NEW_YEAR);
  EXPECT_EQ(gGameState.OutcomeLevel, 1);
  EXPECT_EQ(Var(0), 0);
  FireEvents(TRIGGER_NEW_YEAR);  // the winner is run once; the level stays
  EXPECT_EQ(Var(0), 1);

  // In a session the other players lose their player on every machine, and
  // every machine stops there, whatever its own level.
  EndSmallWorldGame();
  // The ids are taken from the new world. The territories made in SetUp belonged to the old one
  // and are not used from here on.
  world = BuildSmallWorld({.width = 16, .height = 8, .players = 3, .companies = 3, .trainsPerCompany = 0});
  eventfakes::sessionPlayers = 2;
  // The two rounds play the same pass as two different machines would see it: first one whose
  // player stays, then the one whose player loses.
  for (const i32 local : {p(0), p(1)}) {
    SCOPED_TRACE(local);
    for (int k = 0; k < 3; ++k) {
      P(k)->active = 1;
      // The first round removed the second player, so he is put back. The index is negative for a
      // player who is not in the list, and the check keeps the others from being entered twice.
      if (GetPlayerIndex(P(k)) < 0) AddActivePlayer(p(k));
    }
    gLocalPlayerId = local;
    gGameState.OutcomeLevel = 0;
    gGameState.GameVariables[0] = 0;
    Add({.condition = Is("PlayerId", p(1)), .message = "Out", .first = {{4, 1}}, .more = Scopes(0, 1, 0)});
    Add({.first = {{245, 1}}, .more = Scopes(0, 0, 0)});
    FireEvents(TRIGGER_MONTH_END_LAST);
    EXPECT_EQ(P(1)->active, 0);
    // The first round ends with level 0 and still must not reach the second event; otherwise the
    // variable would differ between the machines.
    EXPECT_EQ(Var(0), 0);
    EXPECT_EQ(gGameState.OutcomeLevel, local == p(1) ? 4 : 0);
    // The loser's machine goes on without a local player, which is the id 0.
    EXPECT_EQ(gLocalPlayerId, local == p(1) ? 0 : local);
    if (local == p(1)) {
      EXPECT_EQ(gOutcomeText, "Out");
    }
    ClearEvents();
  }
}

TEST_F(Events, DissolvingOrRemovingEndsTheScopeAndTheRunGoesOnWithTheNext) {
  // Each company tested draws once: three draws although the second company left.
  Add({.condition = "Random1To10000 > 0 and " + Is("CompanyId", c(1)), .first = {{189, 1}, {245, 1}},
       .more = Scopes(1, 0, 0)});
  u32 draws = gRandomDrawCount;
  FireEvents(TRIGGER_MONTH_END_LAST);
  // The second company leaves the list in the middle of the run. Two draws would mean that the
  // third had moved into its place and been skipped.
  EXPECT_EQ(gRandomDrawCount - draws, 3u);
  EXPECT_EQ(C(1)->active, 0);
  EXPECT_EQ(CountActiveCompanies(), 2);
  EXPECT_EQ(Var(0), 0);  // the rest of the list is not applied
  // The same for a computer player removed.
  ClearEvents();
  Add({.condition = "Random1To10000 > 0 and " + Is("PlayerId", p(1)), .first = {{190, 1}}, .more = Scopes(0, 1, 0)});
  draws = gRandomDrawCount;
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(gRandomDrawCount - draws, 3u);
  EXPECT_EQ(P(1)->active, 0);
  // A human player is not removed.
  ClearEvents();
  // The same slot and scope as before, now aimed at the human player of the small world.
  Add({.condition = Is("PlayerId", p(0)), .first = {{190, 1}}, .more = Scopes(0, 1, 0)});
  FireEvents(TRIGGER_MONTH_END_LAST);
  EXPECT_EQ(P(0)->active, 1);
}

TEST_F(Events, ScopeWarningsNameEachUsedSlotThatLacksItsScope) {
  // This event does not go into the pool, so the test has to release it at the end.
  ScenarioEvent event;
  memset(static_cast<void*>(&event), 0, sizeof event);
  InitEvent(&event);
  // Slots 5, 6 and 50 need a company, a player and a territory. Slots 7 and 8 work without a scope
  // and must cause no warning.
  for (auto [slot, value] : {std::pair{5, 1}, {6, -2}, {7, 1}, {8, 5}, {50, 1}}) event.firstEffects[slot] = static_cast<i8>(value);
  event.secondEffects[249] = 1;
  auto texts = [&] {
    eventfakes::boxes.clear();
    // One box is shown for each slot at fault, so the recorded boxes are the list of warnings.
    // They are cleared first to keep calls apart.
    CheckEventEffectScopes(&event);
    std::vector<std::string> shown;
    for (const auto& box : eventfakes::boxes) {
      EXPECT_EQ(box.style, 1);
      shown.push_back(box.text);
    }
    return shown;
  };
  // Builds the expected warning in two steps: the slot's name and value with two spaces between,
  // then that line put into the warning's text.
  auto line = [](i32 text, i32 slot, i32 value) {
    char v[128], l[256], out[512];
    FormatEffectValue(v, sizeof v, slot, value);
    const std::string name = EffectSlotName(slot);
    FormatText(l, sizeof l, "%1  %2", name.c_str(), v);
    FormatText(out, sizeof out, GetText(text), l);
    return std::string(out);
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{line(TEXT_SLOT_NEEDS_COMPANY, 5, 1), line(TEXT_SLOT_NEEDS_PLAYER, 6, -2),
                                               line(TEXT_SLOT_NEEDS_TERRITORY, 50, 1)}));
  // The expected lines come from the same text functions as the warnings, so one is also held
  // against a written-out text: value 1 is the first money step.
  EXPECT_NE(texts()[0].find("Company money  +$1,000"), std::string::npos);
  // The second list belongs to the second button, so slot 249 is checked for kind 2 alone and
  // brings the count from three to four.
  event.messageKind = 2;  // the second list counts too
  EXPECT_EQ(texts().size(), 4u);
  event.companyScope = event.playerScope = event.territoryScope = 1;
  EXPECT_TRUE(texts().empty());
  ReleaseEvent(&event);
}

}  // namespace
