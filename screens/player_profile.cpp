// The player profile editor: see player_profile.h.
#include "screens/player_profile.h"

#include <cstring>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/strings.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/player.h"
#include "world/world_pools.h"

// The one state the box's callbacks share: EditPlayerProfile fills it, BuildPlayerProfileDialog
// shows it, HandlePlayerProfileDialog keeps it up to date, and EditPlayerProfile stores it after a
// confirmation. There is a single copy, so two boxes cannot be open at once.
ProfileDialogState gProfileDialog;

namespace {

enum : i32 {
  STYLE_ASK = 2,
  EXTRA_HEIGHT = 370,
  NAME_FRAME = 9,       // "eagled.imb": the frame around the name field
  BIOGRAPHY_FRAME = 0,  // "edextra.imb"
};

constexpr const char* kDialogBank = "eagled.imb";
constexpr const char* kBiographyBank = "edextra.imb";
constexpr const char* kPortraitBank = "port_56.imb";

// A text of a record field (not always terminated there) into a buffer, bounded and terminated.
template <size_t N>
void CopyField(char* dest, const char (&field)[N], i32 limit) {
  // The extra zero byte ends the text even when the field is filled to its last byte.
  char text[N + 1] = {};
  memcpy(text, field, N);
  CopyTextBounded(dest, text, limit);
}

// Labels have id 0, and 0 stands where the two edit fields pass their character limit.
void AddLabel(Window* window, i32 x, i32 y, i32 width, i32 height, i32 profileLabel, i32 justification) {
  AddDialogText(window, 0, x, y, width, height, GetText(profileLabel), 0, justification);
}

// The edit field's text into a copy of `size` bytes keeping at most `limit` characters.
void TakeFieldText(Window* window, i32 id, char* copy, i32 limit) {
  // The type is checked before the cast, which is valid for an edit field only. If the control is
  // missing, the copy keeps its former text.
  const Control* control = window->FindControl(id);
  if (control && control->rec.type == CTRL_EDITFIELD)
    CopyTextBounded(copy, static_cast<const EditField*>(control)->text, limit);
}

}  // namespace

// Returns 1 only after the profile was stored; 0 when the box was not confirmed, or when the
// player or the preferences do not exist. Nothing is written to either before the confirmation.
int EditPlayerProfile(i32 playerId) {
  ProfileDialogState& d = gProfileDialog;
  d = ProfileDialogState{};
  d.playerId = playerId;
  i32 portrait = 1;
  if (playerId == 0) {
    if (!gPreferences) return 0;
    portrait = gPreferences->portrait;
    CopyField(d.name, gPreferences->playerName, PROFILE_NAME_MAX);
    CopyField(d.biography, gPreferences->biography, PROFILE_BIOGRAPHY_MAX);
  } else {
    const Player* player = GetLivePlayer(playerId);
    if (!player) return 0;
    portrait = player->portrait;
    CopyField(d.name, player->name, PROFILE_NAME_MAX);
    CopyField(d.biography, player->biography, PROFILE_BIOGRAPHY_MAX);
  }
  // A portrait outside 1..40 (a saved game's, a peer's) opens as portrait 1.
  d.portraitIndex = portrait >= 1 && portrait <= PROFILE_PORTRAITS ? portrait - 1 : 0;
  const int button = MessageBox("", STYLE_ASK, -1, -1, nullptr, 0, EXTRA_HEIGHT, BuildPlayerProfileDialog,
                                HandlePlayerProfileDialog, 0, 0);
  if (button != MB_BUTTON_FIRST) return 0;
  if (playerId == 0) {
    if (!gPreferences) return 0;
    gPreferences->portrait = static_cast<u16>(d.portraitIndex + 1);
    CopyTextBounded(gPreferences->playerName, d.name, PREFS_PLAYER_NAME_MAX);
    CopyTextBounded(gPreferences->biography, d.biography, PREFS_BIOGRAPHY_MAX);
    SavePreferences();
    return 1;
  }
  // The game ran under the box: the player may have left it meanwhile.
  Player* player = GetLivePlayer(playerId);
  if (!player) return 0;
  player->portrait = static_cast<u8>(d.portraitIndex + 1);
  // The limit counts characters without the terminator, hence the field size minus one.
  CopyTextBounded(player->name, d.name, static_cast<int>(sizeof player->name) - 1);
  CopyTextBounded(player->biography, d.biography, static_cast<int>(sizeof player->biography) - 1);
  return 1;
}

