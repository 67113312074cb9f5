// The territory properties dialog on the real toolkit (the sample data set,
// a drawing surface, scripted keys on the fake clock): the panel's controls
// and rectangles for a top-level and a child territory, the procedure's
// handling of each control as a table, and cancelling.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "engine/input_queue.h"
#include "engine/preferences.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/gui_fixture.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "small_world.h"
#include "support/sample_texts.h"
#include "world/territory.h"
#include "world/territory_dialog.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using guitest::GuiTest;

// Keys that reach the platform once the queue is empty; the action runs once
// on the first idle pass that finds the dialog's window.
std::deque<SDL_Event> gScript;
std::function<void(Window*)> gAction;
std::vector<std::string> gBoxTexts;  // texts of the boxes opened over the dialog
std::set<u32> gBoxesSeen;            // their windows' serials

// Walks the list from its head and returns the first window holding the control, or null while
// there is none; Feed uses that null to wait for the dialog.
Window* FindWindowWith(i32 id) {
  for (Window* w = gWindowList; w; w = w->next)
    if (w->FindControl(id)) return w;
  return nullptr;
}

void Feed() {
  if (gAction) {
    if (Window* dialog = FindWindowWith(TERRITORY_DIALOG_NAME)) {
      const auto action = gAction;
      // The action is copied and cleared before the call because it may open a box that waits for
      // input and so comes back into Feed. With gAction still set, that nested pass would run the
      // action again.
      gAction = nullptr;
      action(dialog);
    }
  }
  for (Window* w = gWindowList; w; w = w->next) {
    Control* text = w->FindControl(MB_TEXT_CONTROL);
    // A window with message text but no name field is a box over the dialog, not the dialog
    // itself. Its serial enters the set on the first sighting, so later passes while it stays open
    // do not record the text twice.
    if (text && !w->FindControl(TERRITORY_DIALOG_NAME) && gBoxesSeen.insert(w->serial).second) {
      gBoxTexts.push_back(static_cast<EditField*>(text)->text);
    }
  }
  FakePlatform* p = FakePlatform::current;
  // One event goes out per pass, and only when both the platform's queue and the engine's are
  // empty. The Enter meant for a box is therefore taken before the next key, meant for the dialog,
  // is handed over.
  if (p->events.empty() && PeekEvent().type == MSG_NONE && !gScript.empty()) {
    p->Push(gScript.front());
    gScript.pop_front();
  }
  PumpInput();
}

// One control of the panel: id and rectangle relative to the panel origin.
struct Placed {
  // In the expected tables a width of -1 means the full panel width, filled in just before
  // comparing.
  i32 id, x, y, w, h;
  bool operator==(const Placed& o) const { return id == o.id && x == o.x && y == o.y && w == o.w && h == o.h; }
};
// Lets a failed comparison of two panels print readable rows such as 4431@(23,79)80x31 instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << p.id << "@(" << p.x << "," << p.y << ")" << p.w << "x" << p.h;
}

// Runs the real modal dialog from inside a test. Run queues the keys and stores the action, then
// EditTerritory blocks while the idle hook Feed performs the action and hands out the keys that
// end the dialog.
class TerritoryDialog : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    ResetPreferences();
    DeriveWorldTables();
    BuildSmallWorld({.width = 8, .height = 8, .trainsPerCompany = 0, .trackPieces = 0});
    // The tests count on these ids being 1 to 4 in order; ids is indexed from 0, so ids[2] is
    // territory 3.
    for (int i = 0; i < 4; ++i) ids.push_back(CreateTerritory());
    LoadSampleTexts();
    gScript.clear();
    gBoxTexts.clear();
    // Hooked up last, so no idle pass can reach Feed before the world and the texts exist.
    gIdleHook = Feed;
  }
  void TearDown() override {
    gIdleHook = nullptr;
    // A leftover action could hold references to locals of the test that has just ended.
    gAction = nullptr;
    ClearEvents();
    UnloadSampleTexts();
    DestroySmallWorld();
    GuiTest::TearDown();
  }
  // The platform builds the press and release events; they are copied to the script and then
  // removed from its queue, so nothing arrives before Feed releases it. Clearing drops whatever
  // else was waiting there too.
  void Key(SDLKey sym, Uint16 ch) {
    platform.PushKey(true, sym, ch);
    gScript.push_back(platform.events.back());
    platform.PushKey(false, sym, 0);
    gScript.push_back(platform.events.back());
    platform.events.clear();
  }
  // Runs the dialog over territory id: the action, then Enter for each box
  // it opened and for the dialog (Esc instead for the dialog with cancel).
  bool Run(int id, std::function<void(Window*)> action, int boxes = 0, bool cancel = false) {
    // The script is first in, first out: the boxes open during the action and must be closed
    // before the dialog, so their Enters come first.
    for (int i = 0; i < boxes; ++i) Key(SDLK_RETURN, 13);
    if (cancel)
      Key(SDLK_ESCAPE, 27);
    else
      Key(SDLK_RETURN, 13);
    gAction = std::move(action);
    const bool kept = EditTerritory(GetTerritory(id));
    // Feed clears the action only once it finds the dialog's window, so a set action here means it
    // was never found.
    EXPECT_EQ(gAction, nullptr) << "the dialog never showed";
    // A key left over means fewer boxes opened than the caller announced, or the dialog closed
    // early.
    EXPECT_TRUE(gScript.empty());
    return kept;
  }
  // The field's text after typing it, then the control's command.
  static void Command(Window* w, i32 id, const char* text = nullptr) {
    if (text) static_cast<EditField*>(w->FindControl(id))->SetText(text);
    InputEvent msg{};
    msg.type = MSG_COMMAND;
    msg.id = id;
    msg.source = w->FindControl(id);
    // Calling the procedure directly makes the command take effect before this returns, including
    // any refusal box, so an action can read the refreshed field on its next line.
    TerritoryDialogProc(w, &msg);
  }
  static std::vector<Placed> Panel(Window* w) {
    const Control* title = w->FindControl(TERRITORY_DIALOG_TITLE);
    // The title sits 5 below the panel's top, which gives the origin. Its own row is thus 0,5 by
    // construction, and the test checks the panel's x separately.
    const i32 x = title->rec.x, y = title->rec.y - 5;
    std::vector<Placed> out;
    // Rows come out in the window's control order, and the comparison is of whole vectors, so a
    // changed order fails as well as a moved rectangle.
    for (const Control* c = w->firstControl; c; c = c->next)
      if (c->rec.id >= 4401 && c->rec.id <= 4433)
        out.push_back({c->rec.id, c->rec.x - (c->rec.id == 4423 || c->rec.id == 4401 ? 0 : x), c->rec.y - y,
                       c->rec.width, c->rec.height});
    return out;
  }
  std::vector<int> ids;
};

