// The dialog commands of screen_view, on the real engine, preferences,
// display and toolkit, started as the game starts them.
//
// dialogs: a queued notice shown by the calendar walk, a list chooser of
// twelve lines, then the start-up tips from counter 17. Each box prints
// "shown KIND TEXT" when it comes up (KIND notice, chooser or tips; line
// breaks as "|"); each call prints its outcome when it returns.
#include <cstdio>
#include <string>

#include "engine/engine_state.h"
#include "game/game_main.h"
#include "game/notifications.h"
#include "engine/preferences.h"
#include "gui/dialogs.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "game_start.h"
#include "screen_view.h"

namespace {

EngineHook gGameIdle = nullptr;  // the game's own idle pump, run first
u32 gLastSerial = 0;
// Once per box, when it is up: what it is and its text.
void ReportBox() {
  if (gGameIdle) gGameIdle();
  for (Window* w = gWindowList; w; w = w->next) {
    EditField* text = dynamic_cast<EditField*>(w->FindControl(MB_TEXT_CONTROL));
    if (!text || !w->shown || w->next || w->serial == gLastSerial) continue;
    gLastSerial = w->serial;
    const char* kind = w->FindControl(CHOOSER_LIST_ID) ? "chooser" : w->FindControl(TIPS_TOGGLE_ID) ? "tips" : "notice";
    std::string shown = text->text;
    for (char& c : shown)
      if (c == '\n') c = '|';
    printf("shown %s %s\n", kind, shown.c_str());
    fflush(stdout);
  }
}

}  // namespace

int RunDialogs() {
  if (!StartGameForTest(0, nullptr)) return 1;
  gGameIdle = gIdleHook;
  gIdleHook = ReportBox;

  QueueNotification("The line to Eastbrook is open.", 0, -1, -1, -1, -1);
  ProcessCalendarEvents();
  printf("notice done, %d queued\n", CountQueuedNotifications());
  fflush(stdout);

  std::string lines[12];
  const char* texts[12];
  for (int i = 0; i < 12; ++i) {
    lines[i] = "Line " + std::to_string(i + 1);
    texts[i] = lines[i].c_str();
  }
  i32 chosen = -1;
  const int result = ChooseFromList("Choose a line", 1, 12, texts, -1, &chosen, 0);
  printf("chose %d %d\n", result, chosen);
  fflush(stdout);

  gPreferences->showTips = 1;
  gPreferences->nextTip = 17;
  SavePreferences();
  gTipsShown = 0;  // the test start counts them as offered
  ShowStartupTips();
  printf("tips done %d\n", gPreferences->nextTip);
  fflush(stdout);

  gIdleHook = gGameIdle;
  GameShutdown();
  return 0;
}
