// The stop list of the train detail screen on the fixture game (1841): the
// local company's steam train 2 runs between its two stations; Rival_Rail
// owns train 1. Texts are numbered ("T<n>"). Commands posted by the rows run
// at once (single play), so the list shows what their executors changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "byte_order.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "screens/info_popups.h"
#include "screens/screen_manager.h"
#include "screens/train_detail.h"
#include "screens/stop_cars.h"
#include "screens/train_schedule.h"
#include "sim/game_command.h"
#include "sim/station.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/train.h"
#include "engine/language.h"
#include "sim/train_schedule.h"
#include "sim/support/test_pipe.h"
#include "support/saved_stream.h"
#include "support/screen_support.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

// The status line's texts, recorded through a wrapped SetStatusText.
std::vector<std::string> gStatusTexts;
// The symbol is the mangled form of SetStatusText(const char*, int, int, int, int). With the
// linker's wrap option, calls to it land in the __wrap_ function, and __real_ names the real one.
// extern "C" keeps the compiler from mangling these names again; a changed parameter list changes
// the symbol, so both names must follow it.
extern "C" int __real__Z13SetStatusTextPKciiii(const char* text, i32 priority, i32 defer, i32 sticky, i32 owner);
extern "C" int __wrap__Z13SetStatusTextPKciiii(const char* text, i32 priority, i32 defer, i32 sticky, i32 owner) {
  // A null text is recorded as an empty string, because std::string must not be built from a null
  // pointer. The real function still gets the pointer as it came.
  gStatusTexts.push_back(text ? text : "");
  return __real__Z13SetStatusTextPKciiii(text, priority, defer, sticky, owner);
}

namespace {

// kTrain also stands in byte lists as the low byte of a 16-bit train id, followed by a 0 for the
// high byte, so it must stay within 0 to 255.
constexpr i32 kTrain = 2, kRivals = 1;

// Opens the train detail screen on the local train and gives the tests short ways to find
// controls, send input to the screen and read what was posted or played. The test classes below
// build on it.
class StopListTest : public screentest::ScreenTest {
 protected:
  // The order counts: the game is loaded before the train is looked up, the train is selected
  // before its screen opens, and the journals are cleared last so that a test sees just its own
  // commands and sounds.
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gLocalCompanyId, 1);
    train_ = GetTrain(kTrain);
    ASSERT_NE(train_, nullptr);
    ASSERT_EQ(train_->stopCount, 2);
    // This setting makes the rows refuse their actions when it is 1, so it starts at 0 and a test
    // that wants the refusal raises it.
    gScenarioSettings.byte34558 = 0;
    ChangeScreenMode(SCREEN_MAIN, 0);
    gSelectedTrainId = kTrain;
    ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1);
    ASSERT_EQ(gScreenMode, SCREEN_TRAIN_DETAIL);
    ClearJournals();
  }
  // Stops alternating between the train's two stations until it has n.
  void GrowSchedule(i32 n) {
    // The two station ids are read once, before any stop is added. A new stop takes the station of
    // its own index modulo 2: index 2 gets that of stop 0, index 3 that of stop 1. With n at or
    // below the present count nothing is added. A failed assertion in here ends this helper, not
    // the calling test.
    const i32 stations[2] = {GetStopStation(train_, 0), GetStopStation(train_, 1)};
    while (train_->stopCount < n)
      ASSERT_EQ(InsertStop(train_, train_->stopCount, nullptr, stations[train_->stopCount % 2], 0, 0, 0), 1);
  }
  static Window* Detail() { return GetScreenWindow(SCREEN_TRAIN_DETAIL); }
  // Null means that the window is closed or the control does not exist, and the tests use that to
  // check that a row or picture is gone.
  static Control* Find(i32 id) { return Detail() ? Detail()->FindControl(id) : nullptr; }
  static ListBox* List() { return static_cast<ListBox*>(Find(TD_STOP_LIST)); }
  // The cast is unchecked, so the id must belong to a picture. A missing picture gives -1, which
  // equals none of the expected frames.
  static i32 Frame(i32 id) {
    auto* p = static_cast<Picture*>(Find(id));
    return p ? p->frame : -1;
  }
  // Hands a zeroed event with just a type and an id straight to the screen's handler and returns
  // the handler's result, which the tests compare too.
  static int Send(i32 type, i32 id) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    return HandleTrainDetailScreen(&msg);
  }
  // Commands shorter than the 12-byte header are left out, so callers may read the type at byte 0,
  // the length at byte 4 and the payload from byte 12 on.
  std::vector<std::vector<u8>> Posted() {
    std::vector<std::vector<u8>> found;
    for (const auto& c : Commands())
      if (c.size() >= 12) found.push_back(c);
    return found;
  }
  // A journal entry that stops a sound carries the name too, so those entries are passed over.
  bool Played(const std::string& name) {
    for (const auto& s : Sounds())
      if (s.name == name && !s.stop) return true;
    return false;
  }
  // Points into the loaded game, which owns the train; it is looked up again in each test's SetUp.
  Train* train_ = nullptr;
};

