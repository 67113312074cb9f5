// The info panel and the status fields of the in-game screen, on the
// fixture game: the page each mode shows and what leaves it unchanged, the
// banks of company messages, the delivery report's lines, the panel's
// pictures kept inside the panel, the speed knob, the five view sizes and
// their frame, the money and date fields, and the cash register.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "gui/button.h"
#include "gui/map_view.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "screens/info_panel.h"
#include "screens/screen_manager.h"
#include "screens/status_fields.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/station.h"
#include "support/screen_support.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

using screentest::Sound;

// Each test starts on the main screen of the freshly loaded fixture game. The journals are emptied
// last, so what the load itself recorded is not counted.
class InfoPanelTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gScreenMode, SCREEN_MAIN);
    ClearJournals();
  }

  // Looks the control up afresh at each call and gives null when the window or the control is not
  // there.
  static Control* Main(i32 id) {
    Window* window = GetScreenWindow(SCREEN_MAIN);
    return window ? window->FindControl(id) : nullptr;
  }

  // Walks the stations by index until the null that ends them, passing over removed ones. The
  // result 0 means that the local company has none, so callers check for a positive id.
  static i32 LocalStation() {
    for (i32 n = 0; const Station* s = GetStationByIndex(n); ++n)
      if (s->owner == gLocalCompanyId && !s->removed) return s->id;
    return 0;
  }

  // Fills the screen with one value, so that what a draw leaves alone shows.
  static void FillScreen(u16 value) {
    u16* p = static_cast<u16*>(gScreen.pixels);
    std::fill(p, p + gScreen.width * gScreen.height, value);
  }

  // Pixels inside the box that differ from `value`, and whether any outside does.
  static i32 ChangedInside(u16 value, i32 left, i32 top, i32 right, i32 bottom, bool* outside) {
    // Rows are read as lying directly behind one another, gScreen.width pixels apart. The four
    // edges belong to the box. A pixel drawn in the fill value itself counts as untouched, so the
    // fill should be a value the drawing is unlikely to use.
    const u16* p = static_cast<const u16*>(gScreen.pixels);
    i32 inside = 0;
    *outside = false;
    for (i32 y = 0; y < gScreen.height; ++y)
      for (i32 x = 0; x < gScreen.width; ++x) {
        if (p[y * gScreen.width + x] == value) continue;
        if (x >= left && x <= right && y >= top && y <= bottom) {
          ++inside;
        } else {
          *outside = true;
        }
      }
    return inside;
  }

  // Makes a report with two cargo lines; fields not named stay zero. The train number 4 is stored
  // counting from zero and shows as 5 in the text.
  static TripReport Report(i32 revenue, f32 share, i32 deduction) {
    TripReport r{};
    r.revenue = revenue;
    r.ownTrackShare = share;
    r.legCosts = deduction;
    r.trainNumber = 4;
    snprintf(r.previousName, sizeof r.previousName, "Millbrook");
    snprintf(r.destinationName, sizeof r.destinationName, "Eastfield");
    r.lineCount = 2;
    r.cargo[0] = 0;
    r.cargo[1] = 1;
    r.lineRevenue[0] = revenue * 3 / 5;
    // The second line takes the remainder instead of its own two fifths, so the lines add up to
    // the revenue whatever the rounding: 100000 gives 60000 and 40000.
    r.lineRevenue[1] = revenue - r.lineRevenue[0];
    return r;
  }

  // Formats into a local buffer and returns a copy, so that expected texts can be compared as
  // whole strings.
  static std::string Format(const TripReport& r) {
    char text[2048];
    FormatDeliveryReport(r, text, sizeof text);
    return text;
  }
};

