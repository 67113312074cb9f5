// Recording fakes of what the transport and the packet layer call outside
// net/: the local generator (scripted), the log, the message box, the status
// line, the statistics strip, the screen update, the texts and the own
// address; reassembly and the session layer's table insertions are recorded
// by files of their own (reassembly_fake.cpp, table_fakes.cpp), which the
// tests that want the real ones leave out. Linked before the game library,
// whose definitions they replace.
#pragma once

#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "net/session_records.h"

namespace netfakes {

// LocalRandomRange returns these values in order (each checked against its
// range); when none is left, draws uniformly from a fixed-seed generator.
extern std::deque<i32> draws;
extern std::mt19937 generator;
// The ranges LocalRandomRange was asked for, in order.
extern std::vector<std::pair<i32, i32>> ranges;

extern std::vector<std::string> logLines;        // WriteLog: the tag and its numbers, blank-separated
extern std::vector<std::string> boxes;       // MessageBox texts
extern bool windowManager;                   // IsWindowManagerRunning's answer
extern bool chatWindow;                      // the session's chat window is open (OpenSessionChatWindow)
struct Status {
  std::string text;
  i32 priority, sticky;
};
extern std::vector<Status> status;           // SetStatusText
extern std::vector<std::string> debugTexts;  // SetDebugText
extern std::vector<i32> updateLocks;         // gScreenUpdateLock at each UpdateScreen
extern std::vector<SessionListing> listingsAdded;  // AddSessionListing (table_fakes.cpp)
extern std::vector<SessionPlayer> playersAdded;    // AddSessionPlayer (table_fakes.cpp), NoteJoiningPlayer (message_fakes.cpp)
// NoteUndeliveredPacket (table_fakes.cpp): the address and the message id.
extern std::vector<std::pair<u32, u16>> undelivered;
struct Packet {
  i32 sender;
  u32 source;
  std::vector<u8> bytes;
};
extern std::vector<Packet> reassembled;      // ReassemblePacket
extern u32 ownAddress;                       // tarn_ipaddress (network order)
extern i32 memoryMb;                         // GetMemorySizeMb

// Everything back to its start (no draws, window manager running, own address 127.0.0.1).
void Reset();

}  // namespace netfakes
