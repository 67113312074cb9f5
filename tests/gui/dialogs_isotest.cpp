// The small dialogs on real message boxes, driven by scripted keys on the
// fake clock: the list chooser's order and early choice, the map-point
// marker, the start-up tips and their counter, the tutorial hints and what
// records them. Every box shown is looked at once from the idle hook.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "mapview/overview_draw.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

// The wrapped calls of the game library.
extern "C" int __real__Z17MeasureTextHeightP4FontPKciPi(Font* font, const char* text, int width, int* widest);

namespace {

using guitest::GuiTest;

i32 gHumans = 1;
bool gNoHeight = false;

// What a save wrote: the tips and hints fields, and whether a box was open.
struct Save {
  i32 showTips, nextTip, showHints;
  std::vector<u8> hints;
  bool boxOpen;
};
std::vector<Save> gSaves;

// What each box showed when it came up.
struct Box {
  std::string text;
  Window* window;
  std::vector<std::string> items;  // the chooser's list, row by row
  std::vector<i32> values;
  i32 result;                      // *result of the chooser before any input
  i32 markerX, markerY;            // the map-point marker's corner from the overview's
  bool overviewDrawnByMap;
  i32 toggleId, toggleOn;
  std::string toggleCaption, secondCaption;
  std::vector<i16> firstKeys, secondKeys;
  i32 textHeight;
};
std::vector<Box> gBoxes;
u32 gLastSerial = 0;
// Keys to press in each box, by the order the boxes come.
std::deque<std::vector<std::pair<SDLKey, Uint16>>> gAnswers;
std::deque<SDL_Event> gScript;
i32* gWatchedResult = nullptr;

Window* OpenBox() {
  for (Window* w = gWindowList; w; w = w->next)
    if (w->FindControl(MB_TEXT_CONTROL) && w->shown && !w->next) return w;
  return nullptr;
}

std::vector<i16> Keys(Window* w, i32 id) {
  Button* b = dynamic_cast<Button*>(w->FindControl(id));
  return b ? std::vector<i16>(b->hotKeys, b->hotKeys + BUTTON_HOTKEYS) : std::vector<i16>{};
}

void LookAt(Window* w) {
  Box box{};
  box.window = w;
  box.text = static_cast<EditField*>(w->FindControl(MB_TEXT_CONTROL))->text;
  {
    MessageFont font;
    box.textHeight = __real__Z17MeasureTextHeightP4FontPKciPi(font.font, box.text.c_str(), 379, nullptr);
  }
  if (ListBox* list = dynamic_cast<ListBox*>(w->FindControl(CHOOSER_LIST_ID))) {
    for (i32 i = 0; i < list->itemCount; ++i) {
      box.items.push_back(list->itemTexts[i]);
      box.values.push_back(list->itemValues[i]);
    }
    box.result = gWatchedResult ? *gWatchedResult : -99;
  }
  OverviewMap* overview = dynamic_cast<OverviewMap*>(w->FindControl(MAP_POINT_OVERVIEW_ID));
  Picture* marker = dynamic_cast<Picture*>(w->FindControl(MAP_POINT_MARKER_ID));
  if (overview && marker) {
    box.markerX = marker->anchorX - overview->rec.x;
    box.markerY = marker->anchorY - overview->rec.y;
    box.overviewDrawnByMap = overview->drawCallback == &DrawOverviewMap;
  }
  for (i32 id : {TIPS_TOGGLE_ID, HINTS_TOGGLE_ID}) {
    if (ToggleButton* t = dynamic_cast<ToggleButton*>(w->FindControl(id))) {
      box.toggleId = id;
      box.toggleOn = t->isOn;
      box.toggleCaption = t->caption ? t->caption : "";
    }
  }
  if (Button* second = dynamic_cast<Button*>(w->FindControl(MB_BUTTON_SECOND)))
    box.secondCaption = second->caption ? second->caption : "";
  box.firstKeys = Keys(w, MB_BUTTON_FIRST);
  box.secondKeys = Keys(w, MB_BUTTON_SECOND);
  gBoxes.push_back(box);
  if (gAnswers.empty()) return;
  FakePlatform* p = FakePlatform::current;
  for (auto [sym, ch] : gAnswers.front()) {
    p->PushKey(true, sym, ch);
    gScript.push_back(p->events.back());
    p->PushKey(false, sym, 0);
    gScript.push_back(p->events.back());
    p->events.pop_back();
    p->events.pop_back();
  }
  gAnswers.pop_front();
}

// The idle hook: looks at each new box once, then feeds its keys one by one.
void Feed() {
  Window* w = OpenBox();
  if (w && w->serial != gLastSerial) {
    gLastSerial = w->serial;
    LookAt(w);
  }
  FakePlatform* p = FakePlatform::current;
  if (p->events.empty() && PeekEvent().type == MSG_NONE && !gScript.empty()) {
    p->Push(gScript.front());
    gScript.pop_front();
  }
  PumpInput();
}

const std::pair<SDLKey, Uint16> kEnter{SDLK_RETURN, 13}, kEsc{SDLK_ESCAPE, 27}, kDown{SDLK_DOWN, 0},
    kN{static_cast<SDLKey>('n'), 'n'};

class DialogsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    ResetPreferences();
    SetDefaultPreferencesForMachine(500, 256);
    gPreferences->valid = 1;
    std::ifstream in(std::string(FVN_BINARY_DIR) + "/sample/default2.lng", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    ASSERT_STRNE(GetText(2448), "");
    gHumans = 1;
    gNoHeight = false;
    gSaves.clear();
    gBoxes.clear();
    gAnswers.clear();
    gScript.clear();
    gWatchedResult = nullptr;
    gTipsShown = 0;
    gScreenMode = SCREEN_MAIN;
    gIdleHook = Feed;
  }
  void TearDown() override {
    gIdleHook = nullptr;
    gScreenMode = 0;
    gMapWidth = gMapHeight = 0;
    ClearEvents();
    FreePreferences();
    UnloadLanguage();
    GuiTest::TearDown();
  }
};

