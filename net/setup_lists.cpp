// The lobby on the setup screen: the session list, hosting and joining (also
// at once, without typing), the lobby chat and the seat rows' hot spots with
// the ready mark. See setup_screen.h.
#include <cstdio>
#include <cstring>

#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/hot_spot.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/setup_screen.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/local_selection.h"

namespace {

enum : i32 {
  PAGE_MULTIPLAYER = 5,
  PAGE_LOBBY = 7,
  CHAT_MAX = 900,             // a chat line keeps this many characters
  STATUS_PRIORITY = 2,
  QUICK_SEARCH_PAUSE_MS = 3000,
  SOUND_READY = 34,           // "horse61m.raw"
  KEY_ESCAPE = 27,
  // The seat row's hot spots: the first id of each column (+ the row).
  SPOT_STATUS = 36300,        // two spots: the row's picture and the file status
  SPOT_NAME = 36350,
  SPOT_MEMORY = 36400,
  SPOT_ROUND_TRIP = 36450,
  SPOT_STEP = 50,             // rows a column's ids cover
  // Texts.
  TEXT_STOP_HOSTING = 373,
  TEXT_SESSION_NAME = 517,
  TEXT_QUICK_HOSTING = 518,
  TEXT_NOT_OWN_ROW = 2212,
  TEXT_MISFIT_READY = 2213,
  TEXT_PLAYERS = 2860,
  TEXT_PRESS_ESCAPE = 4593,
};

constexpr const char kQuickSessionName[] = "FVN_Host";

// The columns of a human row in a session: offset, width, id, status text.
struct SpotColumn {
  i32 dx, width, firstId, text;
};
constexpr SpotColumn kSpotColumns[] = {
    {0, 18, SPOT_STATUS, 2217},     {18, 20, SPOT_STATUS, 2699},     {38, 132, SPOT_NAME, 2218},
    {170, 40, SPOT_MEMORY, 2219},   {210, 45, SPOT_ROUND_TRIP, 2220}, {256, 20, SETUP_READY_SPOT, 2221},
};

Window* SetupWindow() { return IsSetupScreenBuilt() ? GetScreenWindow(SCREEN_SETUP) : nullptr; }

// A dialog or a wait may have left the screen (a game started, the program
// switched screens): what follows it goes on only while the screen is there.
bool Gone() { return gScreenMode != SCREEN_SETUP || !SetupWindow(); }

ListBox* List(i32 id) {
  Window* window = SetupWindow();
  return window ? dynamic_cast<ListBox*>(window->FindControl(id)) : nullptr;
}

void Send(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0) {
  if (Window* window = SetupWindow()) window->Send(type, id, a, b);
}

void Say(const char* text) { MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

void ShowStatus(const char* text) { SetStatusText(text, STATUS_PRIORITY, 0, text[0] ? 1 : 0, 0); }

// Takes the input that queued during a wait; true when Escape was among it.
// The rest goes: the wait holds the busy pointer and takes no clicks.
bool EscapePressed() {
  bool escape = false;
  while (PeekEvent().type != MSG_NONE) {
    const InputEvent event = GetEvent();
    if (event.type == MSG_KEYDOWN && event.a == KEY_ESCAPE) escape = true;
  }
  return escape;
}

class BusyPointer {
 public:
  BusyPointer() {
    if (gMousePointer) gMousePointer->PushBusy();
  }
  ~BusyPointer() {
    if (gMousePointer) gMousePointer->PopBusy();
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The quick host: hosts "FVN_Host" and waits for a second human; 1 when one came.
int QuickHost() {
  if (IsSessionHost()) StopHosting();
  if (!HostSession(kQuickSessionName)) return 0;
  char text[512];
  FormatText(text, sizeof text, "%1  %2", GetText(TEXT_QUICK_HOSTING), GetText(TEXT_PRESS_ESCAPE));
  ShowStatus(text);
  while (gSessionOpen && CountHumanPlayers() < 2 && !Gone()) {
    RunSessionWaitStep();
    if (EscapePressed()) {
      StopHosting();
      break;
    }
  }
  ShowStatus("");
  return gSessionOpen && CountHumanPlayers() >= 2;
}

// The quick join: searches until a session is found and joined; 1 when joined.
int QuickJoin() {
  const char* escape = GetText(TEXT_PRESS_ESCAPE);
  while (gSessionOpen && !Gone()) {
    ShowStatus(escape);
    FindSessions();
    if (EscapePressed()) break;
    const SessionListing* first = GetSessionListing(1);
    if (first && JoinSession(first->sessionId)) {
      ShowStatus("");
      return 1;
    }
    if (EscapePressed()) break;
    ShowStatus(escape);
    const u32 start = PlatformTicks();
    bool stop = false;
    while (!stop && gSessionOpen && !Gone() && PlatformTicks() - start < QUICK_SEARCH_PAUSE_MS) {
      RunSessionWaitStep();
      stop = EscapePressed();
    }
    if (stop) break;
  }
  ShowStatus("");
  return 0;
}

}  // namespace

void FindAndListSessions() {
  FindSessions();
  ListBox* list = List(SETUP_SESSION_LIST);
  if (!list || Gone()) return;
  const bool had = list->selection >= 0;
  const i32 kept = had ? list->GetValue(list->selection) : 0;
  Send(MSG_CLEAR_ITEMS, SETUP_SESSION_LIST);
  const char* players = GetText(TEXT_PLAYERS);
  for (i32 n = 1; n <= GetSessionListingCount(); ++n) {
    const SessionListing* listing = GetSessionListing(n);
    char name[SESSION_NAME_BYTES + 1] = {};
    memcpy(name, listing->name, sizeof listing->name);
    char count[16], row[256];
    snprintf(count, sizeof count, "%d", listing->playerCount);
    FormatText(row, sizeof row, "{[HJL]  %s}{[HJR]%s %s  }", name, count, players);
    Send(MSG_ADD_ITEM, SETUP_SESSION_LIST, reinterpret_cast<intptr_t>(row), static_cast<i32>(listing->sessionId));
  }
  const i32 again = had ? list->FindValue(kept) : -1;
  list->SelectAndUpdate(again >= 0 ? again : (list->itemCount > 0 ? 0 : -1));
}

void JoinAndShow(i32 sessionId) {
  ++gScreenUpdateLock;
  const int joined = JoinSession(static_cast<u32>(sessionId));
  --gScreenUpdateLock;
  if (Gone()) return;
  if (joined)
    SetSetupPage(PAGE_LOBBY);
  else
    FindAndListSessions();
}

void HostGame() {
  if (IsSessionHost() && !AskYesNo(GetText(TEXT_STOP_HOSTING), 2, nullptr, 0, 0)) return;
  if (Gone()) return;
  // The listing's name field holds 27 characters and its NUL.
  char name[SESSION_NAME_MAX + 1] = "";
  if (gPreferences) snprintf(name, sizeof name, "%.*s", SESSION_NAME_MAX, gPreferences->sessionName);
  const bool named = AskYesNo(GetText(TEXT_SESSION_NAME), 2, name, SESSION_NAME_MAX, 0);
  if (!named || Gone()) return;
  name[SESSION_NAME_MAX] = '\0';
  if (gPreferences) {
    memset(gPreferences->sessionName, 0, sizeof gPreferences->sessionName);
    snprintf(gPreferences->sessionName, sizeof gPreferences->sessionName, "%s", name);
    SavePreferences();
  }
  if (IsSessionHost()) StopHosting();
  if (HostSession(name) && !Gone()) SetSetupPage(PAGE_LOBBY);
}

void QuickHostOrJoin(i32 host) {
  int done = 0;
  {
    BusyPointer busy;
    done = host ? QuickHost() : QuickJoin();
  }
  if (Gone()) return;
  SetSetupPage(done ? PAGE_LOBBY : PAGE_MULTIPLAYER);
}

void SendLobbyChat() {
  Window* window = SetupWindow();
  EditField* field = window ? dynamic_cast<EditField*>(window->FindControl(SETUP_CHAT_FIELD)) : nullptr;
  if (!field || !field->text[0]) return;
  char line[CHAT_MAX + 1];
  snprintf(line, sizeof line, "%s", field->text);
  field->SetText("");
  field->Invalidate();
  // Shown in the chat list when its own copy comes back.
  SendChatMessage(NET_ALL_PLAYERS, line);
}

void SeatClick(i32 row) {
  const ListBox* list = List(SETUP_SEAT_LIST);
  if (!list || row < 0 || row >= list->itemCount) return;
  const i32 value = list->GetValue(row);
  if (value >= SETUP_HUMAN_ROW && value - SETUP_HUMAN_ROW == GetOwnSessionIndex()) {
    if (gSetupStatus != SETUP_FITS) {
      Say(GetText(TEXT_MISFIT_READY));
      return;
    }
    PlaySound(&gSoundTable[SOUND_READY], 0, 100, 0, 0);
    u8 player[4];
    const u32 id = static_cast<u32>(GetLocalSessionPlayerId());
    for (i32 k = 0; k < 4; ++k) player[k] = static_cast<u8>(id >> (8 * k));
    PostLobbyCommand(CMD_LOBBY_TOGGLE_READY, player, sizeof player);
    return;
  }
  Say(GetText(TEXT_NOT_OWN_ROW));
}

void CreateSeatRowSpots(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32, i32 height) {
  Window* window = list ? list->window : nullptr;
  if (!window || !gSessionOpen || value < SETUP_HUMAN_ROW || item < 0 || item >= SPOT_STEP) return;
  for (const SpotColumn& column : kSpotColumns) {
    HotSpotLayout record{};
    record.head = ControlAt(column.firstId + item, x + column.dx, y, column.width, height);
    record.head.type = CTRL_HOTSPOT;
    record.repeatInterval = HOTSPOT_DEFAULT_INTERVAL;
    window->AddControl(new HotSpot(record, ControlTexts{GetText(column.text), nullptr, nullptr, list}));
  }
}

void ReleaseSeatRowSpots(ListBox* list, i32 item, i32) {
  Window* window = list ? list->window : nullptr;
  if (!window || item < 0 || item >= SPOT_STEP) return;
  for (i32 first = SETUP_SEAT_SPOT_FIRST; first <= SETUP_READY_SPOT; first += SPOT_STEP)
    window->RemoveControls(first + item, first + item, list);
}
