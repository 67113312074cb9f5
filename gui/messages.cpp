/*
 * Moves input records from the queue to whatever consumes them. GetGuiMessage takes a record;
 * DispatchMessage offers it to the toolkit through DispatchGuiMessage and then to the current
 * screen. A result of 0 ends the walk at once, while a record rewritten on the way is offered
 * again from the top. A handler may dispatch from inside a dispatch, so gRouteDepth counts the
 * nesting, and controls given to DeferControlRelease are deleted only once it is back at 0.
 */
#include "gui/messages.h"

#include <cstring>
#include <utility>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/platform.h"
#include "gui/control.h"
#include "gui/gui_hooks.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"

Control* gCaptureControl = nullptr;
Control* gHoverControl = nullptr;
Control* gPressedControl = nullptr;
i32 gControlKeyBlock = 0;
i32 gRouteDepth = 0;

namespace {

// Owns its controls until EndRouteWalk deletes them; each entry is deleted, so a control may be
// added only once.
std::vector<Control*> gDeferredControls;

bool Changed(const InputEvent& a, const InputEvent& b) { return memcmp(&a, &b, sizeof a) != 0; }

// Compares addresses and never reads the window asked about, so a pointer to a deleted window may
// be passed.
bool InWindowList(const Window* window) {
  for (Window* w = gWindowList; w; w = w->next) {
    if (w == window) return true;
  }
  return false;
}

int RouteThroughWindows(InputEvent* msg) {
  for (;;) {
    if (gCaptureControl && !gCaptureControl->removed && gCaptureControl->HandleMessage(msg) == 0) return 0;
    // Taken after the capture control has seen the record: what that control rewrites goes on to
    // the windows without a restart.
    InputEvent copy = *msg;
    // The walk keeps (window, serial) pairs, top-most first: a window that a
    // handler closed or deleted meanwhile is passed over.
    std::vector<std::pair<Window*, u32>> windows;
    Window* top = gWindowList;
    while (top && top->next) top = top->next;
    for (Window* w = top; w; w = w->prev) windows.emplace_back(w, w->serial);
    bool restart = false;
    for (const auto& [window, serial] : windows) {
      // The serial tells a window from a later one at the same address; the list check passes over
      // one that is no longer listed.
      if (!Window::IsAlive(window, serial) || !InWindowList(window)) continue;
      if (window->Route(msg) == 0) return 0;
      if (Changed(*msg, copy)) {
        restart = true;
        break;
      }
    }
    if (restart) continue;
    return gGuiHooks.handleHotKey ? gGuiHooks.handleHotKey(msg) : 1;
  }
}

}  // namespace

u32 InputTime(const InputEvent* msg) { return msg->time ? msg->time : PlatformTicks(); }

void DeferControlRelease(Control* control) { gDeferredControls.push_back(control); }

void EndRouteWalk() {
  while (gRouteDepth == 0 && !gDeferredControls.empty()) {
    std::vector<Control*> doomed;
    // Deleting a control may defer further ones, so the list is emptied first and the loop looks
    // again.
    doomed.swap(gDeferredControls);
    for (Control* c : doomed) delete c;
  }
}

int DispatchGuiMessage(InputEvent* msg) {
  ++gRouteDepth;
  int result = RouteThroughWindows(msg);
  --gRouteDepth;
  EndRouteWalk();
  return result;
}

int SendGuiMessage(i32 type, i32 id, intptr_t a, intptr_t b) {
  InputEvent msg{};
  msg.type = type;
  msg.id = id;
  msg.a = a;
  msg.b = b;
  return DispatchGuiMessage(&msg);
}

int DispatchMessage(InputEvent* msg) {
  for (;;) {
    InputEvent copy = *msg;
    if (DispatchGuiMessage(msg) == 0) return 0;
    // Also catches a rewrite by the hotkey hook, which RouteThroughWindows does not compare.
    if (Changed(*msg, copy)) continue;
    if (DispatchScreenMessage(msg) == 0) return 0;
    if (Changed(*msg, copy)) continue;
    return 1;
  }
}

void GetGuiMessage(InputEvent* msg) {
  for (;;) {
    *msg = GetEvent();
    // A system key that was taken is dropped and the next record fetched, so the caller never sees
    // it.
    if (IsWindowManagerRunning() && HandleSystemKey(msg) == 0) continue;
    if (msg->type == MSG_MOUSEMOVE && gMousePointer) TrackPointerInWindow();
    return;
  }
}

int IgnoreMessage(intptr_t) { return 0; }

int DispatchScreenMessage(InputEvent* msg) {
  // The window's close is answered before anything else the screen shows.
  if (msg->type == MSG_SYSTEM && msg->a == SYSTEM_QUIT_REQUEST) {
    AskToQuitGame();
    return 0;
  }
  // A pending outcome takes the place of the message, which is dropped; the setup and campaign
  // screens are exempt.
  if (gScreenMode != SCREEN_SETUP && gScreenMode != SCREEN_CAMPAIGN && gGameState.OutcomeLevel != 0 && !gGameState.OutcomeHandled) {
    HandleScenarioOutcome();
    return 0;
  }
  CloseFinishedMovieWindow();
  if (msg->type == MSG_NONE && gGameStepHook) gGameStepHook();
  if (msg->type == MSG_SYSTEM) {
    IgnoreMessage(msg->a);
    return 0;
  }
  switch (gScreenMode) {
    case SCREEN_MAIN: return HandleMainScreen(msg);
    case SCREEN_STATION_DETAIL: return HandleStationDetailScreen(msg);
    case SCREEN_TRAIN_DETAIL: return HandleTrainDetailScreen(msg);
    case SCREEN_COMPANY_DETAIL: return HandleCompanyDetailScreen(msg);
    case SCREEN_PLAYER_DETAIL: return HandlePlayerDetailScreen(msg);
    case SCREEN_STATION_LIST: return HandleStationListScreen(msg);
    case SCREEN_TRAIN_LIST: return HandleTrainListScreen(msg);
    case SCREEN_COMPANY_LIST: return HandleCompanyListScreen(msg);
    case SCREEN_PLAYER_LIST: return HandlePlayerListScreen(msg);
    case SCREEN_STOCK_DETAIL: return HandleStockDetailScreen(msg);
    case SCREEN_SETUP: return HandleSetupScreen(msg);
    case SCREEN_CAMPAIGN: return HandleCampaignScreen(msg);
    default: return 1;
  }
}