TEST_F(DialogsTest, TheChooserListsSortedTextsAndChoosesBeforeAnyInput) {
  const char* texts[] = {"b", "A", "a"};
  i32 result = 99;
  gWatchedResult = &result;
  gAnswers.push_back({kEnter});
  EXPECT_EQ(ChooseFromList("Pick one", 1, 3, texts, -1, &result, 1), MB_BUTTON_SINGLE);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].items, (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(gBoxes[0].values, (std::vector<i32>{1, 2, 0}));
  EXPECT_EQ(gBoxes[0].result, 1);  // the first row, set while the box was built
  EXPECT_EQ(result, 1);

  // Unsorted: the given order; the initial value picks its item; Down moves on.
  const char* four[] = {"North", "east", "South", "west"};
  result = 99;
  gAnswers.push_back({kDown, kEnter});
  EXPECT_EQ(ChooseFromList("Where?", 1, 4, four, 1, &result, 0), MB_BUTTON_SINGLE);
  ASSERT_EQ(gBoxes.size(), 2u);
  EXPECT_EQ(gBoxes[1].items, (std::vector<std::string>{"North", "east", "South", "west"}));
  EXPECT_EQ(gBoxes[1].result, 1);
  EXPECT_EQ(result, 2);
  // Sorted with an initial value: the row holding that value.
  result = 99;
  gAnswers.push_back({kEnter});
  ChooseFromList("Where?", 1, 4, four, 3, &result, 1);
  EXPECT_EQ(gBoxes[2].values, (std::vector<i32>{1, 0, 2, 3}));
  EXPECT_EQ(result, 3);
}

TEST_F(DialogsTest, TheMapPointMarkerStandsOnItsCell) {
  gMapWidth = 300;
  gMapHeight = 200;
  gAnswers.push_back({kEnter});
  EXPECT_EQ(ShowMapPointMessage("A new station", 100, 50), MB_BUTTON_SINGLE);
  ASSERT_EQ(gBoxes.size(), 1u);
  // Half a pixel per cell; the 200 rows sit 50 cells down in the 300 square.
  EXPECT_EQ(gBoxes[0].markerX, 41);
  EXPECT_EQ(gBoxes[0].markerY, 41);
  EXPECT_TRUE(gBoxes[0].overviewDrawnByMap);
  EXPECT_EQ(gBoxes[0].text, "A new station");
}