TEST_F(InfoPanelTest, EveryModeShowsExactlyItsGroup) {
  // The movie page is refused when this preference is off, which would fail the case of mode 1.
  gPreferences->panelMovies = 1;
  const i32 station = LocalStation();
  ASSERT_GT(station, 0);
  // The page of each group: resting 274 (275), the movie 251 (273), the small
  // view 254 (271) and the report and message picture 265 (272).
  const i32 kPages[] = {274, 251, 254, 265};
  // Modes 4 and 5 are stored as mode 0 and share its page; the others keep their own number. Mode
  // -1 has page 0, which is none of the four, so there all of them must be hidden.
  const struct {
    i32 mode, object, shownMode, page;
  } kCases[] = {{0, -1, 0, 274}, {5, -1, 0, 274}, {4, -1, 0, 274}, {1, -1, 1, 251}, {2, 2, 2, 254},
                {3, station, 3, 254}, {6, -1, 6, 265}, {7, -1, 7, 265}, {-1, -1, -1, 0}};
  for (const auto& c : kCases) {
    SetInfoPanelMode(c.mode, c.object, 0, 1);
    EXPECT_EQ(gInfoPanelMode, c.shownMode) << "mode " << c.mode;
    EXPECT_EQ(gInfoPanelObject, c.object) << "mode " << c.mode;
    // The pages are checked together after each switch, so a page left showing from the case
    // before is caught as well.
    for (i32 page : kPages) {
      ASSERT_NE(Main(page), nullptr) << page;
      EXPECT_EQ(Main(page)->IsShown(), page == c.page) << "mode " << c.mode << ", page " << page;
    }
  }
}

// Opens the page of train 2 and checks the small view, its hint and its buttons, then asks for a
// second update with nothing moved in between.
TEST_F(InfoPanelTest, TheTrainPageLooksAtTheTrainAndRemembersIt) {
  SetInfoPanelMode(2, 2, 0, 0);
  ASSERT_EQ(gInfoPanelMode, 2);
  // The mode and object are also written to the game state, although the panel is not locked.
  EXPECT_EQ(static_cast<i32>(gGameState.InfoPanelPinnedMode), 2);
  EXPECT_EQ(gGameState.InfoPanelPinnedObject, 2);
  auto* small = dynamic_cast<MapView*>(Main(PANEL_VIEW_CONTROL));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->view.zoom, 5);
  // The small view has its own zoom but takes its rotation from the main view.
  EXPECT_EQ(small->view.rotation, GetMainMapViewState()->rotation);
  char name[64], status[256];
  GetTrainName(GetTrain(2), name, sizeof name);
  FormatText(status, sizeof status, GetText(241), name);
  EXPECT_STREQ(small->statusText, status);
  EXPECT_EQ(dynamic_cast<Picture*>(Main(270))->frame, 2);  // unlocked
  EXPECT_STREQ(dynamic_cast<Button*>(Main(355))->caption, "");
  // The view was moved onto the train: a second look does not move it.
  const i32 x = small->view.originX, y = small->view.originY;
  // Calls the update through the screen hooks. As the game has not stepped, the train stands where
  // it was and the origin must stay the same to the pixel.
  gScreenHooks.updateInfoPanelView();
  EXPECT_EQ(small->view.originX, x);
  EXPECT_EQ(small->view.originY, y);
}

TEST_F(InfoPanelTest, RequestsThatChangeNothing) {
  SetInfoPanelMode(0, -1, 0, 1);
  // The time is stamped when a page is taken, so an unchanged stamp shows that a request was
  // dropped and not carried out with the same result.
  const u32 shownAt = gInfoPanelTime;
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(gInfoPanelMode, 0) << what;
    EXPECT_EQ(gInfoPanelObject, -1) << what;
    EXPECT_EQ(gInfoPanelTime, shownAt) << what;
  };
  // The clock must move on first, or a request that wrongly stamped the time again would write the
  // same value and go unnoticed.
  platform.Advance(100);
  gPreferences->panelMovies = 0;
  SetInfoPanelMode(1, -1, 0, 1);
  unchanged("the movie page without panel movies");
  SetInfoPanelMode(2, 99, 0, 1);
  unchanged("a train that does not exist");
  // Mode 5 is stored as 0, so with object -1 this asks for the page that is already up.
  SetInfoPanelMode(5, -1, 0, 0);
  unchanged("the same page and object again");
  // The lock is tried with mode 6, which an unlocked panel accepts, so the lock is what stops it.
  gGameState.InfoPanelPinned = 1;
  SetInfoPanelMode(6, -1, 0, 1);
  unchanged("a locked panel");

  // Once unlocked, a new object on the same page is taken, and the history's
  // hold on reports is lifted by any switch that passes the checks.
  gGameState.InfoPanelPinned = 0;
  gMessagePriority = 1;
  // The hold is set 9000 ms ahead, so it cannot simply have run out by the time it is checked.
  gMessageHoldUntil = PlatformTicks() + 9000;
  // The mode is the same as before and the object is new, which is enough for the request to count
  // as a change.
  SetInfoPanelMode(0, 7, 0, 0);
  EXPECT_EQ(gInfoPanelObject, 7);
  EXPECT_EQ(gInfoPanelTime, PlatformTicks());
  EXPECT_EQ(gMessagePriority, 0);
  EXPECT_EQ(gMessageHoldUntil, 0u);
}