TEST_F(StopListTest, EachStopHasItsRowWithTheStopsRulesCarsAndCurrentMarker) {
  TrainStop* stops[2] = {GetTrainStop(train_, 0), GetTrainStop(train_, 1)};
  // Both rules share the flags byte. Stop 1 gets load rule 2 and wait rule 1, so its row must show
  // load frame 27 with text T3307 and wait frame 7 with text T1115. The assignment also clears the
  // other flag bits of the stop.
  stops[1]->flags = static_cast<u8>((2 << STOP_LOAD_RULE_SHIFT) | (1 << STOP_WAIT_RULE_SHIFT));
  SetCurrentStop(train_, 1, 0);
  // The fields were written directly, so the list has to be filled again before its rows show
  // them.
  FillTrainStopList(1, 1);
  ListBox* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->itemCount, 2);
  for (i32 a = 0; a < 2; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(list->GetValue(a), a);
    const Control* row = Find(TS_ROW_BASE + a);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<u16>(row->rec.objectKind), INFO_STATION);
    EXPECT_EQ(row->rec.objectId, stops[a]->station);
    // The load rule is two bits wide and is masked with 3; the wait rule takes everything from its
    // shift upward.
    const i32 load = (stops[a]->flags >> STOP_LOAD_RULE_SHIFT) & 3, wait = stops[a]->flags >> STOP_WAIT_RULE_SHIFT;
    EXPECT_EQ(Frame(TS_LOAD_BASE + a), 25 + load);
    ASSERT_NE(Find(TS_LOAD_SPOT_BASE + a), nullptr);
    EXPECT_STREQ(Find(TS_LOAD_SPOT_BASE + a)->statusText, ("T" + std::to_string(3305 + load)).c_str());
    EXPECT_EQ(Frame(TS_WAIT_BASE + a), 6 + wait);
    EXPECT_STREQ(Find(TS_WAIT_BASE + a)->statusText, ("T" + std::to_string(1114 + wait)).c_str());
    EXPECT_NE(Find(TS_REMOVE_BASE + a), nullptr);
    // Frame 2 marks the current stop, here stop 1, and frame 3 the others.
    EXPECT_EQ(Frame(TS_NEXT_BASE + a), a == 1 ? 2 : 3);
    // The stored cars: one picture each, tagged with the cargo.
    for (i32 i = 0; i < 6; ++i) {
      // A car's picture id is the base plus the row plus 100 for each place: car 2 of row 1 is the
      // base + 201. A picture must exist exactly for the places below carCount.
      const Control* car = Find(TS_CAR_BASE + a + 100 * i);
      EXPECT_EQ(car != nullptr, i < stops[a]->carCount) << i;
      if (car) {
        EXPECT_EQ(car->rec.objectKind, INFO_CARGO);
      }
    }
  }
  // The label under the current stop only.
  const Control* label = Find(TS_CURRENT_LABEL);
  ASSERT_NE(label, nullptr);
  // The label's height on the screen ties it to stop 1's row: it stands 5 pixels below the top of
  // that row's next-stop control.
  EXPECT_EQ(label->rec.y, Find(TS_NEXT_BASE + 1)->rec.y + 5);
  // A waypoint's row has no station controls and is titled by its number.
  stops[0]->flags |= STOP_FLAG_WAYPOINT;
  // Setting the flag does not touch the controls; the rows have to be made again before the
  // station controls can be gone.
  RefreshStopListRows();
  EXPECT_EQ(Find(TS_LOAD_BASE), nullptr);
  EXPECT_EQ(Find(TS_WAIT_BASE), nullptr);
  EXPECT_EQ(Find(TS_CAR_BASE), nullptr);
  EXPECT_EQ(Find(TS_ROW_BASE)->rec.objectKind, 0);
  EXPECT_NE(Find(TS_REMOVE_BASE), nullptr);
  // A waypoint's number counts from 1, so index 0 reads "T3325 1". An index past the last stop
  // gives an empty title.
  EXPECT_EQ(StopTitle(train_, 0), "T3325 1");
  EXPECT_EQ(StopTitle(train_, 1), std::string(GetStation(stops[1]->station)->name));
  EXPECT_EQ(StopTitle(train_, 2), "");
}

// Every control a stop's row carries stands inside the row, and no two of its
// symbols, buttons and labels cover one another: a row of the layout must be
// tall enough for the places the controls take in it.
TEST_F(StopListTest, EveryRowControlStandsInsideItsRowApartFromTheOthers) {
  GrowSchedule(3);
  for (i32 a = 0; a < 3; ++a) {
    TrainStop* stop = GetTrainStop(train_, a);
    // Six cars fill every car place, so the row is measured at its fullest. The values are written
    // straight into the stops and reach the controls when the list is filled below.
    stop->carCount = 6;
    for (i32 i = 0; i < 6; ++i) stop->carTypes[i] = 0;
  }
  SetCurrentStop(train_, 1, 0);
  FillTrainStopList(1, 1);
  struct Rect {
    i32 left, top, right, bottom;  // exclusive right and bottom
  };
  auto rectOf = [](const Control* c) { return Rect{c->rec.x, c->rec.y, c->rec.x + c->rec.width, c->rec.y + c->rec.height}; };
  // Rows outside the visible part have no controls to measure. At least two must be shown, since
  // the current-stop label stands in row 1.
  const i32 shown = std::min<i32>(List()->visibleRows, train_->stopCount);
  ASSERT_GT(shown, 1);
  for (i32 a = 0; a < shown; ++a) {
    SCOPED_TRACE(a);
    const Control* rowSpot = Find(TS_ROW_BASE + a);
    ASSERT_NE(rowSpot, nullptr);
    const Rect row = rectOf(rowSpot);
    struct Part {
      const char* name;
      i32 id;
      bool apart;  // kept clear of the row's other such parts
    };
    // Parts marked false are checked against the row's bounds alone: the load rule's hot spot and
    // the cars may share space with another part. The rest must also keep clear of each other.
    std::vector<Part> parts = {{"load rule", TS_LOAD_BASE + a, true},  {"load rule spot", TS_LOAD_SPOT_BASE + a, false},
                               {"remove", TS_REMOVE_BASE + a, true},   {"wait rule", TS_WAIT_BASE + a, true},
                               {"next stop", TS_NEXT_BASE + a, true}};
    // Stop 1 was made the current one, so the label belongs to this row and is looked for in no
    // other.
    if (a == 1) parts.push_back({"current label", TS_CURRENT_LABEL, true});
    for (i32 i = 0; i < 6; ++i) parts.push_back({"car", TS_CAR_BASE + a + TS_CAR_STEP * i, false});
    std::vector<std::pair<const char*, Rect>> apart;
    for (const Part& part : parts) {
      const Control* c = Find(part.id);
      ASSERT_NE(c, nullptr) << part.name;
      const Rect r = rectOf(c);
      EXPECT_GT(r.right, r.left) << part.name;
      EXPECT_TRUE(r.left >= row.left && r.top >= row.top && r.right <= row.right && r.bottom <= row.bottom)
          << part.name << " at (" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ") outside the row ("
          << row.left << ", " << row.top << ")-(" << row.right << ", " << row.bottom << ")";
      // A part that may overlap leaves here, before it is compared or remembered, so it can
      // neither cover nor be covered in the check below.
      if (!part.apart) continue;
      for (const auto& [name, o] : apart)
        EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
            << part.name << " covers " << name;
      apart.push_back({part.name, r});
    }
  }
}

