// The notification queue and the calendar walk with recording fakes: months
// announced in order, the year-end report, the improvements, the era
// stories and the new engines; what holds the walk; the queue's order and
// ownership; the train name proposal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/language.h"
#include "engine/preferences.h"
#include "game/notifications.h"
#include "game_date.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "notifications_fakes.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "world/world_pools.h"

using namespace notefakes;

namespace {

// Drives the notification queue and the calendar walk through ProcessCalendarEvents and checks
// what the recording fakes heard. A test sets the stored and the current date, adjusts the fakes
// or queues entries, runs the walk, then compares gLog.boxes, gLog.calls and fields of gGameState.
// Both the fakes and the game state are global, so SetUp calls Reset, and tests that loop over
// cases call it again before each one. Reset comes before the dates and settings of a case, and
// the log is read after the walk.
class Notifications : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Shown entries stay in memory (tests read gLastNotification's text after the walk), so having
  // been shown does not empty the queue; without this they would reach the next test.
  void TearDown() override { ClearNotifications(); }
  // The last walk at (year, month), today at (year2, month2).
  void Dates(i32 year, i32 month, i32 year2, i32 month2, i32 startYear = 1830) {
    // The casts are required, because braces refuse to narrow an i32 to u16 or u8. Nothing checks
    // the range: month 256 would be stored as 0.
    gGameState.LastAnnouncedDate = GameDate{static_cast<u16>(year), static_cast<u8>(month), 1, 0, 0};
    gGameState.Date = GameDate{static_cast<u16>(year2), static_cast<u8>(month2), 1, 0, 0};
    // The start is always a January 1. The default of 1830 keeps the walks of the 1850s clear of
    // the first January, which brings no report.
    gGameState.StartDate = GameDate{static_cast<u16>(startYear), 1, 1, 0, 0};
  }
  std::vector<std::string> Calls() { return gLog.calls; }
};

TEST_F(Notifications, AWalkAnnouncesEveryMonthSinceTheLastInOrder) {
  // From August 1850 to January 1851 in one step: the improvements of 1850
  // in September, the report in January.
  Dates(1850, 8, 1851, 1);
  // The walk steps through the months after the stored one up to and including today's: September
  // to December 1850, then January 1851.
  ProcessCalendarEvents();
  std::vector<std::string> boxes;
  for (const Box& b : gLog.boxes) boxes.push_back(b.text);
  ASSERT_EQ(boxes.size(), 9u);  // rows 0, 3, ... 24 come in 1850; 27 is blank
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Texts are three numbers apart. For i = 8 the row is 24, so the last box must read T1067 and
    // T1100.
    const int row = static_cast<int>(i) * 3;
    EXPECT_EQ(boxes[i], "T67\n\n\n{[C1]T" + std::to_string(1043 + row) + "}\n\nT" + std::to_string(1076 + row));
  }
  EXPECT_EQ(Calls(), std::vector<std::string>{"year-end report"});
  EXPECT_EQ(gGameState.LastAnnouncedDate.year, 1851);
  EXPECT_EQ(gGameState.LastAnnouncedDate.month, 1);
  // Nothing again in the same month.
  gLog = Log{};
  // The stored month now equals today's, so there is no month left to step through.
  ProcessCalendarEvents();
  EXPECT_TRUE(gLog.boxes.empty());
  EXPECT_TRUE(gLog.calls.empty());
}

TEST_F(Notifications, TheYearEndReportComesEachJanuaryButTheFirst) {
  struct Case {
    const char* what;
    i32 year, startYear, option, humans;
    bool report;
  } cases[] = {
      {"a later January", 1831, 1830, 0, 1, true},
      {"the start year's January", 1830, 1830, 0, 1, false},
      {"the report turned off", 1831, 1830, 2, 1, false},
      {"option 1 still shows it", 1831, 1830, 1, 1, true},
      {"a session", 1831, 1830, 0, 2, false},
  };
  // Each case steps from December into January, so the report can come from that one month alone.
  // Reset comes first, or the log and settings of the case before would count here.
  for (const Case& c : cases) {
    Reset();
    Dates(c.year - 1, 12, c.year, 1, c.startYear);
    gPreferences->yearEndReport = c.option;
    gHumans = c.humans;
    ProcessCalendarEvents();
    // The empty check must stand before calls[0], which has no bounds check of its own.
    EXPECT_EQ(!gLog.calls.empty() && gLog.calls[0] == "year-end report", c.report) << c.what;
  }
}

