// Placeholders for window toolkit operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"


int DispatchMessage(InputEvent*) { return 1; }
int DispatchGuiMessage(InputEvent*) { return 1; }
void GetGuiMessage(InputEvent* msg) { *msg = InputEvent{}; }
int HandleHotKey(InputEvent*) { return 1; }

Control* FindMainMapView() { return nullptr; }
Viewport* GetMainMapViewState() { return nullptr; }
void RedrawControlsOfType(i32, i32, i32, i32, i32) {}


int MessageBox(const char*, i32, MessageBoxCallback) { return 0; }
