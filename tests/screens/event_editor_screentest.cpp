// The event editor on the fixture game, worked by a script on the fake
// clock: entries are typed by setting their text and reporting them as the
// edit loop does, toggles by reporting their new state, and message boxes
// are answered through AnswerBox. Texts are numbered ("T<n>").
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/input_queue.h"
#include "engine/language.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/condition.h"
#include "scenario/event_editor.h"
#include "scenario/event_text.h"
#include "scenario/events.h"
#include "support/screen_support.h"

namespace {

// Works the event editor window through scripted steps and checks what reaches the event record. A
// test sets up the shared `event`, hands its steps to Run and checks the record in the steps or
// afterwards. Run queues the steps before it enters the editor's modal call, so they execute while
// that call is still waiting, and the window helpers may be used just from inside a step. Entries
// and toggles are posted to the input queue, so a step that changes one leaves the checking to a
// later step.
class EventEditorTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    InitEvent(&event);
    char message[CONDITION_MESSAGE_BYTES];
    ASSERT_EQ(CompileEventCondition(&event, "Random1To10000 < 1000", message, sizeof message), 1) << message;
    // The editor keeps the last chosen page row between openings, so without this a test would
    // start on the page the one before it left open.
    gEventEditor.pageRow = 0;
    ClearJournals();
  }
  void TearDown() override {
    ReleaseEvent(&event);
    screentest::EndScript();
    ScreenTest::TearDown();
  }

  // Opens the editor, runs each step once the input before it was handled,
  // then ends it with a click on `close` (0: the steps close it).
  i32 Run(const std::vector<std::function<void()>>& steps, i32 close = EVED_OK) {
    // The fallback fails the test and clicks Cancel, so that the modal call can return instead of
    // waiting on.
    screentest::UseScript(20000, [this] {
      ADD_FAILURE() << "the editor is still open after its script";
      ClickControl(EVED_CANCEL);
    });
    for (const auto& step : steps) screentest::Then(step);
    if (close) screentest::Then([this, close] { ClickControl(close); });
    const i32 result = OpenEventEditor(&event);
    // An editor that closes early leaves steps unrun, and their expectations would be skipped
    // without a word; this catches it.
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_EQ(gEventEditor.window, nullptr);
    screentest::EndScript();
    return result;
  }
  static Window* W() { return gEventEditor.window; }
  static ListBox* List(i32 id) { return dynamic_cast<ListBox*>(W()->FindControl(id)); }
  // The kinds of the offered pages, in their order.
  static std::vector<i32> Pages() {
    std::vector<i32> kinds;
    ListBox* list = List(EVED_PAGE_LIST);
    for (i32 n = 0; list && n < list->itemCount; ++n) kinds.push_back(list->GetValue(n));
    return kinds;
  }
  // Chooses a page by its kind, since rows shift with what the event offers: with pages {0, 1, 2,
  // 6}, kind 6 stands in row 3. A failed assertion leaves just this helper, not the step that
  // called it.
  static void Page(i32 kind) {
    ListBox* list = List(EVED_PAGE_LIST);
    ASSERT_NE(list, nullptr);
    const i32 row = list->FindValue(kind);
    ASSERT_GE(row, 0) << "page " << kind << " is not offered";
    W()->Send(MSG_SELECT, EVED_PAGE_LIST, row, 0);
  }
  // Posts the event instead of sending it, so the editor reacts after the running step has
  // returned.
  static void Report(i32 id, i32 state) {
    InputEvent event{};
    event.type = MSG_COMMAND;
    event.id = static_cast<u16>(id);
    event.a = state;
    PostEvent(&event);
  }
  // The caption is sent straight to the window and the report is queued behind it, so the text is
  // in place when the editor handles the report.
  static void Type(i32 id, const std::string& text) {
    W()->Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text.c_str()), 0);
    Report(id, 0);
  }
  // The control of the id and class (a row's name ids meet other rows' bar ids).
  static Control* Find(i32 id, u16 type) {
    // A control flagged as removed is passed over while still linked, so a row that was taken away
    // reads as null.
    for (Control* c = W()->firstControl; c; c = c->next)
      if (c->rec.id == id && c->rec.type == type && !c->removed) return c;
    return nullptr;
  }
  static std::string Text(i32 id) {
    auto* field = static_cast<EditField*>(Find(id, CTRL_EDITFIELD));
    return field && field->text ? field->text : "<none>";
  }
  // Bar ids follow the slot, not the screen row. A slot scrolled out of view may have no bar, so
  // callers scroll first and check for null.
  static ScrollBar* Bar(i32 slot) { return static_cast<ScrollBar*>(Find(EVED_ROW_BAR + slot, CTRL_SCROLLBAR)); }
  static std::string Caption(i32 id) {
    auto* toggle = dynamic_cast<ToggleButton*>(W()->FindControl(id));
    return toggle && toggle->caption ? toggle->caption : "<none>";
  }
  // A missing toggle reads as unchecked too, so a false result alone does not prove that the
  // toggle is there.
  static bool Checked(i32 id) {
    auto* toggle = dynamic_cast<ToggleButton*>(W()->FindControl(id));
    return toggle && toggle->isOn;
  }
  static bool Shown(i32 id) {
    const Control* c = W()->FindControl(id);
    return c && c->IsShown();
  }
  static std::string Value(i32 slot, i32 value) {
    char text[256];
    return FormatEffectValue(text, sizeof text, slot, value);
  }

  // Edited in place while the editor is open, so steps can read a change from it before OK or
  // Cancel.
  ScenarioEvent event;
};

