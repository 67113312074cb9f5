// The dialog commands of screen_view, on the real engine, preferences,
// display and toolkit, started as the game starts them.
//
// dialogs: a queued notice shown by the calendar walk, a list chooser of
// twelve lines, then the start-up tips from counter 17. Each box prints
// "shown KIND TEXT" when it comes up (KIND notice, chooser or tips; line
// breaks as "|"); each call prints its outcome when it returns.
//
// territory: the territory properties dialog over a territory made with the
// game's defaults: once the dialog is up it prints "shown" with the box's
// rectangle and the screen centres of the name field, the first price field
// and the first button, and the rectangles of the panel's controls; when the
// dialog ends it prints whether the edits were kept, the name and the first
// base price.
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
#include "world/territory.h"
#include "world/territory_dialog.h"
#include "game_start.h"
#include "screen_view.h"

namespace {

EngineHook gGameIdle = nullptr;  // the game's own idle pump, run first
u32 gLastSerial = 0;
bool gShown = false;  // the territory dialog has been reported

void Centre(const Window* w, const Control* c, const char* what) {
  printf(" %s=%d,%d", what, w->rec.originX + c->rec.x + c->rec.width / 2, w->rec.originY + c->rec.y + c->rec.height / 2);
}

// Once the dialog's window is shown: where the script should click.
void ReportDialog() {
  if (gGameIdle) gGameIdle();
  if (gShown) return;
  for (Window* w = gWindowList; w; w = w->next) {
    Control* name = w->FindControl(TERRITORY_DIALOG_NAME);
    Control* price = w->FindControl(TERRITORY_DIALOG_PRICE);
    Control* first = w->FindControl(MB_BUTTON_FIRST);
    if (!name || !price || !first || !w->shown) continue;
    gShown = true;
    printf("shown box=%dx%d+%d+%d", w->rec.currentWidth, w->rec.currentHeight, w->rec.originX, w->rec.originY);
    Centre(w, name, "name");
    Centre(w, price, "price");
    Centre(w, first, "first");
    printf("\n");
    for (const Control* c = w->firstControl; c; c = c->next)
      if (c->rec.id >= TERRITORY_DIALOG_NAME && c->rec.id <= TERRITORY_DIALOG_GOODWILL_TEXT)
        printf("control %d %dx%d+%d+%d\n", c->rec.id, c->rec.width, c->rec.height, w->rec.originX + c->rec.x,
               w->rec.originY + c->rec.y);
    fflush(stdout);
    return;
  }
}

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

int RunTerritory() {
  if (!StartGameForTest(0, nullptr)) return 1;
  Territory territory;
  InitTerritory(&territory, 1);
  gGameIdle = gIdleHook;
  gIdleHook = ReportDialog;
  const bool kept = EditTerritory(&territory);
  gIdleHook = gGameIdle;
  const i16 price = territory.rightPrice[0];
  printf("kept=%d name=%s price=%d\n", kept ? 1 : 0, territory.name, price);
  fflush(stdout);
  GameShutdown();
  return 0;
}
