// Placeholders for window toolkit operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "gui/dialogs.h"
#include "gui/layout_file.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"

// Small dialogs.
int ShowMapPointMessage(const char*, i32, i32) { return 0; }
