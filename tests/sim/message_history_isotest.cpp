// The message history: ten owned entries, the hold of important messages,
// suppressed company messages, the cash register and the naming prompt.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/preferences.h"
#include "local_helpers_fakes.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/message_history.h"
#include "world/world_fakes.h"
#include "world/world_pools.h"

namespace {

// Each case starts from an empty history with no hold, no local company and zeroed preferences.
// Cases post messages, then check three places: the stored entries, the panel globals, and the
// calls, notifications and rings that the fakes recorded. Time is the fakes' tick counter, so a
// hold runs out only when a case moves it.
class MessageHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTestWorld(8, 8);
    helperfakes::Reset();
    memset(&prefs_, 0, sizeof prefs_);
    gPreferences = &prefs_;
    ClearMessageHistory();
    // These globals outlive a case: a priority and hold left by one case's company message would
    // drop the next case's trip report.
    gMessagePriority = 0;
    gMessageHoldUntil = 0;
    gSuppressCompanyMessages = 0;
    gLocalCompanyId = 0;
  }
  void TearDown() override {
    ClearMessageHistory();
    // The preferences live inside the fixture object, which dies after each case, so the global
    // pointer must not outlast it.
    gPreferences = nullptr;
    DestroyTestWorld();
  }

  // Reads an entry back as the four-byte tag stored in it, or -1 if the entry is absent, has no
  // data or has another size. Tags in use start at 1, so -1 can't be mistaken for one.
  static i32 StoredTag(i32 index) {
    i32 kind = -1, size = 0;
    const void* data = GetHistoryMessage(index, &kind, &size);
    if (data == nullptr || size != static_cast<i32>(sizeof(i32))) return -1;
    i32 tag;
    memcpy(&tag, data, sizeof tag);
    return tag;
  }

  // A company whose record is 100 km/h, made local, and its unnamed train.
  void MakeRecordFixture() {
    company_ = gCompanyPool->Add(nullptr);
    GetCompany(company_)->id = company_;
    GetCompany(company_)->speedRecord = 100;
    gLocalCompanyId = company_;
    train_ = gTrainPool->Add(nullptr);
    GetTrain(train_)->id = train_;
  }
  // A trip that just meets every condition for the naming prompt: 105 is the record of 100 plus
  // the 5 needed. Revenue and costs stay zero; only the second line has value, so cutting the line
  // count to 1 hides it.
  TripReport RecordTrip() const {
    TripReport r;
    memset(&r, 0, sizeof r);
    r.averageSpeed = 105;
    r.trainId = train_;
    r.destinationStation = 17;
    r.lineCount = 2;
    r.cargo[0] = 0;
    r.lineRevenue[0] = 0;
    r.cargo[1] = 3;  // a cargo type, not a flag: any cargo counts
    r.lineRevenue[1] = 900;
    return r;
  }

  Preferences prefs_;
  i32 company_ = 0;
  i32 train_ = 0;
};

TEST_F(MessageHistoryTest, TheEleventhMessageFreesTheOldest) {
  // Every pass hands over the address of the same variable, so reading back different tags also
  // proves that the data is copied.
  for (i32 tag = 1; tag <= 11; ++tag) AddHistoryMessage(1, sizeof tag, &tag, 0, 0);
  EXPECT_EQ(gHistoryCount, 10);
  EXPECT_EQ(gShownHistoryIndex, 0);
  // Newest first: 11 at 0 down to 2 at 9; message 1 is gone (and freed, or
  // the leak checker reports it at exit).
  for (i32 i = 0; i < 10; ++i) EXPECT_EQ(StoredTag(i), 11 - i) << "entry " << i;
  EXPECT_EQ(GetHistoryMessage(10, nullptr, nullptr), nullptr);

  ClearMessageHistory();
  EXPECT_EQ(gHistoryCount, 0);
  EXPECT_EQ(gShownHistoryIndex, -1);
  EXPECT_EQ(GetHistoryMessage(0, nullptr, nullptr), nullptr);
}

