// Placeholders for window toolkit operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "gui/layout_file.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"

Viewport* GetMainMapViewState() { return nullptr; }

// The second button: callers that ask again until the first one is pressed
// (the disc prompt) give up instead of looping.
int MessageBox(const char*, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  return MB_BUTTON_SECOND;
}

// No control class is built yet: layouts load without their controls.
Control* CreateLayoutControl(const LayoutEntry&) { return nullptr; }