// The cases run in order on one schedule, and each command changes the stops that the next case
// starts from. Reordering them changes the expected payloads.
TEST_F(StopListTest, RowMessagesPostTheirCommandsByteForByte) {
  GetTrainStop(train_, 0)->flags = 0;
  GetTrainStop(train_, 1)->flags = static_cast<u8>(3 << STOP_LOAD_RULE_SHIFT);
  RefreshStopListRows();
  // Each payload starts with the train id in two bytes, low byte first, then the stop index, then
  // the new rule if there is one. Load rules turn through 0 to 3, so 3 goes to 0 and then to 1;
  // wait rules turn through 0 to 2.
  const struct {
    const char* what;
    i32 type, id;
    int result;
    std::vector<u8> payload;  // from byte 12
  } kCases[] = {
      {"load rule 3 turns to 0", MSG_COMMAND, TS_LOAD_SPOT_BASE + 1, 1, {kTrain, 0, 1, 0}},
      {"load rule 0 turns to 1", MSG_COMMAND, TS_LOAD_SPOT_BASE + 1, 1, {kTrain, 0, 1, 1}},
      {"wait rule 0 turns to 1", MSG_CLICK, TS_WAIT_BASE, 0, {kTrain, 0, 0, 1}},
      {"wait rule 1 turns to 2", MSG_CLICK, TS_WAIT_BASE, 0, {kTrain, 0, 0, 2}},
      {"wait rule 2 turns to 0", MSG_CLICK, TS_WAIT_BASE, 0, {kTrain, 0, 0, 0}},
      {"next stop", MSG_COMMAND, TS_NEXT_BASE + 1, 0, {kTrain, 0, 1}},
      {"remove stop", MSG_CLICK, TS_REMOVE_BASE, 0, {kTrain, 0, 0}},
  };
  // The command types stand in the same order as the cases and are paired with them by index, so a
  // new case needs its entry here.
  const i32 types[] = {CMD_SET_STOP_LOAD_RULE, CMD_SET_STOP_LOAD_RULE, CMD_SET_STOP_WAIT, CMD_SET_STOP_WAIT,
                       CMD_SET_STOP_WAIT,      CMD_SET_NEXT_STOP,      CMD_REMOVE_STOP};
  for (size_t k = 0; k < std::size(kCases); ++k) {
    const auto& c = kCases[k];
    SCOPED_TRACE(c.what);
    ClearJournals();
    EXPECT_EQ(Send(c.type, c.id), c.result);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(LoadLeI32(posted[0].data()), types[k]);
    // The length in the header counts the header itself: a rule command with 4 payload bytes says
    // 16, a stop command with 3 says 15.
    EXPECT_EQ(LoadLeI32(posted[0].data() + 4), static_cast<i32>(12 + c.payload.size()));
    EXPECT_EQ(std::vector<u8>(posted[0].begin() + 12, posted[0].end()), c.payload);
    // The rule buttons click; the list commands do not.
    EXPECT_EQ(Played("buttu61m.raw"), c.id == TS_WAIT_BASE || c.id == TS_LOAD_SPOT_BASE + 1);
  }
  // The numbers are part of the command bytes. The comparisons above use the named constants and
  // would still pass if those were renumbered; these lines would not.
  EXPECT_EQ(types[0], 47);
  EXPECT_EQ(types[2], 27);
  EXPECT_EQ(types[5], 26);
  EXPECT_EQ(types[6], 30);
  // Every command ran: the list shows the one stop left.
  EXPECT_EQ(train_->stopCount, 1);
  EXPECT_EQ(List()->itemCount, 1);
  EXPECT_EQ(Find(TS_REMOVE_BASE + 1), nullptr);
}

TEST_F(StopListTest, TheRuleFlagAndWaypointsRefuseAndTheRowSelects) {
  FillTrainStopList(1, 1);
  ASSERT_EQ(List()->selection, train_->currentStop);
  // With two stops the indices are 0 and 1, so 1 minus the current one is the other.
  const i32 other = 1 - train_->currentStop;
  // A row that is not selected is selected by its hot spot.
  EXPECT_EQ(Send(MSG_COMMAND, TS_ROW_BASE + other), 0);
  EXPECT_EQ(List()->selection, other);
  EXPECT_EQ(gSelectedStopIndex, other);
  EXPECT_TRUE(Find(TD_STOP_BUTTON_A)->flags & CTRLF_ENABLED);
  EXPECT_EQ(std::string(static_cast<EditField*>(Find(TD_STOP_NAME))->text), StopTitle(train_, other));

  // Re-clicking it: a waypoint is refused and the page stays.
  GetTrainStop(train_, other)->flags |= STOP_FLAG_WAYPOINT;
  AnswerBox("T3349", 102);
  EXPECT_EQ(Send(MSG_COMMAND, TS_ROW_BASE + other), 0);
  // The click is the same and the stop is still a waypoint, yet another text must appear: the
  // setting is looked at before the waypoint flag.
  gScenarioSettings.byte34558 = 1;
  AnswerBox("T2868", 102);
  EXPECT_EQ(Send(MSG_COMMAND, TS_ROW_BASE + other), 0);
  // The wait rule is refused under the rule flag.
  AnswerBox("T2869", 102);
  // The current stop is no waypoint, as the flag went to the other one, so this refusal comes from
  // the setting alone.
  EXPECT_EQ(Send(MSG_CLICK, TS_WAIT_BASE + train_->currentStop), 0);
  const std::vector<screentest::Box> expected = {{"T3349", 1, 102}, {"T2868", 1, 102}, {"T2869", 1, 102}};
  // Three refused actions must give three boxes in this order. The comparison is by text, index by
  // index.
  ASSERT_EQ(Boxes().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Boxes()[i].text, expected[i].text) << i;
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(gTrainDetailPage, 0);
}

TEST_F(StopListTest, NextAndRemoveKeepTheListsTopRow) {
  GrowSchedule(12);
  FillTrainStopList(1, 1);
  ListBox* list = List();
  // The top row must be able to reach at least 4, so that row 3 is still a possible top after one
  // stop is removed and the limit falls by one.
  ASSERT_GT(list->maxTopItem, 3) << "the list must scroll";
  const struct {
    const char* what;
    i32 type, base;
  } kCases[] = {{"next stop", MSG_COMMAND, TS_NEXT_BASE}, {"remove stop", MSG_CLICK, TS_REMOVE_BASE}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    list->ScrollTo(3, false);
    const i32 count = train_->stopCount;
    ClearJournals();
    // Stop 4 is the second row in view when the top is 3. The first case makes it the current
    // stop, the second removes that same stop.
    Send(c.type, c.base + 4);
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(list->topItem, 3);
    EXPECT_EQ(gStopListTopRowSave, 3);
    EXPECT_EQ(list->itemCount, train_->stopCount);
    EXPECT_EQ(train_->stopCount, c.base == TS_REMOVE_BASE ? count - 1 : count);
    // The rows shown are those of the stops from the top row on.
    EXPECT_NE(Find(TS_ROW_BASE + 3), nullptr);
    // Rows scrolled out above the top have no controls: 3 is the first row with any, and 2 has
    // none.
    EXPECT_EQ(Find(TS_ROW_BASE + 2), nullptr);
  }
  // Stop 4 became current in the first case and was removed in the second. The index stays 4 and
  // now means the stop that was 5 before.
  EXPECT_EQ(train_->currentStop, 4) << "the removed current stop's successor took its place";
}

TEST_F(StopListTest, NoticesActOnlyForTheShownTrain) {
  // Another company's train changes nothing on the screen.
  Train* rival = GetTrain(kRivals);
  ASSERT_NE(rival, nullptr);
  // The marker is shown first, by bit 1 of its flags, so that a notice wrongly acting on this
  // screen would be seen hiding it.
  Detail()->Send(MSG_SET_FLAGS, TD_FIRST_MARKER, 1, 0);
  ASSERT_EQ(InsertStop(rival, rival->stopCount, nullptr, GetStopStation(rival, 0), 0, 0, 0), 1);
  EXPECT_FALSE(Played("adds161m.raw"));
  EXPECT_TRUE(Find(TD_FIRST_MARKER)->flags & 1);
  // A stop added to the shown train refills the list and hides the markers.
  ASSERT_EQ(InsertStop(train_, 2, nullptr, GetStopStation(train_, 0), 0, 0, 0), 1);
  EXPECT_TRUE(Played("adds161m.raw"));
  ASSERT_EQ(List()->itemCount, 3);
  EXPECT_EQ(List()->GetValue(2), 2);
  EXPECT_FALSE(Find(TD_FIRST_MARKER)->flags & 1);
  // A rule changed by another machine's command shows in the row.
  SetStopWaitRule(train_, 0, 2);
  EXPECT_EQ(Frame(TS_WAIT_BASE), 8);
  // Removed stops leave the list, the last one its rows.
  RemoveStop(train_, 2);
  EXPECT_EQ(List()->itemCount, 2);
  while (train_->stopCount > 0) RemoveStop(train_, 0);
  EXPECT_EQ(List()->itemCount, 0);
  EXPECT_EQ(Find(TS_ROW_BASE), nullptr);
}