TEST_F(EventEditorTest, ThePageListOffersThePagesTheEventCanUse) {
  // With the month-end trigger, message kind 0 offers page 3 and kind 2 offers 4 and 5 in its
  // place. The report, briefing and local-company rows offer none of the three.
  const struct {
    i32 messageKind, trigger;
    u8 localCompany;
    std::vector<i32> pages;
  } cases[] = {
      {0, TRIGGER_MONTH_END_LAST, 0, {0, 1, 2, 3, 6}},
      {2, TRIGGER_MONTH_END_LAST, 0, {0, 1, 2, 4, 5, 6}},
      {0, TRIGGER_REPORT, 0, {0, 1, 2, 6}},
      {1, TRIGGER_BRIEFING, 0, {0, 1, 2, 6}},
      {0, TRIGGER_NEW_YEAR, 1, {0, 1, 2, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.messageKind) + " " + std::to_string(c.trigger) + " " + std::to_string(c.localCompany));
    event.messageKind = c.messageKind;
    event.trigger = c.trigger;
    event.localCompanyOnly = c.localCompany;
    EXPECT_EQ(Run({[&] {
                EXPECT_EQ(Pages(), c.pages);
                EXPECT_EQ(std::string(List(EVED_PAGE_LIST)->itemTexts[0]), "T1292");
              }},
              EVED_CANCEL),
              0);
  }
  // Choosing the two-choice kind offers both effect lists at once; the row
  // last chosen is kept for the next opening.
  event.messageKind = 0;
  event.trigger = TRIGGER_MONTH_END_LAST;
  event.localCompanyOnly = 0;
  // The kind toggles are numbered by kind, so EVED_MESSAGE_KIND + 2 picks kind 2. Run closes with
  // OK, which keeps the change.
  Run({[] { Page(EVPAGE_TEXTS); }, [] { Report(EVED_MESSAGE_KIND + 2, 1); },
       [] {
         EXPECT_EQ(Pages(), (std::vector<i32>{0, 1, 2, 4, 5, 6}));
         EXPECT_TRUE(Shown(EVED_KIND2_THIRD));
         EXPECT_FALSE(Shown(EVED_KIND0_MESSAGE));
         EXPECT_FALSE(Shown(EVED_CONDITION));
       }});
  EXPECT_EQ(event.messageKind, 2);
  Run({[] { EXPECT_EQ(List(EVED_PAGE_LIST)->selection, 1); }}, EVED_CANCEL);
}

