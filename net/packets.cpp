/*
 * Wraps fragments of at most NET_FRAGMENT_SIZE bytes in a checksummed header for the session's
 * transport, and checks arriving packets before ReassemblePacket gets them. An outgoing packet is
 * counted, perhaps damaged or dropped by SimulateLoss, then sent at once or, when a latency or
 * bandwidth test is set, queued by DelayPacket. That queue empties only as SendDelayedPackets is
 * called again. Both directions count into gNetStatistics, which feeds an on-screen strip.
 * InitMessageLayer creates the message pools and FreeMessageLayer releases them with the memory
 * their records own.
 */
#include "net/packets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "byte_order.h"
#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "gui/window_manager.h"
#include "net/messages.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/transport.h"
#include "truncate.h"
#include "world/world_pools.h"

NetStatistics gNetStatistics = {};

const f32 kNetLossPercent[NET_LOSS_ROWS] = {0.0f, 0.1f, 1.0f, 5.0f, 10.0f, 25.0f, 50.0f};
const i32 kNetLatencyMs[NET_LATENCY_ROWS] = {0, 100, 300, 700, 1500, 3000};
// Bytes per second, as SendDelayedPackets divides by them; row 0 means no limit.
const i32 kNetBandwidth[NET_BANDWIDTH_ROWS] = {0, 14375, 5625, 2750, 1500};

RecordPool* gKeptMessagePool = nullptr;
RecordPool* gReceivedMessagePool = nullptr;
RecordPool* gStoredFragmentPool = nullptr;

namespace {

// Type ids of the message layer's pools: memory only, never saved.
enum : u32 { KEPT_MESSAGE_TYPE = 27, RECEIVED_MESSAGE_TYPE = 28, STORED_FRAGMENT_TYPE = 29 };

// The tick before which no held-back packet leaves while a bandwidth limit is set.
i32 gSendGate = 0;
// When the statistics were last drawn; 0 until then.
i32 gStatisticsShownTick = 0;
// Kept apart from the tick because 0 can also be a real time: the first draw must not wait for an
// interval counted from it.
i32 gStatisticsShown = 0;

i32 Now() { return static_cast<i32>(PlatformTicks()); }
// Subtracts unsigned and reads the sign, so the order survives the counter's wrap: 0x7FFFFFFF is
// before 0x80000001, the difference being -2. It holds while both ticks lie less than 2^31 ms,
// about 24 days, apart.
bool Before(i32 tick, i32 limit) { return static_cast<i32>(static_cast<u32>(tick) - static_cast<u32>(limit)) < 0; }

// A preference row, 0 (off) when it names no row of the table.
i32 Row(i32 value, i32 rows) { return value >= 0 && value < rows ? value : 0; }
// Read again for each packet, so a changed preference takes effect at once.
i32 LossRow() { return gPreferences ? Row(gPreferences->netTest544, NET_LOSS_ROWS) : 0; }
i32 LatencyRow() { return gPreferences ? Row(gPreferences->netTest540, NET_LATENCY_ROWS) : 0; }
i32 BandwidthRow() { return gPreferences ? Row(gPreferences->netTest560, NET_BANDWIDTH_ROWS) : 0; }

void StampSent(i32 destination, i32 now) {
  for (i32 i = 0; gSessionState.players && i < gSessionState.playerCount; ++i) {
    SessionPlayer& player = gSessionState.players[i];
    if (destination == NET_ALL_PLAYERS || player.playerId == destination) player.lastSentTick = now;
  }
}

// One packet of the size in one direction's counters; raw bytes add the
// transport's own cost. The statistics strip follows.
void CountPacket(i32 size, u32* packets, u32* bytes, u32* intervalBytes, u32* raw, u32* intervalRaw) {
  const u32 rawSize = static_cast<u32>(size) + static_cast<u32>(gSessionState.transportOverhead);
  ++*packets;
  *bytes += static_cast<u32>(size);
  *intervalBytes += static_cast<u32>(size);
  *raw += rawSize;
  *intervalRaw += rawSize;
  ShowNetStatistics();
}

// Simulated loss: nothing, a damaged packet, or no packet. Returns the size to send, 0 for none.
i32 SimulateLoss(u8* packet, i32 size) {
  const i32 row = LossRow();
  if (row == 0) return size;
  const i32 e = LocalRandomRange(0, 1000);
  // The table's own precision: 0.1 % hits one draw in 1001, as the setting says.
  if (!(kNetLossPercent[row] > static_cast<f32>(e) / 10.0f)) return size;
  const i32 f = LocalRandomRange(0, 100);
  WriteLog("Intentional packet hose", f, size);
  const i32 length = size - NET_PACKET_HEADER_BYTES;
  // Of the packets hit, a draw below 50 loses the packet, 50 to 74 overwrites one byte and 75 up
  // cuts the end off.
  if (f < 50) return 0;
  if (f < 75) {
    const i32 at = LocalRandomRange(0, length + 6);
    packet[at] = static_cast<u8>(LocalRandomRange(0, 255));
  } else {
    // The header fields reach offset 7, so cutting at most length + 6 bytes leaves at least 2. The
    // result never becomes 0, which the caller reads as no packet.
    size -= LocalRandomRange(1, length + 6);
  }
  ++gNetStatistics.badPacketsSent;
  return size;
}

// The first check a packet fails, reported (as TakeNetReport allows); true
// when it passes all three.
bool CheckPacket(const u8* packet, i32 length) {
  // The order of the tests matters: packet[0] is read only once a full header is known to be
  // there, and the copy below relies on the length matching that byte.
  char report[96];
  if (length < NET_PACKET_HEADER_BYTES) {
    snprintf(report, sizeof report, "Datasize is invalid (should be a < b): %d, %d\n", length, NET_PACKET_HEADER_BYTES);
  } else if (length != packet[0] + NET_PACKET_HEADER_BYTES) {
    snprintf(report, sizeof report, "Datasize is invalid (should be a = b): %d, %d\n", length, packet[0] + NET_PACKET_HEADER_BYTES);
  } else {
    // Large enough for whatever length byte passed the test above, 255 at most. A copy is used
    // because the checksum field has to be zeroed and the caller's packet is const.
    u8 copy[NET_PACKET_HEADER_BYTES + 255];
    memcpy(copy, packet, static_cast<size_t>(length));
    const u16 stored = LoadLe16(copy + 2);
    StoreLe16(copy + 2, 0);
    const u16 computed = static_cast<u16>(Checksum32(copy, length));
    if (computed == stored) return true;
    snprintf(report, sizeof report, "Checksum is invalid (should be 0x%x, but is 0x%x)\n", computed, stored);
  }
  // Asked only when there is something to print, since each call uses up one report of the window.
  if (TakeNetReport()) {
    printf("%sBad packet...\n", report);
    fflush(stdout);
  }
  return false;
}

// Reports of the current window, and those left out since the last one printed.
i32 gReportWindowTick = 0;
// Tells a window that started at tick 0 from no window at all.
bool gReportWindowOpen = false;
i32 gReportsInWindow = 0;
i32 gReportsLeftOut = 0;

// Frees what each record of a pool owns, then the pool.
template <typename Record>
void FreePool(RecordPool** pool, void (*release)(Record*)) {
  if (!*pool) return;
  if (release) {
    // Release frees only what the record points to and leaves the record in the pool, so its id
    // still leads to the next one.
    for (int id = (*pool)->GetFirstId(); id != 0; id = (*pool)->GetNextId(id)) release(static_cast<Record*>((*pool)->Get(id)));
  }
  delete *pool;
  *pool = nullptr;
}

// The format must hold exactly one %s, which receives the number already formatted as text; a line
// over 95 characters is cut.
std::string Line(const char* format, u32 value) {
  char number[32];
  FormatNumber(number, sizeof number, value, NUMBER_WHOLE, 10, 1);
  char line[96];
  snprintf(line, sizeof line, format, number);
  return line;
}

}  // namespace