// ---- Drags from the overview map ----

class StopDragTest : public StopListTest {
 protected:
  // The key block count is taken after the screen has opened. It is a counter that other parts may
  // hold above 0, so the tests compare with this starting value and not with 0.
  void SetUp() override {
    StopListTest::SetUp();
    ASSERT_NE(gMousePointer, nullptr);
    overview_ = static_cast<OverviewMap*>(Find(TD_OVERVIEW));
    ASSERT_NE(overview_, nullptr);
    keyBlock_ = gControlKeyBlock;
  }
  // These checks apply to every drag test and run before the base class tears the screen and the
  // game down.
  void TearDown() override {
    EXPECT_EQ(gControlKeyBlock, keyBlock_) << "every drag lowers the key block it raised";
    EXPECT_EQ(gStopDrag.pending, 0);
    StopListTest::TearDown();
  }
  // The object is a station id, or TS_MAP_POINT for a point of the map whose cell is read from the
  // map's pointed fields.
  void Begin(i32 object) { overview_->BeginDrag(object, 20, 20, 10, 10); }
  // The pointer over row r of the list, in its upper (0) or lower (1) half.
  static void Over(i32 row, i32 half) { TrackStopInsertPosition(TD_STOP_LIST, 1, 1, 600, 400, row, half); }
  void End() { overview_->EndDrag(); }
  // The shown marker pairs.
  std::vector<i32> MarkerPairs() {
    std::vector<i32> shown;
    for (i32 p = 0; p < 10; ++p) {
      const bool left = Find(TD_FIRST_MARKER + 2 * p)->flags & 1, right = Find(TD_FIRST_MARKER + 2 * p + 1)->flags & 1;
      EXPECT_EQ(left, right) << p;
      if (left) shown.push_back(p);
    }
    return shown;
  }
  std::vector<std::vector<u8>> AddStops() {
    std::vector<std::vector<u8>> found;
    for (const auto& c : Posted())
      if (LoadLeI32(c.data()) == CMD_ADD_STOP) found.push_back(c);
    return found;
  }
  // Builds the nine payload bytes: train, position, station, then two words for a map point, each
  // 16-bit value low byte first. For a station both words are 0. For a map point the station is 0
  // and the first word is x with the top bit set: x = 5 gives 0x8005, sent as 05 80.
  static std::vector<u8> AddStopPayload(i32 position, i32 station, i32 word, i32 y) {
    return {kTrain, 0, static_cast<u8>(position), static_cast<u8>(station), static_cast<u8>(station >> 8),
            static_cast<u8>(word), static_cast<u8>(word >> 8), static_cast<u8>(y), static_cast<u8>(y >> 8)};
  }
  OverviewMap* overview_ = nullptr;
  i32 keyBlock_ = 0;
};

TEST_F(StopDragTest, AStationDraggedAnywhereIsAddedAfterTheLastStopAndTheMarkerFollowsThePointer) {
  const i32 station = GetStopStation(train_, 0);
  // Never over the list: after the last stop.
  Begin(station);
  EXPECT_TRUE(Played("adds261m.raw"));
  EXPECT_TRUE(List()->flags & CTRLF_DROPTARGET);
  EXPECT_EQ(gControlKeyBlock, keyBlock_ + 1);
  // Two stops leave the gaps 0, 1 and 2, and the drag starts at the last one.
  EXPECT_EQ(MarkerPairs(), std::vector<i32>{2});
  End();
  auto added = AddStops();
  ASSERT_EQ(added.size(), 1u);
  // The 12 header bytes plus the 9 payload bytes.
  ASSERT_EQ(added[0].size(), 21u);
  EXPECT_EQ(std::vector<u8>(added[0].begin() + 12, added[0].end()), AddStopPayload(2, station, 0, 0));
  EXPECT_EQ(train_->stopCount, 3);
  EXPECT_EQ(List()->itemCount, 3);
  EXPECT_TRUE(MarkerPairs().empty()) << "the executor's notice hides them";
  EXPECT_FALSE(List()->flags & CTRLF_DROPTARGET);

  // Over the rows: upper half before the row, lower half after it.
  ClearJournals();
  Begin(station);
  // There are three stops by now. The gap is the row plus the half, held at the item count: row 1
  // upper half gives 1, row 2 lower half gives 3, and row 7 lies past the end and also gives 3.
  const struct {
    i32 row, half, pair;
  } kMoves[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {2, 1, 3}, {7, 0, 3}};
  for (const auto& m : kMoves) {
    Over(m.row, m.half);
    EXPECT_EQ(MarkerPairs(), std::vector<i32>{m.pair}) << m.row << " " << m.half;
  }
  // The moves above play sounds too, so the journal is emptied again. The move that follows goes
  // from gap 3 to gap 1 and must play the sound itself.
  ClearJournals();
  Over(0, 1);
  EXPECT_TRUE(Played("adds361m.raw"));
  End();
  added = AddStops();
  ASSERT_EQ(added.size(), 1u);
  // Byte 14 is the position, after the two bytes of the train id.
  EXPECT_EQ(added[0][14], 1);
  EXPECT_EQ(GetStopStation(train_, 1), station);
}

TEST_F(StopDragTest, ADropBelowAScrolledListInsertsAtTheItemCount) {
  GrowSchedule(12);
  FillTrainStopList(1, 1);
  List()->ScrollTo(3, false);
  Begin(GetStopStation(train_, 0));
  // Twelve stops with row 3 on top put the end of the list at gap 12 - 3 = 9, which is the last of
  // the ten pairs.
  EXPECT_TRUE(MarkerPairs() == std::vector<i32>{9});
  Over(40, 1);
  End();
  const auto added = AddStops();
  ASSERT_EQ(added.size(), 1u);
  // Row 40 is far past the end. The position is held at 12, the item count, and counts from stop 0
  // although the markers count from the top row.
  EXPECT_EQ(added[0][14], 12);
  EXPECT_EQ(List()->topItem, 3);
}

