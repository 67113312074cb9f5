// Runs the territory properties dialog on the real toolkit and display over
// a territory made with the game's defaults, for the end-to-end script: once
// the dialog is up it prints "shown" with the box's rectangle and the screen
// centres of the name field, the first price field and the first button, and
// the rectangles of the panel's controls; when the dialog ends it prints
// whether the edits were kept, the name and the first base price.
#include <cstdio>

#include "engine/engine_state.h"
#include "game/game_main.h"
#include "gui/control.h"
#include "gui/message_box.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "world/territory.h"
#include "world/territory_dialog.h"
#include "game_start.h"

namespace {

bool gShown = false;
EngineHook gGameIdle = nullptr;  // the game's own idle pump, run first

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

}  // namespace

int main(int argc, char** argv) {
  if (!StartGameForTest(argc, argv)) return 1;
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