TEST_F(EventEditorTest, CancelLeavesTheEventByteForByteAsItWas) {
  SetEventText(&event, EVENT_TEXT_MESSAGE, "Old news");
  SetEventText(&event, EVENT_TEXT_NOTE, "for me");
  event.fired = 1;
  event.firstEffects[8] = 5;
  ScenarioEvent before;
  InitEvent(&before);
  CopyEvent(&before, &event);
  EXPECT_EQ(Run({[] { Page(EVPAGE_TRIGGER); }, [] { Report(i32{EVED_TRIGGER} + TRIGGER_REPORT, 0); },
                 [this] {
                   // The trigger has already changed in the record: edits go in as they are made,
                   // so Cancel has to undo them, not just drop them.
                   EXPECT_EQ(event.trigger, TRIGGER_REPORT);
                   Page(EVPAGE_TEXTS);
                 },
                 [] { Type(EVED_KIND0_MESSAGE, "New news"); }, [] { Page(EVPAGE_NOTE); },
                 [] { Type(EVED_NOTE, "changed"); },
                 [this] { EXPECT_STREQ(GetEventText(&event, EVENT_TEXT_NOTE), "changed"); }},
                EVED_CANCEL),
            0);
  // This covers the record's own bytes; the texts and token ids are compared through their
  // accessors below.
  EXPECT_EQ(memcmp(&event, &before, sizeof event), 0);
  for (i32 k = 0; k < EVENT_TEXT_COUNT; ++k)
    EXPECT_STREQ(GetEventText(&event, k), GetEventText(&before, k)) << k;
  EXPECT_EQ(event.tokenCount, before.tokenCount);
  EXPECT_EQ(memcmp(GetEventTokenIds(&event), GetEventTokenIds(&before), sizeof(i32) * event.tokenCount), 0);
  ReleaseEvent(&before);
}

TEST_F(EventEditorTest, OkRefusesAConditionThatDoesNotCompile) {
  // Two answers for two boxes: T122 comes when the bad condition is entered, T335 when OK is
  // refused.
  AnswerBoxStarting("T122", MB_BUTTON_SINGLE);
  AnswerBox("T335", MB_BUTTON_SINGLE);
  Run({[] { Type(EVED_CONDITION, "NoSuchWord > 1"); }, [] {},
       [this] {
         // The text is kept as typed although it does not compile, and the token count falls to 0,
         // so the compiled form of the old condition does not stay behind the new text.
         EXPECT_STREQ(GetEventText(&event, EVENT_TEXT_CONDITION), "NoSuchWord > 1");
         EXPECT_EQ(event.tokenCount, 0);
         ClickControl(EVED_OK);
       },
       [] {},
       [] {
         EXPECT_NE(W(), nullptr) << "the editor stays open";
         // A condition that compiles, so that the OK click Run adds at the end can close the
         // editor.
         Type(EVED_CONDITION, "Random1To10000 < 50");
       }});
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "T335");
  EXPECT_STREQ(GetEventText(&event, EVENT_TEXT_CONDITION), "Random1To10000 < 50");
}

TEST_F(EventEditorTest, AScopeTheConditionNeedsStaysOn) {
  char message[CONDITION_MESSAGE_BYTES];
  // Compiling a condition on the company's cash switches the company scope on by itself.
  ASSERT_EQ(CompileEventCondition(&event, "CompanyCash > 0", message, sizeof message), 1) << message;
  ASSERT_EQ(event.companyScope, 1);
  AnswerBox("T333", MB_BUTTON_SINGLE);
  Run({[] { Report(EVED_COMPANY_SCOPE, 0); }, [] {},
       [] {
         EXPECT_TRUE(Checked(EVED_COMPANY_SCOPE));
         // The player scope is not needed: it goes on and off freely.
         Report(EVED_PLAYER_SCOPE, 1);
       },
       [this] {
         EXPECT_EQ(event.playerScope, 1);
         Report(EVED_PLAYER_SCOPE, 0);
       },
       [] { Type(EVED_TERRITORY_FILTER, "99999999999999999999"); }});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(event.companyScope, 1);
  EXPECT_EQ(event.playerScope, 0);
  // Twenty nines do not fit even in 64 bits; the field stops at 32767, the top of the signed
  // 16-bit range.
  EXPECT_EQ(event.territoryFilter, 32767) << "read with clamping";
}

