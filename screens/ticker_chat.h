// The ticker, the chat prompt and status messages.
//
// The ticker keeps the last six lines added (chat lines of the session's
// players, ShowChatLine) with the tick each arrived at, oldest first, and
// shows them joined by "\n" as the caption of control 4900 of the chat
// window ("chat.win"). A seventh line pushes the oldest out; the frame step
// drops lines older than 14 s (ExpireTickerLines); world teardown empties it.
//
// The chat window belongs to the network session: opened with it and closed
// with it. Tab runs the chat prompt (PromptChatMessage, net/session.h): the
// session window's field 4901, or a "chat.win" of its own while no session
// is open; a line typed there goes to every player of the session, or in
// single play to the chat codes (ApplyCheatCode).
//
// ShowStatusMessage (screen_services.h) puts network progress on the status
// line at once, also while screen updates are held, and keeps the idle pump
// quiet meanwhile.
#pragma once

#include "fvn_types.h"

class Window;

enum : i32 {
  TICKER_LINES = 6,
  TICKER_LINE_LIFE_MS = 14000,
  TICKER_TEXT_BYTES = 50000,    // the joined caption and its NUL
  TICKER_CONTROL = 4900,
  CHAT_FIELD_CONTROL = 4901,
  CHAT_LINE_CUT = 900,          // characters of a chat text the ticker shows
  CHAT_FIELD_STYLE_TAB = 0x4000,  // Tab ends the chat field's edit like Enter
  STATUS_MESSAGE_PRIORITY = 999,
};

// Adds a copy of the text (null counts as "") as the newest line, dropping
// the oldest first when six are stored, and shows the ticker.
void AddTickerLine(const char* text);
// Frees the oldest line, if any, and shows the ticker.
void DropOldestTickerLine();
// Sends the lines, each followed by "\n", as the caption of control 4900;
// the joined text is cut at TICKER_TEXT_BYTES - 1 bytes.
void RefreshTicker();
// The lines stored now, and line i (0 the oldest; null outside 0..count-1).
i32 GetTickerLineCount();
const char* GetTickerLine(i32 i);

// The session's chat window while a session is open (null otherwise).
extern Window* gChatWindow;
// Loads and shows "chat.win" for the session, its chat field hidden until
// Tab's prompt; nothing without a window manager or with one open already.
void OpenSessionChatWindow();
// Closes and deletes the session's chat window, if any.
void CloseSessionChatWindow();