void SendPacket(i32 destination, const void* bytes, i32 length, i32 messageId, i32 fragment) {
  if (length < 0 || length > NET_FRAGMENT_SIZE || (length > 0 && !bytes)) return;
  if (destination != NET_ALL_PLAYERS && !FindSessionPlayer(destination)) return;
  const i32 now = Now();
  // Stamped and counted before the loss simulation, so a packet dropped on purpose still appears
  // as sent, with its full size.
  StampSent(destination, now);

  const i32 size = length + NET_PACKET_HEADER_BYTES;
  NetStatistics& s = gNetStatistics;
  CountPacket(size, &s.packetsSent, &s.packetBytesSent, &s.intervalPacketBytesSent, &s.rawBytesSent,
              &s.intervalRawBytesSent);

  u8 packet[NET_PACKET_LIMIT];
  packet[0] = static_cast<u8>(length);
  packet[1] = 0;
  // The checksum covers the header with this field at 0, and CheckPacket zeroes it likewise before
  // comparing. Only the low 16 bits are kept.
  StoreLe16(packet + 2, 0);
  StoreLe16(packet + 4, static_cast<u16>(messageId));
  StoreLe16(packet + 6, static_cast<u16>(fragment));
  if (length > 0) memcpy(packet + NET_PACKET_HEADER_BYTES, bytes, static_cast<size_t>(length));
  StoreLe16(packet + 2, static_cast<u16>(Checksum32(packet, size)));

  // Must follow the checksum, or the damage would be summed in and the receiver could not notice
  // it.
  const i32 sendSize = SimulateLoss(packet, size);
  if (sendSize == 0) return;
  if (LatencyRow() != 0 || BandwidthRow() != 0) {
    DelayPacket(destination, packet, sendSize);
  } else {
    TransportSend(destination, packet, sendSize);
  }
}

