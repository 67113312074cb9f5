// The train screens on the fixture game (1841): the train row, the train
// detail screen and the train list. The local company Tester_Lines (1) owns
// the steam train 2 (bought 1830), the diesel train 3 and the electric train
// 4 (both bought 1841), each with two stops; Rival_Rail owns train 1. Texts
// are numbered ("T<n>"); the row's texts are recorded through a wrapped
// DrawText (screens.cmake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/info_popups.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/train_detail.h"
#include "screens/train_list.h"
#include "screens/train_row.h"
#include "sim/game_command.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "sim/train_loading.h"
#include "sim/train_schedule.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "sim/support/test_pipe.h"

namespace {

// The three own trains follow one another in the pool as 2, 3 and 4, and the stepping and list
// tests rely on that order. Train 1 belongs to the other company, so it serves as an id that
// exists but that the detail screen must not show.
constexpr i32 kSteam = 2, kDiesel = 3, kElectric = 4, kRivals = 1;

// Tests act through Show, Send or a direct call of the screen functions, then read back controls,
// globals and the journals of commands, sounds and message boxes. The helpers that look up a
// control default to the detail window, so tests of the list must pass their own window.
class TrainScreenTest : public screentest::ScreenTest {
 protected:
  // A failed ASSERT here ends the set-up and gtest then skips the test body, so no test runs on a
  // wrong fixture. The journals are cleared last, which leaves a test with just the entries it
  // causes itself.
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gLocalCompanyId, 1);
    for (i32 id : {kSteam, kDiesel, kElectric}) ASSERT_NE(GetTrain(id), nullptr) << id;
    // The year button test depends on these two years: the steam train must be old enough to have
    // earlier years to show, and the diesel must be bought in the game's current year.
    ASSERT_EQ(static_cast<i16>(GetTrain(kSteam)->yearBought), 1830);
    ASSERT_EQ(GetTrain(kDiesel)->yearBought, gGameState.Date.year);
    // The settings are pinned because the tests change them: the rule at 0 hides the speed lever,
    // byte34558 at 1 alters the layers of empty cars, and listMode at 1 removes the money columns.
    // A pending schedule flag would make leaving the detail screen post a replan.
    gGameState.RuleFlags[RULE_SPEED_LEVER] = 1;
    gGameState.ToolsOption = 0;
    gScenarioSettings.byte34558 = gScenarioSettings.listMode = 0;
    gNewTrainSchedulePending = 0;
    ClearJournals();
  }
  // Passing through the main screen first makes the detail screen be entered anew even when it is
  // already open. The selection is set in between, since the detail window is built for
  // gSelectedTrainId.
  static void Show(i32 train) {
    ChangeScreenMode(SCREEN_MAIN, 0);
    gSelectedTrainId = train;
    ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1);
  }
  static Window* Detail() { return GetScreenWindow(SCREEN_TRAIN_DETAIL); }
  // The default argument is evaluated on each call, so it finds the window that exists at that
  // moment. Without a window the result is null, as it is when FindControl finds nothing.
  static Control* Find(i32 id, Window* w = Detail()) { return w ? w->FindControl(id) : nullptr; }
  // A missing control counts as not shown, and Enabled treats it the same way. EXPECT_FALSE
  // therefore holds both for a hidden control and for one that does not exist.
  static bool Shown(i32 id, Window* w = Detail()) {
    const Control* c = Find(id, w);
    return c && (c->flags & CTRLF_SHOWN);
  }
  static bool Enabled(i32 id, Window* w = Detail()) {
    const Control* c = Find(id, w);
    return c && (c->flags & CTRLF_ENABLED);
  }
  static std::string Bank(i32 id) {
    const Control* c = Find(id);
    return c && c->bankName ? c->bankName : "";
  }
  // The cast is unchecked, so the id must belong to a picture. A missing control gives -1, which
  // matches no frame the tests expect.
  static i32 Frame(i32 id, Window* w = Detail()) {
    auto* p = static_cast<Picture*>(Find(id, w));
    return p ? p->frame : -1;
  }
  // Whether a control of the group shows.
  static bool GroupShown(i32 group) {
    // The first control found in the group answers for the whole group. The detail window must
    // exist, as its control list is walked without a null check.
    for (Control* c = Detail()->firstControl; c; c = c->next)
      if (c->rec.group == group) return (c->visibility & 1) != 0;
    return false;
  }
  // The message goes straight to the handler of the current mode: the list's handler on the train
  // list, the detail handler on any other screen. A click can thus be sent even for a hidden
  // button, which the year button test uses.
  static int Send(i32 type, i32 id, i32 x = 0, i32 y = 0) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    msg.x = x;
    msg.y = y;
    return gScreenMode == SCREEN_TRAIN_LIST ? HandleTrainListScreen(&msg) : HandleTrainDetailScreen(&msg);
  }
  // A command starts with its type as a little-endian 32-bit number and its parameters begin at
  // byte 12. A sale is 14 bytes long, 12 plus a two-byte train id; the speed setting has one byte
  // more. Entries shorter than 12 bytes are skipped before the type is read.
  std::vector<std::vector<u8>> CommandsOf(i32 type) {
    std::vector<std::vector<u8>> found;
    for (const auto& c : Commands())
      if (c.size() >= 12 && LoadLeI32(c.data()) == type) found.push_back(c);
    return found;
  }
  // rfind with position 0 tests whether the name starts with "trdt". Entries that stop a loop are
  // kept along with those that start one, in journal order.
  std::vector<screentest::Sound> LoopSounds() {
    std::vector<screentest::Sound> found;
    for (const auto& s : Sounds())
      if (s.name.rfind("trdt", 0) == 0) found.push_back(s);
    return found;
  }
};