TEST_F(EventEditorTest, RunOnceStandsForReportWhenFalseOnReportEvents) {
  // One toggle serves two fields: on a report event it shows reportWhenFalse, on a briefing
  // runOnce. So it starts unchecked although runOnce is 1.
  event.trigger = TRIGGER_REPORT;
  event.runOnce = 1;
  Run({[] {
         EXPECT_EQ(Caption(EVED_RUN_ONCE), "T3351");
         EXPECT_FALSE(Checked(EVED_RUN_ONCE));
         Report(EVED_RUN_ONCE, 1);
       },
       [] {
         EXPECT_TRUE(Checked(EVED_RUN_ONCE));
         Page(EVPAGE_TRIGGER);
       },
       [] { Report(i32{EVED_TRIGGER} + TRIGGER_BRIEFING, 0); },
       [] {
         Page(EVPAGE_CONDITION);
         EXPECT_EQ(Caption(EVED_RUN_ONCE), "T2019");
         EXPECT_FALSE(W()->FindControl(EVED_RUN_ONCE)->IsEnabled()) << "briefings run whenever the game starts";
         EXPECT_TRUE(Checked(EVED_RUN_ONCE));
       }});
  EXPECT_EQ(static_cast<i32>(event.reportWhenFalse), 1);
  EXPECT_EQ(event.runOnce, 1);
  EXPECT_EQ(event.trigger, TRIGGER_BRIEFING);
}

TEST_F(EventEditorTest, OkWarnsOfMissingScopesAndCloses) {
  event.firstEffects[5] = 3;  // the company's cash: needs the company scope
  // Unlike the refused condition, this box only warns: OK still closes the editor and returns 1.
  AnswerBoxStarting("T2204", MB_BUTTON_SINGLE);
  EXPECT_EQ(Run({}), 1);
  ASSERT_EQ(Boxes().size(), 1u);
}

TEST_F(EventEditorTest, TheDurationIsAtLeastOneMonthAndNeverOverflows) {
  // The stored months are years * 12 + months: 2 * 12 + 5 = 29. Negative years count as 0, so "-3"
  // and "4" give 4. Text that is no number counts as 0 too, and a sum below 1 is raised to 1. The
  // huge year count stops at INT32_MAX instead of wrapping.
  const struct {
    const char *years, *months;
    i32 stored;
  } cases[] = {
      {"0", "0", 1}, {"2", "5", 29}, {"-3", "4", 4}, {"99999999999", "0", INT32_MAX}, {"x", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.years) + "/" + c.months);
    Run({[] { Page(EVPAGE_EFFECTS); }, [] { Report(EVED_TEMPORARY, 0); },
         [] {
           EXPECT_TRUE(Shown(EVED_YEARS));
           W()->Send(MSG_SET_CAPTION, EVED_YEARS, 0, 0);
         },
         [&] {
           // Sent without a report of its own, so the years have to be picked up by the months'
           // report or by OK.
           W()->Send(MSG_SET_CAPTION, EVED_YEARS, reinterpret_cast<intptr_t>(c.years), 0);
           Type(EVED_MONTHS, c.months);
         }});
    EXPECT_EQ(event.firstDuration, c.stored);
    EXPECT_EQ(event.firstPermanent, 0);
  }
  Run({[] { Page(EVPAGE_EFFECTS); }, [] { Report(EVED_PERMANENT, 0); }, [] { EXPECT_FALSE(Shown(EVED_YEARS)); }});
  EXPECT_EQ(event.firstPermanent, 1);
}