TEST_F(Notifications, FebruaryOfTheEraYearsBringsTheirStories) {
  struct Case {
    i32 year;
    const char* story;
  } cases[] = {{1840, "story T410 T411 -1"},
               {1880, "story T412 T413 -1"},
               {1920, "story T2309 T2310 -1"},
               {1958, "story T2311 T2312 -1"},
               {1841, nullptr}};
  for (const Case& c : cases) {
    Reset();
    // One step, from January to February. 1841 is the control: the same step in a year without a
    // story must leave the log empty.
    Dates(c.year, 1, c.year, 2, c.year);
    ProcessCalendarEvents();
    if (c.story)
      EXPECT_EQ(Calls(), std::vector<std::string>{c.story}) << c.year;
    else
      EXPECT_TRUE(gLog.calls.empty()) << c.year;
  }
}

TEST_F(Notifications, AScenarioWithTheAnnouncementsOffHearsOnlyTheYearEndReport) {
  // From August 1839 to the June of 1840: improvements, an era story and a
  // new engine would all come, and the report in January.
  gEngineAvailable = [](i32 model) { return model == 4 ? 1 : 0; };
  gAnnouncementsOff = 1;
  // The span crosses September 1839 (improvements), January 1840 (report), February 1840 (story)
  // and June 1840 (engines), so each kind has its chance to appear.
  Dates(1839, 8, 1840, 6, 1830);
  ProcessCalendarEvents();
  EXPECT_TRUE(gLog.boxes.empty());
  EXPECT_EQ(Calls(), std::vector<std::string>{"year-end report"});
  EXPECT_EQ(gGameState.EngineAvailable[4], 0) << "the engine was never announced";
  EXPECT_EQ(gGameState.LastAnnouncedDate.month, 6) << "the walk still moves on";
  // The same months with them on bring all three.
  Reset();
  gEngineAvailable = [](i32 model) { return model == 4 ? 1 : 0; };
  Dates(1839, 8, 1840, 6, 1830);
  ProcessCalendarEvents();
  EXPECT_EQ(gGameState.EngineAvailable[4], 1);
  // Searched for rather than compared as a whole, since the report and the new engine put their
  // own calls in the same log.
  EXPECT_NE(std::find(gLog.calls.begin(), gLog.calls.end(), "story T410 T411 -1"), gLog.calls.end());
}

TEST_F(Notifications, EachEngineModelIsAnnouncedOnceHoweverManyJunes) {
  gEngineAvailable = [](i32 model) { return model == 4 || model == 20 ? 1 : 0; };
  gGameState.EngineAvailable[20] = 1;  // available from the start: never announced
  for (i32 year = 1850; year < 1853; ++year) {
    // The stored date is set back to May each year, so three Junes are really walked. What stops a
    // second announcement is the EngineAvailable flag, which the loop leaves alone.
    Dates(year, 5, year, 6, 1850);
    ProcessCalendarEvents();
  }
  std::vector<std::string> cars;
  // rfind with position 0 is a prefix test: it matches only where the call starts with "car type".
  for (const std::string& call : gLog.calls)
    if (call.rfind("car type", 0) == 0) cars.push_back(call);
  EXPECT_EQ(cars.size(), 1u);
  EXPECT_EQ(gGameState.EngineAvailable[4], 1);
  // World creation's check announces too.
  gLog = Log{};
  gEngineAvailable = [](i32 model) { return model == 9 ? 1 : 0; };
  // Stored date and today are both June 1852 here, so no month is walked and the single call must
  // come from this flag. The walk clears it again.
  gCheckNewEngines = 1;
  ProcessCalendarEvents();
  EXPECT_EQ(gCheckNewEngines, 0);
  EXPECT_EQ(gLog.calls.size(), 1u);
}

