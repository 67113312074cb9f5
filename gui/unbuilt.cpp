// Placeholders for window toolkit operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"

i32 gScreenUpdateLock = 0;
i32 gMainMapViewId = 0;
i32 gPaintingDepth = 0;
i32 gModalDepth = 0;
i32 gAutosaveDue = 0;
MousePointer* gMousePointer = nullptr;

int DispatchMessage(InputEvent*) { return 1; }
int DispatchGuiMessage(InputEvent*) { return 1; }
void GetGuiMessage(InputEvent* msg) { *msg = InputEvent{}; }
int HandleHotKey(InputEvent*) { return 1; }

void InitWindowManager() {}
void ShutdownWindowManager() {}
void FlushPendingRedraw() {}
int UpdateScreen(i32, i32) { return 0; }
int SetStatusText(const char*, i32, i32, i32, i32) { return 0; }
void RequestPaletteRefresh() {}
void FlushScreenRect(i32, i32, i32, i32) {}
Control* FindMainMapView() { return nullptr; }
Viewport* GetMainMapViewState() { return nullptr; }
void RedrawControlsOfType(i32, i32, i32, i32, i32) {}

void MousePointer::Hide(i32) {}
void MousePointer::Show(i32) {}
void MousePointer::SetShape(i32) {}
void MousePointer::Update(i32) {}
void MousePointer::ResetSaveBuffer() {}

// The second button: callers that ask again until the first one is pressed
// (the disc prompt) give up instead of looping.
int MessageBox(const char*, i32, MessageBoxCallback) { return MB_BUTTON_SECOND; }
