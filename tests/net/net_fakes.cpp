/*
 * Replaces engine and GUI functions with versions that append what they are given to lists, or
 * answer from plain globals. A test sets the globals, runs the network code, then reads the lists.
 * This state lives as long as the process, so Reset has to run before each test; the fixture's
 * SetUp does that.
 */
#include "net_fakes.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/random.h"
#include "engine/tarn/tarn_startup.h"
#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "net/packets.h"

namespace netfakes {

std::deque<i32> draws;
std::mt19937 generator(12345);
std::vector<std::pair<i32, i32>> ranges;
std::vector<std::string> logLines;
std::vector<std::string> boxes;
bool windowManager = true;
bool chatWindow = false;
std::vector<Status> status;
std::vector<std::string> debugTexts;
std::vector<i32> updateLocks;
std::vector<SessionListing> listingsAdded;
std::vector<SessionPlayer> playersAdded;
std::vector<std::pair<u32, u16>> undelivered;
std::vector<Packet> reassembled;
u32 ownAddress = 0;
i32 memoryMb = 512;

// Reseeding along with the clearing makes a test's unscripted draws independent of the tests that
// ran before it.
void Reset() {
  draws.clear();
  generator.seed(12345);
  ranges.clear();
  logLines.clear();
  boxes.clear();
  windowManager = true;
  chatWindow = false;
  status.clear();
  debugTexts.clear();
  updateLocks.clear();
  listingsAdded.clear();
  playersAdded.clear();
  undelivered.clear();
  reassembled.clear();
  ownAddress = htonl(0x7F000001);
  memoryMb = 512;
}

}  // namespace netfakes

using namespace netfakes;

// An empty or one-value range returns lo and leaves the script untouched, though the request is
// still recorded. Both ends count as inside, so a scripted 100 fits 0..100.
i32 LocalRandomRange(i32 lo, i32 hi) {
  ranges.emplace_back(lo, hi);
  if (hi <= lo) return lo;
  if (!draws.empty()) {
    const i32 v = draws.front();
    draws.pop_front();
    EXPECT_TRUE(v >= lo && v <= hi) << "scripted draw " << v << " outside " << lo << ".." << hi;
    return v;
  }
  return std::uniform_int_distribution<i32>(lo, hi)(generator);
}

void WriteLog(const char* tag, i32 a, i32 b, i32 c, i32 d, i32 e, i32 f, i32 g, i32 h, i32 i) {
  std::string line = tag;
  for (i32 v : {a, b, c, d, e, f, g, h, i}) {
    if (v != -1234) line += " " + std::to_string(v);
  }
  logLines.push_back(line);
}

int MessageBox(const char* text, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  boxes.push_back(text ? text : "");
  return MB_BUTTON_SINGLE;
}

bool IsWindowManagerRunning() { return windowManager; }
void OpenSessionChatWindow() { chatWindow = true; }
void CloseSessionChatWindow() { chatWindow = false; }

int SetStatusText(const char* text, i32 priority, i32, i32 sticky, i32) {
  status.push_back({text ? text : "", priority, sticky});
  return 0;
}

void SetDebugText(const char* text, i32) { debugTexts.push_back(text ? text : ""); }

int UpdateScreen(i32, i32) {
  updateLocks.push_back(gScreenUpdateLock);
  return 0;
}

const char* GetText(i32 number) {
  // push_back and pop_front leave a deque's other elements in place, so a returned pointer
  // survives the next 99 calls and dies with the 100th.
  static std::deque<std::string> texts;  // stable addresses
  texts.push_back("text " + std::to_string(number));
  if (texts.size() > 100) texts.pop_front();
  return texts.back().c_str();
}


u32 tarn_ipaddress() { return ownAddress; }
int GetMemorySizeMb() { return memoryMb; }
