// The buy train window on the fixture game (1841): Tester_Lines (company 1)
// is the local company, with its steam train 2. Texts are numbered ("T<n>");
// refusals are answered by AnswerBox, the window is worked by a script. The
// models a test wants offered are chosen through their engines' first years
// with the game's editing-tools setting on, which offers every model whose
// first year is before 9999.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/preferences.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/buy_train.h"
#include "screens/rolling_stock_info.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "sim/train.h"
#include "sim/support/test_pipe.h"
#include "support/screen_support.h"
#include "support/session_table.h"
#include "world/world_pools.h"

namespace {

// Works the buy train window through scripted clicks and checks what it lists, what it highlights
// and which command it posts. A test queues steps with Then and calls ShowBuyTrainWindow; the
// steps run before that call returns, and the test then checks what they stored in its captured
// locals. ScriptDone confirms that the queued steps were used up. Message boxes and posted
// commands collect in shared journals, which are cleared before a case counts them. The last test
// goes without the window and runs purchase commands directly in two processes.
enum : i32 { COMPANY = 1, STEAM_TRAIN = 2, ENGINE_SIDES_BANK = 8 };
constexpr i32 kNever = 9999;

// Holds the state the tests share. SetUp gives each test the fixture game with ample cash and the
// engine switches off, so a test that wants more models has to open them itself.
class BuyTrainTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    ASSERT_EQ(gLocalCompanyId, COMPANY);
    ASSERT_NE(GetTrain(STEAM_TRAIN), nullptr);
    ASSERT_EQ(static_cast<i32>(GetTrain(STEAM_TRAIN)->company), COMPANY);
    // Offer overwrites first years in this global table, so a copy is kept here and put back in
    // TearDown; otherwise one test's choice of models would reach the next.
    memcpy(savedCarTypes_, gCarTypes, sizeof gCarTypes);
    SetCash(10000000);
    gGameState.ToolsOption = 0;
    gToolsEnabled = 0;
    gAllEnginesOffered = 0;
    // Clears the journals last, so that nothing recorded during the set-up counts as a box or
    // command of the test.
    ClearJournals();
    // A window still open after its script is cancelled.
    screentest::UseScript(3000, [this] {
      ADD_FAILURE() << "the window is still open after its script";
      ClickControl(BUY_TRAIN_CANCEL);
    });
  }
  void TearDown() override {
    // The fallback step captured this test object, so the script has to end before the object goes
    // away.
    screentest::EndScript();
    memcpy(gCarTypes, savedCarTypes_, sizeof gCarTypes);
    gToolsEnabled = 0;
    ScreenTest::TearDown();
  }
  void Then(std::function<void()> action) { screentest::Then(std::move(action)); }

  // Writes the cash account directly instead of posting to the ledger, so a test can set an exact
  // amount, zero included.
  static void SetCash(f64 cash) { GetCompany(COMPANY)->accounts[0] = cash; }
  // Offers exactly these models, each with its first year.
  static void Offer(const std::map<i32, i32>& yearOfModel) {
    // The setting is switched on here, so a caller need not do it. A model missing from the map
    // gets 9999 and drops out of the list; an empty map therefore offers nothing.
    gGameState.ToolsOption = 1;
    for (i32 m = 0; m < kEngineModelCount; ++m) {
      const auto found = yearOfModel.find(m);
      // The first year belongs to the engine's car type, not to the model, so it is reached
      // through engineCarType.
      gCarTypes[gEngineModels[m].engineCarType].firstYear = static_cast<u16>(found == yearOfModel.end() ? kNever : found->second);
    }
  }
  // Models 0 to count - 1 share the year 1830, so the list falls back to model order and a row's
  // number equals its model number.
  static std::map<i32, i32> FirstModels(i32 count) {
    std::map<i32, i32> models;
    for (i32 m = 0; m < count; ++m) models[m] = 1830;
    return models;
  }
  // Gives null when the control is not found or is not a list box. The type is checked before the
  // cast, since FindControl returns a plain Control.
  static ListBox* List() {
    Control* list = FindControl(BUY_TRAIN_LIST);
    return list && list->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(list) : nullptr;
  }
  // Copies the row values, which are model numbers with -1 for the empty item. Call it from a step
  // while the window is open: without a list it returns an empty vector.
  static std::vector<i32> Items() {
    ListBox* list = List();
    return list ? std::vector<i32>(list->itemValues, list->itemValues + list->itemCount) : std::vector<i32>{};
  }
  // A command starts with its type as a little-endian 32-bit number. Anything shorter than those
  // four bytes is skipped rather than read past its end.
  std::vector<std::vector<u8>> CommandsOfType(i32 type) const {
    std::vector<std::vector<u8>> found;
    for (const auto& c : Commands())
      if (c.size() >= 4 && static_cast<i32>(LoadLe32(c.data())) == type) found.push_back(c);
    return found;
  }
  // The price the buy button asks for: the model's, with the company's
  // train purchase modifier and that of the model's power kind.
  static f64 Price(i32 model) {
    const EngineModel& m = gEngineModels[model];
    return static_cast<f64>(m.price) * GetCostModifier(26, COMPANY, 0, 0) * GetCostModifier(27 + m.powerKind, COMPANY, 0, 0);
  }

 private:
  CarType savedCarTypes_[kCarTypeCount];
};

