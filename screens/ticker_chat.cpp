// The ticker, the chat prompt and status messages: see ticker_chat.h.
#include "screens/ticker_chat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/idle_suspend.h"
#include "engine/platform.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "net/session_records.h"
#include "screens/screen_services.h"
#include "sim/player.h"
#include "sim/synch.h"

// Keeps a short queue of timed text lines shown as one caption, runs the chat prompt and puts
// status text on screen. A line enters through AddTickerLine, which copies it, and stays until it
// is pushed out, expired or cleared; each of these changes sends the joined text again through
// RefreshTicker. The prompt borrows the session's chat window or makes one for itself, waits in
// the field's Activate and then routes what was typed. Changes to the windows are bracketed by
// gScreenUpdateLock, lowered again before UpdateScreen.
Window* gChatWindow = nullptr;

namespace {

enum : i32 {
  CHAT_NAME_BYTES = 31,  // the profile's name field, before its portrait byte
};

struct TickerLine {
  char* text;  // malloc'd
  u32 tick;
};
// Slots 0 to gTickerCount - 1 each own their text; the slots above are zeroed.
TickerLine gTicker[TICKER_LINES] = {};
i32 gTickerCount = 0;
// The joined caption: 50000 bytes are too many for the stack of a nested loop.
char gTickerText[TICKER_TEXT_BYTES];

// Taken when gChatWindow is created. The pointer alone cannot tell a live window from one deleted
// elsewhere, so IsAlive is asked with both.
u32 gChatWindowSerial = 0;

// The caller owns the copy and must free() it. Running out of memory aborts, so the result is
// never null.
char* CopyText(const char* text) {
  const size_t n = strlen(text);
  char* copy = static_cast<char*>(malloc(n + 1));
  if (!copy) abort();
  memcpy(copy, text, n + 1);
  return copy;
}

// A line of characters up to the space only sends nothing.
bool IsBlank(const char* text) {
  // Read as unsigned so that bytes above 127 count as visible text rather than as negative values
  // below the space.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p > ' ') return false;
  return true;
}

// The session's window, forgotten when something else has closed it.
Window* LiveChatWindow() {
  if (gChatWindow && !Window::IsAlive(gChatWindow, gChatWindowSerial)) gChatWindow = nullptr;
  return gChatWindow;
}

EditField* ChatField(Window* window) {
  Control* field = window ? window->FindControl(CHAT_FIELD_CONTROL) : nullptr;
  return field && field->rec.type == CTRL_EDITFIELD ? static_cast<EditField*>(field) : nullptr;
}

void DropOldest() {
  if (gTickerCount <= 0) return;
  free(gTicker[0].text);
  for (i32 i = 1; i < gTickerCount; ++i) gTicker[i - 1] = gTicker[i];
  gTicker[gTickerCount - 1] = TickerLine{};
  --gTickerCount;
}

}  // namespace

// --- The ticker -------------------------------------------------------------

i32 GetTickerLineCount() { return gTickerCount; }

const char* GetTickerLine(i32 i) { return i >= 0 && i < gTickerCount ? gTicker[i].text : nullptr; }

void RefreshTicker() {
  size_t used = 0;
  gTickerText[0] = '\0';
  for (i32 i = 0; i < gTickerCount && used + 1 < sizeof gTickerText; ++i) {
    const int n = snprintf(gTickerText + used, sizeof gTickerText - used, "%s\n", gTicker[i].text);
    if (n < 0) break;
    // snprintf returns the length it wanted to write, so used can pass the buffer's end; the loop
    // condition then stops before the remaining size underflows.
    used += static_cast<size_t>(n);
  }
  // snprintf cut the last piece at the buffer's end.
  if (used >= sizeof gTickerText) used = sizeof gTickerText - 1;
  gTickerText[used] = '\0';
  SendGuiMessage(MSG_SET_CAPTION, TICKER_CONTROL, reinterpret_cast<intptr_t>(gTickerText), 0);
}

