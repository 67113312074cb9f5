// Placeholders for window toolkit operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "gui/layout_file.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"

Viewport* GetMainMapViewState() { return nullptr; }

int MessageBox(const char*, i32, MessageBoxCallback) { return 0; }

// No control class is built yet: layouts load without their controls.
Control* CreateLayoutControl(const LayoutEntry&) { return nullptr; }