TEST_F(StopDragTest, MapPointsNeedTrackOnTheMapAndRemovedStationsAreNotAdded) {
  // This is a copy of the stop, so the cell lookup does not depend on the schedule, which grows
  // below.
  TrainStop station = *GetTrainStop(train_, 0);
  i32 trackX = 0, trackY = 0;
  GetStopCell(station, &trackX, &trackY);
  ASSERT_TRUE(IsCellOnMap(trackX, trackY));
  ASSERT_NE(GetMapCell(trackX, trackY)->trackPiece, 0);
  // Searches the map's first row for a cell without track and stops at the first one. The value -1
  // means that none was found, and the test cannot go on then.
  i32 bareX = -1, bareY = 0;
  for (i32 x = 0; x < gMapWidth && bareX < 0; ++x)
    if (GetMapCell(x, 0)->trackPiece == 0) bareX = x;
  ASSERT_GE(bareX, 0);
  const struct {
    const char* what;
    i32 x, y;
    bool posted;
  } kPoints[] = {{"a track cell", trackX, trackY, true},
                 {"a cell without track", bareX, bareY, false},
                 {"off the map", gMapWidth + 3, 2, false},
                 {"above the map", trackX, -1, false}};
  GrowSchedule(12);
  FillTrainStopList(1, 1);
  for (const auto& p : kPoints) {
    SCOPED_TRACE(p.what);
    List()->ScrollTo(2, false);
    ClearJournals();
    // TS_MAP_POINT names no cell, so the map's pointed fields must hold the cell before the drag
    // begins.
    overview_->pointedId = TS_MAP_POINT;
    overview_->pointedX = p.x;
    overview_->pointedY = p.y;
    Begin(TS_MAP_POINT);
    End();
    const auto added = AddStops();
    ASSERT_EQ(added.size(), p.posted ? 1u : 0u);
    if (p.posted) {
      // The position is taken from the command itself: this test is about the cell that is sent,
      // and the other tests check where a stop goes.
      const i32 position = added[0][14];
      EXPECT_EQ(std::vector<u8>(added[0].begin() + 12, added[0].end()),
                AddStopPayload(position, 0, p.x | 0x8000, p.y));
    }
    EXPECT_EQ(List()->topItem, 2) << "the scroll position is restored";
  }

  // A station removed meanwhile.
  Station* removed = GetStation(GetStopStation(train_, 0));
  ASSERT_NE(removed, nullptr);
  ClearJournals();
  Begin(removed->id);
  // The station is still there when the drag begins and is marked as removed before the drop, so
  // the check must happen at the drop. The mark is taken back afterwards.
  removed->removed = 1;
  End();
  removed->removed = 0;
  EXPECT_TRUE(AddStops().empty());
}

TEST_F(StopDragTest, EscapeAndLeavingTheScreenEndADragWithoutAStop) {
  Begin(GetStopStation(train_, 0));
  Over(1, 0);
  EXPECT_EQ(MarkerPairs(), std::vector<i32>{1});
  InputEvent escape{};
  escape.type = MSG_KEYDOWN;
  escape.a = 27;
  HandleTrainDetailScreen(&escape);
  EXPECT_TRUE(AddStops().empty());
  EXPECT_TRUE(MarkerPairs().empty());
  EXPECT_EQ(gStopDrag.pending, 0);
  EXPECT_EQ(gControlKeyBlock, keyBlock_);
  EXPECT_EQ(gMousePointer->dragMode, 0);
  // A drop with no drag begun does nothing.
  DropStop(TD_OVERVIEW);
  EXPECT_EQ(gControlKeyBlock, keyBlock_);

  Begin(GetStopStation(train_, 1));
  // Leaving the screen in the middle of a drag must release the same state as Escape does, as no
  // drop will follow.
  ChangeScreenMode(SCREEN_MAIN, 0);
  EXPECT_EQ(gStopDrag.pending, 0);
  EXPECT_EQ(gControlKeyBlock, keyBlock_);
  EXPECT_TRUE(AddStops().empty());
}

TEST_F(StopDragTest, HoveringAStationOnTheMapShowsItsCargoInPlaceOfTheTrainRow) {
  const i32 station = GetStopStation(train_, 0);
  overview_->pointedId = station;
  // The second and third arguments tell whether the pointer was over the control before and
  // whether it is now: 0, 1 enters, 1, 1 moves within it, and 1, 0 leaves.
  HoverOverviewInTrainDetail(TD_OVERVIEW, 0, 1, 10, 10, -1, -1);
  EXPECT_EQ(gCargoListStation, station);
  EXPECT_TRUE(Find(TD_CARGO_LIST)->flags & 1);
  EXPECT_FALSE(Find(TD_ROW_LIST)->flags & 1);
  // Neither value names a station. The station is hovered again in each round, so that the cargo
  // list is up when the pointer moves on to the other value.
  for (i32 object : {static_cast<i32>(TS_MAP_POINT), -1}) {
    overview_->pointedId = station;
    HoverOverviewInTrainDetail(TD_OVERVIEW, 0, 1, 10, 10, -1, -1);
    overview_->pointedId = object;
    HoverOverviewInTrainDetail(TD_OVERVIEW, 1, 1, 10, 10, -1, -1);
    EXPECT_FALSE(Find(TD_CARGO_LIST)->flags & 1) << object;
    EXPECT_TRUE(Find(TD_ROW_LIST)->flags & 1) << object;
  }
  // Leaving the map shows the train row too.
  overview_->pointedId = station;
  HoverOverviewInTrainDetail(TD_OVERVIEW, 0, 1, 10, 10, -1, -1);
  HoverOverviewInTrainDetail(TD_OVERVIEW, 1, 0, -1, -1, -1, -1);
  EXPECT_TRUE(Find(TD_ROW_LIST)->flags & 1);
}

// ---- The stop car page ----

class StopCarPageTest : public StopListTest {
 protected:
  void SetUp() override {
    StopListTest::SetUp();
    FillTrainStopList(1, 1);
    station_ = GetStation(GetStopStation(train_, 0));
    ASSERT_NE(station_, nullptr);
    Send(MSG_COMMAND, TS_ROW_BASE);  // selects stop 0
    ASSERT_EQ(gSelectedStopIndex, 0);
    ClearJournals();
  }
  // Offers exactly the cargoes of a (supplied at stop 0's station) and b.
  void Offer(const std::vector<i32>& a, const std::vector<i32>& b) {
    // Both tables are emptied first, so nothing of the loaded game or of an earlier call stays on
    // offer. The page reads them when it is made, so this must be called before the page opens.
    memset(gGameState.CargoInUse, 0, sizeof gGameState.CargoInUse);
    memset(station_->supplyFlags, 0, sizeof station_->supplyFlags);
    for (i32 c : a) gGameState.CargoInUse[c] = station_->supplyFlags[c] = 1;
    for (i32 c : b) gGameState.CargoInUse[c] = 1;
  }
  std::vector<std::vector<u8>> StopCarCommands() {
    std::vector<std::vector<u8>> found;
    for (const auto& c : Posted())
      if (LoadLeI32(c.data()) == CMD_SET_STOP_CARS) found.push_back(c);
    return found;
  }
  // The special-delivery rule on; only stop 0's station handles the special
  // cargo, so a spread from the current stop 0 hands its cars to stop 1.
  void SpreadFromStop0() {
    gScenarioSettings.specialDeliveryRule = 1;
    train_->currentStop = 0;
    station_->supplyFlags[SPECIAL_CARGO] = 1;
    GetStation(GetStopStation(train_, 1))->supplyFlags[SPECIAL_CARGO] = 0;
  }
  // The six car bytes follow the header, the train id and the stop index, so they start at 12 + 2
  // + 1 = 15. Unused places hold 255.
  static std::vector<u8> Cars(const std::vector<u8>& command) { return {command.begin() + 15, command.end()}; }
  // Writes stop 0 directly, without a command, and fills the unused places with STOP_CAR_NONE. The
  // page works on a copy taken when it opens, so call this before that. The list must not be
  // longer than the stop's car array.
  static void SetCars(std::initializer_list<u8> cars) {
    TrainStop* stop = GetTrainStop(GetTrain(kTrain), 0);
    stop->carCount = static_cast<u8>(cars.size());
    memset(stop->carTypes, STOP_CAR_NONE, sizeof stop->carTypes);
    std::copy(cars.begin(), cars.end(), stop->carTypes);
  }
  Station* station_ = nullptr;
};