// The transport is looked up on each call; without one that can send, the packet is dropped
// silently.
void TransportSend(i32 destination, const void* packet, i32 size) {
  const NetTransport* transport = GetNetTransport(gSessionState.transportKind);
  if (transport && transport->send) transport->send(destination, packet, size);
}

void DelayPacket(i32 destination, const void* packet, i32 size) {
  if (size < 0) return;
  if (!gDelayedPacketPool) {
    TransportSend(destination, packet, size);
    return;
  }
  const i32 spread = LocalRandomRange(50, 150);
  DelayedPacket entry = {};
  entry.destination = destination;
  entry.size = size;
  // The spread is a percentage of the latency row: at 300 ms a draw of 80 gives 240 ms, and the
  // range runs from 150 to 450 ms. With latency off the packet is due now.
  entry.due = Now() + TruncateToI32(spread / 100.0 * kNetLatencyMs[LatencyRow()]);
  if (size > 0) {
    // The queue needs its own copy, as SendPacket's buffer is on the stack and gone before the
    // packet is due.
    entry.data = static_cast<u8*>(malloc(static_cast<size_t>(size)));
    if (!entry.data) return;
    memcpy(entry.data, packet, static_cast<size_t>(size));
  }
  if (gDelayedPacketPool->Add(&entry) == 0) {
    free(entry.data);  // the queue is full: the packet is lost, as on a congested link
    return;
  }
  // A packet already due leaves here without waiting for the next service, if the gate is open.
  SendDelayedPackets();
}

void SendDelayedPackets() {
  if (!gDelayedPacketPool) return;
  const i32 bandwidth = kNetBandwidth[BandwidthRow()];
  for (int id = gDelayedPacketPool->GetFirstId(); id != 0;) {
    // Taken before the record is deleted, when its id could no longer lead on.
    const int next = gDelayedPacketPool->GetNextId(id);
    const DelayedPacket* entry = GetDelayedPacket(id);
    const i32 now = Now();
    // A packet not yet due is passed over rather than waited for, so later ones may overtake it
    // and arrive out of order.
    if (Before(now, entry->due)) {
      id = next;
      continue;
    }
    // The gate is closed: this packet and the ones after it wait for the next service.
    if (bandwidth > 0 && Before(now, gSendGate)) return;
    // The time this packet occupies the simulated line: 255 bytes at 1500 bytes per second close
    // the gate for 170 ms. One gate serves all destinations.
    if (bandwidth > 0) gSendGate = now + static_cast<i32>(static_cast<i64>(entry->size) * 1000 / bandwidth);
    TransportSend(entry->destination, entry->data, entry->size);
    DeleteDelayedPacket(id);
    id = next;
  }
}

void ReceivePacket(i32 sender, u32 source, const u8* packet, i32 length) {
  const i32 now = Now();
  // Done before the packet is checked, so even a damaged one shows that the player is still there.
  // A negative sender is outside the session and has no record to stamp.
  if (SessionPlayer* player = sender >= 0 ? FindSessionPlayer(sender) : nullptr) {
    // A deadline pushed ahead (the game's start) is kept.
    if (Before(player->lastHeardTick, now)) player->lastHeardTick = now;
  }
  NetStatistics& s = gNetStatistics;
  CountPacket(length, &s.packetsReceived, &s.packetBytesReceived, &s.intervalPacketBytesReceived,
              &s.rawBytesReceived, &s.intervalRawBytesReceived);

  if (!packet || !CheckPacket(packet, length)) {
    WriteLog("Bad Packet", static_cast<i32>(s.badPacketsReceived));
    ++s.badPacketsReceived;
    return;
  }
  ReassemblePacket(sender, source, packet, length);
}

bool TakeNetReport() {
  const i32 now = Now();
  // The count of left-out reports is printed only when a report is asked for after the window has
  // ended; if none comes, it stays unprinted.
  if (!gReportWindowOpen || !Before(now, gReportWindowTick + NET_REPORT_WINDOW_MS)) {
    if (gReportsLeftOut > 0) printf("\t(%d more bad datagrams not reported)\n", gReportsLeftOut);
    gReportWindowOpen = true;
    gReportWindowTick = now;
    gReportsInWindow = gReportsLeftOut = 0;
  }
  if (gReportsInWindow >= NET_REPORTS_PER_WINDOW) {
    ++gReportsLeftOut;
    return false;
  }
  ++gReportsInWindow;
  return true;
}