TEST_F(TerritoryDialog, ThePanelsOfBothKindsFollowTheTable) {
  // 4423 and 4401 are placed on the window, the others from the panel's left.
  const std::vector<Placed> common = {{4422, 0, 5, -1, 28},  {4423, 100, 33, 337, 31}, {4401, 104, 36, 329, 25},
                                      {4431, 23, 79, 80, 31}, {4432, 27, 82, 72, 25},   {4433, 110, 79, 240, 30},
                                      {4402, 39, 118, 300, 30}};
  std::vector<Placed> top = common, child = common;
  // The block below the top-level toggle starts here; for example 4404 is expected at 158 + 69 =
  // 227 and 4405 at 158 + 109 = 267.
  const i32 r = 158;
  for (const Placed& p : std::vector<Placed>{{4408, 39, r, 300, 30}, {4409, 0, r + 50, -1, 16},
                                             {4404, 0, r + 69, 110, 30}, {4405, 0, r + 109, 110, 30},
                                             {4424, 115, r + 69, 110, 30}, {4425, 115, r + 109, 110, 30},
                                             {4414, 233, r + 69, 80, 31}, {4415, 233, r + 109, 80, 31},
                                             {4418, 237, r + 72, 72, 25}, {4419, 237, r + 112, 72, 25},
                                             {4410, 318, r + 69, 60, 30}, {4411, 318, r + 109, 60, 30}})
    top.push_back(p);
  for (const Placed& p : std::vector<Placed>{{4428, 39, 158, 80, 31}, {4429, 43, 161, 72, 25},
                                             {4430, 124, 158, 240, 30}, {4403, 39, 197, 300, 30}})
    child.push_back(p);
  // The top-level table includes the rows under 4408, so the settings are switched on before the
  // dialog is built.
  GetTerritory(ids[1])->rightSettings = 1;
  GetTerritory(ids[2])->topLevel = 0;
  GetTerritory(ids[2])->parentId = static_cast<u8>(ids[1]);
  // Each pair is copied, which lets the loop fill in the -1 widths of its own table.
  for (auto [id, expected] : {std::pair{ids[1], top}, std::pair{ids[2], child}}) {
    // The panel is the box's text area: (79, 120 + the text's height), 379 wide.
    std::vector<Placed> seen;
    i32 panelX = 0;
    Run(id, [&](Window* w) {
      seen = Panel(w);
      panelX = w->FindControl(TERRITORY_DIALOG_TITLE)->rec.x;
    });
    EXPECT_EQ(panelX, 79);
    for (Placed& p : expected)
      if (p.w == -1) p.w = 379;
    EXPECT_EQ(seen, expected) << "territory " << id;
  }
}

