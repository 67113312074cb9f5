// The message history of the info panel: trip reports and company messages.
//
// Messages for the local player that belong in the info panel go into a
// history of the last ten, newest first; each new one is shown at once unless
// a more important message shown earlier is still within its hold time, in
// which case the new one is dropped (not stored). Entries are owned heap
// copies; the history is not saved and is cleared with the world.
// Notices that must wait for a calm moment go to the notification queue
// instead (sim/notification_queue.h).
#pragma once

#include "fvn_types.h"

enum : i32 {
  COMPANY_MESSAGE_TEXT_BYTES = 401,  // text of a company message, with its terminator
  HISTORY_CAPACITY = 10,
  HISTORY_TRIP_REPORT = 0,      // entry kinds
  HISTORY_COMPANY_MESSAGE = 1,
  TRIP_REPORT_LINES = 6,
  COMPANY_MESSAGE_HOLD_MS = 9000,  // how long a company's message keeps trip reports out
  NOTIFY_NAME_TRAIN = 3,           // notification type: offer a name for a record-breaking train
  COMPANY_MESSAGE_ABOUT_PLAYER = 5,  // message kind of a computer player's trade: value 1 is the player
};

// A train's report of one delivery, filled by the unloading code.
struct FVN_PACKED TripReport {
  i32 revenue;                    // total revenue of the delivery
  f32 ownTrackShare;              // revenue x share is what the company keeps
  char destinationName[31];       // station delivered to
  char previousName[31];          // previous station, "---" when none or gone
  u8 lineCount;                   // 0..6
  u8 cargo[TRIP_REPORT_LINES];    // cargo type of each line
  i32 lineRevenue[TRIP_REPORT_LINES];
  i32 fees;                       // paid to other companies
  i32 legCosts;                   // the panel's deduction
  f32 countedAverage;             // average of the counted flags
  i32 averageSpeed;
  i32 trainId;
  i32 trainNumber;                // in its company, from 0
  i32 previousStation;
  i32 destinationStation;
};
FVN_RECORD_SIZE(TripReport, 133);
FVN_FIELD_AT(TripReport, ownTrackShare, 4);
FVN_FIELD_AT(TripReport, destinationName, 8);
FVN_FIELD_AT(TripReport, previousName, 39);
FVN_FIELD_AT(TripReport, lineCount, 70);
FVN_FIELD_AT(TripReport, cargo, 71);
FVN_FIELD_AT(TripReport, lineRevenue, 77);
FVN_FIELD_AT(TripReport, fees, 101);
FVN_FIELD_AT(TripReport, legCosts, 105);
FVN_FIELD_AT(TripReport, countedAverage, 109);
FVN_FIELD_AT(TripReport, averageSpeed, 113);
FVN_FIELD_AT(TripReport, trainId, 117);
FVN_FIELD_AT(TripReport, trainNumber, 121);
FVN_FIELD_AT(TripReport, previousStation, 125);
FVN_FIELD_AT(TripReport, destinationStation, 129);

// A message about a company (or about none) for the info panel.
struct FVN_PACKED CompanyMessage {
  char text[COMPANY_MESSAGE_TEXT_BYTES];
  i32 kind;
  i32 value1;
  i32 value2;
  i32 company;  // 0 = none
};
FVN_RECORD_SIZE(CompanyMessage, 417);
FVN_FIELD_AT(CompanyMessage, kind, 401);
FVN_FIELD_AT(CompanyMessage, company, 413);

extern i32 gHistoryCount;             // 0..10
extern i32 gShownHistoryIndex;        // -1 = none
extern i32 gMessagePriority;          // priority of the message shown last
extern u32 gMessageHoldUntil;         // tick time until which it must stay
extern i32 gSuppressCompanyMessages;  // while above 0 company messages are dropped

// Stores a copy of size bytes (none when 0) as the newest entry and shows it;
// dropped when priority is below the shown message's and its hold has not
// passed. With ten entries the oldest is freed.
void AddHistoryMessage(i32 kind, i32 size, const void* data, i32 priority, i32 holdMs);
// Shows entry n (0 newest) in the info panel, a trip report as page 6 and a
// company message as page 7, also when the page showed another entry; an
// out-of-range n does nothing.
void ShowHistoryMessage(i32 index);
// Frees every entry; count 0, shown -1.
void ClearMessageHistory();
// Entry n's kind and size, and its data (owned by the history), or null past the count.
const void* GetHistoryMessage(i32 index, i32* kind, i32* size);

// Told of every company message that is not suppressed (null in the game).
extern void (*gCompanyMessageObserver)(const CompanyMessage& message);
// A company message (text cut to 400 characters) of a kind with two values,
// about a company (0 = none), shown in the info panel and kept in the history:
// with a company it holds out others of lower priority for 9000 ms.
void ShowCompanyMessage(const char* text, i32 kind, i32 value1, i32 value2, i32 company);
// A train's trip report: kept and shown, the cash register rung for the net
// gain, and in single play a record speed of an unnamed train queues the
// naming prompt.
void PostTripReport(const TripReport* report);
// Times the cash register rings for a net gain x under the cash-sound
// preference (0 normal, 1 quieter, 2 silent): 0..10.
i32 CashSoundRings(i32 gain, i32 preference);
