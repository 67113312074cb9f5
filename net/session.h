// The network session as the engine and the simulation see it.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

extern i32 gSessionOpen;  // 1 while a network session is open

// Opens a session of a connection kind (2 UDP; 3, 4 and 5 refuse with a
// message box), for kind 2 aimed at the address text ("" broadcasts); 1 when
// open (also when that kind is open already), 0 when it failed.
int OpenSession(i32 kind, const char* address);
// Leaves the network session, if any.
void CloseSession();
// The connection kind of the open session, 0 when none is open.
i32 GetTransportKind();
// This machine's address as dotted text, at most size - 1 characters.
void GetLocalIpText(char* buffer, i32 size);
// Every 5 s a ping to all players (the setup screen's frame steps).
void BroadcastPing();

enum : i32 {
  RULES_VERSION_CURRENT = 9012,     // this program's rules; single play always uses it
  NET_ALL_PLAYERS = 2147483599,     // SendNetMessage destination: every player
};

// The message types; their names, reliable flags and payload lengths are one
// table of the message layer (net/messages.h).
enum NetMessageType : i32 {
  NET_ACK = 1,               // u16 message id acknowledged
  NET_FRAGMENT_STATUS = 2,   // u16 message id, u16 n, bitmap of (n + 7) / 8 bytes, 2 bytes 0
  NET_STATUS_REQUEST = 3,    // u16 message id
  NET_CHAT = 4,              // the text with its NUL
  NET_JOIN_REQUEST = 5,      // the joiner's SessionPlayer
  NET_JOIN_ACCEPT = 6,       // u32 batch sequence, SessionListing, i32 n, n SessionPlayers
  NET_COMMAND = 7,           // client to host: one whole GameCommand
  NET_COMMAND_BATCH = 8,     // host to every machine: one CommandBatch
  NET_NEW_HOST = 9,          // i32 player id of the new host
  NET_PING = 10,
  NET_PONG = 11,
  NET_LEAVE = 12,
  NET_ALIVE = 13,
  NET_ALIVE_QUERY = 14,
  NET_SYNCH = 15,            // one SynchSnapshot
  NET_FILE = 16,             // u32 size, u32 kind, u32 Checksum32 of the stream, the LZHUF stream
  NET_READY = 17,
  NET_FILE_RECEIVED = 18,
  NET_READY_QUERY = 19,
  NET_MESSAGE_TYPES = 20,    // rows of the type table, 0 unused
};

// The lowest rules version among the session's players, kept by the session
// while more than one human plays; 0 otherwise (this program's rules apply).
extern i32 gSessionRulesVersion;
// The lowest rules version among the session's players; 9012 with fewer than two humans.
i32 GetRulesVersion();
// The number of players in the session (1 in single play).
i32 GetSessionPlayerCount();
// This machine's session player id.
i32 GetLocalSessionPlayerId();
// Waits until every session player has reported ready; nonzero when all did.
int WaitForAllPlayersReady();
// Nonzero when this machine hosts the session.
i32 IsSessionHost();
// The host's player id.
i32 GetHostPlayerId();
// Sends size bytes of data as a message of the type to one player or to
// NET_ALL_PLAYERS; the data is copied before the call returns.
void SendNetMessage(i32 type, i32 destination, const void* data, i32 size);
// At a day end in a session: fills the synch snapshot and checks it (host)
// or sends it to the host (client).
void SubmitSynchSnapshot();
// Executes the scheduled lobby commands (types 1..9) before the game starts,
// in order, until none is left or lobby command 6 has started the game (the
// rest then waits for the game's executor). Not re-entrant; the screen is
// updated once at the end when anything ran.
void ProcessLobbyCommands();
// Drops a session player from the game (CMD_DROP_PLAYER): text 2319, and
// its players are handed to the computer.
void RemoveSessionPlayer(i32 sessionPlayer);

// Switches to the setup screen (screen mode 11) and updates the screen.
void ShowSetupScreen();
// The setup screen's own state: filled when the screen opens, its name
// buffer freed when it closes.
void BuildSetupScreen();
void FreeSetupScreen();
// Receives and services the network, at most every 100 ms.
void PollNetwork();
// Reads a chat line and sends or applies it; 0 on the setup and campaign screens.
int PromptChatMessage();

// Entry of the delayed packet pool: an outgoing packet held back until its
// due time, as an owned heap copy of size bytes. Memory only.
struct DelayedPacket {
  i32 destination;
  i32 size;
  u8* data;
  i32 due;
};
// This machine's 0-based index in the session player table (its own
// player id's entry): 0 without a session, -1 when it has no entry.
i32 GetOwnSessionIndex();
enum : i32 { SESSION_PLAYER_INSTALLATION = 36 };  // byte of a session player's u32 installation id
// The session player record of a 1-based index (i32 player id first), or null.
const void* GetSessionPlayer(i32 index);
// The profile session player `index` (1-based) sent: name at 0, portrait byte
// at 31, biography at 33; null when there is no such player.
const char* GetSessionPlayerProfile(i32 index);

// The flags of a session player (byte 42 of its record).
enum : i32 {
  SESSION_READY_MARK = 1,      // its lobby ready mark
  SESSION_FILE_KNOWN = 2,      // it has reported whether it holds the chosen file
  SESSION_HAS_FILE = 4,        // it holds the chosen file
  SESSION_READY_TO_START = 8,  // its world is built
  SESSION_FILE_SENT = 16,      // the host has sent it the file
  SESSION_LEFT = 32,           // this machine saw it leave or fall silent; its drop is on its way
  SESSION_DROP_POSTED = 64,    // this machine, hosting, has posted its drop
};
// The flags of session player `index` (1-based, table order); 0 outside the table.
i32 GetSessionPlayerFlags(i32 index);
// Replaces them; nothing outside the table.
void SetSessionPlayerFlags(i32 index, i32 flags);
// The 0-based position of a player id in the table; -1 when absent (always
// without a session).
i32 GetSessionPlayerIndex(i32 playerId);

// Starting a game in a session (the host closes the lobby, sends the chosen
// file to the players that lack it, the clients wait for it). Without a
// session each does nothing.
void CloseJoins();             // the host takes no more joins
void ExtendPlayerTimeouts();   // every other player counts as heard from 45 s ahead
void SendLobbyState();         // the host's whole GameSetup to every machine (lobby command 5)
// On a client: looks for the file by its checksum (its name into the stem)
// and posts lobby command 9 with whether it holds it.
void ReportFileStatus(i32 checksum, i32 kind);
void SendGameFile();           // the host sends the chosen file to the players that lack it
void WaitForGameFile();        // a client waits until the chosen file is here

// The setup screen's displays, which the lobby refreshes: nothing happens
// until the screen exists.
void SetSetupPage(i32 page);
i32 GetSetupPage();            // the page shown, 0 before the screen is built
void ShowGameTitle();          // the chosen file's title, whether the players fit it, and its start year
void RefreshSeatList();        // one row per human and computer player, with its seat
void RefreshPresetButtons();   // the current preset's indicator
void ShowDifficultyRating();   // GetDifficultyRating as a percentage
void RefreshDifficultyControls();  // X, Y, option bit 6 and the revenue level scroll bars
void ShowRevenueLevelTexts();  // the two revenue levels as "+15%", "-5%" or normal