TEST_F(StopCarPageTest, TheGridPlacesBothGroupsByRowsAndName) {
  gGameState.Date.year = 2100;  // every cargo in service
  gScenarioSettings.recipeSet = 0;
  // Each case gives the size of both groups, the grid's top and the row height. More cargoes make
  // the rows lower and move the top up, so that all of them fit.
  const struct {
    i32 a, b, top, height;
  } kCases[] = {{0, 16, 191, 45}, {5, 21, 176, 42}, {6, 21, 166, 38},
                {6, 26, 161, 34}, {5, 36, 157, 33}, {6, 40, 157, 33}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
    std::vector<i32> a, b;
    for (i32 k = 0; k < c.a; ++k) a.push_back(k);
    for (i32 k = 0; k < c.b; ++k) b.push_back(c.a + k);
    // The cargo numbers used run from 0 to 45, which is 46 in all; the last case, 6 + 40, uses
    // every one.
    ASSERT_LE(c.a + c.b, 46);
    Offer(a, b);
    SetTrainDetailPage(1, 1);
    ASSERT_EQ(gTrainDetailPage, 1);
    EXPECT_EQ(Find(735)->rec.y, c.top - 21);
    // The second group starts below the rows of the first. With 5 cargoes and rows of 42 that is
    // 30 + 2 * 42 = 114, as a full row of five still counts one more. An empty first group keeps
    // one row: 30 + 45 = 75.
    const i32 startB = 30 + (c.a / 5 + 1) * c.height;
    EXPECT_EQ(Find(719)->rec.y, c.top + startB - 20);
    std::string last;
    for (i32 k = 0; k < c.a + c.b; ++k) {
      SCOPED_TRACE(k);
      const bool inA = k < c.a;
      // The index n starts again at 0 in each group, five to a row. With 5 cargoes in the first
      // group, slot 7 is n = 2 in the second: column 2, row 0, label at x = 698.
      const i32 n = inA ? k : k - c.a, start = inA ? 0 : startB;
      const i32 column = n % 5, row = n / 5;
      // The control ids run on through both groups by k, so the second group's ids follow directly
      // after the first's.
      const Control* label = Find(901 + k);
      const Control* spot = Find(35701 + k);
      const Control* picture = Find(801 + k);
      ASSERT_TRUE(label && spot && picture);
      EXPECT_EQ(label->rec.x, 99 * column + 500);
      EXPECT_EQ(label->rec.y, c.height * row + start + c.top + 31);
      EXPECT_EQ(spot->rec.x, 99 * column + 496);
      EXPECT_EQ(spot->rec.y, c.top + start + c.height * row + 1);
      EXPECT_EQ(spot->rec.height, c.height);
      EXPECT_EQ(picture->rec.y, c.height * row + start + c.top - 30);
      // The slot's cargo must come from the right group. Its exact place is left to the name order
      // checked below.
      EXPECT_EQ(std::count(inA ? a.begin() : b.begin(), inA ? a.end() : b.end(), gCarChoiceCargo[k]), 1);
      const std::string name = static_cast<const EditField*>(label)->text;
      // The order is checked within a group, as the first name of a group has none before it.
      if (n > 0) {
        EXPECT_LT(strcasecmp(last.c_str(), name.c_str()), 0) << last << " " << name;
      }
      last = name;
    }
    EXPECT_EQ(Find(901 + c.a + c.b), nullptr);
    SetTrainDetailPage(0, 0);
    EXPECT_EQ(Find(901), nullptr) << "leaving the page removes the grid";
  }
}

TEST_F(StopCarPageTest, NamesSortWithoutCaseTiesByNumberAndTheSecondRecipesOfferTheGroupedCargo) {
  // Four cargoes named so that case and ties decide.
  const struct {
    i32 cargo;
    const char* name;
  } kNames[] = {{3, "same"}, {1, "SAME"}, {2, "a"}, {4, "B"}};
  for (const auto& n : kNames) {
    // The table holds heap strings, so the old one is freed and the new one made with strdup,
    // which the table can free in turn. The reference makes the new pointer land in the table
    // itself.
    char*& text = gStringTable->texts[gCargoNameTexts[n.cargo]];
    free(text);
    text = strdup(n.name);
  }
  Offer({}, {1, 2, 3, 4});
  SetTrainDetailPage(1, 0);
  // Without regard to case the order is a, B, then the two equal names by cargo number, 1 before
  // 3. An order by character codes would give 4, 1, 2, 3 instead.
  EXPECT_EQ(std::vector<i32>(gCarChoiceCargo, gCarChoiceCargo + 4), (std::vector<i32>{2, 4, 1, 3}));

  // The second recipes: the grouped cargoes are offered as 42 alone, in the station's group.
  SetTrainDetailPage(0, 0);
  gScenarioSettings.recipeSet = 1;
  gGameState.Date.year = 2100;
  // None of these cargoes is supplied at the station, so by the plain grouping they would land in
  // the second group, where the first slot stands at 191 + 75 + 1 = 267.
  Offer({}, {36, 37, 38, 39, 40, 41, 42});
  SetTrainDetailPage(1, 0);
  EXPECT_EQ(gCarChoiceCargo[0], 42);
  EXPECT_EQ(Find(35701 + 1), nullptr);
  EXPECT_EQ(Find(35701)->rec.y, 191 + 1) << "group A's first row";
  gScenarioSettings.recipeSet = 0;
}