TEST_F(MessageHistoryTest, AnEmptyMessageIsStoredWithoutData) {
  // A null result alone can't tell an empty entry from a missing one; the count, and the kind and
  // size changed from -1, do.
  AddHistoryMessage(1, 0, nullptr, 0, 0);
  i32 kind = -1, size = -1;
  EXPECT_EQ(GetHistoryMessage(0, &kind, &size), nullptr);
  EXPECT_EQ(gHistoryCount, 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(size, 0);
}

TEST_F(MessageHistoryTest, ACompanyMessageHoldsOutATripReportForNineSeconds) {
  ShowCompanyMessage("Rails merge", 4, 10, 20, 3);
  ASSERT_EQ(gHistoryCount, 1);
  EXPECT_EQ(gMessagePriority, 1);
  // A company message shows on the message page, never as a train (the company's id is no train's).
  EXPECT_EQ(helperfakes::CallsStartingWith("SetInfoPanelMode").back(), "SetInfoPanelMode(7,-1,0,1)");
  EXPECT_STREQ(gPanelMessage.text, "Rails merge");
  EXPECT_EQ(static_cast<i32>(gPanelMessage.company), 3);
  EXPECT_EQ(gPanelMessage.value2, 20);

  TripReport report;
  memset(&report, 0, sizeof report);
  report.revenue = 1000;
  report.ownTrackShare = 1.0f;
  // One tick short of the hold's length, so the report is still refused. The later step of 2 lands
  // one past it.
  helperfakes::ticks += COMPANY_MESSAGE_HOLD_MS - 1;
  PostTripReport(&report);
  EXPECT_EQ(gHistoryCount, 1) << "the trip report is dropped, not stored";
  i32 kind = -1;
  GetHistoryMessage(0, &kind, nullptr);
  EXPECT_EQ(kind, HISTORY_COMPANY_MESSAGE);

  helperfakes::ticks += 2;
  PostTripReport(&report);
  EXPECT_EQ(gHistoryCount, 2);
  GetHistoryMessage(0, &kind, nullptr);
  EXPECT_EQ(kind, HISTORY_TRIP_REPORT);
  EXPECT_EQ(gMessagePriority, 0);
  // Forced: the new report replaces a shown one.
  EXPECT_EQ(helperfakes::CallsStartingWith("SetInfoPanelMode").back(), "SetInfoPanelMode(6,-1,0,1)");
  EXPECT_EQ(gPanelTripReport.revenue, 1000);
}

// The hold stops only messages of lower priority. Both of these name a company and so rank 1, and
// the second gets in although no tick has passed.
TEST_F(MessageHistoryTest, EqualPriorityReplacesAtOnce) {
  ShowCompanyMessage("first", 0, 0, 0, 2);
  ShowCompanyMessage("second", 0, 0, 0, 5);
  EXPECT_EQ(gHistoryCount, 2);
  EXPECT_EQ(gPanelMessage.company, 5);
}

// Company 0 gives priority 0 and starts no hold, so a trip report posted at the same tick is
// stored as well.
TEST_F(MessageHistoryTest, AMessageAboutNoCompanyHasNoHoldAndShowsInModeSeven) {
  ShowCompanyMessage("The market is calm", 1, 0, 0, 0);
  EXPECT_EQ(gMessagePriority, 0);
  EXPECT_EQ(helperfakes::CallsStartingWith("SetInfoPanelMode").back(), "SetInfoPanelMode(7,-1,0,1)");
  TripReport report;
  memset(&report, 0, sizeof report);
  PostTripReport(&report);
  EXPECT_EQ(gHistoryCount, 2);
}

TEST_F(MessageHistoryTest, LongTextsAreCutAndSuppressedMessagesDropped) {
  std::string longText(600, 'x');
  ShowCompanyMessage(longText.c_str(), 0, 0, 0, 0);
  EXPECT_EQ(strlen(gPanelMessage.text), 400u);

  gSuppressCompanyMessages = 1;
  // Naming company 4 would normally raise the priority to 1, so the 0 below shows that a
  // suppressed message starts no hold either.
  ShowCompanyMessage("during automatic finance", 0, 0, 0, 4);
  EXPECT_EQ(gHistoryCount, 1);
  EXPECT_EQ(gMessagePriority, 0);
}

TEST_F(MessageHistoryTest, ShowingAnEntryCopiesItIntoThePanel) {
  ShowCompanyMessage("older", 0, 0, 0, 0);
  TripReport report;
  memset(&report, 0, sizeof report);
  report.trainId = 9;
  PostTripReport(&report);
  // Index 0 is the newest entry, so the trip report has pushed the text to 1.
  ShowHistoryMessage(1);
  EXPECT_EQ(gShownHistoryIndex, 1);
  EXPECT_STREQ(gPanelMessage.text, "older");
  ShowHistoryMessage(0);
  EXPECT_EQ(gPanelTripReport.trainId, 9);
  ShowHistoryMessage(2);  // past the count: nothing
  EXPECT_EQ(gShownHistoryIndex, 0);
}

// The full setting fits one ring per 25000 gained, at least one for any gain and at most ten:
// 50000 gives 2, while 300000 would give 12 and is cut to 10. The quieter setting needs 50000 a
// ring, so 300000 gives 6. Zero or a loss is silent.
TEST(CashSoundRings, ByGainAndPreference) {
  struct Case {
    i32 gain, normal, quieter, silent;
  } cases[] = {
      {-5, 0, 0, 0},          {0, 0, 0, 0},          {1, 1, 1, 0},         {24999, 1, 1, 0},
      {25000, 1, 1, 0},       {50000, 2, 1, 0},      {250000, 10, 5, 0},   {300000, 10, 6, 0},
      {0x7fffffff, 10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CashSoundRings(c.gain, 0), c.normal) << c.gain;
    EXPECT_EQ(CashSoundRings(c.gain, 1), c.quieter) << c.gain;
    EXPECT_EQ(CashSoundRings(c.gain, 2), c.silent) << c.gain;
  }
}

TEST_F(MessageHistoryTest, TheTripRingsForItsNetGain) {
  TripReport report;
  memset(&report, 0, sizeof report);
  report.revenue = 80000;
  report.ownTrackShare = 0.5f;  // 40000 kept
  report.legCosts = 15000;      // 25000 net
  PostTripReport(&report);
  report.legCosts = 40001;      // a loss rings nothing
  PostTripReport(&report);
  report.legCosts = -60000;     // a refund: 100000
  PostTripReport(&report);
  prefs_.cashSound = 2;
  PostTripReport(&report);
  // Four posts leave two entries: 25000 rings once and 100000 four times, while the loss of 1 and
  // the silent setting record no ring at all.
  EXPECT_EQ(helperfakes::cashRings, (std::vector<i32>{1, 4}));
}

TEST_F(MessageHistoryTest, ARecordSpeedOffersANameWhenEveryConditionHolds) {
  MakeRecordFixture();
  TripReport r = RecordTrip();
  PostTripReport(&r);
  ASSERT_EQ(helperfakes::notifications.size(), 1u);
  const helperfakes::Notification& n = helperfakes::notifications[0];
  EXPECT_EQ(n.type, NOTIFY_NAME_TRAIN);
  EXPECT_EQ(n.a, 105);
  EXPECT_EQ(n.b, train_);
  EXPECT_EQ(n.c, 17);
  EXPECT_EQ(n.d, -1);
}

TEST_F(MessageHistoryTest, TheNamingPromptNeedsEveryCondition) {
  MakeRecordFixture();
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the train's id is passed in
    // and the rest is reached through globals.
    void (*spoil)(TripReport*, i32 train);
  } cases[] = {
      {"speed below record + 5", [](TripReport* r, i32) { r->averageSpeed = 104; }},
      {"train already named", [](TripReport*, i32 t) { strcpy(GetTrain(t)->name, "Flyer"); }},
      {"no train", [](TripReport* r, i32) { r->trainId = 999; }},
      {"nothing of value carried", [](TripReport* r, i32) { r->lineRevenue[1] = 0; }},
      {"the valued line is past the count", [](TripReport* r, i32) { r->lineCount = 1; }},
      {"no local company", [](TripReport*, i32) { gLocalCompanyId = 0; }},
      {"a network game", [](TripReport*, i32) { helperfakes::sessionPlayers = 2; }},
  };
  for (const Case& c : cases) {
    // Undoes what the previous case spoiled, so that each run breaks exactly one condition and an
    // empty list can be put down to it.
    helperfakes::notifications.clear();
    helperfakes::sessionPlayers = 1;
    gLocalCompanyId = company_;
    GetTrain(train_)->name[0] = 0;
    TripReport r = RecordTrip();
    c.spoil(&r, train_);
    PostTripReport(&r);
    EXPECT_TRUE(helperfakes::notifications.empty()) << c.what;
  }
  // A one-letter name still counts as no name.
  helperfakes::notifications.clear();
  // The table's last case left two players in the session, which alone would block the prompt.
  // Getting one here also shows that the base trip still qualifies after all the spoiled runs.
  helperfakes::sessionPlayers = 1;
  gLocalCompanyId = company_;
  strcpy(GetTrain(train_)->name, "A");
  TripReport r = RecordTrip();
  PostTripReport(&r);
  EXPECT_EQ(helperfakes::notifications.size(), 1u);
}

}  // namespace