// The panel is locked on a train's page when the game is saved. After the load both the lock and
// the page are gone, so the player is not left with a locked panel.
TEST_F(InfoPanelTest, AGameSavedWithThePanelLockedComesBackOnTheRestingPage) {
  SetInfoPanelMode(2, 2, 0, 0);
  gGameState.InfoPanelPinned = 1;
  // The two calls report success in opposite ways: saving returns 0, loading returns something
  // other than 0.
  ASSERT_EQ(SaveGame("locked", 0), 0);
  ASSERT_NE(LoadGame("locked", 0), 0);
  EXPECT_EQ(gGameState.InfoPanelPinned, 0);
  EXPECT_EQ(gInfoPanelMode, PANEL_MODE_DEFAULT);
  EXPECT_TRUE(Main(274)->IsShown());
  EXPECT_FALSE(Main(PANEL_VIEW_CONTROL)->IsShown());
}

// Follows the logos through the use counts of their image banks: a new message must take its own
// company's bank and let go of the one before.
TEST_F(InfoPanelTest, ACompanyMessageShowsItsCompanysLogoUntilThePanelLeavesIt) {
  GetCompany(1)->logo = 5;
  GetCompany(2)->logo = 12;
  // The test holds a use of both banks itself, so they stay loaded when the panel releases them
  // and the counts can still be read. The numbers are compared with these starting counts, as
  // others may hold the banks too.
  ImageBank* logo5 = AcquireImageBank("brlogo05.imb");
  ImageBank* logo12 = AcquireImageBank("brlogo12.imb");
  const i32 uses5 = GetResourceUseCount(logo5), uses12 = GetResourceUseCount(logo12);

  ShowCompanyMessage("About the first company", 0, 0, 0, 1);
  EXPECT_EQ(gInfoPanelMode, 7);
  EXPECT_EQ(GetResourceUseCount(logo5), uses5 + 1);
  // Company 2 while train 2 exists: still the message page, with company 2's logo.
  ASSERT_NE(GetTrain(2), nullptr);
  ShowCompanyMessage("About the second company", 0, 0, 0, 2);
  EXPECT_EQ(gInfoPanelMode, 7);
  EXPECT_EQ(gInfoPanelObject, -1);
  // Back to the starting count: the first logo was released when the second message replaced it.
  EXPECT_EQ(GetResourceUseCount(logo5), uses5);
  EXPECT_EQ(GetResourceUseCount(logo12), uses12 + 1);
  // Leaving the message page must release the logo as well, not just replacing the message.
  SetInfoPanelMode(5, -1, 0, 0);
  EXPECT_EQ(GetResourceUseCount(logo12), uses12);
  ReleaseResource(logo5);
  ReleaseResource(logo12);
}