// ---- The train detail screen ----

TEST_F(TrainScreenTest, EachPowerKindShowsItsBanksGroupWaterGaugeAndLoopSound) {
  const struct {
    i32 train;
    const char* background;
    const char* sand;
    i32 group;
    bool water;
    const char* loop;
  } kKinds[] = {{kSteam, "td_steam.imb", "tds_sand.imb", 748, true, "trdtl61m.raw"},
                {kDiesel, "td_diese.imb", "tdd_sand.imb", 749, false, "trdtd61m.raw"},
                {kElectric, "td_elect.imb", "tde_sand.imb", 750, false, "trdte61m.raw"}};
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.train);
    Show(k.train);
    ASSERT_EQ(gScreenMode, SCREEN_TRAIN_DETAIL);
    for (i32 id : {739, 740, 741}) EXPECT_EQ(Bank(id), k.background);
    EXPECT_EQ(Bank(TD_SAND), k.sand);
    for (i32 g = 748; g <= 750; ++g) EXPECT_EQ(GroupShown(g), g == k.group) << g;
    EXPECT_EQ(Shown(TD_WATER), k.water);
    EXPECT_TRUE(Shown(TD_THROTTLE_DISPLAY));
    // The index is the power kind as SpeedLeverSetting counts it: 0 steam, 1 diesel, 2 electric.
    const LeverRect& lever = gSpeedLeverRects[k.train == kSteam ? 0 : k.train == kDiesel ? 1 : 2];
    const Control* handle = Find(TD_LEVER);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->rec.x, lever.x);
    EXPECT_EQ(handle->rec.height, lever.h);
    // The journal is not cleared between the kinds, so it also holds the loops of earlier rounds;
    // just the last entry belongs to the train now shown.
    const auto loops = LoopSounds();
    ASSERT_FALSE(loops.empty());
    EXPECT_EQ(loops.back(), (screentest::Sound{k.loop, 1, TD_LOOP_VOLUME, false}));
    // Row controls of the shown train exist: its engine's picture and the buttons.
    EXPECT_NE(Find(TR_CAR_BASE), nullptr);
    EXPECT_NE(Find(TR_SELL_BASE), nullptr);
  }

  // Another train of the same kind keeps the loop playing; another kind changes it.
  Show(kDiesel);
  ClearJournals();
  // The electric train is turned into a second diesel by giving its head car the diesel's car
  // type, since the fixture has one train of each kind. The saved type is put back at the end.
  Train* secondDiesel = GetTrain(kElectric);
  const u8 electricHead = GetTrainHead(secondDiesel)->carType;
  GetTrainHead(secondDiesel)->carType = GetTrainHead(GetTrain(kDiesel))->carType;
  SetDetailTrain(kElectric, kElectric, 0);
  EXPECT_TRUE(LoopSounds().empty()) << "the same kind keeps its voice";
  // The screen now shows the converted train, so the diesel loop is the one playing. Going to
  // steam must add exactly two entries, the stop of the old loop before the start of the new one.
  SetDetailTrain(kSteam, kSteam, 0);
  const auto loops = LoopSounds();
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(loops[0].stop);
  EXPECT_EQ(loops[0].name, "trdtd61m.raw");
  EXPECT_EQ(loops[1].name, "trdtl61m.raw");
  EXPECT_FALSE(loops[1].stop);
  GetTrainHead(secondDiesel)->carType = electricHead;
}

TEST_F(TrainScreenTest, WithoutATrainTheButtonsAreDisabledAndNoRowControlExists) {
  Show(kSteam);
  // Another company's train is not shown.
  gSelectedTrainId = kRivals;
  BuildTrainDetailWindow();
  for (i32 id : {706, 707, 708, 710, 711, 712, 713, 714, 715, 716}) EXPECT_FALSE(Enabled(id)) << id;
  // The controls are released and the window is built again before the row ids are looked up, so
  // that the steam train's earlier row is not what these lookups judge.
  ReleaseTrainDetailControls();
  BuildTrainDetailWindow();
  for (i32 id = TR_CAR_BASE; id < TR_CAR_BASE + TR_CAR_STEP * TR_MOST_CARS; id += TR_CAR_STEP)
    EXPECT_EQ(Find(id), nullptr) << id;
  for (i32 id : {TR_SELL_BASE, TR_REPLACE_BASE, TR_FRAME_BASE, TR_NEWER_YEAR, TR_OLDER_YEAR})
    EXPECT_EQ(Find(id), nullptr) << id;
  // Neither does a train that is gone.
  gSelectedTrainId = 999;
  BuildTrainDetailWindow();
  EXPECT_FALSE(Enabled(706));
}

