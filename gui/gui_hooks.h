// The table through which the window toolkit reaches the game: the map
// renderer, tooltips, information pop-ups, cell picking and projection, and
// the unhandled-message hook. GameInit fills every entry before the first message.
#pragma once

#include <cstddef>

#include "fvn_types.h"
#include "input_event.h"

struct NotificationNode;
struct Surface;
struct Viewport;

struct GuiHooks {
  int (*drawViewport)(Viewport*, Surface*, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom);
  void (*showTooltip)(i32 x, i32 y, const char* text);
  int (*showInfoPopup)(i32 x, i32 y, i32 controlId, i32 c);
  void (*unregisterViewport)(Viewport*);
  void (*registerViewport)(Viewport*);
  void (*scrollViewport)(Viewport*, i32 dx, i32 dy);
  void (*setViewportOrigin)(Viewport*, i32 x, i32 y);
  void (*addViewportDirtyCells)(Viewport*, i32 left, i32 top, i32 right, i32 bottom);
  bool (*pickCellAtScreen)(Viewport*, i32 x, i32 y, i32* cellX, i32* cellY, i32 exact);
  i32 (*projectCellPoint)(Viewport*, i32 cellX, i32 cellY, i32 u, i32 v, i32* x, i32* y);
  int (*handleHotKey)(InputEvent*);  // the unhandled-message hook: 0 when consumed
};

// The entries are numbered 1 to 11 in this order (1 drawViewport .. 11 handleHotKey).
static_assert(offsetof(GuiHooks, drawViewport) == 0 * sizeof(void*));
static_assert(offsetof(GuiHooks, unregisterViewport) == 3 * sizeof(void*));
static_assert(offsetof(GuiHooks, setViewportOrigin) == 6 * sizeof(void*));
static_assert(offsetof(GuiHooks, pickCellAtScreen) == 8 * sizeof(void*));
static_assert(offsetof(GuiHooks, projectCellPoint) == 9 * sizeof(void*));
static_assert(sizeof(GuiHooks) == 11 * sizeof(void*));

extern GuiHooks gGuiHooks;

// Outside the table: shows a notification as the calendar pass shows it
// (ShowNotification), for the key that shows the last one again. GameInit
// sets it; while it is null the key shows nothing.
extern int (*gShowNotificationHook)(NotificationNode* node);
