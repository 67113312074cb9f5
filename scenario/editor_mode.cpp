// Editor mode (declared in scenario/editor_mode.h).
#include "scenario/editor_mode.h"

#include "gui/control.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/map_tool.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "world/map_cell.h"
#include "world/territory_borders.h"
#include "world/world_create.h"

i32 gEditorMode = 0;
// Derived from gEditorMode and the ToolsOption of the game state, so it goes stale when either
// changes without a SetEditorMode call.
i32 gToolsEnabled = 0;

namespace {

enum : i32 {
  kToolsGroup = 295,    // the editing tool buttons
  kPlayGroup = 332,     // the play layout's plates
  kMoneyGroup = 354,    // the money field, hidden in sandbox play
  kVisible = CTRLF_SHOWN | CTRLF_ENABLED,
  kLeftX = 16,
  kRightX = 964,
  kFrameFirst = 333,
  kFrameLast = 336,
  kEditorFinance = 2,   // the editor allows every trading rule
  kEditorOther = 2,
};

struct ButtonPlace {
  i32 id, x, y;
};

// Where the tool buttons stand: in the editor, with the sandbox tools, in play.
constexpr ButtonPlace kEditorPlaces[] = {
    {201, kLeftX, 40},   {202, kLeftX, 85},   {203, kLeftX, 130},  {204, kLeftX, 175},  {205, kLeftX, 220},
    {206, kLeftX, 272},  {207, kLeftX, 317},  {208, kLeftX, 362},  {209, kLeftX, 407},  {210, kRightX, 131},
    {211, kRightX, 176}, {212, kRightX, 221}, {213, kRightX, 273}, {214, kRightX, 318}, {215, kRightX, 363},
};
constexpr ButtonPlace kSandboxPlaces[] = {
    {201, kLeftX, 40},   {202, kLeftX, 85},   {203, kLeftX, 130},  {204, kLeftX, 175},  {221, kLeftX, 220},
    {206, kLeftX, 272},  {207, kLeftX, 317},  {208, kLeftX, 362},  {209, kLeftX, 407},  {210, kRightX, 221},
    {212, kRightX, 273}, {214, kRightX, 318}, {215, kRightX, 363},
};
constexpr ButtonPlace kPlayPlaces[] = {
    {206, kLeftX, 85},  {208, kLeftX, 130}, {207, kLeftX, 175}, {221, kLeftX, 220},
    {212, kLeftX, 272}, {213, kLeftX, 317}, {214, kLeftX, 362}, {215, kLeftX, 407},
};

// The array length is deduced, so the three layouts can differ in size (15, 13 and 8 buttons). A
// button missing from a layout is not moved and keeps the place an earlier layout gave it.
template <size_t N>
void MoveButtons(Window* window, const ButtonPlace (&places)[N]) {
  for (const ButtonPlace& p : places) window->Send(MSG_MOVE_TO, p.id, p.x, p.y);
}

}  // namespace

void SetEditorMode(i32 on) {
  const bool sandbox = gGameState.ToolsOption != 0;
  gEditorMode = on;
  // Both flags are set before the window test below, so they are right even when there is no main
  // window to rearrange.
  gToolsEnabled = on || sandbox;
  Window* window = GetScreenWindow(SCREEN_MAIN);
  if (!window) return;
  // Held until all the steps below are done, so that the single UpdateScreen at the end shows the
  // finished layout. A return added in between would have to lower the lock again.
  ++gScreenUpdateLock;
  ShowGameSpeed();
  window->Send(gToolsEnabled ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, kToolsGroup, kVisible, 0);
  window->Send(gToolsEnabled ? MSG_HIDE_GROUP : MSG_SHOW_GROUP, kPlayGroup, kVisible, 0);
  for (i32 id : {211, 213, 205, 210}) window->Send(on || !sandbox ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, kVisible, 0);
  // Button 221 belongs to both play layouts, at x 16, y 220. In the editor button 205 takes that
  // spot, so 221 has to go.
  window->Send(on ? MSG_CLEAR_FLAGS : MSG_SET_FLAGS, 221, kVisible, 0);
  SetMapTool(0, 1, -1, -1, -1, -1);
  const char* frames = on ? "mwfrme.imb" : sandbox ? "mwfrms.imb" : "mwfrmm.imb";
  for (i32 id = kFrameFirst; id <= kFrameLast; ++id)
    window->Send(MSG_SET_IMAGE, id, reinterpret_cast<intptr_t>(frames), 0);
  if (on)
    MoveButtons(window, kEditorPlaces);
  else if (sandbox)
    MoveButtons(window, kSandboxPlaces);
  else
    MoveButtons(window, kPlayPlaces);
  FillMainPlayerList();
  if (on)
    SetTradingOptions(kEditorFinance, kEditorOther);
  else
    ApplySetupTradingOptions();
  // The bounds are inclusive, hence the minus 1. Without a map the sizes are 0 and the range would
  // end at -1.
  if (gMapWidth > 0 && gMapHeight > 0) UpdateTerritoryBorders(0, 0, gMapWidth - 1, gMapHeight - 1);
  --gScreenUpdateLock;
  UpdateScreen(1, 1);
}

// Passes the current list mode and editor flag back in. Neither choice changes, but everything
// derived from them is worked out again from the newly loaded state.
void RefreshEditorMode() {
  if (Window* window = GetScreenWindow(SCREEN_MAIN))
    window->Send(gGameState.ToolsOption ? MSG_HIDE_GROUP : MSG_SHOW_GROUP, kMoneyGroup, kVisible, 0);
  SetMainListMode(gMainListMode, 1);
  SetEditorMode(gEditorMode);
}