TEST(TrainGauges, FramesAreTruncatedQuotientsWithinTheBank) {
  // The frame is level * frames / 100, truncated and kept within 0 to frames - 1. 85 of 12 gives
  // 10.2 and so frame 10; 100 of 10 gives 10, which is past the last frame and becomes 9. A bank
  // without frames yields 0 instead of -1.
  const struct {
    f32 level;
    i32 frames, frame;
  } kCases[] = {{100, 10, 9}, {99.9f, 10, 9}, {95, 10, 9}, {89.99f, 10, 8}, {50, 10, 5}, {9.99f, 10, 0},
                {0, 10, 0},   {-5, 10, 0},    {150, 10, 9}, {85, 12, 10},   {85, 2, 1},   {49, 2, 0},
                {100, 1, 0},  {30, 0, 0}};
  for (const auto& c : kCases) EXPECT_EQ(GaugeFrame(c.level, c.frames), c.frame) << c.level << " of " << c.frames;
}

TEST(TrainSpeedLever, SettingByPowerKindClampedToTheLever) {
  const LeverRect steam = gSpeedLeverRects[0], diesel = gSpeedLeverRects[1], electric = gSpeedLeverRects[2];
  // The steam lever is vertical with 100 at its top and 0 at its bottom, so x plays no part; the
  // other two run from 0 at the left to 100 at the right and ignore y. Points beyond an end take
  // that end's value: twice the electric lever's width would be 200 and gives 100.
  const struct {
    i32 kind, x, y, setting;
  } kCases[] = {{0, 0, steam.y, 100},
                {0, 0, steam.y + steam.h, 0},
                {0, 0, steam.y - 40, 100},
                {0, 0, steam.y + steam.h + 40, 0},
                {0, 0, steam.y + steam.h / 2, 50},
                {0, 0, steam.y + 1, 99},  // 99.37 truncated
                {1, diesel.x, 0, 0},
                {1, diesel.x + diesel.w, 0, 100},
                {1, diesel.x + 39, 0, 20},  // 20.0
                {1, diesel.x - 9, 0, 0},
                {2, electric.x + electric.w / 4, 0, 24},  // 48 / 194: 24.7
                {2, electric.x + electric.w * 2, 0, 100}};
  for (const auto& c : kCases) EXPECT_EQ(SpeedLeverSetting(c.kind, c.x, c.y), c.setting) << c.kind << " " << c.x << "," << c.y;
}

TEST_F(TrainScreenTest, TheLeverPostsOneCommandPerMoveAndTheRuleHidesIt) {
  Show(kSteam);
  const LeverRect& lever = gSpeedLeverRects[0];
  // Starting from 85 makes the expected 75 a real change, so the check on the train below cannot
  // pass on the old value.
  GetTrain(kSteam)->speedSetting = 85;
  ClearJournals();
  // A quarter of the way down the steam lever means 75. The integer division can only round the
  // distance down, so the exact setting is 75 or slightly more and truncates to 75.
  Send(MSG_COMMAND, TD_LEVER, lever.x + 5, lever.y + lever.h / 4);
  const auto posted = CommandsOf(CMD_SET_TRAIN_SPEED_SETTING);
  ASSERT_EQ(posted.size(), 1u);
  ASSERT_EQ(posted[0].size(), 15u);
  EXPECT_EQ(posted[0][12] | posted[0][13] << 8, kSteam);
  EXPECT_EQ(posted[0][14], 75);
  // The posted command has already taken effect when Send returns: the train holds the new setting
  // and the throttle picture follows it, with 75 of 10 frames giving frame 7.
  EXPECT_EQ(GetTrain(kSteam)->speedSetting, 75);
  EXPECT_EQ(Frame(TD_THROTTLE), GaugeFrame(75, 10));
  // A move without the lever pressed posts nothing.
  Send(MSG_MOUSEMOVE, 0, lever.x, lever.y);
  // The journal still holds the first command, so a count of 1 means that the mouse move added
  // none.
  EXPECT_EQ(CommandsOf(CMD_SET_TRAIN_SPEED_SETTING).size(), 1u);

  // The rule is changed before Show, so that the detail screen is entered with the lever already
  // ruled out.
  gGameState.RuleFlags[RULE_SPEED_LEVER] = 0;
  Show(kDiesel);
  EXPECT_FALSE(Shown(TD_LEVER));
  EXPECT_FALSE(Enabled(TD_LEVER));
}