TEST_F(Notifications, NothingShowsWhileSomethingHoldsTheWalk) {
  struct Case {
    const char* what;
    std::function<void()> hold;
  } cases[] = {
      {"a modal box", [] { gModalDepth = 1; }},
      {"a track drag", [] { gTrackDragActive = 1; }},
      {"the editor", [] { gEditorMode = 1; }},
      {"the tools setting", [] { gGameState.ToolsOption = 1; }},
      {"the setup screen", [] { gScreenMode = SCREEN_SETUP; }},
      {"the campaign screen", [] { gScreenMode = SCREEN_CAMPAIGN; }},
      {"the update lock", [] { gScreenUpdateLock = 1; }},
      {"a drag image", [] {
         // Static because gMousePointer keeps the address after the lambda has returned, while the
         // walk reads it.
         static MousePointer dragging;
         dragging.dragMode = 1;
         gMousePointer = &dragging;
       }},
  };
  for (const Case& c : cases) {
    Reset();
    // September 1850 would bring improvements and the queue holds an entry, so a hold that failed
    // would show in the boxes, the count and the stored month. The month staying at 8 means that
    // September is still to be announced later.
    Dates(1850, 8, 1850, 9);
    QueueNotification("wait", 0, -1, -1, -1, -1);
    c.hold();
    ProcessCalendarEvents();
    EXPECT_TRUE(gLog.boxes.empty()) << c.what;
    EXPECT_EQ(CountQueuedNotifications(), 1) << c.what;
    EXPECT_EQ(gGameState.LastAnnouncedDate.month, 8) << c.what;
  }
}

TEST_F(Notifications, TheQueueShowsInOrderAndWhatComesMeanwhileInTheSameWalk) {
  // Stored month and today are the same, so the boxes come from the queue alone.
  Dates(1850, 1, 1850, 1);
  QueueNotification("first", 0, -1, -1, -1, -1);
  QueueNotification("second", 4, -1, -1, -1, -1);
  bool queued = false;
  gOnBox = [&] {
    // The hook runs inside every box, that of "meanwhile" too. Without the queued flag each box
    // would queue another and the walk would not end.
    if (!queued) QueueNotification("meanwhile", 0, -1, -1, -1, -1);
    queued = true;
  };
  ProcessCalendarEvents();
  ASSERT_EQ(gLog.boxes.size(), 3u);
  EXPECT_EQ(gLog.boxes[0].text, "first");
  EXPECT_EQ(gLog.boxes[1].text, "second");
  EXPECT_EQ(gLog.boxes[2].text, "meanwhile");
  EXPECT_EQ(gLog.boxes[0].timeoutMs, 0);
  EXPECT_STREQ(GetNotificationText(gLastNotification), "meanwhile");
  EXPECT_EQ(CountQueuedNotifications(), 0);
}

TEST_F(Notifications, EachTypeShowsItsWayAndOnlyTheTrainPromptIsFreed) {
  gHumans = 2;
  gLocalCompanyId = 5;
  gBought = 1;
  gLastBoughtPowerKind = 1;
  QueueNotification("building", 1, 40, -1, -1, -1);
  QueueNotification("point", 2, 100, 50, -1, -1);
  QueueNotification("", 5, 3, -1, -1, -1);
  // The first value is the company: 5 matches gLocalCompanyId, so the buy window opens with 9. The
  // next entry has company 6 and is passed over.
  QueueNotification("", 6, 5, 9, -1, -1);
  QueueNotification("", 6, 6, 9, -1, -1);  // another company's: nothing
  ProcessCalendarEvents();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"building 40 building", "map point point 100,50",
                                               "car type 0 \nT409\n", "buy train 9", "panel movie 8"}));
  ASSERT_EQ(gLog.boxes.size(), 1u);
  EXPECT_EQ(gLog.boxes[0].text, "T2900");
  EXPECT_EQ(gLog.boxes[0].style, 3);
  // The last entry can still be read after the walk, so showing it did not free it.
  EXPECT_EQ(GetNotificationType(gLastNotification), 6);

  // A box in a session closes itself after 8 s; the prompt (type 3) is freed.
  Reset();
  gHumans = 2;
  QueueNotification("box", 0, -1, -1, -1, -1);
  // These are the values PromptTrainName takes: the train's number 12, then the ids of train and
  // station.
  QueueNotification("", 3, 12, gTrain.id, gStation.id, -1);
  ProcessCalendarEvents();
  ASSERT_EQ(gLog.boxes.size(), 2u);
  EXPECT_EQ(gLog.boxes[0].timeoutMs, 8000);
  // The prompt was queued last, yet the last entry is "box": the prompt was taken out and
  // gLastNotification went back to the one before it.
  EXPECT_STREQ(GetNotificationText(gLastNotification), "box");
}

