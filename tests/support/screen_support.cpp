// The screens' test support: see screen_support.h.
#include "support/screen_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "byte_order.h"
#include "game/game_main.h"
#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/sound.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/control.h"
#include "gui/window_manager.h"
#include "sim/game_command.h"
#include "world/saved_game.h"
#include "world/shared_banks.h"

namespace screentest {

namespace {

// One expected box and how to end it. A box consumes the first entry that matches its text, so two
// boxes with the same text need two entries.
struct ScriptedAnswer {
  std::string text;
  i32 button;
  std::string typed;
  bool prefix = false;  // text is the start of the box's text
};

// The journals and the script are file globals because the observers and the step hook are plain
// functions without a test object. Start empties the answers and journals for each test.
std::deque<ScriptedAnswer> gAnswers;
std::vector<Box> gBoxes;
std::vector<std::vector<u8>> gCommands;
std::vector<Sound> gSounds;
std::vector<i32> gPalettes;
// Boxes without an answer since the journals were last cleared.
i32 gUnanswered = 0;

void PostInput(i32 type, i32 id, intptr_t a, intptr_t b) {
  InputEvent event{};
  event.type = type;
  event.id = id;
  event.a = a;
  event.b = b;
  PostEvent(&event);
}

// A box is built: its answer goes into the input queue, which its modal loop reads first.
void AnswerShownBox(Window* box, const char* text, i32 style) {
  // The search covers the whole queue, so boxes may come in another order than their answers were
  // added. Among entries that match, the earliest wins.
  for (auto it = gAnswers.begin(); it != gAnswers.end(); ++it) {
    const bool matches = it->prefix ? std::string(text).starts_with(it->text) : it->text == text;
    if (!matches) continue;
    gBoxes.push_back({text, style, it->button});
    // The typed text goes straight to the edit field, before the key or click that ends the box is
    // queued.
    if (!it->typed.empty()) box->Send(MSG_SET_CAPTION, MB_EDIT_FIELD, reinterpret_cast<intptr_t>(it->typed.c_str()), 0);
    // An edit box is ended by Enter, so here the entry's button only reaches the journal.
    if (style == MB_STYLE_EDIT) {
      PostInput(MSG_KEYDOWN, 0, SDLK_RETURN, 13);
      PostInput(MSG_KEYUP, 0, SDLK_RETURN, 0);
    } else if (style == MB_STYLE_HELP && it->button == 0) {
      PostInput(MSG_RBUTTONUP, 0, 0, 0);  // a help box ends when the right button is let go
    } else {
      PostInput(MSG_CLICK, it->button, 0, 0);
    }
    gAnswers.erase(it);
    return;
  }
  gBoxes.push_back({text, style, 0});
  ADD_FAILURE() << "a box no test answers: \"" << text << "\" (style " << style << ")";
  // Cancelled, as a player would leave a prompt; a loop that asks again for ever ends the test.
  if (++gUnanswered > 50) {
    fprintf(stderr, "the same boxes come back unanswered: the test stops\n");
    abort();
  }
  PostInput(MSG_END_MODAL, MB_BUTTON_SECOND, 0, 0);
}

// The command carries its own length as a little-endian i32 at byte 4, which tells how many bytes
// to copy.
void JournalCommand(const u8* command) { gCommands.emplace_back(command, command + LoadLeI32(command + 4)); }

void JournalSound(const SoundRequest& request) {
  // strnlen stops at the array's size, so a name that fills it without a terminator is still read
  // within bounds.
  gSounds.push_back({std::string(request.sound->name, strnlen(request.sound->name, sizeof request.sound->name)),
                     request.loop, request.volumePercent, request.stop != 0, request.startTime});
}

void JournalPalette(int number) { gPalettes.push_back(number); }

// Actions still to run, in order. gQuietBefore tells whether the previous step found no input
// waiting.
std::deque<std::function<void()>> gScript;
bool gQuietBefore = false;
i32 gStepsLeft = 0;
std::function<void()> gOverrun;

void ScriptStep() {
  // With a limit of 3 the count goes 2, 1, 0 and the overrun runs on the third step. It then stays
  // at 0, so the overrun cannot run again, and a limit of 0 never starts counting.
  if (gStepsLeft > 0 && --gStepsLeft == 0 && gOverrun) gOverrun();
  if (!FakePlatform::current) return;
  // The clock moves on each step, also while input is waiting, so that timed waits inside a dialog
  // can end.
  FakePlatform::current->Advance(10);
  // Both queues must be empty: events the fake platform still holds and events already in the
  // game's input queue.
  const bool quiet = FakePlatform::current->events.empty() && PeekEvent().type == MSG_NONE;
  // One quiet step is not enough, as the last event may have just been taken and still be in
  // handling. The first quiet step only sets gQuietBefore; the second runs the action.
  if (gScript.empty() || !quiet || !gQuietBefore) {
    gQuietBefore = quiet;
    return;
  }
  // Reset before the action, so the next one again waits for two quiet steps after whatever this
  // one posts.
  gQuietBefore = false;
  // Taken off the queue before it runs: the action may open a dialog whose own loop calls
  // ScriptStep again, or may change the script, and must not be found there a second time.
  std::function<void()> next = std::move(gScript.front());
  gScript.pop_front();
  next();
}

}  // namespace

void UseScript(i32 steps, std::function<void()> overrun) {
  gScript.clear();
  gQuietBefore = false;
  gStepsLeft = steps;
  gOverrun = std::move(overrun);
  gGameStepHook = ScriptStep;
}

void Then(std::function<void()> action) { gScript.push_back(std::move(action)); }

bool ScriptDone() { return gScript.empty(); }

void EndScript() {
  gScript.clear();
  gOverrun = nullptr;
  // Another hook installed since then is left in place.
  if (gGameStepHook == ScriptStep) gGameStepHook = nullptr;
}

void ScreenTest::SetUp() {
  UseSampleInstall();
  GuiTest::SetUp();
  Start();
}

void ScreenTest::UseSampleInstall() {
  // The install folder is FVN_DATA, named after the game's short name.
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  setenv("FVN_DATA", (std::string(FVN_BINARY_DIR) + "/sample").c_str(), 1);
}

void ScreenTest::TearDown() {
  // The script ends first, so no leftover action runs during the shutdown.
  EndScript();
  while (gGameInitCount > 0) GameShutdown();
  // The observers stay until the shutdown is over, so a box it shows still gets an answer or a
  // failure instead of waiting for a player.
  gMessageBoxObserver = nullptr;
  gExecutedCommandObserver = nullptr;
  gSoundRequestObserver = nullptr;
  gPaletteChangeObserver = nullptr;
  gAnswers.clear();
  ClearEvents();
  unsetenv("FVN_DATA");
  GuiTest::TearDown();
}

// The journals are emptied and the observers set before GameInit, so boxes, sounds and palette
// changes of the start-up itself are recorded. A test that wants only its own calls ClearJournals
// afterwards.
void ScreenTest::Start() {
  ClearJournals();
  gAnswers.clear();
  gMessageBoxObserver = AnswerShownBox;
  gExecutedCommandObserver = JournalCommand;
  gSoundRequestObserver = JournalSound;
  gPaletteChangeObserver = JournalPalette;
  GameInit();
  gScreenUpdateLock = 0;
  // The start-up tips count as offered: the main screen's idle ticks would show their box.
  gTipsShown = 1;
}

bool ScreenTest::LoadFixture() {
  const std::string bytes = TempDir::ReadFile(std::string(FVN_BINARY_DIR) + "/screens_fixture/fixture.gm2");
  if (bytes.empty()) {
    ADD_FAILURE() << "no fixture game: run the CTest fixture screens_fixture_game";
    return false;
  }
  const std::string games = std::string(tarn_prefsdir()) + "/games";
  // The result is ignored because the folder may already exist; if it could not be made, fopen
  // fails next.
  mkdir(games.c_str(), 0755);
  FILE* out = fopen((games + "/fixture.gm2").c_str(), "wb");
  if (!out) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose comes first in the condition so that the file is closed after a short write too, and
  // its result catches data that failed to reach the disk.
  if (fclose(out) != 0 || !written) return false;
  return LoadGame("fixture", 0) != 0;
}

void ScreenTest::Click(i32 x, i32 y) {
  // Both events are only queued here; the game sees the click when its loop next reads input.
  platform.PushMouseButton(true, SDL_BUTTON_LEFT, static_cast<Uint16>(x), static_cast<Uint16>(y));
  platform.PushMouseButton(false, SDL_BUTTON_LEFT, static_cast<Uint16>(x), static_cast<Uint16>(y));
}

void ScreenTest::ClickControl(i32 id) {
  Control* control = FindControl(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  Click(control->ScreenLeft() + control->rec.width / 2, control->ScreenTop() + control->rec.height / 2);
}

void ScreenTest::ClickListRow(i32 id, i32 row, bool twice, i32 dx, i32 dy) {
  Control* control = FindControl(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  ASSERT_EQ(control->rec.type, CTRL_LISTBOX) << "control " << id << " is no list";
  const ListBox* list = static_cast<const ListBox*>(control);
  const i32 x = list->ScreenLeft() + list->rowsLeft + dx;
  // Rows are counted from the one at the top: with topItem 5, rowHeight 12 and rowGap 2, row 7
  // starts 2 * 14 = 28 pixels below rowsTop. A row scrolled out of sight gives a point outside the
  // list, so the caller picks a visible one.
  const i32 y = list->ScreenTop() + list->rowsTop + (row - list->topItem) * (list->rowHeight + list->rowGap) + dy;
  Click(x, y);
  if (twice) Click(x, y);
}

void ScreenTest::UseNumberedLanguage() {
  if (!gStringTable) return;
  for (i32 n = 0; n < gStringTable->count; ++n) {
    // A reference into the table, so the assignment below replaces the entry itself.
    char*& text = gStringTable->texts[n];
    if (!text) continue;
    std::string numbered = "T" + std::to_string(n);
    for (const char* p = text; *p; ++p) {
      // Only %1 to %9 and %s are kept, so text 7 reading "%2 of %1" becomes "T7 %2 %1". The
      // increment steps over the placeholder's second character.
      if (*p == '%' && ((p[1] >= '1' && p[1] <= '9') || p[1] == 's')) numbered += std::string(" %") + *++p;
    }
    free(text);
    text = strdup(numbered.c_str());
  }
}

void ScreenTest::AnswerBox(const std::string& text, i32 button, const std::string& typed) {
  gAnswers.push_back({text, button, typed});
}

void ScreenTest::AnswerBoxStarting(const std::string& start, i32 button) {
  gAnswers.push_back({start, button, "", true});
}

const std::vector<Box>& ScreenTest::Boxes() const { return gBoxes; }
const std::vector<std::vector<u8>>& ScreenTest::Commands() const { return gCommands; }
const std::vector<Sound>& ScreenTest::Sounds() const { return gSounds; }
const std::vector<i32>& ScreenTest::Palettes() const { return gPalettes; }
// A slot outside 0..63 counts as 0 and does not read past the array.
i32 ScreenTest::BankCount(i32 slot) { return slot >= 0 && slot < 64 ? gSharedBankRefs[slot] : 0; }

void PostCommand(i32 type, std::initializer_list<std::pair<const char*, f64>> fields) {
  // At least 12 bytes, whatever size the type reports, so that the command's header has room.
  std::vector<u8> command(static_cast<size_t>(std::max(GameCommandSize(type), 12)));
  InitGameCommand(command.data(), type, static_cast<i32>(command.size()));
  // The type's field table ends at a null name, and a type without a table sets no field. A given
  // name that the type lacks matches nothing.
  for (const GameCommandField* f = GetGameCommandFields(type); f && f->name; ++f)
    for (const auto& [name, value] : fields)
      if (std::string(name) == f->name) StoreGameCommandField(command.data(), *f, value);
  PostGameCommand(command.data());
}

void ScreenTest::ClearJournals() {
  // The limit on unanswered boxes starts afresh with the journals.
  gUnanswered = 0;
  gBoxes.clear();
  gCommands.clear();
  gSounds.clear();
  gPalettes.clear();
}

}  // namespace screentest