TEST_F(BuyTrainTest, ListsTheOfferedModelsByFirstYearWithTheEmptyItemAfterSeven) {
  // In the first case 2 and 9 share 1840 and come in model order, then 3 with 1845 and 5 with
  // 1850. The next two cases stand on either side of the limit: seven rows get no empty item,
  // eight get one.
  const struct {
    const char* name;
    std::map<i32, i32> offered;
    std::vector<i32> items;
  } kCases[] = {
      {"an earlier year first, equal years in model order", {{5, 1850}, {2, 1840}, {9, 1840}, {3, 1845}},
       {2, 9, 3, 5}},
      {"seven models fill the window without the empty item", FirstModels(7), {0, 1, 2, 3, 4, 5, 6}},
      {"eight models get the empty item after them", FirstModels(8), {0, 1, 2, 3, 4, 5, 6, 7, -1}},
      {"a first year of 9998 is listed, 9999 never", {{4, 9998}, {6, 9999}, {7, 1900}}, {7, 4}},
  };
  for (const auto& c : kCases) {
    Offer(c.offered);
    std::vector<i32> items;
    // Starts at -2 because -1 already means that no model is highlighted; a step that never ran
    // cannot pass for a real result.
    i32 highlighted = -2;
    Then([&] {
      items = Items();
      // The highlight has to be read before the cancel click, because closing the window sets it
      // back to -1.
      highlighted = gBuyTrainSelectedModel;
      ClickControl(BUY_TRAIN_CANCEL);
    });
    EXPECT_EQ(ShowBuyTrainWindow(0, 0), 0) << c.name;
    EXPECT_TRUE(screentest::ScriptDone()) << c.name;
    EXPECT_EQ(items, c.items) << c.name;
    EXPECT_EQ(highlighted, c.items[0]) << c.name << ": the first row is highlighted";
  }
}

