// Train incidents: breakdowns, wrecks and robberies of moving trains.
//
// After every step in which a running train moved, CheckTrainIncidents draws
// from the game generator once the head has entered ten cells since the last
// check: a breakdown stops the train for 60 to 120 days, a crash wrecks it for
// 30 to 45 days (the step then deletes it), a robbery empties its passenger
// and mail cars and stops it for 30 to 60 days. Every incident costs the
// company goodwill; robbers may instead be caught, which makes a newspaper
// story and lowers the robbery level. Every draw here is a shared draw, made
// alike on every machine; messages, sounds and the new-train offer are local.
// BreakdownChance is declared in sim/train.h, CheckTrainIncidents in
// sim/train_movement.h.
#pragma once

#include "fvn_types.h"

struct Company;
struct Train;

enum : i32 {
  INCIDENT_CHECK_CELLS = 10,      // cells between two checks
  ROBBER_GANG_COUNT = 4,
  ROBBER_GANG_NAME_BYTES = 21,    // a gang name and its terminator
  GANG_FLAG_CAUGHT = 0x01,
  GANG_FLAG_IN_PLAY = 0x02,
  TEXT_TRAIN_BROKE_DOWN = 2222,   // the train's number
  TEXT_TRAIN_CRASHED = 2223,
  TEXT_TRAIN_ROBBED_BY = 2224,    // the number and the gang
  TEXT_TRAIN_ROBBED = 2225,
  TEXT_GANG_CAUGHT = 2226,        // the gang
  TEXT_ROBBERS_CAUGHT = 2227,
  TEXT_ROBBERS_HEADLINE = 2228,
  HISTORY_TRAIN_MESSAGE = 7,      // company message kind of a train's incident
  NOTIFY_REPLACE_TRAIN = 6,       // notification offering a new train after a crash
};

// The breakdown chance per cell of engine reliability r (single precision); 0 outside 0..10.
f32 GetBreakdownBase(i32 reliability);

// Wrecks the train: robbed and broken down cleared, 30 to 45 days, goodwill
// loss 8000; for the local company its message, sounds, the game slowed to
// speed 4 and the new-train offer. Without force nothing during an incident.
void CrashTrain(Train* train, i32 force);
// Breaks the train down for 60 to 120 days; goodwill loss 2000; for the local
// company its message and sounds. Without force nothing during an incident.
void BreakDownTrain(Train* train, i32 force);
// Takes every passenger and mail load off the train; with such a load (or
// with force) the train stops robbed for 30 to 60 days, goodwill loss 2000,
// a gang drawn when one is active. Without force nothing during an incident.
void RobTrain(Train* train, i32 force);
// The company and the block of the train's territory lose goodwill for an
// incident of weight amount, less the more trains the company owns.
void ApplyIncidentGoodwillLoss(Train* train, f64 amount);

// Gangs in play, not caught and whose first year has come.
i32 CountActiveGangs();
// The n-th active gang's name (n from 1) into out, always terminated; false
// (out empty) when there is no such gang.
bool GetActiveGang(i32 n, char* out, i32 capacity);
// Robbers caught: a gang drawn when one is active and marked caught, the
// story in the newspaper, the robbery level divided by 3.
void CatchRobbers();
