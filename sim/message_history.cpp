// The message history of the info panel: see message_history.h.
#include "sim/message_history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform.h"
#include "engine/preferences.h"
#include "screens/screen_services.h"
#include "sim/local_selection.h"
#include "sim/notification_queue.h"
#include "truncate.h"
#include "world/world_pools.h"

i32 gHistoryCount = 0;
i32 gShownHistoryIndex = -1;
i32 gMessagePriority = 0;
u32 gMessageHoldUntil = 0;
i32 gSuppressCompanyMessages = 0;

namespace {

struct HistoryEntry {
  i32 kind;
  i32 size;
  u8* data;  // malloc'd copy, null when size is 0
};

HistoryEntry gHistory[HISTORY_CAPACITY];

enum : i32 {
  CASH_STEP_NORMAL = 25000,
  CASH_STEP_QUIET = 50000,
  CASH_RINGS_MAX = 10,
  RECORD_MARGIN = 5,  // km/h above the company's record before a name is offered
};

}  // namespace

void AddHistoryMessage(i32 kind, i32 size, const void* data, i32 priority, i32 holdMs) {
  u32 now = PlatformTicks();
  // The hold is compared as a signed distance so that the tick clock may wrap.
  if (priority < gMessagePriority && static_cast<i32>(now - gMessageHoldUntil) <= 0) return;
  if (size < 0) size = 0;
  if (gHistoryCount == HISTORY_CAPACITY) {
    free(gHistory[HISTORY_CAPACITY - 1].data);
    gHistoryCount = HISTORY_CAPACITY - 1;
  }
  for (i32 i = gHistoryCount; i > 0; --i) gHistory[i] = gHistory[i - 1];
  u8* copy = nullptr;
  if (size > 0) {
    copy = static_cast<u8*>(malloc(static_cast<size_t>(size)));
    if (copy == nullptr) abort();
    memcpy(copy, data, static_cast<size_t>(size));
  }
  gHistory[0] = {kind, size, copy};
  ++gHistoryCount;
  ShowHistoryMessage(0);
  gMessagePriority = priority;
  gMessageHoldUntil = now + static_cast<u32>(holdMs);
}

void ShowHistoryMessage(i32 index) {
  if (index < 0 || index >= gHistoryCount) return;
  gShownHistoryIndex = index;
  const HistoryEntry& e = gHistory[index];
  if (e.kind == HISTORY_TRIP_REPORT) {
    memset(&gPanelTripReport, 0, sizeof gPanelTripReport);
    if (e.data) memcpy(&gPanelTripReport, e.data, std::min<size_t>(static_cast<size_t>(e.size), sizeof gPanelTripReport));
    // Forced: the page may show an earlier report, which this one replaces.
    SetInfoPanelMode(PANEL_MODE_TRIP_REPORT, -1, 0, 1);
  } else if (e.kind == HISTORY_COMPANY_MESSAGE) {
    memset(&gPanelMessage, 0, sizeof gPanelMessage);
    if (e.data) memcpy(&gPanelMessage, e.data, std::min<size_t>(static_cast<size_t>(e.size), sizeof gPanelMessage));
    // Every company message shows on the message page: the panel's train
    // page takes a train, never the company the message is about.
    SetInfoPanelMode(PANEL_MODE_MESSAGE, -1, 0, 1);
  }
}

void ClearMessageHistory() {
  for (i32 i = 0; i < gHistoryCount; ++i) free(gHistory[i].data);
  memset(gHistory, 0, sizeof gHistory);
  gHistoryCount = 0;
  gShownHistoryIndex = -1;
}

const void* GetHistoryMessage(i32 index, i32* kind, i32* size) {
  if (index < 0 || index >= gHistoryCount) return nullptr;
  if (kind) *kind = gHistory[index].kind;
  if (size) *size = gHistory[index].size;
  return gHistory[index].data;
}

void (*gCompanyMessageObserver)(const CompanyMessage& message) = nullptr;

void ShowCompanyMessage(const char* text, i32 kind, i32 value1, i32 value2, i32 company) {
  if (gSuppressCompanyMessages > 0) return;
  CompanyMessage m;
  memset(&m, 0, sizeof m);
  if (text) strncpy(m.text, text, sizeof m.text - 1);
  m.kind = kind;
  m.value1 = value1;
  m.value2 = value2;
  m.company = company;
  if (gCompanyMessageObserver) gCompanyMessageObserver(m);
  if (company != 0)
    AddHistoryMessage(HISTORY_COMPANY_MESSAGE, sizeof m, &m, 1, COMPANY_MESSAGE_HOLD_MS);
  else
    AddHistoryMessage(HISTORY_COMPANY_MESSAGE, sizeof m, &m, 0, 0);
}

i32 CashSoundRings(i32 gain, i32 preference) {
  if (gain <= 0 || preference == 2) return 0;
  i32 rings = gain / (preference != 0 ? CASH_STEP_QUIET : CASH_STEP_NORMAL);
  if (rings < 1) rings = 1;
  return rings < CASH_RINGS_MAX ? rings : CASH_RINGS_MAX;
}

// Whether the trip deserves the offer of a name: a new speed record of the
// local company by an unnamed train that carried something of value.
static bool OffersTrainName(const TripReport& r) {
  Company* company = GetLocalCompany();
  if (company == nullptr) return false;
  i32 record = company->speedRecord;
  if (static_cast<i64>(r.averageSpeed) < static_cast<i64>(record) + RECORD_MARGIN) return false;
  Train* train = GetTrain(r.trainId);
  if (train == nullptr || strnlen(train->name, sizeof train->name) > 1) return false;
  i32 lines = std::min<i32>(r.lineCount, TRIP_REPORT_LINES);
  for (i32 i = 0; i < lines; ++i)
    if (r.lineRevenue[i] != 0) return true;
  return false;
}

void PostTripReport(const TripReport* report) {
  TripReport r;
  memcpy(&r, report, sizeof r);
  AddHistoryMessage(HISTORY_TRIP_REPORT, sizeof r, &r, 0, 0);
  i64 gain = static_cast<i64>(TruncateToI32(static_cast<f32>(r.revenue) * r.ownTrackShare)) - r.legCosts;
  i32 clamped = gain > 0x7fffffff ? 0x7fffffff : (gain < 0 ? 0 : static_cast<i32>(gain));
  i32 rings = CashSoundRings(clamped, gPreferences ? gPreferences->cashSound : 0);
  if (rings > 0) PlayCashSound(rings);
  if (CountHumanPlayers() > 1) return;
  if (OffersTrainName(r)) QueueNotification("", NOTIFY_NAME_TRAIN, r.averageSpeed, r.trainId, r.destinationStation, -1);
}