TEST_F(StopCarPageTest, CarRulesKeepOneDinerOneCabooseLastAndSixCars) {
  SetCars({});
  Send(MSG_CLICK, TD_CARS);
  ASSERT_EQ(gTrainDetailPage, 1);
  EXPECT_EQ(gStopEditBuffer.carCount, 0);
  // A press on a grid slot adds its cargo's car.
  Send(MSG_COMMAND, SC_CHOICE_SPOT);
  ASSERT_EQ(gStopEditBuffer.carCount, 1);
  EXPECT_EQ(gStopEditBuffer.carTypes[0], gCarChoiceCargo[0]);
  // This button empties the edited list and leaves the page open.
  Send(MSG_CLICK, 714);
  ASSERT_EQ(gStopEditBuffer.carCount, 0);
  // The caboose goes in first, and each later car must be placed before it: after two cars of
  // cargo 1 the list reads 1, 1, 45.
  ASSERT_TRUE(AddEditedCar(CARGO_CABOOSE));
  ASSERT_TRUE(AddEditedCar(1));
  ASSERT_TRUE(AddEditedCar(1));
  EXPECT_EQ(std::vector<u8>(gStopEditBuffer.carTypes, gStopEditBuffer.carTypes + 3), (std::vector<u8>{1, 1, 45}));
  EXPECT_TRUE(Played("cargo61m.raw"));
  EXPECT_NE(Find(881 + 2), nullptr);
  EXPECT_EQ(Find(891 + 2)->rec.objectId, 45);
  AnswerBox("T2314", 102);
  EXPECT_FALSE(AddEditedCar(CARGO_CABOOSE));
  ASSERT_TRUE(AddEditedCar(CARGO_DINING));
  AnswerBox("T2315", 102);
  EXPECT_FALSE(AddEditedCar(CARGO_DINING));
  ASSERT_TRUE(AddEditedCar(2));
  ASSERT_TRUE(AddEditedCar(3));
  EXPECT_EQ(gStopEditBuffer.carCount, 6);
  EXPECT_EQ(gStopEditBuffer.carTypes[5], CARGO_CABOOSE);
  // The list is full with six cars. This refusal goes to the status line and raises no box, unlike
  // the second caboose and the second dining car.
  EXPECT_FALSE(AddEditedCar(4));
  EXPECT_EQ(gStatusTexts.back(), "T2913");
  EXPECT_EQ(gStopEditBuffer.carCount, 6);
  // A click on an edited car removes it, the later ones move down.
  Send(MSG_COMMAND, 891);
  EXPECT_EQ(std::vector<u8>(gStopEditBuffer.carTypes, gStopEditBuffer.carTypes + 5),
            (std::vector<u8>{1, 44, 2, 3, 45}));
  EXPECT_TRUE(Played("cargr61m.raw"));
  EXPECT_EQ(Find(881 + 5), nullptr);
  // The selected stop's row shows the edit beside the stored cars.
  EXPECT_NE(Find(TS_EDITED_CAR_BASE + 0 + 100 * 4), nullptr);
  EXPECT_EQ(Find(TS_EDITED_CAR_BASE + 1), nullptr);
  EXPECT_TRUE(StopCarCommands().empty()) << "nothing is posted while the page stays";
}

TEST_F(StopCarPageTest, EveryWayOffThePagePostsTheEditOnce) {
  SetCars({5, 45});
  // Each way starts from the stored cars 5, 45 and adds cargo 1, which goes in before the caboose:
  // 5, 1, 45. Cancel also posts a command, with the cars as they were when the page opened.
  const struct {
    const char* what;
    std::function<void()> leave;
    bool allStops;
    std::vector<u8> cars;
  } kWays[] = {
      {"the page button", [] { Send(MSG_COMMAND, 720); }, false, {5, 1, 45, 255, 255, 255}},
      {"back", [] { Send(MSG_COMMAND, 721); }, false, {5, 1, 45, 255, 255, 255}},
      {"done", [] { Send(MSG_CLICK, 715); }, false, {5, 1, 45, 255, 255, 255}},
      {"done for every stop", [] { Send(MSG_CLICK, 715); }, true, {5, 1, 45, 255, 255, 255}},
      {"cancel posts the list as loaded", [] { Send(MSG_CLICK, 716); }, false, {5, 45, 255, 255, 255, 255}},
      {"the train list", [] { Send(MSG_CLICK, TD_TRAIN_LIST); }, false, {5, 1, 45, 255, 255, 255}},
  };
  for (const auto& w : kWays) {
    SCOPED_TRACE(w.what);
    // The way before has changed stop 0 through its command, so the stored cars are put back for
    // each round.
    SetCars({5, 45});
    // Some ways close the detail screen. After it is opened again, row 1 is clicked before row 0,
    // so that the click on row 0 finds it unselected and selects it; a click on a selected row
    // does something else.
    if (gScreenMode != SCREEN_TRAIN_DETAIL) {
      gSelectedTrainId = kTrain;
      ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1);
      FillTrainStopList(1, 1);
      Send(MSG_COMMAND, TS_ROW_BASE + 1);
      Send(MSG_COMMAND, TS_ROW_BASE);
    }
    ASSERT_EQ(gSelectedStopIndex, 0);
    Send(MSG_CLICK, TD_CARS);
    ASSERT_EQ(gTrainDetailPage, 1);
    // One of two switches: 725 sends the cars to every stop, 726 to the selected stop alone. Frame
    // 7 shows that the first is on.
    Send(MSG_COMMAND, w.allStops ? 725 : 726);
    EXPECT_EQ(Frame(725), w.allStops ? 7 : 6);
    ASSERT_TRUE(AddEditedCar(1));
    // Cleared after the edit and right before leaving, so the one command counted below comes from
    // leaving the page.
    ClearJournals();
    w.leave();
    const auto posted = StopCarCommands();
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].size(), 21u);
    EXPECT_EQ(posted[0][12] | posted[0][13] << 8, kTrain);
    // The value 255 in place of a stop index stands for all stops.
    EXPECT_EQ(posted[0][14], w.allStops ? 255 : 0);
    EXPECT_EQ(Cars(posted[0]), w.cars);
    EXPECT_TRUE(gScreenMode != SCREEN_TRAIN_DETAIL || gTrainDetailPage == 0);
    // The executor must have stored the cars: three after an edit, two after a cancel.
    EXPECT_EQ(GetTrainStop(train_, 0)->carCount, std::count_if(w.cars.begin(), w.cars.end(), [](u8 c) { return c != 255; }));
  }
}

TEST_F(StopCarPageTest, AnotherStopPostsTheEditAndAWaypointLeavesThePage) {
  SetCars({5});
  Send(MSG_CLICK, TD_CARS);
  ASSERT_TRUE(AddEditedCar(6));
  // The other stop: the edit of stop 0 is posted, the page shows stop 1.
  Send(MSG_COMMAND, TS_ROW_BASE + 1);
  auto posted = StopCarCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0][14], 0);
  EXPECT_EQ(Cars(posted[0]), (std::vector<u8>{5, 6, 255, 255, 255, 255}));
  EXPECT_EQ(gTrainDetailPage, 1);
  EXPECT_EQ(gSelectedStopIndex, 1);
  EXPECT_EQ(gStopEditBuffer.station, GetTrainStop(train_, 1)->station);
  // A waypoint: stop 1's edit is posted and the page goes back to the overview.
  GetTrainStop(train_, 0)->flags |= STOP_FLAG_WAYPOINT;
  ClearJournals();
  Send(MSG_COMMAND, TS_ROW_BASE);
  posted = StopCarCommands();
  ASSERT_EQ(posted.size(), 1u);
  // The edit of stop 1 is posted although no car was changed there: leaving a stop posts its list
  // either way.
  EXPECT_EQ(posted[0][14], 1);
  EXPECT_EQ(gTrainDetailPage, 0);
  // Cars cannot be chosen for it.
  AnswerBox("T3349", 102);
  // The request for the car page is refused for a waypoint, so it returns 0 and the overview
  // stays.
  EXPECT_EQ(Send(MSG_COMMAND, 722), 0);
  EXPECT_EQ(gTrainDetailPage, 0);
}