TEST_F(EventEditorTest, EffectRowsListUsedSlotsFirstAndTheirBarsSetTheValues) {
  // Slot 304 stands at position 13, before slot 14; slot 33 at 39.
  event.firstEffects[33] = 10;
  event.firstEffects[14] = 1;
  event.firstEffects[304] = -5;
  event.firstPermanent = 1;
  event.companyScope = 1;
  Run({[] { Page(EVPAGE_EFFECTS); },
       [this] {
         ListBox* list = List(EVED_EFFECTS);
         ASSERT_NE(list, nullptr);
         i32 shown = 0;
         for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s) shown += gEffectSlotTable[s].shown;
         ASSERT_EQ(list->itemCount, shown);
         EXPECT_EQ(list->GetValue(0), 304);
         EXPECT_EQ(list->GetValue(1), 14);
         EXPECT_EQ(list->GetValue(2), 33);
         EXPECT_EQ(list->GetValue(3), 1) << "then the unused ones";
         EXPECT_EQ(Text(EVED_COUNT), "T93 3");
         // Every visible row has its name, value and bar.
         for (i32 n = list->topItem; n < list->topItem + list->usedRows; ++n) {
           const i32 slot = list->GetValue(n);
           EXPECT_NE(Bar(slot), nullptr) << slot;
           EXPECT_EQ(Text(EVED_ROW_VALUE + slot), event.firstEffects[slot] ? Value(slot, event.firstEffects[slot])
                                                                            : std::string("---"));
         }
         // Slot 1 cannot be reversed: its name says so.
         EXPECT_EQ(Text(EVED_ROW_NAME + 1), std::string(EffectSlotName(1)) + GetText(61));
         EXPECT_EQ(Text(EVED_ROW_NAME + 14), EffectSlotName(14));
         // Moving a bar stores the value, rewrites the label and the count.
         Bar(1)->changeCallback(Bar(1), 2);
         // The callback ran directly, not through the queue, so its effects can be checked in the
         // same step.
         EXPECT_EQ(event.firstEffects[1], 1);
         EXPECT_EQ(Text(EVED_ROW_VALUE + 1), Value(1, 1));
         EXPECT_EQ(Text(EVED_COUNT), "T93 4");
         EXPECT_EQ(list->GetValue(list->selection), 1);
       },
       [this] {
         // Slot 5 at its left end; slot 8 (-99..100) has 200 positions.
         ListBox* list = List(EVED_EFFECTS);
         // Slot 5 is scrolled into view before its bar is asked for, as rows out of view need not
         // have one.
         list->ScrollTo(list->FindValue(5), false);
         ASSERT_NE(Bar(5), nullptr);
         Bar(5)->changeCallback(Bar(5), 0);
         EXPECT_EQ(event.firstEffects[5], -127);
         // The steps are not equal amounts of money: 127 does not divide 28000000.
         EXPECT_EQ(MoneyStepAmount(-127), -28000000);
         EXPECT_EQ(Text(EVED_ROW_VALUE + 5), Value(5, -127));
         ASSERT_NE(Bar(8), nullptr);
         EXPECT_EQ(Bar(8)->positionCount, 200);
         Bar(8)->changeCallback(Bar(8), 99);
         // Positions count from the low end of the range: -99 + 99 = 0, and a slot at zero shows
         // dashes because it is unused.
         EXPECT_EQ(event.firstEffects[8], 0);
         EXPECT_EQ(Text(EVED_ROW_VALUE + 8), "---");
         ClickControl(EVED_CLEAR);
       },
       [this] {
         for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s) ASSERT_EQ(event.firstEffects[s], 0) << s;
         EXPECT_EQ(Text(EVED_COUNT), "T93 0");
         // With no slot in use the list is back in its plain order, and slot 1 leads.
         EXPECT_EQ(List(EVED_EFFECTS)->GetValue(0), 1);
         // Another page takes the rows away.
         Page(EVPAGE_NOTE);
       },
       [] { EXPECT_EQ(Find(EVED_ROW_BAR + 1, CTRL_SCROLLBAR), nullptr); }});
}

}  // namespace