// A message about a player names no company, so the picture comes from the player. As with the
// logos, the bank's use count shows whether the panel holds it.
TEST_F(InfoPanelTest, AComputerPlayersTradeShowsThePlayersPortrait) {
  Player* rival = GetPlayer(5);  // the fixture's computer player
  ASSERT_NE(rival, nullptr);
  rival->portrait = 9;
  ImageBank* portrait = AcquireImageBank("brplyr09.imb");
  const i32 uses = GetResourceUseCount(portrait);
  ShowCompanyMessage("Rival buys your shares", COMPANY_MESSAGE_ABOUT_PLAYER, 5, 0, 0);
  EXPECT_EQ(gInfoPanelMode, 7);
  // The player's number is read back from the stored message, where the kind
  // COMPANY_MESSAGE_ABOUT_PLAYER gives the 5 its meaning.
  EXPECT_EQ(GetMessagePlayer(gPanelMessage), 5);
  EXPECT_EQ(GetResourceUseCount(portrait), uses + 1);
  // Another kind of message about no company shows no picture.
  ShowCompanyMessage("The market is calm", 1, 5, 0, 0);
  // The same 5 is passed with kind 1, and there it must not be taken for a player.
  EXPECT_EQ(GetMessagePlayer(gPanelMessage), 0);
  EXPECT_EQ(GetResourceUseCount(portrait), uses);
  ReleaseResource(portrait);
}