// The stop-car executor spreads stop 0's cars to stop 1: a page showing
// stop 1 is made again, except inside a page switch, which posts and shows
// its own edit.
TEST_F(StopCarPageTest, ASpreadMakesTheShownPageAgainOutsideAPageSwitch) {
  SpreadFromStop0();
  Send(MSG_COMMAND, TS_ROW_BASE + 1);
  Send(MSG_CLICK, TD_CARS);
  ASSERT_EQ(gTrainDetailPage, 1);
  ASSERT_EQ(gSelectedStopIndex, 1);
  const struct {
    const char* what;
    i32 depth;
    u8 a, b;
    bool refreshed;
  } kCases[] = {{"another machine's command", 0, 7, 8, true}, {"inside a page switch", 1, 9, 10, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Copied before the command, as the second case has to show that the edit is exactly what it
    // was.
    const TrainStop before = gStopEditBuffer;
    // Built by hand like a command from another machine: 12 header bytes, 2 for the train, 1 for
    // the stop and 6 for the cars make 21.
    u8 command[21];
    InitGameCommand(command, CMD_SET_STOP_CARS, sizeof command);
    command[12] = kTrain;
    command[13] = 0;
    command[14] = 0;
    const u8 cars[6] = {c.a, c.b, 255, 255, 255, 255};
    memcpy(command + 15, cars, sizeof cars);
    // The command runs within PostGameCommand, so the raised depth is what its executor sees. It
    // must be lowered again at once, or later changes would no longer refresh the page.
    gPageSwitchDepth += c.depth;
    PostGameCommand(command);
    gPageSwitchDepth -= c.depth;
    const TrainStop* spread = GetTrainStop(train_, 1);
    ASSERT_EQ(spread->carCount, 2) << "the executor spread stop 0's cars";
    // The cars differ between the cases, 8 and then 10, so a result left from the first case
    // cannot pass for the second.
    EXPECT_EQ(spread->carTypes[1], c.b);
    EXPECT_EQ(gTrainDetailPage, 1);
    if (c.refreshed) {
      EXPECT_EQ(memcmp(&gStopEditBuffer, spread, sizeof gStopEditBuffer), 0) << "the page shows the spread cars";
      EXPECT_NE(Find(SC_EDITED_PICTURE + 1), nullptr);
    } else {
      EXPECT_EQ(memcmp(&gStopEditBuffer, &before, sizeof gStopEditBuffer), 0) << "the edit stays";
    }
  }
}

// One stop-car command spreads the consist alike on another machine that
// only gets the command (its screen stays on the overview page; a save
// records its machine's company and screen, so those are the same): equal
// saves.
TEST_F(StopCarPageTest, TheSpreadIsAlikeOnTwoCopies) {
  // The rules and cars are set before the fork, so both processes start from the same world.
  SpreadFromStop0();
  SetCars({5});
  Pipe link;
  // The child is a copy of this process at this moment. It must be made before the page opens
  // below, as its own screen is to stay on the overview page.
  const pid_t child = ForkPeer(
      [&](const Pipe& parent) {
        i32 type = 0;
        std::vector<u8> command;
        // The child cannot report through test assertions, so it ends with a status of its own.
        // _exit skips the cleanup that belongs to the parent's test run.
        if (!parent.Receive(&type, &command, true) || command.size() != 21) _exit(4);
        PostGameCommand(command.data());
        const std::vector<u8> bytes = SaveWorldBytes();
        parent.Send(1, bytes.data(), static_cast<i32>(bytes.size()));
      },
      &link);
  ASSERT_GE(child, 0);
  Send(MSG_CLICK, TD_CARS);
  ASSERT_EQ(gTrainDetailPage, 1);
  ASSERT_TRUE(AddEditedCar(6));
  Send(MSG_COMMAND, 720);
  const auto posted = StopCarCommands();
  ASSERT_EQ(posted.size(), 1u);
  // The child gets the very bytes that the screen posted here, so the two worlds can differ just
  // by how the command is carried out.
  link.Send(1, posted[0].data(), static_cast<i32>(posted[0].size()));
  std::vector<u8> other;
  ASSERT_TRUE(FinishPeer(&link, child, &other));
  const TrainStop* spread = GetTrainStop(train_, 1);
  ASSERT_EQ(spread->carCount, 2) << "stop 1 took stop 0's cars";
  EXPECT_EQ(spread->carTypes[1], 6);
  // The vectors are compared inside EXPECT_TRUE, which prints the message on failure and not the
  // contents of two whole saves.
  EXPECT_TRUE(other == SaveWorldBytes()) << "the copies' saves differ";
}

TEST_F(StopCarPageTest, HoveringLightsOneSlotAtATime) {
  gGameState.Date.year = 2100;
  Offer({0, 1}, {2, 3});
  SetCars({5, 6});
  SetTrainDetailPage(1, 0);
  ASSERT_EQ(gTrainDetailPage, 1);
  // Bit 64 of a picture's style is what makes it look lit.
  auto lit = [](i32 picture) { return (Find(picture)->rec.style & 64) != 0; };
  auto colour = [](i32 label) { return Find(label)->rec.textColour; };
  const struct {
    // Both kinds of slot follow the same rules, so one run of checks serves the grid and the
    // edited cars. The edited cars have no labels; index points at the global that holds the lit
    // slot.
    const char* what;
    HoverStateCallback hover;
    i32 spot, picture, label;  // label 0: none
    i32* index;
  } kKinds[] = {{"the grid", &HoverCarChoice, SC_CHOICE_SPOT, SC_CHOICE_PICTURE, SC_CHOICE_LABEL, &gHoverCarChoice},
                {"the edited cars", &HoverConsistCar, SC_EDITED_SPOT, SC_EDITED_PICTURE, 0, &gHoverConsistCar}};
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.what);
    k.hover(k.spot, 0, 1, 0, 0, -1, -1);
    EXPECT_TRUE(lit(k.picture));
    EXPECT_EQ(*k.index, 0);
    EXPECT_TRUE(!k.label || colour(k.label) == 1);
    // The pointer enters the second slot with no leave call for the first. The first must go dark
    // all the same, as the stored index tells which slot was lit.
    k.hover(k.spot + 1, 0, 1, 0, 0, -1, -1);
    EXPECT_FALSE(lit(k.picture));
    EXPECT_TRUE(lit(k.picture + 1));
    EXPECT_TRUE(!k.label || colour(k.label) == 0);
    // Leaving another slot than the lit one changes nothing; leaving the lit one darkens it.
    k.hover(k.spot, 1, 0, -1, -1, -1, -1);
    EXPECT_TRUE(lit(k.picture + 1));
    k.hover(k.spot + 1, 1, 0, -1, -1, -1, -1);
    EXPECT_FALSE(lit(k.picture + 1));
    EXPECT_EQ(*k.index, -1);
  }
}

}  // namespace
