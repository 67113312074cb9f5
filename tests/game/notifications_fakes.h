// Recording fakes of the notification queue's and calendar walk's neighbours.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/city.h"

namespace notefakes {

struct Box {
  std::string text;
  i32 style;
  i32 timeoutMs;
  std::string edit;  // the edit buffer as offered
  i32 editMaxLength;
};

struct Log {
  std::vector<Box> boxes;
  std::vector<std::string> calls;  // the screens' calls in order
};
extern Log gLog;

extern std::function<i32(i32)> gEngineAvailable;  // IsEngineAvailable by model; 0 when unset
extern i32 gHumans;          // CountHumanPlayers
extern i32 gAnnouncementsOff;  // AreCalendarAnnouncementsOff
extern i32 gBoxAnswer;       // what every message box returns
extern i32 gBought;          // ShowBuyTrainWindow's answer
extern std::vector<i32> gStories;  // unshown newspaper stories, oldest first
extern Train gTrain;         // train 7
extern Station gStation;     // station 3, "Brookside"
extern City gCity;           // "Ashford"
extern i32 gNearestCity;     // FindNearestCity's answer; -1 none
extern std::function<void()> gOnBox;  // runs inside every message box

void Reset();

}  // namespace notefakes