void ResetNetReports() {
  gReportWindowOpen = false;
  gReportsInWindow = gReportsLeftOut = 0;
}

void UpdateNetRates() {
  NetStatistics& s = gNetStatistics;
  const i32 now = Now();
  // At least 1 ms, so a call in the same tick as the last, as from InitMessageLayer, does not
  // divide by zero. For example, 3000 bytes over 15000 ms give a rate of 200.
  const i32 interval = std::max<i32>(1, now - s.intervalStart);
  const f64 seconds = interval / 1000.0;
  s.packetSentRate = static_cast<f32>(s.intervalPacketBytesSent / seconds);
  s.packetReceivedRate = static_cast<f32>(s.intervalPacketBytesReceived / seconds);
  s.rawSentRate = static_cast<f32>(s.intervalRawBytesSent / seconds);
  s.rawReceivedRate = static_cast<f32>(s.intervalRawBytesReceived / seconds);
  s.intervalPacketBytesSent = s.intervalPacketBytesReceived = 0;
  s.intervalRawBytesSent = s.intervalRawBytesReceived = 0;
  s.intervalStart = now;
}

void ShowNetStatistics() {
  if (!gPreferences || !gPreferences->networkOption76) return;
  const i32 now = Now();
  if (gStatisticsShown && Before(now, gStatisticsShownTick + NET_STATISTICS_SHOW_MS)) return;
  gStatisticsShown = 1;
  // Set before drawing, so a packet counted during UpdateScreen returns at the interval test above
  // instead of starting another draw.
  gStatisticsShownTick = now;
  gNetLastPollTick = now + NET_STATISTICS_POLL_HOLD_MS;

  const NetStatistics& s = gNetStatistics;
  std::string text = "[n1][hjr]";
  text += Line("Messages Sent:%s\n", s.messagesSent);
  text += Line("Packets Sent:%s\n", s.packetsSent);
  text += Line("Intentional Bad Packets Sent:%s\n", s.badPacketsSent);
  text += Line("Packet Bytes Sent:%s\n", s.packetBytesSent);
  text += Line("Raw Bytes Sent:%s\n\n", s.rawBytesSent);
  text += Line("Messages Rcvd:%s\n", s.messagesReceived);
  text += Line("Packets Rcvd:%s\n", s.packetsReceived);
  text += Line("Bad Packets Rcvd:%s\n", s.badPacketsReceived);
  text += Line("Packet Bytes Rcvd:%s\n", s.packetBytesReceived);
  text += Line("Raw Bytes Rcvd:%s\n\n", s.rawBytesReceived);
  text += Line("Packet BPS:%s\n", static_cast<u32>(TruncateToI32(static_cast<f64>(s.packetSentRate) + s.packetReceivedRate)));
  text += Line("Raw BPS:%s", static_cast<u32>(TruncateToI32(static_cast<f64>(s.rawSentRate) + s.rawReceivedRate)));
  SetDebugText(text.c_str(), 0);

  // Cleared so that the strip is drawn even while a caller holds the lock, then put back to the
  // caller's value.
  const i32 lock = gScreenUpdateLock;
  gScreenUpdateLock = 0;
  UpdateScreen(1, 0);
  gScreenUpdateLock = lock;
  gNetLastPollTick = Now();
}

void InitMessageLayer() {
  ResetNetReports();
  gNetStatistics = {};
  gNetStatistics.resetTick = Now();
  gNetStatistics.intervalStart = Now();
  UpdateNetRates();
  gNetStatistics.packetLimit = NET_PACKET_LIMIT;
  gNetStatistics.fragmentSize = NET_FRAGMENT_SIZE;
  // Has to come before the new pools are made, or a second call would leak the old ones with their
  // records.
  FreeMessageLayer();
  gKeptMessagePool = new RecordPool(sizeof(KeptMessage), 10, 10, KEPT_MESSAGE_TYPE, 1, nullptr);
  gReceivedMessagePool = new RecordPool(sizeof(ReceivedMessage), 10, 10, RECEIVED_MESSAGE_TYPE, 1, nullptr);
  gStoredFragmentPool = new RecordPool(sizeof(StoredFragment), 10, 50, STORED_FRAGMENT_TYPE, 1, nullptr);
}

void FreeMessageLayer() {
  // Runs while the pools still exist, so that no stored fragment or assembly is remembered once
  // its record is gone.
  ClearMessageLayerState();
  FreePool<KeptMessage>(&gKeptMessagePool, [](KeptMessage* m) {
    FreeAndClear(&m->message);
    FreeAndClear(&m->fragmentFlags);
  });
  FreePool<StoredFragment>(&gStoredFragmentPool, [](StoredFragment* f) { FreeAndClear(&f->packet); });
  FreePool<ReceivedMessage>(&gReceivedMessagePool, nullptr);
}
