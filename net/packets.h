// The packet layer: one fragment of a message becomes one checksummed
// packet of at most 255 bytes, and every "data" datagram is checked here
// before reassembly sees it.
//
// Sending: SendPacket counts, builds the packet (NetPacketHeader and the
// payload, the checksum taken with its own field 0), optionally damages it
// (simulated loss, the preferences' loss index) and hands it to the
// transport of the session's kind at once, or through the hold-back queue
// (gDelayedPacketPool) when a latency or bandwidth index is set. The queue's
// entries own their copies; SendDelayedPackets sends what is due, pacing
// under a bandwidth limit without ever waiting: a due packet that meets the
// closed gate waits for the next service.
//
// Receiving: ReceivePacket counts, then checks the length (at least the
// header), the length against the header's payload length and the checksum,
// in that order; a bad packet is reported on stdout and dropped, a good one
// goes to reassembly (ReassemblePacket, the message layer).
//
// The statistics (gNetStatistics) live from InitMessageLayer to
// FreeMessageLayer, which also make and free the message layer's three
// pools; ShowNetStatistics draws them in the diagnostic strip, at most twice
// a second, while the preferences' network-statistics option is on.
#pragma once

#include "engine/record_pool.h"
#include "fvn_types.h"

enum : i32 {
  NET_PACKET_HEADER_BYTES = 8,
  NET_PACKET_LIMIT = 255,     // bytes of a packet at most
  NET_FRAGMENT_SIZE = 247,    // payload bytes of a packet at most
  NET_LOSS_ROWS = 7,
  NET_LATENCY_ROWS = 6,
  NET_BANDWIDTH_ROWS = 5,
  NET_STATISTICS_SHOW_MS = 500,   // the statistics text is rebuilt at most this often
  NET_STATISTICS_POLL_HOLD_MS = 300,
  NET_REPORTS_PER_WINDOW = 10,    // bad datagrams reported on stdout per window at most
  NET_REPORT_WINDOW_MS = 1000,
};

struct FVN_PACKED NetPacketHeader {
  u8 payloadLength;
  u8 reserved;
  u16 checksum;      // low 16 bits of Checksum32 over header and payload, taken while this is 0
  u16 messageId;
  u16 fragment;      // index from 0
};
FVN_RECORD_SIZE(NetPacketHeader, 8);
FVN_FIELD_AT(NetPacketHeader, payloadLength, 0);
FVN_FIELD_AT(NetPacketHeader, reserved, 1);
FVN_FIELD_AT(NetPacketHeader, checksum, 2);
FVN_FIELD_AT(NetPacketHeader, messageId, 4);
FVN_FIELD_AT(NetPacketHeader, fragment, 6);

// The session's traffic. Counters wrap at 32 bits; rates are bytes per second.
struct NetStatistics {
  u32 messagesSent, packetsSent, packetBytesSent, rawBytesSent, badPacketsSent;
  u32 messagesReceived, packetsReceived, badPacketsReceived, packetBytesReceived, rawBytesReceived;
  i32 resetTick;       // when the statistics were zeroed
  i32 intervalStart;   // start of the current rate interval
  u32 intervalPacketBytesSent, intervalPacketBytesReceived, intervalRawBytesSent, intervalRawBytesReceived;
  f32 packetSentRate, packetReceivedRate, rawSentRate, rawReceivedRate;
  i32 packetLimit, fragmentSize;
};
extern NetStatistics gNetStatistics;

// The simulation tables, indexed by the preferences' rows: the share of
// packets hit in percent, the latency in ms, the bandwidth in bytes per
// second (row 0: no limit).
extern const f32 kNetLossPercent[NET_LOSS_ROWS];
extern const i32 kNetLatencyMs[NET_LATENCY_ROWS];
extern const i32 kNetBandwidth[NET_BANDWIDTH_ROWS];

// The message layer's records (memory only; each owns its copies).
// One reliable message kept for one destination until acknowledged.
struct KeptMessage {
  i32 destination;
  i32 messageId;
  u8* message;         // header and payload
  i32 size;
  i32 fragmentCount;
  u8* fragmentFlags;   // one byte per fragment, nonzero when the receiver has it
  i32 time;            // tick of the last send, resend or status request
};
// One fragment waiting for the rest of its message.
struct StoredFragment {
  i32 storedAt;
  i32 lastActivity;
  i32 sender;          // player id, -1 outside the session
  i32 size;
  u8* packet;          // the whole packet
  u32 source;          // the address (network order) of a sender outside the session, else 0
};
// A message dispatched lately, so that a repeat is recognised.
struct ReceivedMessage {
  i32 sender;
  i32 messageId;
  i32 dispatchedAt;
};
extern RecordPool* gKeptMessagePool;
extern RecordPool* gReceivedMessagePool;
extern RecordPool* gStoredFragmentPool;

// Builds and sends one packet of length (0..NET_FRAGMENT_SIZE) payload
// bytes to a player or NET_ALL_PLAYERS; nothing for a player not in the
// session or a payload out of range.
void SendPacket(i32 destination, const void* bytes, i32 length, i32 messageId, i32 fragment);
// The send operation of the session's connection kind.
void TransportSend(i32 destination, const void* packet, i32 size);
// Holds a copy of the packet back until its due time (the latency row), then
// sends what is due; without a queue (no world engine) it sends at once.
void DelayPacket(i32 destination, const void* packet, i32 size);
// Sends the held-back packets that are due, in order, as the bandwidth gate
// allows; stops at the first due packet the gate holds.
void SendDelayedPackets();
// One "data" datagram's payload from the source address (network order),
// the sender being its session player's id or -1.
void ReceivePacket(i32 sender, u32 source, const u8* packet, i32 length);
// Whether a bad datagram may be reported on stdout now: at most
// NET_REPORTS_PER_WINDOW a second, so that a flood prints a few lines; the
// first report of a later second first says how many were left out.
bool TakeNetReport();
// Starts a fresh window of reports (a session opens).
void ResetNetReports();
// The four rates over the interval now ending; a new interval starts.
void UpdateNetRates();
// The statistics in the diagnostic strip (option on, at most every 500 ms).
void ShowNetStatistics();
// Zeroes the statistics and makes the message layer's pools; a session opens.
void InitMessageLayer();
// Frees the pools with every copy they own; the session closes.
void FreeMessageLayer();

// Reassembly of a good packet (the message layer).
void ReassemblePacket(i32 sender, u32 source, const u8* packet, i32 size);