TEST_F(DialogsTest, TheTipsGoOnFromTheCounterAndSaveItAtOnce) {
  gPreferences->showTips = 1;
  gPreferences->nextTip = 17;
  gAnswers.push_back({kN});
  gAnswers.push_back({kEsc});
  ShowStartupTips();
  ASSERT_EQ(gBoxes.size(), 2u);
  EXPECT_NE(gBoxes[0].text.find(GetText(2448)), std::string::npos);
  EXPECT_NE(gBoxes[0].text.find(GetText(2407)), std::string::npos);
  EXPECT_NE(gBoxes[1].text.find(GetText(2440)), std::string::npos);
  // Saved before each box, with the counter moved on.
  ASSERT_EQ(gSaves.size(), 2u);
  EXPECT_EQ(gSaves[0].nextTip, 18);
  EXPECT_FALSE(gSaves[0].boxOpen);
  EXPECT_EQ(gSaves[1].nextTip, 19);
  EXPECT_EQ(gPreferences->nextTip, 19);
  // The box: padded to the least height, "Next tip" on "n" alone, Esc on the first button, the toggle on.
  EXPECT_GT(gBoxes[0].textHeight, 199);
  EXPECT_EQ(gBoxes[0].secondCaption, GetText(2406));
  EXPECT_EQ(gBoxes[0].secondKeys, (std::vector<i16>{'n', 0, 0, 0}));
  EXPECT_NE(std::find(gBoxes[0].firstKeys.begin(), gBoxes[0].firstKeys.end(), 27), gBoxes[0].firstKeys.end());
  EXPECT_EQ(gBoxes[0].toggleId, TIPS_TOGGLE_ID);
  EXPECT_EQ(gBoxes[0].toggleOn, 1);
  EXPECT_EQ(gBoxes[0].toggleCaption, GetText(2404));
  EXPECT_EQ(gTipsShown, 1);

  // Once a run: a second call shows nothing, also after a first call that found the tips off.
  ShowStartupTips();
  gTipsShown = 0;
  gPreferences->showTips = 0;
  ShowStartupTips();
  EXPECT_EQ(gTipsShown, 1);
  gPreferences->showTips = 1;
  ShowStartupTips();
  EXPECT_EQ(gBoxes.size(), 2u);
  EXPECT_EQ(gSaves.size(), 2u);
  // Nor while the screen update lock is raised (and then it is still offered later).
  gTipsShown = 0;
  ++gScreenUpdateLock;
  ShowStartupTips();
  --gScreenUpdateLock;
  EXPECT_EQ(gTipsShown, 0);
}

TEST_F(DialogsTest, TheTogglesTurnTheirOptionAndSaveAtOnce) {
  InputEvent msg{};
  msg.type = MSG_COMMAND;
  msg.id = TIPS_TOGGLE_ID;
  msg.a = 0;
  gPreferences->showTips = 1;
  EXPECT_EQ(TipsDialogFilter(nullptr, &msg), 0);
  EXPECT_EQ(gPreferences->showTips, 0);
  ASSERT_EQ(gSaves.size(), 1u);
  EXPECT_EQ(gSaves[0].showTips, 0);
  msg.id = HINTS_TOGGLE_ID;
  gPreferences->showHints = 0;
  msg.a = 1;
  EXPECT_EQ(HintDialogFilter(nullptr, &msg), 0);
  EXPECT_EQ(gPreferences->showHints, 1);
  EXPECT_EQ(gSaves.size(), 2u);
  // Anything else goes on to the box, unsaved: the other toggle's command, a click.
  EXPECT_EQ(TipsDialogFilter(nullptr, &msg), 1);
  msg.type = MSG_CLICK;
  msg.id = TIPS_TOGGLE_ID;
  EXPECT_EQ(TipsDialogFilter(nullptr, &msg), 1);
  EXPECT_EQ(gSaves.size(), 2u);
}

TEST_F(DialogsTest, TipsPaddingEndsWhenMeasuringGivesNoHeight) {
  gPreferences->showTips = 1;
  gPreferences->nextTip = 0;
  gNoHeight = true;
  gAnswers.push_back({kEnter});
  ShowStartupTips();
  ASSERT_EQ(gBoxes.size(), 1u);
  // Filled up to the box's text limit with line breaks, and shown.
  EXPECT_EQ(gBoxes[0].text.size(), static_cast<size_t>(MB_TEXT_MAX));
  EXPECT_EQ(gBoxes[0].text.back(), '\n');
}

// The tutorial's fingerprint, and the ways a game misses it.
class TutorialHints : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
    gMapWidth = gMapHeight = 300;
    gGameState.Date.year = 1870;
    AddActivePlayer(1);
    AddActivePlayer(2);
    Place(138, 228, 204);
    Place(139, 229, 209);
    gPreferences->showHints = 1;
    memset(gPreferences->hintsShown, 0, sizeof gPreferences->hintsShown);
    platform.now = 5000;
  }
  void TearDown() override {
    RemoveActivePlayer(1);
    RemoveActivePlayer(2);
    RemoveActivePlayer(3);
    gGameState.Date.year = 0;
    DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
    DialogsTest::TearDown();
  }
  static void Place(i32 id, i16 x, i16 y) {
    Building b{};
    b.centreX = x;
    b.centreY = y;
    if (!gBuildingPool->IsUsed(id)) {
      ASSERT_EQ(gBuildingPool->TakeId(id, &b), id);
    }
    Building* placed = GetBuilding(id);
    placed->centreX = x;
    placed->centreY = y;
  }
  void ExpectNothing(i32 n, const char* why) {
    const size_t boxes = gBoxes.size(), saves = gSaves.size();
    ShowTutorialHint(n);
    EXPECT_EQ(gBoxes.size(), boxes) << why;
    EXPECT_EQ(gSaves.size(), saves) << why;
    EXPECT_EQ(gPreferences->hintsShown[n], 0) << why;
  }
};