TEST_F(TerritoryDialog, TheProcedureCorrectsOrRefusesWhatIsTyped) {
  // Territory 1 and 2 are top-level, 3 is a child of 2, 4 is freed.
  Territory* child = GetTerritory(ids[2]);
  child->topLevel = 0;
  child->parentId = static_cast<u8>(ids[1]);
  DeleteTerritory(ids[3]);
  // Prices are typed in full and stored in thousands: 75000 is kept as 75, 40000000 is cut to
  // 32000 and shown as 32000000, and a negative amount becomes 0. Goodwill is typed from 1 to 100
  // and stored times 100, so 37 gives 3700, while 0 and 101 both give 0 and an empty field.
  struct Case {
    // An index into ids, not a territory number: 2 here is territory 3, while the parent numbers
    // typed in the table are real ids.
    int territory;
    i32 control;
    // Null sends the command without typing, as for the toggles 4402, 4403 and 4408.
    const char* text;
    const char* box;                        // the refusal shown, or none
    // Runs after the dialog has closed with Enter, so it sees the record that was kept.
    std::function<bool(const Territory&)> check;
    const char* field;                      // the field's text after the refresh, or null
  } cases[] = {
      {0, 4418, "75000", nullptr, [](const Territory& t) { return t.rightPrice[0] == 75; }, "75000"},
      {0, 4418, "40000000", nullptr, [](const Territory& t) { return t.rightPrice[0] == 32000; }, "32000000"},
      {0, 4418, "-5000", nullptr, [](const Territory& t) { return t.rightPrice[0] == 0; }, "0"},
      {0, 4418, "99999999999999999999", nullptr, [](const Territory& t) { return t.rightPrice[0] == 32000; }, nullptr},
      {0, 4432, "0", nullptr, [](const Territory& t) { return t.goodwill == 0; }, ""},
      {0, 4432, "101", nullptr, [](const Territory& t) { return t.goodwill == 0; }, ""},
      {0, 4432, "37", nullptr, [](const Territory& t) { return t.goodwill == 3700; }, "37"},
      {0, 4402, nullptr, "The first territory must stay a top-level territory.",
       [](const Territory& t) { return t.topLevel == 1; }, nullptr},
      {1, 4402, nullptr, "Territories belong to this one, so it must stay a top-level territory.",
       [](const Territory& t) { return t.topLevel == 1; }, nullptr},
      {2, 4429, "1", nullptr, [](const Territory& t) { return t.parentId == 1; }, "1"},
      {2, 4429, "4", "There is no territory with that number.",
       [&](const Territory& t) { return t.parentId == ids[1]; }, nullptr},
      {2, 4429, "3", "That territory belongs to another one, so it cannot hold territories itself.",
       [&](const Territory& t) { return t.parentId == ids[1]; }, nullptr},
      {2, 4429, "99999999999", "There is no territory with that number.",
       [&](const Territory& t) { return t.parentId == ids[1]; }, nullptr},
      {2, 4403, nullptr, nullptr, [](const Territory& t) { return t.childOption == 0; }, nullptr},
      {0, 4408, nullptr, nullptr, [](const Territory& t) { return t.rightSettings == 1; }, nullptr},
  };
  // The parent rows type literal numbers (1 valid, 3 the child itself, 4 freed), so they hold only
  // if numbering starts at 1.
  ASSERT_EQ(ids[0], 1);
  for (const Case& c : cases) {
    const int id = ids[static_cast<size_t>(c.territory)];
    Territory before;
    // Each case starts from the same record: the bytes are saved here and put back at the end of
    // the loop, so one case's price or parent cannot affect the next.
    memcpy(&before, GetTerritory(id), sizeof before);
    gBoxTexts.clear();
    std::string field = "(none)";
    // Enter must keep the dialog's result even after a refusal; the refusal only rejects the one
    // entry.
    EXPECT_TRUE(Run(id,
                    [&](Window* w) {
                      Command(w, c.control, c.text);
                      if (c.field) field = static_cast<EditField*>(w->FindControl(c.control))->text;
                    },
                    c.box ? 1 : 0))
        << c.control << " " << (c.text ? c.text : "");
    EXPECT_TRUE(c.check(*GetTerritory(id))) << c.control << " " << (c.text ? c.text : "");
    // With no box expected the list must be empty, so an unexpected message fails the case too.
    EXPECT_EQ(gBoxTexts, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{})
        << c.control << " " << (c.text ? c.text : "");
    if (c.field) {
      EXPECT_EQ(field, c.field) << c.control << " " << c.text;
    }
    memcpy(GetTerritory(id), &before, sizeof before);
  }
}

TEST_F(TerritoryDialog, CancellingPutsBackTheWholeRecord) {
  Territory* t = GetTerritory(ids[1]);
  // A byte copy covers every field, including ones the dialog is not expected to touch.
  std::vector<u8> before(reinterpret_cast<u8*>(t), reinterpret_cast<u8*>(t) + sizeof *t);
  const bool kept = Run(
      ids[1],
      [](Window* w) {
        // Three different kinds of change, a text, a price and a toggle, so that restoring only
        // some of the fields would show up.
        Command(w, TERRITORY_DIALOG_NAME, "Renamed land");
        Command(w, TERRITORY_DIALOG_PRICE, "12000");
        Command(w, TERRITORY_DIALOG_SETTINGS);
      },
      0, true);
  EXPECT_FALSE(kept);
  t = GetTerritory(ids[1]);
  EXPECT_EQ(std::vector<u8>(reinterpret_cast<u8*>(t), reinterpret_cast<u8*>(t) + sizeof *t), before);
  // The first button keeps the name.
  EXPECT_TRUE(Run(ids[1], [](Window* w) { Command(w, TERRITORY_DIALOG_NAME, "Renamed land"); }));
  EXPECT_STREQ(GetTerritory(ids[1])->name, "Renamed land");
}

}  // namespace