TEST_F(BuyTrainTest, TheEmptyItemKeepsThePreviousHighlight) {
  Offer(FirstModels(8));
  i32 before = -2, after = -2, selection = -2, specs = -2;
  // Eight models of the same year put model 4 on row 4 and the empty item on row 8.
  Then([&] { List()->SelectAndUpdate(4); });
  Then([&] {
    before = gBuyTrainSelectedModel;
    List()->SelectAndUpdate(8);  // the empty item
  });
  // Reads the outcome in a later step than the selection, so the window has had its turn to answer
  // the click on the empty row.
  Then([&] {
    after = gBuyTrainSelectedModel;
    selection = List()->selection;
    specs = gSpecsCarType;
    ClickControl(BUY_TRAIN_CANCEL);
  });
  EXPECT_EQ(ShowBuyTrainWindow(0, 0), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(before, 4);
  EXPECT_EQ(after, 4);
  EXPECT_EQ(selection, 4) << "the list selects the highlighted model again";
  EXPECT_EQ(specs, gEngineModels[4].engineCarType) << "the sheet still shows the highlighted model";
  EXPECT_EQ(gBuyTrainSelectedModel, -1) << "cleared when the window closed";
  EXPECT_EQ(gSpecsCarType, -1) << "the sheet's pictures are released";
}

TEST_F(BuyTrainTest, TheArrowsStepTheCarWeightByFivesBetweenFiveAndAHundred) {
  Offer(FirstModels(3));
  // 1841: the speed table starts at 20 tons.
  ASSERT_EQ(gGameState.Date.year, 1841);
  // Each row gives an arrow, its number of clicks and the weight expected afterwards, carried on
  // from the row before. From 20 the weight goes to 15, then 5, and stays at 5; then up to 10, by
  // 17 x 5 to 95, to 100, where two more clicks change nothing, and back to 95.
  const struct {
    i32 arrow, clicks, weight;
  } kSteps[] = {
      {BUY_TRAIN_WEIGHT_DOWN, 1, 15}, {BUY_TRAIN_WEIGHT_DOWN, 2, 5}, {BUY_TRAIN_WEIGHT_DOWN, 1, 5},
      {BUY_TRAIN_WEIGHT_UP, 1, 10},   {BUY_TRAIN_WEIGHT_UP, 17, 95}, {BUY_TRAIN_WEIGHT_UP, 1, 100},
      {BUY_TRAIN_WEIGHT_UP, 2, 100},  {BUY_TRAIN_WEIGHT_DOWN, 1, 95},
  };
  i32 start = -1;
  Then([&] { start = gSpecsCarWeight; });
  std::vector<i32> weights;
  for (const auto& s : kSteps) {
    // Each click is a step of its own. The step copies s, since it runs long after this loop has
    // moved on.
    for (i32 k = 0; k < s.clicks; ++k) Then([&, s] { ClickControl(s.arrow); });
    Then([&] { weights.push_back(gSpecsCarWeight); });
  }
  Then([&] { ClickControl(BUY_TRAIN_CANCEL); });
  EXPECT_EQ(ShowBuyTrainWindow(0, 0), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(start, 20);
  // Checked before the loop below, which indexes kSteps with positions taken from weights.
  ASSERT_EQ(weights.size(), std::size(kSteps));
  for (size_t k = 0; k < weights.size(); ++k) EXPECT_EQ(weights[k], kSteps[k].weight) << "step " << k;
}

TEST_F(BuyTrainTest, RefusalsPostNothingAndGiveTheEngineBankBack) {
  // The number of holds on the engine pictures before any window opens; each way out has to come
  // back to it.
  const i32 held = BankCount(ENGINE_SIDES_BANK);
  const struct {
    const char* name;
    void (*set)();
    const char* box;
  } kCases[] = {
      {"no cash", [] { SetCash(0); }, "T354"},
      {"fewer than two stations",
       [] {
         for (i32 n = 0; n < gStationPool->GetCount(); ++n)
           if (Station* s = GetStationByIndex(n); s && s != GetStationByIndex(0)) s->removed = 1;
       },
       "T352"},
      {"nothing offered", [] { Offer({}); }, "T355"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Reloads the fixture because the case before may have emptied the cash or removed stations.
    // Three models are then offered before the case spoils one thing, so a single reason for
    // refusal remains.
    ASSERT_TRUE(LoadFixture());
    Offer(FirstModels(3));
    c.set();
    ClearJournals();
    // The answer has to be registered before the call, as the box comes up inside
    // ShowBuyTrainWindow.
    AnswerBox(c.box, MB_BUTTON_SINGLE);
    EXPECT_EQ(ShowBuyTrainWindow(0, 0), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].style, 1);
    EXPECT_EQ(BankCount(ENGINE_SIDES_BANK), held);
    EXPECT_EQ(gBuyTrainWindow, nullptr);
    EXPECT_TRUE(Commands().empty());
  }
  // With the editing tools the company need not have cash.
  ASSERT_TRUE(LoadFixture());
  Offer(FirstModels(3));
  SetCash(0);
  // This flag is what lifts the cash check. Offer had already set ToolsOption in the case without
  // cash, and that purchase was still refused.
  gToolsEnabled = 1;
  ClearJournals();
  // No row is selected first: the window opens with its first row highlighted, and the buy button
  // takes that one.
  Then([&] { ClickControl(BUY_TRAIN_BUY); });
  EXPECT_EQ(ShowBuyTrainWindow(0, 0), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(CommandsOfType(CMD_BUY_TRAIN).size(), 1u);
  EXPECT_EQ(BankCount(ENGINE_SIDES_BANK), held);
}

TEST_F(BuyTrainTest, APriceAboveTheCashIsRefusedAndTheWindowStays) {
  Offer({{0, 1830}, {31, 1831}});
  // The company's purchase modifiers raise the price: both count.
  Company* company = GetCompany(COMPANY);
  // Modifiers of 100 and 50 percent multiply to 2 x 1.5 = 3 times the list price, while adding
  // them would give 2.5. The bound of 2.9 below makes sure both are in force before the cash is
  // set.
  company->costModifiers[26] = 100;
  company->costModifiers[27 + gEngineModels[31].powerKind] = 50;
  const f64 price = Price(31);
  ASSERT_GT(price, gEngineModels[31].price * 2.9);
  // One less than the rounded-up price is below the price whether or not it has a fraction: 300.0
  // gives 299 and 300.4 gives 300.
  SetCash(std::ceil(price) - 1);
  AnswerBox("T353", MB_BUTTON_SINGLE);
  bool open = false;
  Then([&] { List()->SelectAndUpdate(1); });
  Then([&] { ClickControl(BUY_TRAIN_BUY); });
  // Runs after the refusal. It notes that the window is still there, then raises the cash to the
  // rounded-up price and buys again in the same window, which must now succeed.
  Then([&] {
    open = List() != nullptr && gBuyTrainWindow != nullptr;
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Commands().empty());
    SetCash(std::ceil(price));
    ClickControl(BUY_TRAIN_BUY);
  });
  EXPECT_EQ(ShowBuyTrainWindow(0, 0), 1);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_TRUE(open);
  // The chosen model outlives the window, unlike the highlighted one, so the caller can read it
  // after the call.
  EXPECT_EQ(gBuyTrainChosenModel, 31);
  const auto posted = CommandsOfType(CMD_BUY_TRAIN);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0][15], 31);
}

