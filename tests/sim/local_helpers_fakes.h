// Recording fakes of what the message history and the local helpers call in
// the engine, the toolkit, the screens, the session and the map tool.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "scenario/map_tool.h"

namespace helperfakes {

struct Notification {
  std::string text;
  i32 type, a, b, c, d;
};

extern std::vector<std::string> calls;      // "Name(args)" in call order
extern std::vector<Notification> notifications;
extern std::vector<i32> cashRings;          // PlayCashSound counts
extern u32 ticks;                           // the platform clock
extern i32 sessionPlayers;                  // GetSessionPlayerCount
// Session players' records (i32 id, then u32 installation id at byte 36)
// and profiles, index 1 first; this machine's own id among them.
extern std::vector<std::vector<u8>> sessionRecords;
extern std::vector<std::string> sessionProfiles;
extern i32 localSessionPlayer;              // GetLocalSessionPlayerId
// What TakeOffMapToolPreview saves next; PutBackMapToolPreview records what it got.
extern MapToolPreviewState nextPreview;
extern std::vector<MapToolPreviewState> putBack;
// Stations in each building's catchment, in link order, by building id.
extern std::map<i32, std::vector<i32>> catchment;

// Clears the records and knobs, installs the fake clock and preferences.
void Reset();
// The calls whose text starts with the prefix, in order.
std::vector<std::string> CallsStartingWith(const std::string& prefix);

}  // namespace helperfakes