TEST_F(TutorialHints, AHintShowsOnceInTheTutorialRecordedBeforeItsBox) {
  gAnswers.push_back({kEnter});
  platform.now = 7000;
  ShowTutorialHint(3);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_NE(gBoxes[0].text.find(GetText(2423)), std::string::npos);
  EXPECT_NE(gBoxes[0].text.find(GetText(2410)), std::string::npos);
  EXPECT_EQ(gBoxes[0].toggleId, HINTS_TOGGLE_ID);
  EXPECT_EQ(gBoxes[0].toggleOn, 1);
  ASSERT_EQ(gSaves.size(), 1u);
  EXPECT_EQ(gSaves[0].hints[3], 1);
  EXPECT_FALSE(gSaves[0].boxOpen);
  EXPECT_EQ(gTipsShown, 1);
  EXPECT_GE(gLastHintTicks, 7000u);
  // Once only.
  ShowTutorialHint(3);
  EXPECT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gSaves.size(), 1u);
}

TEST_F(TutorialHints, OutsideTheFingerprintNothingIsShownOrRecorded) {
  gHumans = 2;
  ExpectNothing(4, "two humans");
  gHumans = 1;
  gMapHeight = 299;
  ExpectNothing(4, "a map of 300 x 299");
  gMapHeight = 300;
  gGameState.Date.year = 1872;
  ExpectNothing(4, "1872");
  gGameState.Date.year = 1871;
  AddActivePlayer(3);
  ExpectNothing(4, "three active players");
  RemoveActivePlayer(3);
  Place(139, 229, 210);
  ExpectNothing(4, "building 139 elsewhere");
  Place(139, 229, 209);
  gBuildingPool->Remove(138);
  ExpectNothing(4, "no building 138");
  gPreferences->showHints = 0;
  gScreenMode = SCREEN_SETUP;
  ExpectNothing(4, "hints off");
  ExpectNothing(0, "hints off");
  gPreferences->showHints = 1;
  ShowTutorialHint(-1);
  ShowTutorialHint(TUTORIAL_HINT_COUNT);
  EXPECT_TRUE(gBoxes.empty());
  // The setup screen needs no tutorial.
  gAnswers.push_back({kEnter});
  ShowTutorialHint(0);
  EXPECT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gPreferences->hintsShown[0], 1);
}

TEST_F(TutorialHints, TheLastUnseenHintTurnsTheHintsOff) {
  for (i32 n = 0; n < TUTORIAL_HINT_COUNT; ++n) gPreferences->hintsShown[n] = n != 12;
  gAnswers.push_back({kEnter});
  ShowTutorialHint(12);
  ASSERT_EQ(gSaves.size(), 1u);
  EXPECT_EQ(gSaves[0].showHints, 0);
  EXPECT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].toggleOn, 0);
}

TEST_F(TutorialHints, MarkingAHintRecordsItWithoutABox) {
  gMapWidth = 10;  // not the tutorial: marking does not ask
  MarkTutorialHintSeen(2);
  EXPECT_TRUE(gBoxes.empty());
  ASSERT_EQ(gSaves.size(), 1u);
  EXPECT_EQ(gSaves[0].hints[2], 1);
  MarkTutorialHintSeen(2);
  EXPECT_EQ(gSaves.size(), 1u);
  gPreferences->showHints = 0;
  MarkTutorialHintSeen(5);
  EXPECT_EQ(gPreferences->hintsShown[5], 0);
  EXPECT_EQ(gSaves.size(), 1u);
}

}  // namespace

extern "C" i32 __wrap__Z17CountHumanPlayersv() { return gHumans; }

extern "C" void __wrap__Z15SavePreferencesv() {
  Save s{};
  s.showTips = gPreferences->showTips;
  s.nextTip = gPreferences->nextTip;
  s.showHints = gPreferences->showHints;
  s.hints.assign(gPreferences->hintsShown, gPreferences->hintsShown + sizeof gPreferences->hintsShown);
  s.boxOpen = OpenBox() != nullptr;
  gSaves.push_back(s);
}

extern "C" int __wrap__Z17MeasureTextHeightP4FontPKciPi(Font* font, const char* text, int width, int* widest) {
  if (gNoHeight) return 0;
  return __real__Z17MeasureTextHeightP4FontPKciPi(font, text, width, widest);
}
