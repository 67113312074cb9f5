// Small services of the simulation to the screens: see screen_helpers.h.
#include "sim/screen_helpers.h"

#include "engine/surface.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "gui/window_manager.h"

// Passes small requests from the simulation to the GUI toolkit and the drawing surface, keeping no
// state of its own.
void NotifyWindowsWorldChanged() { SendGuiMessage(MSG_RECALC_OVERVIEW, 0, 0, 0); }

bool IsMainViewWhollyDirty() {
  Control* view = FindMainMapView();
  if (view == nullptr) return false;
  i32 left = view->ScreenLeft(), top = view->ScreenTop();
  // The far corner passed is the view's last pixel, hence the - 1.
  return IsRectDirty(left, top, left + view->rec.width - 1, top + view->rec.height - 1);
}

void DrawDot(Surface* surface, i32 x, i32 y, u32 colour) { FillRect(surface, x - 1, y - 1, 3, 3, colour, 0, 0, 0, 0, 0); }
