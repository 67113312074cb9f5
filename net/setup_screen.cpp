// The setup screen: entering it.
#include "gui/window_manager.h"
#include "net/session.h"
#include "screens/screen_services.h"

void ShowSetupScreen() {
  ChangeScreenMode(SCREEN_SETUP, 0);
  UpdateScreen(1, 0);
}