void AddTickerLine(const char* text) {
  ++gScreenUpdateLock;
  // Making room first keeps the index below within the array.
  if (gTickerCount >= TICKER_LINES) DropOldest();
  gTicker[gTickerCount].text = CopyText(text ? text : "");
  gTicker[gTickerCount].tick = PlatformTicks();
  ++gTickerCount;
  RefreshTicker();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void DropOldestTickerLine() {
  if (gTickerCount <= 0) return;
  DropOldest();
  RefreshTicker();
}

void ClearTicker() {
  while (gTickerCount > 0) DropOldestTickerLine();
}

void ExpireTickerLines(i32 repaint) {
  ++gScreenUpdateLock;
  bool dropped = false;
  const u32 now = PlatformTicks();
  // The unsigned difference stays right when the tick counter wraps. Lines are in order of
  // arrival, so the loop can stop at the first young one: an age of 14000 ms stays, 14001 goes.
  while (gTickerCount > 0 && now - gTicker[0].tick > static_cast<u32>(TICKER_LINE_LIFE_MS)) {
    DropOldestTickerLine();
    dropped = true;
  }
  --gScreenUpdateLock;
  if (dropped && repaint) UpdateScreen(1, 0);
}

// --- Chat lines ---------------------------------------------------------------

void ShowChatLine(i32 playerId, const char* text) {
  const SessionPlayer* player = FindSessionPlayer(playerId);
  if (!player || !text) return;
  // The text is the received message's own buffer: cut a copy, never it.
  char cut[CHAT_LINE_CUT + 1];
  snprintf(cut, sizeof cut, "%s", text);
  // One byte longer than the field and zeroed, so a name that fills all 31 bytes still ends in a
  // NUL.
  char name[CHAT_NAME_BYTES + 1] = {};
  memcpy(name, player->profile, CHAT_NAME_BYTES);
  std::string line = "{[HJL]";
  line += name;
  line += ":  ";
  line += cut;
  line += "}";
  AddTickerLine(line.c_str());
}

// --- The chat window and the prompt -----------------------------------------------

void OpenSessionChatWindow() {
  if (!IsWindowManagerRunning() || LiveChatWindow()) return;
  ++gScreenUpdateLock;
  gChatWindow = new Window(0, 0, "chat.win");
  gChatWindowSerial = gChatWindow->serial;
  ShowWindow(gChatWindow, 1, 1, 0);
  if (EditField* field = ChatField(gChatWindow)) {
    field->rec.style = field->rec.style | CHAT_FIELD_STYLE_TAB;
    gChatWindow->Send(MSG_CLEAR_FLAGS, CHAT_FIELD_CONTROL, CTRLF_SHOWN, 0);
  }
  // Lines stored before the window existed appear in it now.
  RefreshTicker();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void CloseSessionChatWindow() {
  Window* window = LiveChatWindow();
  // Forgotten before CloseWindow, so anything that runs during the close finds no session window.
  gChatWindow = nullptr;
  if (!window) return;
  CloseWindow(window);
  delete window;
}

int PromptChatMessage() {
  if (gScreenMode == SCREEN_SETUP || gScreenMode == SCREEN_CAMPAIGN) return 0;
  ++gScreenUpdateLock;
  Window* session = LiveChatWindow();
  Window* own = nullptr;
  u32 ownSerial = 0;
  if (session) {
    session->Send(MSG_SET_FLAGS, CHAT_FIELD_CONTROL, CTRLF_SHOWN, 0);
    if (EditField* field = ChatField(session)) field->SetText("");
  } else {
    own = new Window(0, 0, "chat.win");
    ownSerial = own->serial;
    ShowWindow(own, 1, 1, 0);
    if (EditField* field = ChatField(own)) field->rec.style = field->rec.style | CHAT_FIELD_STYLE_TAB;
    RefreshTicker();
  }
  LockStatusText();
  // The lock is released before Activate; otherwise the prompt would not be painted while it
  // waits.
  --gScreenUpdateLock;
  UpdateScreen(1, 0);

  if (EditField* field = ChatField(own ? own : session)) {
    InputEvent msg = {};
    field->Activate(&msg);
    const std::string typed = field->text;
    if (!IsBlank(typed.c_str())) {
      // The number of human players decides the route, not which window was used.
      if (CountHumanPlayers() > 1) {
        SendChatMessage(NET_ALL_PLAYERS, typed.c_str());
      } else {
        ApplyCheatCode(typed.c_str());
      }
    }
  }

  ++gScreenUpdateLock;
  if (own) {
    // The window may have gone while the field was being edited; the serial check avoids deleting
    // it twice.
    if (Window::IsAlive(own, ownSerial)) {
      CloseWindow(own);
      delete own;
    }
  } else if (Window* window = LiveChatWindow()) {
    window->Send(MSG_CLEAR_FLAGS, CHAT_FIELD_CONTROL, CTRLF_SHOWN, 0);
  }
  UnlockStatusText();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
  return 1;
}

// --- Status messages --------------------------------------------------------

void ShowStatusMessage(const char* text) {
  ++gIdleSuspendCount;
  // Saved and restored whole, since callers may hold several levels: a lock of 2 becomes 0 for the
  // call and 2 again after it.
  const i32 lock = gScreenUpdateLock;
  gScreenUpdateLock = 0;
  SetStatusText(text, STATUS_MESSAGE_PRIORITY, 0, 1, -1);
  gScreenUpdateLock = lock;
  --gIdleSuspendCount;
}
