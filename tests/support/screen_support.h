// What the tests of the game screens share: the game started as GameInit
// starts it on the built sample set, over the toolkit tests' fake video and
// fake platform (guitest::GuiTest), the screens' fixture game, numbered
// language texts, message boxes answered by script, and journals of what the
// screens did (boxes, executed commands, sound requests, palette changes)
// beside the shared image banks' counts.
//
// The fixture game "games/fixture.gm2" is made at test time by the CTest
// fixture screens_fixture_game (fvntool world run on
// tests/e2e/screens/fixture.script); a test that loads it names that fixture
// in FIXTURES_REQUIRED.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "gui/gui_fixture.h"

namespace screentest {

// A message box as it showed: its whole text, its style, and the button the
// script answered with (0 for an unscripted box: the test fails and the box
// ends with 103, as a cancelled prompt does).
struct Box {
  std::string text;
  i32 style;
  i32 answer;
};

// A PlaySound (stop false) or StopSound (stop true) request, with the start
// tick PlaySound was given (0: at once).
struct Sound {
  std::string name;
  i32 loop;
  i32 volume;
  bool stop;
  u32 start = 0;
  bool operator==(const Sound&) const = default;
};

// A script for screens and dialogs that run loops of their own: installed as
// the frame step (gGameStepHook), which every dialog runs on each message, it
// advances the fake clock by 10 ms and runs the next action once the input
// before it has been handled (two steps in a row find no input waiting).
// After `steps` steps (0: no limit) `overrun` runs once, to end a dialog that
// outlived its script.
void UseScript(i32 steps = 0, std::function<void()> overrun = nullptr);
// Appends an action to the script.
void Then(std::function<void()> action);
// Whether every action of the script has run.
bool ScriptDone();
// Empties the script and takes the frame step back.
void EndScript();

// Posts a game command of `type` as a screen would (PostGameCommand): its
// named fields set, every other field 0.
void PostCommand(i32 type, std::initializer_list<std::pair<const char*, f64>> fields);

class ScreenTest : public guitest::GuiTest {
 protected:
  // The toolkit's fakes, then Start().
  void SetUp() override;
  // GameShutdown, the journals unhooked, then the toolkit's fakes removed.
  void TearDown() override;

  // Makes the built sample set the install folder (FVN_DATA) of the paths
  // that the toolkit's set-up finds; SetUp does it first.
  static void UseSampleInstall();
  // GameInit on the built sample set with this test's HOME, the screen
  // unlocked; the journals start empty.
  void Start();
  // Copies the fixture game into the preferences folder's "games" and loads
  // it through LoadGame ("fixture", 0); false when it was refused.
  bool LoadFixture();
  // Every text n of the loaded language reads "T<n>", then " %k" for each
  // placeholder %k the sample's text holds (in their order).
  void UseNumberedLanguage();
  // The next box whose whole text is `text` ends with `button` (102, 103,
  // 104, or a click on another control; for a style-5 box, Enter; for a
  // help box, button 0: the right button let go), `typed` in its edit field first.
  void AnswerBox(const std::string& text, i32 button, const std::string& typed = "");
  // The same for the next box whose text starts with `start`.
  void AnswerBoxStarting(const std::string& start, i32 button);

  // A left click at a screen point, pressed and released through the fake
  // platform; on the middle of a shown control (the test fails without one).
  void Click(i32 x, i32 y);
  void ClickControl(i32 id);
  // A click on row `row` of list `id` (of its items, the list scrolled as it
  // stands), (dx, dy) into the row; twice for a double click.
  void ClickListRow(i32 id, i32 row, bool twice, i32 dx, i32 dy);

  const std::vector<Box>& Boxes() const;
  // The bytes of each command the executor ran.
  const std::vector<std::vector<u8>>& Commands() const;
  const std::vector<Sound>& Sounds() const;
  // The palette number of each ChangePalette call.
  const std::vector<i32>& Palettes() const;
  // The reference count of a shared image bank slot (0..63).
  static i32 BankCount(i32 slot);
  void ClearJournals();
};

}  // namespace screentest