TEST_F(BuyTrainTest, BuyingPostsTheCommandWithTheTemplateAndTheSelectedTrain) {
  // The years put model 31 before model 3, so the rows hold 0, 31 and 3. A row number mistaken for
  // a model number would show in the command.
  Offer({{0, 1830}, {31, 1831}, {3, 1832}});
  // The copied train is the template when one is given, even with another train selected, else the
  // selected train, else 0. The selection -1 must reach the command as 0.
  const struct {
    const char* name;
    i32 selectedTrain, templateTrain, row;
    bool activate;  // a double click on the row instead of the buy button
    i32 model, copied;
  } kCases[] = {
      {"the template given", 1, STEAM_TRAIN, 0, false, 0, STEAM_TRAIN},
      {"no template: the selected train", STEAM_TRAIN, 0, 1, false, 31, STEAM_TRAIN},
      {"activating a row buys it; no selected train copies none", -1, 0, 2, true, 3, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ClearJournals();
    // Set anew for each case, because a purchase selects the train it bought.
    gSelectedTrainId = c.selectedTrain;
    const i32 trains = gTrainPool->GetCount();
    if (c.activate) {
      Then([&] { ClickListRow(BUY_TRAIN_LIST, c.row, true, 60, 20); });
    } else {
      Then([&] { List()->SelectAndUpdate(c.row); });
      Then([&] { ClickControl(BUY_TRAIN_BUY); });
    }
    // Reset to -1 so that the check below sees the value written by this purchase and not by the
    // one before.
    gLastBoughtPowerKind = -1;
    EXPECT_EQ(ShowBuyTrainWindow(0, c.templateTrain), 1);
    EXPECT_TRUE(screentest::ScriptDone());
    const auto posted = CommandsOfType(CMD_BUY_TRAIN);
    ASSERT_EQ(posted.size(), 1u);
    const std::vector<u8>& b = posted[0];
    ASSERT_EQ(b.size(), static_cast<size_t>(BUY_TRAIN_COMMAND_BYTES));
    EXPECT_EQ(static_cast<i32>(LoadLe32(b.data() + 4)), BUY_TRAIN_COMMAND_BYTES);
    EXPECT_EQ(b[12], COMPANY);
    // The field at byte 13 is two bytes wide and unaligned, so it is loaded byte by byte, as is
    // the copied train at byte 16.
    EXPECT_EQ(LoadLe16(b.data() + 13), 0);
    EXPECT_EQ(b[15], c.model);
    EXPECT_EQ(LoadLe16(b.data() + 16), c.copied);
    EXPECT_EQ(gLastBoughtPowerKind, gEngineModels[c.model].powerKind);
    // Single play runs it at once: the company has the new train, selected.
    EXPECT_EQ(gTrainPool->GetCount(), trains + 1);
    const Train* bought = GetTrain(gSelectedTrainId);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->company, COMPANY);
    EXPECT_EQ(GetTrainEngineModel(bought), c.model);
    EXPECT_EQ(gScreenUpdateLock, 0);
    ChangeScreenMode(SCREEN_MAIN, 0);
  }
}