// Numbers from 1 to 40 can name a portrait. When the bank for the number exists it is the answer,
// as with 40 and 1 here.
TEST_F(InfoPanelTest, ThePortraitSearchStopsAtTheFirstPortrait) {
  char name[16];
  EXPECT_TRUE(FindPanelPortraitBank(40, name, sizeof name));
  EXPECT_STREQ(name, "brplyr40.imb");
  EXPECT_TRUE(FindPanelPortraitBank(1, name, sizeof name));
  EXPECT_STREQ(name, "brplyr01.imb");
  // Outside the range the search fails and also empties the name, so a caller cannot go on with
  // the one found before.
  for (i32 outside : {0, 41, -3}) {
    EXPECT_FALSE(FindPanelPortraitBank(outside, name, sizeof name)) << outside;
    EXPECT_STREQ(name, "") << outside;
  }
  // Without any bank the search ends at portrait 1 and finds none.
  CloseDataPacks();
  EXPECT_FALSE(FindPanelPortraitBank(12, name, sizeof name));
  EXPECT_STREQ(name, "");
  // The pack is opened again so that it is not left closed. The two checks before it are EXPECTs,
  // which do not end the test, so their failure cannot skip this step.
  ASSERT_TRUE(OpenDataPackFile((std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2").c_str()));
}

// With the numbered language a text shows as T and its number, so the whole report can be
// compared, markup included, without depending on any wording.
TEST_F(InfoPanelTest, TheReportsLinesInTheirFormats) {
  UseNumberedLanguage();
  const std::string head =
      "{[HJC]T130 5}\nT1T1{[HJL]T131}{[HJR]Millbrook}\n{[HJL]T132}{[HJR]Eastfield}\n\n";
  // The amounts are three fifths and the rest of 100000, shown in thousands. The last cargo line
  // alone carries [U1], as it stands above the total.
  const std::string cargo = "{[HJL]T848}{[HJR][N1]$60K}\n{[HJL]T849}{[HJR][N1][U1]$40K}\n";
  // For a share of 0.75 the others' part is 100000 x 0.25 = 25000. With the deduction of 5000 that
  // leaves 100000 - 25000 - 5000 = 70000, the $70K of the closing line.
  const std::string total = "\n{[HJL]T133}{[HJR][N1]$100K}\n\n";
  // A quarter on other companies' track and a deduction: what both keep
  // back, and what remains.
  EXPECT_EQ(Format(Report(100000, 0.75f, 5000)),
            head + cargo + total + "{[HJL]T134 25%}{[HJR][N1][C6]-$25K}\n{[HJL]T135}{[HJR][N1][C6]-$5K}\n" +
                "{[HJL]T136}{[HJR][N1]$70K}\n");
  // All on its own track and nothing deducted: the cargo lines and the total.
  EXPECT_EQ(Format(Report(100000, 1.0f, 0)), head + cargo + total);
  // A loss shows in red.
  EXPECT_EQ(Format(Report(100000, 1.0f, 120000)),
            head + cargo + total + "{[HJL]T135}{[HJR][N1][C6]-$120K}\n{[HJL]T136}{[HJR][N1][C6]-$20K}\n");
  // Without cargo lines text 110 takes their place, and the total is still printed, as $0K.
  TripReport empty = Report(0, 1.0f, 0);
  empty.lineCount = 0;
  EXPECT_EQ(Format(empty), head + "{[HJL]T110}\n\n{[HJL]T133}{[HJR][N1]$0K}\n\n");
  // A scenario that hides money stops after the stations.
  gScenarioSettings.listMode = 1;
  // The result is the head alone: the share and the deduction are set, yet no amount may appear.
  EXPECT_EQ(Format(Report(100000, 0.75f, 5000)), head);
}

// Draws both pages onto a screen of one colour and then looks for changed pixels inside and
// outside the panel.
TEST_F(InfoPanelTest, ThePanelsPicturesStayInsideThePanel) {
  gPanelTripReport = Report(100000, 0.75f, 5000);
  // The text holds markup in the middle of a sentence and a %s with nothing to fill it. Used as a
  // format string it would read an argument that is not there.
  snprintf(gPanelMessage.text, sizeof gPanelMessage.text, "A long message {[C6]about} a company, %s", "twice over");
  gPanelMessage.company = 1;
  const u16 canary = 0x1234;
  for (auto draw : {DrawDeliveryReportPanel, DrawMessagePanel}) {
    FillScreen(canary);
    draw(265, -1, 0, -1, INFO_PANEL_LEFT, INFO_PANEL_TOP, 238, 215, 0);
    bool outside = true;
    // Something must have been drawn inside, or a draw that did nothing would pass the check for
    // the outside.
    EXPECT_GT(ChangedInside(canary, INFO_PANEL_LEFT, INFO_PANEL_TOP, INFO_PANEL_RIGHT, INFO_PANEL_BOTTOM, &outside), 0);
    EXPECT_FALSE(outside);
  }
}

// Takes three pictures of the same panel and compares them pixel by pixel. What differs between
// the first two is the logo, and what differs between the last two is the text.
TEST_F(InfoPanelTest, TheDeliveryReportsLogoStandsOnThePlainSurface) {
  gPanelTripReport = Report(100000, 0.75f, 5000);
  // Both must exist beforehand: if one were already null, removing it would change nothing and the
  // comparison would be empty.
  ASSERT_NE(gLocalCompanyLogo, nullptr);
  ASSERT_NE(gUseFonts[0], nullptr);
  // The panel as drawn, then without its logo, then without logo and text.
  auto draw = [] {
    // The same fill before each drawing keeps leftovers of the previous one out of the comparison.
    FillScreen(0);
    DrawDeliveryReportPanel(265, -1, 0, -1, INFO_PANEL_LEFT, INFO_PANEL_TOP, 238, 215, 0);
    const u16* p = static_cast<const u16*>(gScreen.pixels);
    return std::vector<u16>(p, p + gScreen.width * gScreen.height);
  };
  const std::vector<u16> whole = draw();
  ImageBank* logo = gLocalCompanyLogo;
  gLocalCompanyLogo = nullptr;
  const std::vector<u16> noLogo = draw();
  Font* font = gUseFonts[0];
  gUseFonts[0] = nullptr;
  const std::vector<u16> surface = draw();
  // The font and the logo are put back before the checks, so the globals are whole again whatever
  // the outcome.
  gUseFonts[0] = font;
  gLocalCompanyLogo = logo;
  // Under the logo lies the panel's surface: no letter, and none of the
  // frame round it (its outer three pixels).
  i32 logoPixels = 0, textPixels = 0, onLetters = 0, onFrame = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    textPixels += noLogo[i] != surface[i];
    if (whole[i] == noLogo[i]) continue;
    ++logoPixels;
    // A logo pixel lies on a letter if the text had changed the same pixel in the drawing without
    // the logo.
    onLetters += noLogo[i] != surface[i];
    const i32 x = static_cast<i32>(i) % gScreen.width - INFO_PANEL_LEFT, y = static_cast<i32>(i) / gScreen.width - INFO_PANEL_TOP;
    // The smallest of the four values is the distance to the nearest edge of a panel 238 wide and
    // 215 high. At x = 2 it is at most 2 and counts as frame; x = 3 is clear of the left edge.
    onFrame += std::min({x, y, 237 - x, 214 - y}) < 3;
  }
  // These two counts give the zeros below their meaning: with no logo or no text drawn there could
  // be no overlap either.
  EXPECT_GT(logoPixels, 0);
  EXPECT_GT(textPixels, 0);
  EXPECT_EQ(onLetters, 0) << "the logo covers a letter";
  EXPECT_EQ(onFrame, 0) << "the logo covers the frame";
}

// Asks for three rings and reads them from the sound journal, once with each value of the
// preference.
TEST_F(InfoPanelTest, TheCashRegisterRingsAHundredAndFiftyMillisecondsApart) {
  for (i32 word : {0, 1}) {
    gPreferences->cashSound = word;
    ClearJournals();
    // The time is read before the call, because the rings are placed relative to it.
    const u32 now = PlatformTicks();
    PlayCashSound(3);
    ASSERT_EQ(Sounds().size(), 3u);
    const std::string name = Sounds()[0].name;
    // Any of the three recordings may be picked, so the name is taken from the journal. The
    // comparison below then demands that the three rings share it.
    EXPECT_TRUE(name == "chin161m.raw" || name == "chin261m.raw" || name == "chin361m.raw") << name;
    // With the preference at 0 the rings play at volume 100, with 1 at 75. The journal holds them
    // latest first: 300 ms, 150 ms and 0 ms after the call.
    const i32 volume = word ? 75 : 100;
    EXPECT_EQ(Sounds(), (std::vector<Sound>{{name, 0, volume, false, now + 300}, {name, 0, volume, false, now + 150},
                                            {name, 0, volume, false, now}}));
  }
}

// The speed cases switch the editor mode on, so it is cleared here before the base fixture takes
// the screen down.
class StatusFieldsTest : public InfoPanelTest {
 protected:
  void TearDown() override {
    gEditorMode = 0;
    InfoPanelTest::TearDown();
  }
};

TEST_F(StatusFieldsTest, TheKnobStandsBySpeedBelowTheTracksTop) {
  const struct {
    // The knob lies 2 pixels below the track's top at speed 10 and 28 below it at speed 0. The 26
    // pixels between are rounded down from the top: speed 4 gives 2 + 6 x 26 / 10 = 2 + 15 = 17,
    // so 387 on a track at 370. Speed 3 gives 20.
    i32 editor, tools, speed, top, knob;
  } kCases[] = {{0, 0, 10, 370, 372}, {0, 0, 0, 370, 398}, {0, 0, 3, 370, 390}, {0, 0, 4, 370, 387},
                {0, 1, 10, 222, 224}, {0, 1, 0, 222, 250}, {1, 1, 10, 80, 82},   {1, 0, 0, 80, 108}};
  // The track's top is 370 in play, 222 with the tools option and 80 in the editor, where the
  // tools option makes no difference.
  for (const auto& c : kCases) {
    gEditorMode = c.editor;
    gGameState.ToolsOption = c.tools;
    gGameState.Speed = c.speed;
    ShowGameSpeed();
    EXPECT_EQ(Main(SPEED_TRACK_CONTROL)->rec.y, c.top) << c.editor << c.tools << " speed " << c.speed;
    EXPECT_EQ(Main(SPEED_KNOB_CONTROL)->rec.y, c.knob) << c.editor << c.tools << " speed " << c.speed;
  }
}

// Steps through the layouts and checks the control's box, the view's size and the map point in its
// middle.
TEST_F(StatusFieldsTest, TheFiveViewSizesKeepTheViewsCentre) {
  // The right and bottom edges are inclusive, so a width is right - left + 1: size 3 is 870 - 153
  // + 1 = 718 wide and 427 - 60 + 1 = 368 high. These sizes are all even, so halving them for the
  // centre loses nothing.
  const MainViewRect kSizes[MAIN_VIEW_SIZES] = {
      {0, 0, 1023, 507}, {73, 20, 950, 447}, {113, 40, 910, 437}, {153, 60, 870, 427}, {193, 80, 830, 417}};
  Viewport* view = GetMainMapViewState();
  ASSERT_NE(view, nullptr);
  // The centre is taken once, before the first change, so a drift that adds up over several
  // changes would show.
  const i32 centreX = view->originX + view->width / 2, centreY = view->originY + view->height / 2;
  // The order mixes growing and shrinking and ends on size 0.
  for (i32 size : {3, 1, 4, 2, 0}) {
    gPreferences->mainViewLayout = size;
    SetMainViewLayout(size);
    const Control* c = Main(MAIN_VIEW_CONTROL);
    const MainViewRect& r = kSizes[size];
    EXPECT_EQ(static_cast<i16>(c->rec.x), r.left) << size;
    EXPECT_EQ(c->rec.y, r.top) << size;
    EXPECT_EQ(c->rec.width, r.right - r.left + 1) << size;
    EXPECT_EQ(c->rec.height, r.bottom - r.top + 1) << size;
    EXPECT_EQ(view->width, r.right - r.left + 1) << size;
    EXPECT_EQ(view->originX + view->width / 2, centreX) << size;
    EXPECT_EQ(view->originY + view->height / 2, centreY) << size;
  }
}

// The frame reads the layout from the preferences, so the test sets that without resizing the view
// itself.
TEST_F(StatusFieldsTest, TheFrameBlanksTheBarsAroundASmallerView) {
  const u16 canary = 0x1234;
  auto frame = [] { DrawMainViewFrame(268, -1, 0, -1, 0, 0, 1024, 508, 0); };
  auto pixel = [](i32 x, i32 y) { return static_cast<const u16*>(gScreen.pixels)[y * gScreen.width + x]; };
  gPreferences->mainViewLayout = 3;
  FillScreen(canary);
  frame();
  // Size 3 is (153, 60) to (870, 427): the four bars are cleared, the view is not.
  for (auto [x, y] : {std::pair{0, 0}, {1023, 60}, {0, 427}, {1023, 507}, {153, 61}, {0, 300}, {870, 300}, {1023, 426}})
    EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
  // The view's outermost columns, 153 and 870, are cleared with the bars, while 154 and 869 keep
  // their pixels. Row 508 lies below the frame's 508 rows and stays too.
  for (auto [x, y] : {std::pair{154, 61}, {869, 426}, {500, 300}, {0, 508}})
    EXPECT_EQ(pixel(x, y), canary) << x << "," << y;

  bool outside = false;
  // The box given covers the whole screen, so a count of 0 means that not one pixel was changed.
  const auto untouched = [&](const char* what) {
    FillScreen(canary);
    frame();
    EXPECT_EQ(ChangedInside(canary, 0, 0, 1023, 767, &outside), 0) << what;
  };
  gMeasureOnly = 1;
  untouched("a measuring pass");
  gMeasureOnly = 0;
  gPreferences->mainViewLayout = 0;
  untouched("size 0");
  gPreferences->mainViewLayout = 3;
  // Layout 3 is set again first, so the narrower screen is what keeps the frame from drawing. The
  // helper fills the new screen before it draws.
  MakeScreen(800, 600);
  untouched("a screen 800 wide");
}

// Goes through the sources of the amount and then the conditions that leave the field empty.
TEST_F(StatusFieldsTest, TheMoneyFieldShowsWhoseCashTheGameAsks) {
  auto money = [] { return std::string(dynamic_cast<Button*>(Main(267))->caption); };
  char expected[64];
  ShowStatusMoney();
  EXPECT_EQ(money(), FormatMoney(expected, sizeof expected, GetLedgerValue(GetLocalCompany(), ACCT_CASH), 1, 10));
  // The player's own cash is marked with a colour code in front, which tells it from the
  // company's.
  gGameState.StatusShowsPlayerCash = 1;
  ShowStatusMoney();
  EXPECT_EQ(money(), "[C4]" + std::string(FormatMoney(expected, sizeof expected, GetLocalPlayer()->cash, 1, 10)));
  // The tools option empties the field even while the player's cash is asked for. It is reset
  // before the next condition, so that each is tested by itself.
  gGameState.ToolsOption = 1;
  ShowStatusMoney();
  EXPECT_EQ(money(), "");
  gGameState.ToolsOption = 0;
  gScenarioSettings.listMode = 1;
  ShowStatusMoney();
  EXPECT_EQ(money(), "");
  gScenarioSettings.listMode = 0;
  gGameState.StatusShowsPlayerCash = 0;
  // No ShowStatusMoney follows here: giving up the local company must refresh the field by itself.
  SelectLocalCompany(0);
  EXPECT_EQ(money(), "");
}

// A paused game does not step after a load, so the load itself must show
// the loaded date and cash.
TEST_F(StatusFieldsTest, ALoadedGameShowsItsDateAndCashAtOnce) {
  auto date = [] { return std::string(dynamic_cast<Button*>(Main(266))->caption); };
  auto money = [] { return std::string(dynamic_cast<Button*>(Main(267))->caption); };
  char loadedDate[128], loadedMoney[64];
  // The expected texts are made now, while the state is still that of the fixture loaded in SetUp,
  // the same game that is loaded again below.
  FormatDate(loadedDate, sizeof loadedDate, gGameState.Date, 1);
  FormatMoney(loadedMoney, sizeof loadedMoney, GetLedgerValue(GetLocalCompany(), ACCT_CASH), 1, 10);
  gGameState.Date.year += 7;
  gGameState.StatusShowsPlayerCash = 1;
  ShowStatusDate();
  ShowStatusMoney();
  // The fields must first show something else. Otherwise they would match after the load even if
  // it had not refreshed them.
  ASSERT_NE(date(), loadedDate);
  ASSERT_NE(money(), loadedMoney);
  // Nothing redraws the fields between the load and the checks. The load also has to bring back
  // the choice of whose cash is shown, or the amount would be the player's.
  ASSERT_TRUE(LoadGame("fixture", 0));
  EXPECT_EQ(date(), loadedDate);
  EXPECT_EQ(money(), loadedMoney);
}

// The caption gives the current date and the hint the year the game started.
TEST_F(StatusFieldsTest, TheDateFieldAndItsHint) {
  auto date = [] { return dynamic_cast<Button*>(Main(266)); };
  char expected[128];
  ShowStatusDate();
  EXPECT_STREQ(date()->caption, FormatDate(expected, sizeof expected, gGameState.Date, 1));
  // The year goes in as a string; the temporary lasts until the end of this statement, long enough
  // for the call.
  FormatText(expected, sizeof expected, GetText(2892), std::to_string(gGameState.StartDate.year).c_str());
  EXPECT_STREQ(date()->statusText, expected);
  // A period-date scenario: the calendar day over the time of day, no hint.
  gScenarioSettings.staticWorld = 1;
  ShowStatusDate();
  char day[64], hour[64];
  const GameState& g = gGameState;
  // The same dates are formatted twice, with 3 for the day and 4 for the time of day, and the
  // caption joins the two with a line break and [n1].
  FormatGameTime(day, sizeof day, g.StartDate.year, g.StartDate.month, g.StartDate.day, g.Date, 3, 0);
  FormatGameTime(hour, sizeof hour, g.StartDate.year, g.StartDate.month, g.StartDate.day, g.Date, 4, 0);
  EXPECT_EQ(std::string(date()->caption), std::string(day) + "\n[n1]" + hour);
  EXPECT_STREQ(date()->statusText, "");
}

// Nothing but the rotation is set, so turning the view must update the compass too.
TEST_F(StatusFieldsTest, TheCompassShowsTheViewsRotation) {
  for (i32 rotation : {1, 2, 3, 0}) {
    SetViewportRotation(GetMainMapViewState(), rotation);
    // The compass is five pictures, 280 to 284, and each rotation has five frames in a row:
    // rotation 2 uses frames 10 to 14.
    for (i32 i = 0; i < 5; ++i) EXPECT_EQ(dynamic_cast<Picture*>(Main(280 + i))->frame, rotation * 5 + i);
  }
}

}  // namespace