TEST_F(Notifications, TrainNamesTakeTheFiveSuffixesInTurn) {
  gNearestCity = 2;
  const char* want[] = {"Ashford T1181", "Ashford T1182", "Ashford T1183", "Ashford T1184", "Ashford T1185",
                        "Ashford T1181"};
  // The suffix counter lives on between calls, so the sixth name wraps round to T1181.
  for (const char* name : want) {
    // Cleared each round so that the check of bit 4 below proves this call set it, not an earlier
    // one.
    gTrain.flags = 0;
    PromptTrainName(12, gTrain.id, gStation.id);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(gLog.boxes.empty());
    EXPECT_EQ(gLog.boxes.back().edit, name);
    EXPECT_EQ(gLog.boxes.back().text, "Name train 12");
    EXPECT_EQ(gLog.boxes.back().style, 5);
    EXPECT_EQ(gLog.boxes.back().timeoutMs, 15000);
    EXPECT_STREQ(gTrain.name, name);
    EXPECT_EQ(gTrain.flags & 4, 4);
  }
  // Italian puts the suffix first; without a city the station names it; 30 characters at most.
  gLanguage = LANGUAGE_ITALIAN;
  gNearestCity = -1;
  PromptTrainName(13, gTrain.id, gStation.id);
  // Six names were given above, ending on T1181, so the seventh takes T1182.
  EXPECT_EQ(gLog.boxes.back().edit, "T1182 Brookside");
  gLanguage = LANGUAGE_ENGLISH;
  // The literal is 30 characters long; with a space and T1183 the proposal would come to 36, so it
  // has to be cut.
  snprintf(gStation.name, sizeof gStation.name, "%s", "A very long station name here!");
  PromptTrainName(14, gTrain.id, gStation.id);
  EXPECT_EQ(gLog.boxes.back().edit.size(), 30u);
  EXPECT_EQ(gLog.boxes.back().editMaxLength, 30);
}

TEST_F(Notifications, AStoredWalkAfterTodayWalksNothingAndStoresToday) {
  // The stored date lies ten years ahead. The walk must not run on looking for a month already
  // behind it, and it moves the stored date back to today.
  Dates(1860, 9, 1850, 2, 1830);
  gGameState.Minute = 12345;
  ProcessCalendarEvents();
  EXPECT_TRUE(gLog.calls.empty());
  EXPECT_TRUE(gLog.boxes.empty());
  EXPECT_EQ(gGameState.LastAnnouncedDate.year, 1850);
  EXPECT_EQ(gGameState.LastAnnouncedDate.month, 2);
  // CalendarMinute takes over the current Minute even when no month was walked.
  EXPECT_EQ(gGameState.CalendarMinute, 12345);
}

TEST_F(Notifications, PendingNewsIsShownOldestFirst) {
  // The same month on both sides keeps the walk silent, so the log holds the newspapers alone.
  Dates(1850, 3, 1850, 3);
  gStories = {4, 6};
  gGameState.NewsPending = 1;
  ProcessCalendarEvents();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"newspaper 4", "newspaper 6"}));
  EXPECT_EQ(gGameState.NewsPending, 0);
}

}  // namespace