void BuildPlayerProfileDialog(Window* window, i32 left, i32 top, i32 width, i32) {
  // Lowered again at the end; a return added in between would leave screen updates locked.
  ++gScreenUpdateLock;
  ProfileDialogState& d = gProfileDialog;
  AddLabel(window, 106, top + 10, 325, 12, 227, TEXT_LEFT);
  AddPicture(window, 0, 100, top + 26, kDialogBank, NAME_FRAME, 0, IMAGE_COLOUR_NONE);
  AddDialogText(window, PROFILE_NAME_FIELD, 100, top + 30, 325, 23, d.name, PROFILE_NAME_MAX, TEXT_LEFT);
  AddLabel(window, 106, top + 82, 325, 12, 2243, TEXT_LEFT);
  AddPicture(window, 0, 100, top + 98, kBiographyBank, BIOGRAPHY_FRAME, 0, IMAGE_COLOUR_NONE);
  AddDialogText(window, PROFILE_BIOGRAPHY_FIELD, 106, top + 102, 325, 119, d.biography, PROFILE_BIOGRAPHY_MAX,
           TEXT_LEFT);
  AddLabel(window, left - 7, top + 284, 170, 37, 2244, TEXT_RIGHT);
  // The bank's portraits start at frame 1 and the index at 0.
  AddPicture(window, PROFILE_PORTRAIT, 252, top + 254, kPortraitBank, d.portraitIndex + 1, 0, IMAGE_COLOUR_NONE);
  AddStepButton(window, PROFILE_PREVIOUS, left + width - 100, top + 282, 10, 11);
  AddStepButton(window, PROFILE_NEXT, left + width - 100, top + 304, 12, 13);
  --gScreenUpdateLock;
}

// Returns 0 for the messages it deals with and 1 for the rest, the closing buttons among them.
int HandlePlayerProfileDialog(Window* window, InputEvent* msg) {
  ProfileDialogState& d = gProfileDialog;
  // The text is fetched with each command of the field, because EditPlayerProfile later reads only
  // the copies and never the controls.
  if (msg->type == MSG_COMMAND && msg->id == PROFILE_NAME_FIELD) {
    TakeFieldText(window, PROFILE_NAME_FIELD, d.name, PROFILE_NAME_MAX);
    return 0;
  }
  if (msg->type == MSG_COMMAND && msg->id == PROFILE_BIOGRAPHY_FIELD) {
    TakeFieldText(window, PROFILE_BIOGRAPHY_FIELD, d.biography, PROFILE_BIOGRAPHY_MAX);
    return 0;
  }
  if (msg->type == MSG_CLICK && (msg->id == PROFILE_PREVIOUS || msg->id == PROFILE_NEXT)) {
    // Stepping back adds 39 instead of subtracting 1, as % would give -1 for index 0. Back from 0
    // gives 39 % 40 = 39, and on from 39 gives 80 % 40 = 0.
    const i32 step = msg->id == PROFILE_PREVIOUS ? PROFILE_PORTRAITS - 1 : PROFILE_PORTRAITS + 1;
    d.portraitIndex = (d.portraitIndex + step) % PROFILE_PORTRAITS;
    window->Send(MSG_SET_FRAME, PROFILE_PORTRAIT, d.portraitIndex + 1, 0);
    UpdateScreen(1, 0);
    return 0;
  }
  return 1;
}