TEST_F(BuyTrainTest, CancellingPostsNothingAndKeepsTheLastPowerKind) {
  Offer({{0, 1830}, {31, 1831}});
  gLastBoughtPowerKind = 2;
  const i32 held = BankCount(ENGINE_SIDES_BANK);
  // Moves the highlight to model 31 before cancelling, to show that a highlight alone is not a
  // choice: the chosen model stays -1.
  Then([&] { List()->SelectAndUpdate(1); });
  Then([&] { ClickControl(BUY_TRAIN_CANCEL); });
  EXPECT_EQ(ShowBuyTrainWindow(0, 0), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(gBuyTrainChosenModel, -1);
  EXPECT_EQ(gLastBoughtPowerKind, 2);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(gScreenUpdateLock, 0);
  EXPECT_EQ(BankCount(ENGINE_SIDES_BANK), held) << "the engine pictures are given back";
}

TEST_F(BuyTrainTest, ReplacingPostsTheTrainAndTheModel) {
  Offer({{0, 1830}, {31, 1831}});
  gLastBoughtPowerKind = 2;
  Then([&] { List()->SelectAndUpdate(1); });
  Then([&] { ClickControl(BUY_TRAIN_BUY); });
  // A train as the first argument turns the purchase into a replacement, which posts a different
  // command: the train's number at byte 12 and the model at byte 14.
  EXPECT_EQ(ShowBuyTrainWindow(STEAM_TRAIN, 0), 1);
  EXPECT_TRUE(screentest::ScriptDone());
  const auto posted = CommandsOfType(CMD_REPLACE_ENGINE);
  ASSERT_EQ(posted.size(), 1u);
  const std::vector<u8>& r = posted[0];
  ASSERT_EQ(r.size(), static_cast<size_t>(REPLACE_ENGINE_COMMAND_BYTES));
  EXPECT_EQ(static_cast<i32>(LoadLe32(r.data() + 4)), REPLACE_ENGINE_COMMAND_BYTES);
  EXPECT_EQ(LoadLe16(r.data() + 12), STEAM_TRAIN);
  EXPECT_EQ(r[14], 31);
  EXPECT_TRUE(CommandsOfType(CMD_BUY_TRAIN).empty());
  EXPECT_EQ(GetTrainEngineModel(GetTrain(STEAM_TRAIN)), 31) << "the executor replaced the engine";
  EXPECT_EQ(gLastBoughtPowerKind, 2) << "only a new train sets the power kind";
  EXPECT_EQ(gScreenUpdateLock, 0);
}

TEST_F(BuyTrainTest, ATrainGoneUnderTheWindowGetsNoCommand) {
  Offer({{0, 1830}, {31, 1831}});
  const i32 held = BankCount(ENGINE_SIDES_BANK);
  // The script has no click on cancel or buy. The window must notice by itself that its train is
  // gone and close; if it stayed open, the fallback step from SetUp would report a failure.
  Then([] { RemoveTrain(STEAM_TRAIN); });
  EXPECT_EQ(ShowBuyTrainWindow(STEAM_TRAIN, 0), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(gScreenUpdateLock, 0);
  EXPECT_EQ(BankCount(ENGINE_SIDES_BANK), held);
  EXPECT_EQ(gBuyTrainWindow, nullptr);
}

// The preference that opens every engine lists, in single play, every model
// whose engine ever comes, and the purchase of the latest goes through; in a
// session of two humans it lists no more than without it.
TEST_F(BuyTrainTest, ThePreferenceOpensEveryModelInSinglePlayOnly) {
  ASSERT_NE(gPreferences, nullptr);
  i32 listable = 0;
  // Counts from the fixture's own first years, since this test never calls Offer.
  for (i32 m = 0; m < kEngineModelCount; ++m) listable += gCarTypes[gEngineModels[m].engineCarType].firstYear < kNever;
  // Opens the window under the given preference, copies its rows and cancels, so that the same
  // look can be taken with different settings.
  auto listed = [this](i32 preference) {
    gPreferences->buyTrainOption = preference;
    std::vector<i32> items;
    Then([&] {
      items = Items();
      ClickControl(BUY_TRAIN_CANCEL);
    });
    EXPECT_EQ(ShowBuyTrainWindow(0, 0), 0);
    EXPECT_TRUE(screentest::ScriptDone());
    return items;
  };
  const std::vector<i32> plain = listed(0);
  const std::vector<i32> opened = listed(1);
  ASSERT_FALSE(plain.empty());
  // The empty item adds one to the count when there are more models than visible rows.
  EXPECT_EQ(static_cast<i32>(opened.size()), listable + (listable > BUY_TRAIN_VISIBLE_ROWS ? 1 : 0));
  EXPECT_GT(opened.size(), plain.size());
  // The latest model, which the year does not offer, is bought.
  const i32 latest = opened[listable - 1];
  // Without this the purchase below would prove nothing, as the model might be on offer anyway.
  EXPECT_EQ(std::count(plain.begin(), plain.end(), latest), 0);
  gPreferences->buyTrainOption = 1;
  Then([&] { List()->SelectAndUpdate(listable - 1); });
  Then([&] { ClickControl(BUY_TRAIN_BUY); });
  EXPECT_EQ(ShowBuyTrainWindow(0, STEAM_TRAIN), 1);
  EXPECT_TRUE(screentest::ScriptDone());
  const Train* bought = GetTrain(gSelectedTrainId);
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(GetTrainEngineModel(bought), latest);
  ChangeScreenMode(SCREEN_MAIN, 0);

  SetTestSessionPlayers({MakeTestSessionPlayer(4, 0x0100007f), MakeTestSessionPlayer(6, 0x0200007f)});
  EXPECT_EQ(listed(1), plain) << "in a session the preference opens nothing";
  ClearTestSession();
}

// Two machines of a session whose preferences differ run the same purchases
// of a model beyond the year and one on offer: both refuse the first, buy
// the second, and their companies and trains stay alike.
TEST_F(BuyTrainTest, PurchasesStayAlikeOnTwoCopiesOfASessionWhosePreferencesDiffer) {
  ASSERT_NE(gPreferences, nullptr);
  SetTestSessionPlayers({MakeTestSessionPlayer(4, 0x0100007f), MakeTestSessionPlayer(6, 0x0200007f)});
  // Asks for the offer directly, as no window opens in this test. The check below makes sure model
  // 31 really is beyond it.
  const std::vector<i32> offered = OfferedEngineModels(COMPANY);
  ASSERT_FALSE(offered.empty());
  const i32 onOffer = offered[0], beyond = 31;
  ASSERT_EQ(std::count(offered.begin(), offered.end(), beyond), 0);
  // Builds the command by hand and executes it, passing by the window's own list, so a refusal has
  // to come from the executor. The remaining bytes stay zero, so no train is copied.
  auto purchase = [](i32 model) {
    u8 command[BUY_TRAIN_COMMAND_BYTES] = {};
    InitGameCommand(command, CMD_BUY_TRAIN, sizeof command);
    command[12] = COMPANY;
    command[15] = static_cast<u8>(model);
    ExecuteGameCommand(command);
  };
  // The company record, then each train's id, owner and engine model.
  auto state = [] {
    const u8* company = reinterpret_cast<const u8*>(GetCompany(COMPANY));
    std::vector<u8> bytes(company, company + sizeof(Company));
    for (i32 n = 0; n < gTrainPool->GetCount(); ++n)
      if (const Train* t = GetTrainByIndex(n)) {
        AppendLe32(&bytes, static_cast<u32>(t->id));
        AppendLe32(&bytes, static_cast<u32>(t->company));
        AppendLe32(&bytes, static_cast<u32>(GetTrainEngineModel(t)));
      }
    return bytes;
  };
  const i32 trains = gTrainPool->GetCount();
  Pipe link;
  // The fork comes before this side buys anything, so both processes start from the same memory
  // and differ just in the preference set afterwards.
  const pid_t child = ForkPeer(
      [&](const Pipe& parent) {
        gPreferences->buyTrainOption = 0;
        gLocalCompanyId = 2;  // Rival_Rail's machine
        purchase(beyond);
        purchase(onOffer);
        const std::vector<u8> bytes = state();
        parent.Send(1, bytes.data(), static_cast<i32>(bytes.size()));
      },
      &link);
  ASSERT_GE(child, 0);
  gPreferences->buyTrainOption = 1;
  // Both sides act as company 2 while company 1 buys, so neither may let its own preference decide
  // about another company's purchase.
  gLocalCompanyId = 2;
  purchase(beyond);
  EXPECT_EQ(gTrainPool->GetCount(), trains) << "the model beyond the year is refused";
  purchase(onOffer);
  EXPECT_EQ(gTrainPool->GetCount(), trains + 1);
  std::vector<u8> other;
  ASSERT_TRUE(FinishPeer(&link, child, &other));
  // Compares inside EXPECT_TRUE, so a mismatch prints the short message instead of the whole byte
  // vectors.
  EXPECT_TRUE(other == state()) << "the copies differ";
  gLocalCompanyId = COMPANY;
  ClearTestSession();
}

}  // namespace