TEST_F(TrainScreenTest, YearButtonsFollowThePurchaseYearAndTheOffset) {
  // Bought this year: one column, neither button.
  Show(kDiesel);
  EXPECT_EQ(gTrainStatsYearOffset, 0);
  EXPECT_FALSE(Shown(TR_NEWER_YEAR));
  EXPECT_FALSE(Shown(TR_OLDER_YEAR));
  gDrawnTexts.clear();
  // The row is drawn directly into the recorded texts, without the window. A year column is
  // recognised by a text that starts with the year and a line break.
  DrawTrainListEntry(TD_ROW_LIST, 0, "", kDiesel, TD_ROW_X, TD_ROW_Y, TD_ROW_W, TD_ROW_H, 0);
  const std::string thisYear = std::to_string(gGameState.Date.year) + "\n";
  const std::string lastYear = std::to_string(gGameState.Date.year - 1) + "\n";
  auto starts = [](const std::string& prefix) {
    return std::count_if(gDrawnTexts.begin(), gDrawnTexts.end(),
                         [&](const DrawnText& t) { return t.text.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(starts(thisYear), 1);
  EXPECT_EQ(starts(lastYear), 0);

  // Bought long ago: the older years are offered; at offset 1 only the more recent.
  Show(kSteam);
  EXPECT_FALSE(Shown(TR_NEWER_YEAR));
  EXPECT_TRUE(Shown(TR_OLDER_YEAR) && Enabled(TR_OLDER_YEAR));
  EXPECT_EQ(Send(MSG_CLICK, TR_OLDER_YEAR), 0);
  EXPECT_EQ(gTrainStatsYearOffset, 1);
  EXPECT_TRUE(Shown(TR_NEWER_YEAR) && Enabled(TR_NEWER_YEAR));
  EXPECT_FALSE(Shown(TR_OLDER_YEAR));
  // The button is hidden by now, but the message still reaches the handler, which has to hold the
  // offset at 1 itself.
  Send(MSG_CLICK, TR_OLDER_YEAR);
  EXPECT_EQ(gTrainStatsYearOffset, 1) << "at most one year back";
  Send(MSG_CLICK, TR_NEWER_YEAR);
  EXPECT_EQ(gTrainStatsYearOffset, 0);

  // Bought last year: two columns already, no older ones.
  GetTrain(kSteam)->yearBought = static_cast<i16>(gGameState.Date.year - 1);
  Show(kSteam);
  Send(MSG_CLICK, TR_OLDER_YEAR);
  EXPECT_EQ(gTrainStatsYearOffset, 0);
  EXPECT_FALSE(Shown(TR_OLDER_YEAR));
}

TEST_F(TrainScreenTest, NewTrainLeavingPostsOneReplanWhoseExecutorCopiesTheStops) {
  Show(kDiesel);
  // The flag is set by hand in place of a real schedule edit. The clipboard is emptied as well, so
  // that two stops found there later can only have come from this replan.
  gNewTrainSchedulePending = 1;
  gGameState.ScheduleClipboardCount = 0;
  memset(gGameState.ScheduleClipboard, 0, sizeof gGameState.ScheduleClipboard);
  ClearJournals();
  ChangeScreenMode(SCREEN_MAIN, 1);
  const auto replans = CommandsOf(CMD_REPLAN_TRAIN);
  ASSERT_EQ(replans.size(), 1u);
  ASSERT_EQ(replans[0].size(), 14u);
  EXPECT_EQ(replans[0][12] | replans[0][13] << 8, kDiesel);
  EXPECT_EQ(gNewTrainSchedulePending, 0);
  // The executor left the train's stops in the clipboard.
  const Train* diesel = GetTrain(kDiesel);
  ASSERT_EQ(diesel->stopCount, 2);
  ASSERT_EQ(gGameState.ScheduleClipboardCount, 2);
  for (i32 i = 0; i < 2; ++i)
    EXPECT_EQ(memcmp(&gGameState.ScheduleClipboard[i], GetTrainStop(diesel, i), sizeof(TrainStop)), 0) << i;
  // The first departure cleared the pending flag, so a second visit without an edit has nothing to
  // post.
  Show(kDiesel);
  ClearJournals();
  ChangeScreenMode(SCREEN_MAIN, 1);
  EXPECT_TRUE(CommandsOf(CMD_REPLAN_TRAIN).empty()) << "leaving again posts none";
}

// Another machine, Rival_Rail's on its main screen, gets the replan only as
// a command: its clipboard must come out as the leaving machine's.
TEST_F(TrainScreenTest, TheReplanFillsTheClipboardAlikeOnTwoCopies) {
  Show(kDiesel);
  gNewTrainSchedulePending = 1;
  gGameState.ScheduleClipboardCount = 0;
  memset(gGameState.ScheduleClipboard, 0, sizeof gGameState.ScheduleClipboard);
  // The copy covers the whole clipboard array, unused slots included, followed by the count. Those
  // slots were zeroed above, so stray bytes from before the fork cannot cause or hide a
  // difference.
  auto clipboard = [] {
    const u8* stops = reinterpret_cast<const u8*>(gGameState.ScheduleClipboard);
    std::vector<u8> bytes(stops, stops + sizeof gGameState.ScheduleClipboard);
    AppendLe32(&bytes, static_cast<u32>(gGameState.ScheduleClipboardCount));
    return bytes;
  };
  Pipe link;
  // The peer starts as a copy of this process, with the same game and an empty clipboard. It must
  // be forked before this side leaves the screen; otherwise it would inherit the filled clipboard
  // and the comparison would prove nothing.
  const pid_t child = ForkPeer(
      [&](const Pipe& parent) {
        // The flag was copied too. Left set, it could make the peer post a replan of its own on
        // its way to the main screen, and its clipboard would no longer depend on the received
        // command.
        gNewTrainSchedulePending = 0;  // no edit was made on this machine
        gLocalCompanyId = 2;  // Rival_Rail
        ChangeScreenMode(SCREEN_MAIN, 0);
        i32 type = 0;
        std::vector<u8> command;
        // _exit ends the peer at once, so it does not run on into the rest of the test or gtest's
        // own shutdown. A command without its full 12-byte start is refused before it is posted.
        if (!parent.Receive(&type, &command, true) || command.size() < 12) _exit(4);
        PostGameCommand(command.data());
        const std::vector<u8> bytes = clipboard();
        parent.Send(1, bytes.data(), static_cast<i32>(bytes.size()));
      },
      &link);
  ASSERT_GE(child, 0);
  ChangeScreenMode(SCREEN_MAIN, 1);
  const auto replans = CommandsOf(CMD_REPLAN_TRAIN);
  ASSERT_EQ(replans.size(), 1u);
  link.Send(1, replans[0].data(), static_cast<i32>(replans[0].size()));
  std::vector<u8> other;
  ASSERT_TRUE(FinishPeer(&link, child, &other));
  // Two empty clipboards would also compare equal, so the count is checked first.
  ASSERT_EQ(gGameState.ScheduleClipboardCount, 2);
  EXPECT_TRUE(other == clipboard()) << "the copies' clipboards differ";
}

TEST_F(TrainScreenTest, StepsWrapThroughTheCompanysTrains) {
  Show(kSteam);
  const struct {
    i32 button, from, to;
  } kSteps[] = {{TD_NEXT, kSteam, kDiesel}, {TD_NEXT, kElectric, kSteam}, {TD_PREVIOUS, kSteam, kElectric},
                {TD_PREVIOUS, kDiesel, kSteam}};
  // The company's trains form the ring 2, 3, 4: next from 4 leads to 2 and previous from 2 leads
  // to 4, passing over the rival's train 1. SetDetailTrain sets the starting train for each case,
  // so the cases do not depend on one another. The first car's control must carry the new train's
  // head, which shows that the row was rebuilt as well.
  for (const auto& s : kSteps) {
    SetDetailTrain(s.from, s.from, 1);
    Send(MSG_CLICK, s.button);
    EXPECT_EQ(gSelectedTrainId, s.to) << s.button << " from " << s.from;
    EXPECT_EQ(Find(TR_CAR_BASE)->rec.objectId, GetTrainHead(GetTrain(s.to))->id);
  }
}

TEST_F(TrainScreenTest, SellingAsksFirstAndAWreckedTrainIsRefused) {
  Show(kSteam);
  // AnswerBox prepares the reply to the box with this text. For the sale question T356, 103
  // declines and 102 confirms.
  AnswerBox("T356", 103);
  EXPECT_EQ(Send(MSG_CLICK, TR_SELL_BASE), 0);
  EXPECT_TRUE(CommandsOf(CMD_SELL_TRAIN).empty());
  EXPECT_NE(GetTrain(kSteam), nullptr);

  // A wreck is turned away with T2237 before the sale question is asked; the list of box texts at
  // the end confirms this, as T356 appears there just for the two other attempts.
  GetTrain(kSteam)->wrecked = 1;
  AnswerBox("T2237", 104);
  Send(MSG_CLICK, TR_SELL_BASE);
  EXPECT_TRUE(CommandsOf(CMD_SELL_TRAIN).empty());
  GetTrain(kSteam)->wrecked = 0;

  // Confirmed: the command is posted and the deleted train takes the screen back to mode 1.
  AnswerBox("T356", 102);
  Send(MSG_CLICK, TR_SELL_BASE);
  const auto sold = CommandsOf(CMD_SELL_TRAIN);
  ASSERT_EQ(sold.size(), 1u);
  EXPECT_EQ(sold[0].size(), 14u);
  EXPECT_EQ(sold[0][12] | sold[0][13] << 8, kSteam);
  EXPECT_EQ(GetTrain(kSteam), nullptr);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  std::vector<std::string> texts;
  for (const auto& b : Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"T356", "T2237", "T356"}));
}

TEST_F(TrainScreenTest, ScreenButtonsOpenTheirScreens) {
  const struct {
    i32 type, id, mode;
  } kButtons[] = {{MSG_COMMAND, TD_STATION, SCREEN_STATION_DETAIL}, {MSG_COMMAND, TD_COMPANY, SCREEN_COMPANY_DETAIL},
                  {MSG_COMMAND, TD_PLAYER, SCREEN_PLAYER_DETAIL},   {MSG_CLICK, TD_MAIN, SCREEN_MAIN},
                  {MSG_CLICK, TD_TRAIN_LIST, SCREEN_TRAIN_LIST}};
  // Show runs for each button because the one before it has left the detail screen. The station id
  // 999 is invalid, so the station button has to find a usable station before it can open that
  // screen.
  for (const auto& b : kButtons) {
    Show(kSteam);
    gSelectedStationId = 999;
    Send(b.type, b.id);
    EXPECT_EQ(gScreenMode, b.mode) << b.id;
  }
  Show(kSteam);
  gSelectedStationId = 999;
  Send(MSG_COMMAND, TD_STATION);
  EXPECT_EQ(GetStation(gSelectedStationId)->owner, 1) << "a stale station becomes the company's first";
}

// ---- The train row ----

TEST_F(TrainScreenTest, RowCarsSkipPicturelessTypesAndDimEmptyCargoCars) {
  // The steam train: engine, tender (no picture) and two passenger cars, the
  // first emptied.
  const TrainCarIds cars = GetTrainCarIds(GetTrain(kSteam));
  ASSERT_EQ(cars.size(), 4u);
  // The last car must carry a load, so that the car emptied below is the only passenger car
  // expected to be dimmed.
  ASSERT_NE(GetTrainCar(cars[3])->load, 0);
  GetTrainCar(cars[2])->load = 0;
  Show(kSteam);
  std::vector<i32> shown;
  for (i32 i = 0; i < TR_MOST_CARS; ++i)
    if (const Control* c = Find(TR_CAR_BASE + TR_CAR_STEP * i)) shown.push_back(c->rec.objectId);
  // Control slots are packed: the tender takes no slot, so slot 1 holds cars[2] and slot 2 holds
  // cars[3]. A slot number is therefore not a car's place in the train.
  EXPECT_EQ(shown, (std::vector<i32>{cars[0], cars[2], cars[3]}));
  const auto* engine = static_cast<Picture*>(Find(TR_CAR_BASE));
  const auto* first = static_cast<Picture*>(Find(TR_CAR_BASE + TR_CAR_STEP));
  const auto* second = static_cast<Picture*>(Find(TR_CAR_BASE + 2 * TR_CAR_STEP));
  EXPECT_EQ(engine->rec.objectKind, INFO_CAR);
  EXPECT_EQ(engine->imageFlags, TR_PLAIN_LAYERS);
  EXPECT_EQ(first->imageFlags, TR_NO_LOAD_LAYERS);
  EXPECT_EQ(second->imageFlags, TR_PLAIN_LAYERS);
  // The tender takes no room: the first car stands where the engine ends.
  EXPECT_LT(first->rec.x - engine->rec.x, 2 * (second->rec.x - first->rec.x) + 40);
  EXPECT_GT(second->rec.x, first->rec.x);
  EXPECT_EQ(std::string(engine->statusText), "T" + std::to_string(gEngineNameTexts[0]));
  EXPECT_EQ(std::string(first->statusText), "T138 T812");

  // An empty cargo car gets 7. A load, byte34558 set to 1, or a dining car or caboose gives 3
  // instead, so those two are never dimmed for being empty.
  const struct {
    i32 cargo, load;
    u8 rule;
    i32 layers;
  } kCases[] = {{0, 0, 0, 7}, {0, 5, 0, 3}, {0, 0, 1, 3}, {CARGO_DINING, 0, 0, 3}, {CARGO_CABOOSE, 0, 0, 3}};
  const i32 passengerCar = GetTrainCar(cars[2])->carType;
  for (const auto& c : kCases) {
    gScenarioSettings.byte34558 = c.rule;
    i32 type = passengerCar;
    // Cargo 0 keeps the passenger car's type. For the others the table is searched for a type with
    // that cargo which is not an engine, marked by engineModel 255; with several matches the last
    // one is used.
    if (c.cargo != 0)
      for (i32 t = 0; t < kCarTypeCount; ++t)
        if (gCarTypes[t].cargo == c.cargo && gCarTypes[t].engineModel == 255) type = t;
    EXPECT_EQ(TrainCarLayerFlags(type, c.load), c.layers) << c.cargo << " " << c.load << " " << int(c.rule);
  }
}

TEST_F(TrainScreenTest, RowColumnsShowLabelsLifetimeAndYearsWithNegativesMarked) {
  Train* steam = GetTrain(kSteam);
  // One positive and one negative amount make the lifetime column show both forms, and the
  // negative one must come out with the colour mark.
  steam->statsLifetime[0] = 5000;
  steam->statsLifetime[1] = -7000;
  steam->statsLifetime[2] = steam->statsLifetime[3] = 0;
  Show(kSteam);
  gDrawnTexts.clear();
  DrawTrainListEntry(TD_ROW_LIST, 0, "", kSteam, 100, 200, TD_ROW_W, TD_ROW_H, 0);
  // Texts are found by position. The row is drawn at 100, 200 and its texts start 43 pixels down,
  // at y 243; the description stands 13 pixels in, at x 113, and the labels, lifetime and two year
  // columns at 403, 593, 703 and 813.
  auto at = [](i32 x) -> std::string {
    for (const auto& t : gDrawnTexts)
      if (t.x == x && t.y == 243) return t.text;
    return "(none)";
  };
  EXPECT_EQ(at(403), "T1T984:\nT985:\nT986:\nT987:\nT139:");
  const std::string lifetime = at(593);
  EXPECT_EQ(lifetime.rfind("T54T1{", 0), 0u) << lifetime;
  EXPECT_NE(lifetime.find("{[C6]"), std::string::npos) << "the negative upkeep is marked";
  EXPECT_EQ(std::count(lifetime.begin(), lifetime.end(), '\n'), 5);
  EXPECT_EQ(at(703).rfind(std::to_string(gGameState.Date.year) + "\n", 0), 0u);
  EXPECT_EQ(at(813).rfind(std::to_string(gGameState.Date.year - 1) + "\n", 0), 0u);
  EXPECT_NE(at(113), "(none)") << "the description";

  // Hidden money: the description alone.
  for (u8* flag : {&gScenarioSettings.listMode}) {
    *flag = 1;
    gDrawnTexts.clear();
    DrawTrainListEntry(TD_ROW_LIST, 0, "", kSteam, 100, 200, TD_ROW_W, TD_ROW_H, 0);
    EXPECT_EQ(gDrawnTexts.size(), 1u);
    *flag = 0;
  }
  gDrawnTexts.clear();
  // A train id of -1 must draw nothing at all.
  DrawTrainListEntry(TD_ROW_LIST, 0, "", -1, 100, 200, TD_ROW_W, TD_ROW_H, 0);
  EXPECT_TRUE(gDrawnTexts.empty());
}

// The description's line that starts with the text, "(none)" without one;
// lines end with text 1 ("T1" in the numbered language).
std::string DescriptionLine(const std::string& description, const std::string& start) {
  const size_t at = description.find(start);
  if (at == std::string::npos) return "(none)";
  // A line end is recognised by "T1T", text 1 followed by the next line's first text. Searching
  // for "T1" alone would also stop at numbers such as T138. The last line has no such end and runs
  // to the end of the string.
  const size_t end = description.find("T1T", at);
  return description.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A whole amount as the player reads it: "$" and the digits in groups of three.
std::string WholeDollars(i32 amount) {
  // The amount is widened to 64 bits before it is negated, because the smallest 32-bit value has
  // no positive counterpart in 32 bits.
  std::string digits = std::to_string(amount < 0 ? -static_cast<i64>(amount) : amount);
  // Commas go in from the right, so the positions still to come stay valid. 1234567 has 7 digits:
  // the first comma goes in at 4, the next at 1, giving 1,234,567. Three digits or fewer start at
  // 0 or below and get none.
  for (i32 at = static_cast<i32>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return std::string(amount < 0 ? "-$" : "$") + digits;
}

TEST_F(TrainScreenTest, DescriptionShowsTheWholeRevenueEstimateAndTheNextStopsName) {
  // The steam train stands at a station; the new trains, never placed, head
  // for their first stop.
  for (i32 id : {kSteam, kDiesel, kElectric}) {
    SCOPED_TRACE(id);
    Train* train = GetTrain(id);
    gDrawnTexts.clear();
    DrawTrainListEntry(TD_ROW_LIST, 0, "", id, 100, 200, TD_ROW_W, TD_ROW_H, 0);
    std::string description = "(none)";
    for (const auto& t : gDrawnTexts)
      if (t.x == 113 && t.y == 243) description = t.text;
    // Never the short "$0M": the estimate in full.
    EXPECT_EQ(DescriptionLine(description, "T205"), "T205 " + WholeDollars(EstimateTrainLoadRevenue(train, 0)))
        << description;
    if (id != kSteam) {
      const Station* next = GetNextStopStation(train);
      ASSERT_NE(next, nullptr);
      // The name must be longer than one character, or the comparison below could pass on a blank.
      // strnlen stops at the field's size even if the name has no terminator.
      ASSERT_GT(strnlen(next->name, sizeof next->name), 1u) << "every station of the game has a name";
      EXPECT_EQ(DescriptionLine(description, "T235"), "T235 " + std::string(next->name) + "T203 0") << description;
    }
  }
}

// ---- The train list ----

class TrainListTest : public TrainScreenTest {
 protected:
  void SetUp() override {
    TrainScreenTest::SetUp();
    gSelectedTrainId = kDiesel;
    ChangeScreenMode(SCREEN_TRAIN_LIST, 1);
  }
  static Window* ListWindow() { return GetScreenWindow(SCREEN_TRAIN_LIST); }
  static ListBox* List() { return static_cast<ListBox*>(Find(TL_LIST, ListWindow())); }
  // Copies the train ids held by the rows, top to bottom. A missing list gives the same empty
  // result as a list without rows.
  static std::vector<i32> Values() {
    ListBox* list = List();
    return list ? std::vector<i32>(list->itemValues, list->itemValues + list->itemCount) : std::vector<i32>{};
  }
};

TEST_F(TrainListTest, ListsTheCompanysTrainsInPoolOrderKeepingTheSelection) {
  EXPECT_EQ(Values(), (std::vector<i32>{kSteam, kDiesel, kElectric}));
  EXPECT_EQ(List()->selection, 1);
  EXPECT_EQ(gSelectedTrainId, kDiesel);
  // Only the top row has year buttons, and every row its sell button.
  EXPECT_NE(Find(TR_SELL_BASE, ListWindow()), nullptr);
  EXPECT_NE(Find(TR_SELL_BASE + 2, ListWindow()), nullptr);
  const Control* newer = Find(TR_NEWER_YEAR, ListWindow());
  ASSERT_NE(newer, nullptr);
  EXPECT_LT(newer->rec.y, 100 + 38);
  // Activating a row opens the train selected last.
  OnTrainListSelect(0, kElectric);
  Send(MSG_COMMAND, TL_LIST);
  EXPECT_EQ(gScreenMode, SCREEN_TRAIN_DETAIL);
  EXPECT_EQ(gSelectedTrainId, kElectric);
}

TEST_F(TrainListTest, EachRowsCarsStandInItsOwnRowAboveItsDescription) {
  // The cars are placed 48 pixels above a row's top; they must still show in
  // that row's top band, never over the row above or the description (its
  // text starts 43 pixels into the row), on both screens.
  auto check = [](Window* window, ListBox* list, i32 rows) {
    for (i32 r = 0; r < rows; ++r) {
      SCOPED_TRACE(r);
      // The list's own geometry gives the top of row r: rows repeat every rowHeight + rowGap
      // pixels, beginning rowsTop below the list's upper edge.
      const i32 top = list->rec.y + list->rowsTop + r * (list->rowHeight + list->rowGap);
      i32 cars = 0;
      for (i32 i = 0; i < TR_MOST_CARS; ++i) {
        // A car's control id combines the row and the slot: TR_CAR_BASE plus the row, plus
        // TR_CAR_STEP for each slot. Slots without a car are passed over.
        const Control* car = window->FindControl(r + TR_CAR_BASE + TR_CAR_STEP * i);
        if (!car) continue;
        ++cars;
        EXPECT_GE(car->rec.y, top) << i;
        EXPECT_LE(car->rec.y + car->rec.height, top + 43) << i;
        EXPECT_GT(car->rec.height, 0) << i;
      }
      // Head first: the engine, named by its model.
      const Control* head = window->FindControl(r + TR_CAR_BASE);
      // Control ids count visible rows while itemValues counts the whole list, so topItem is added
      // to find the train that row r shows.
      const Train* train = GetTrain(list->itemValues[list->topItem + r]);
      ASSERT_NE(head, nullptr) << "every train shows its engine";
      ASSERT_NE(train, nullptr);
      EXPECT_EQ(head->rec.objectId, GetTrainCarIds(train)[0]);
      EXPECT_EQ(std::string(head->statusText), "T" + std::to_string(gEngineNameTexts[GetTrainEngineModel(train)]));
      EXPECT_GE(cars, 1);
    }
  };
  check(ListWindow(), List(), 3);
  Show(kSteam);
  auto* row = static_cast<ListBox*>(Find(TD_ROW_LIST));
  check(Detail(), row, 1);
  // The detail screen's list draws its one row: the description under the cars.
  gDrawnTexts.clear();
  row->Draw();
  const bool described = std::any_of(gDrawnTexts.begin(), gDrawnTexts.end(), [](const auto& t) {
    return t.x == TD_ROW_X + 13 && t.y == TD_ROW_Y + 43 && t.text.rfind("T200", 0) == 0;
  });
  EXPECT_TRUE(described);
}

TEST_F(TrainListTest, WithoutTrainsTheListIsEmptyAndTheDetailButtonTells349) {
  // The trains change owner directly, without a command, so the window has to be filled again by
  // hand before the list can show it.
  for (i32 id : {kSteam, kDiesel, kElectric}) GetTrain(id)->company = 2;
  FillTrainListWindow();
  EXPECT_TRUE(Values().empty());
  AnswerBox("T349", 104);
  Send(MSG_CLICK, TL_DETAIL);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "T349");
  EXPECT_EQ(gScreenMode, SCREEN_TRAIN_LIST);
}

TEST_F(TrainListTest, EachRowOfScrollingTurnsTheBackgroundsByOneFrame) {
  for (i32 top = 0; top < 5; ++top) {
    OnTrainRowsScrolled(top, 0);
    // Four pictures share frames 2 to 5, each one step ahead of the one before. At top 1 they show
    // 3, 4, 5 and 2, and at top 4 the pattern is back to that of top 0.
    for (i32 i = 0; i < 4; ++i) EXPECT_EQ(Frame(TL_FIRST_CARD + i, ListWindow()), (top + i) % 4 + 2) << top << " " << i;
  }
  // A negative row value names no train and must leave the selection at 0, not at the negative
  // number.
  OnTrainListSelect(0, -3);
  EXPECT_EQ(gSelectedTrainId, 0);
}

TEST_F(TrainListTest, ARowsSellButtonSellsItsTrainAndItsRowGoes) {
  AnswerBox("T356", 102);
  // The row number is added to TR_SELL_BASE, so this is the second row's button and sells the
  // diesel. The list must drop the row without being refilled by the test, and the screen stays
  // open, unlike the detail screen after a sale.
  Send(MSG_CLICK, TR_SELL_BASE + 1);
  const auto sold = CommandsOf(CMD_SELL_TRAIN);
  ASSERT_EQ(sold.size(), 1u);
  EXPECT_EQ(sold[0][12] | sold[0][13] << 8, kDiesel);
  EXPECT_EQ(Values(), (std::vector<i32>{kSteam, kElectric}));
  EXPECT_EQ(gScreenMode, SCREEN_TRAIN_LIST);
}

}  // namespace
