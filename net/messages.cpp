// The message layer's delivery: sending in fragments, keeping reliable
// messages until acknowledged, reassembly with its bounds, the duplicate
// filter and the periodic service. Dispatch by type is message_dispatch.cpp.
//
// Stored fragments live in gStoredFragmentPool, one record per fragment as
// it came. Beside the pool, an index per message (sender, outside source,
// id) holds the fragment count once known, the pool id of each stored index,
// the bytes stored and the message's last activity, so that an arriving
// packet costs no walk over the whole pool.
//
// The pool's records are shared by every sender: when a record cannot be
// added (the pool is full), the sender holding most records gives one up
// (the last stored fragment of its fullest message, which a fragment status
// asks for again), unless it is the sender asking. Likewise the places for
// messages from outside the session: when all are taken, the address holding
// most gives up its oldest partial message, and when an address's own places
// are taken, its oldest partial message gives way, so that a newcomer's join
// request still gets in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

#include "byte_order.h"
#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/session_records.h"
#include "screens/screen_services.h"
#include "world/world_pools.h"

i32 gRefusedFragments = 0;
i32 gRefusedMessageSenders = 0;
i32 gRefusedMessageBytes = 0;
i32 gRefusedGameFiles = 0;
i32 gNetJoinWaiting = 0;
u32 gReceivedMessageSource = 0;
i32 gNetWaitingForGameFile = 0;

namespace {

enum : i32 { OUTSIDE_MESSAGES_IN_ALL = 256 };

struct MessageKey {
  i32 sender;
  u32 source;  // the address, for senders outside the session only
  u16 id;
  bool operator<(const MessageKey& o) const { return std::tie(sender, source, id) < std::tie(o.sender, o.source, o.id); }
};

struct Assembly {
  i32 count = 0;             // fragments of the message, 0 until fragment 0 came
  std::map<i32, int> ids;    // pool id of each stored index
  i32 stored = 0;
  i64 bytes = 0;             // payload bytes stored
  i32 firstStoredAt = 0;
  i32 lastActivity = 0;
  i32 lastHeard = 0;         // last fragment or status request from its sender
  i32 lastShown = 0;         // stored count last shown with text 2707
};

std::map<MessageKey, Assembly> gAssemblies;
std::map<i32, i64> gStoredBytesBySender;
std::map<i32, i32> gStoredRecordsBySender;  // outside senders together under -1
i64 gStoredBytes = 0;
i32 gOutsideMessages = 0;

i32 gServicing = 0;
bool gIncompleteRan = false, gResendRan = false, gPurgeRan = false;
i32 gIncompleteTick = 0, gResendTick = 0, gPurgeTick = 0;

i32 Now() { return static_cast<i32>(PlatformTicks()); }
// Ticks wrap: compare by difference.
i32 Since(i32 tick) { return static_cast<i32>(static_cast<u32>(Now()) - static_cast<u32>(tick)); }

StoredFragment* Fragment(int id) { return static_cast<StoredFragment*>(gStoredFragmentPool->Get(id)); }
i32 FragmentPayloadLength(int id) { return Fragment(id)->size - NET_PACKET_HEADER_BYTES; }

void ReleaseRecord(i32 sender, int id) {
  StoredFragment* f = Fragment(id);
  free(f->packet);
  f->packet = nullptr;
  gStoredFragmentPool->Remove(id);
  if (--gStoredRecordsBySender[sender] <= 0) gStoredRecordsBySender.erase(sender);
}

void DeleteAssembly(std::map<MessageKey, Assembly>::iterator it) {
  for (const auto& [index, id] : it->second.ids) ReleaseRecord(it->first.sender, id);
  gStoredBytes -= it->second.bytes;
  if (it->first.sender == -1) {
    --gOutsideMessages;
  } else if ((gStoredBytesBySender[it->first.sender] -= it->second.bytes) == 0) {
    gStoredBytesBySender.erase(it->first.sender);
  }
  gAssemblies.erase(it);
}

void RefuseFragment() { ++gRefusedFragments; }

// A fragment 0 that announces count contradicts what is stored: another
// count, or a stored index at or beyond it, or a stored fragment before the
// last that is not full.
bool Contradicts(const Assembly& a, i32 count) {
  if (a.count != 0) return a.count != count;
  for (const auto& [index, id] : a.ids) {
    if (index >= count) return true;
    if (index < count - 1 && FragmentPayloadLength(id) != NET_FRAGMENT_SIZE) return true;
  }
  return false;
}

// The address's places for outside messages are all taken: its oldest
// partial message gives way, so that a request whose fragments come together
// completes however many partial ones are sent in the address's name.
void MakeRoomAtAddress(u32 source) {
  int held = 0;
  auto oldest = gAssemblies.end();
  for (auto it = gAssemblies.begin(); it != gAssemblies.end(); ++it) {
    if (it->first.sender != -1 || it->first.source != source) continue;
    ++held;
    if (oldest == gAssemblies.end() ||
        static_cast<i32>(static_cast<u32>(it->second.firstStoredAt) - static_cast<u32>(oldest->second.firstStoredAt)) < 0)
      oldest = it;
  }
  if (held >= NET_OUTSIDE_MAX_MESSAGES) DeleteAssembly(oldest);
}

// All places for outside messages are taken: the oldest partial message of
// the address holding most goes, unless that address is the one asking.
bool MakeOutsideRoom(u32 asking) {
  std::map<u32, int> held;
  for (const auto& [key, a] : gAssemblies)
    if (key.sender == -1) ++held[key.source];
  auto victim = gAssemblies.end();
  for (auto it = gAssemblies.begin(); it != gAssemblies.end(); ++it) {
    if (it->first.sender != -1) continue;
    if (victim == gAssemblies.end()) {
      victim = it;
      continue;
    }
    const int mine = held[it->first.source], best = held[victim->first.source];
    const i32 age = static_cast<i32>(static_cast<u32>(it->second.firstStoredAt) - static_cast<u32>(victim->second.firstStoredAt));
    if (mine > best || (mine == best && age < 0)) victim = it;
  }
  if (victim == gAssemblies.end() || held[victim->first.source] <= held[asking]) return false;
  DeleteAssembly(victim);
  return true;
}

// No record could be added to the pool of stored fragments: the sender
// holding most records gives up the last stored fragment of its fullest
// message, unless it is the sender asking. False when nothing was given up.
bool GiveUpRecord(i32 asking) {
  i32 holder = asking, most = 0;
  for (const auto& [sender, records] : gStoredRecordsBySender) {
    if (records > most) {
      holder = sender;
      most = records;
    }
  }
  const auto own = gStoredRecordsBySender.find(asking);
  if (holder == asking || (own != gStoredRecordsBySender.end() && own->second >= most)) return false;
  auto fullest = gAssemblies.end();
  for (auto it = gAssemblies.begin(); it != gAssemblies.end(); ++it)
    if (it->first.sender == holder && (fullest == gAssemblies.end() || it->second.stored > fullest->second.stored)) fullest = it;
  if (fullest == gAssemblies.end()) return false;
  Assembly& a = fullest->second;
  if (a.stored <= 1) {
    DeleteAssembly(fullest);
    return true;
  }
  const auto last = std::prev(a.ids.end());
  const i64 length = FragmentPayloadLength(last->second);
  ReleaseRecord(holder, last->second);
  a.ids.erase(last);
  --a.stored;
  a.bytes -= length;
  gStoredBytes -= length;
  if (holder != -1 && (gStoredBytesBySender[holder] -= length) == 0) gStoredBytesBySender.erase(holder);
  return true;
}

bool HasRoom(const MessageKey& key, bool newMessage, i32 length) {
  if (key.sender == -1) {
    if (newMessage) MakeRoomAtAddress(key.source);
    return !newMessage || gOutsideMessages < OUTSIDE_MESSAGES_IN_ALL || MakeOutsideRoom(key.source);
  }
  const auto it = gStoredBytesBySender.find(key.sender);
  const i64 own = it == gStoredBytesBySender.end() ? 0 : it->second;
  return own + length <= NET_STORED_BYTES_PER_SENDER && gStoredBytes + length <= NET_STORED_BYTES_IN_ALL;
}

void ShowProgress(Assembly& a) {
  if (!gNetWaitingForGameFile || a.stored <= 100 || a.stored % 64 != 0 || a.stored == a.lastShown) return;
  a.lastShown = a.stored;
  const f64 ratio = a.count > 0 ? static_cast<f64>(a.stored) / a.count : 1.0;
  char number[32], text[256];
  FormatNumber(number, sizeof number, ratio, NUMBER_PERCENT, 10, 1);
  FormatText(text, sizeof text, GetText(TEXT_FILE_PROGRESS), number);
  WriteLog(text);
  ShowStatusMessage(text);
}

bool Store(const MessageKey& key, Assembly& a, i32 index, const u8* packet, i32 size) {
  StoredFragment record = {};
  record.storedAt = record.lastActivity = Now();
  // Only the host sends the game file; this machine's own broadcasts come back too.
  if (gNetWaitingForGameFile && key.sender == GetHostPlayerId()) gGameFileFragmentTick = record.storedAt;
  record.sender = key.sender;
  record.source = key.source;
  record.size = size;
  record.packet = static_cast<u8*>(malloc(static_cast<size_t>(size)));
  if (!record.packet) return false;
  memcpy(record.packet, packet, static_cast<size_t>(size));
  int id = gStoredFragmentPool->Add(&record);
  if (id == 0 && GiveUpRecord(key.sender)) id = gStoredFragmentPool->Add(&record);
  if (id == 0) {
    free(record.packet);
    return false;
  }
  if (a.stored == 0) a.firstStoredAt = record.storedAt;
  a.ids[index] = id;
  ++a.stored;
  ++gStoredRecordsBySender[key.sender];
  const i32 length = size - NET_PACKET_HEADER_BYTES;
  a.bytes += length;
  gStoredBytes += length;
  if (key.sender != -1) gStoredBytesBySender[key.sender] += length;
  return true;
}

bool IsReceived(i32 sender, i32 id) {
  for (int r = gReceivedMessagePool->GetFirstId(); r != 0; r = gReceivedMessagePool->GetNextId(r)) {
    const auto* m = static_cast<const ReceivedMessage*>(gReceivedMessagePool->Get(r));
    if (m->sender == sender && m->messageId == id) return true;
  }
  return false;
}

void RecordReceived(i32 sender, i32 id) {
  if (IsReceived(sender, id)) return;
  ReceivedMessage record = {sender, id, Now()};
  gReceivedMessagePool->Add(&record);
}

void SendAck(i32 player, u16 id) {
  u8 payload[2];
  StoreLe16(payload, id);
  SendNetMessage(NET_ACK, player, payload, 2);
}

// A whole message: checked, acknowledged when reliable, dispatched once.
void Deliver(i32 sender, u32 source, u16 id, i32 count, const u8* message, i32 size) {
  const i32 type = message[0];
  const u8* payload = message + NET_MESSAGE_HEADER_BYTES;
  const i32 length = size - NET_MESSAGE_HEADER_BYTES;
  MessageVerdict verdict;
  if (type <= 0 || type >= NET_MESSAGE_TYPES || MessageFragmentCount(length) != count) {
    ++gRefusedMessageBytes;
    verdict = MESSAGE_REFUSE_BYTES;
  } else {
    verdict = CheckReceivedMessage(type, sender, source, payload, length);
  }
  if (verdict == MESSAGE_REFUSE_SENDER) return;
  gReceivedMessageSource = source;
  if (sender == -1) {
    // Nobody to acknowledge or to remember: another machine outside may use the same id.
    if (verdict == MESSAGE_TAKE && !IsReliableMessageType(type)) ReceiveMessage(type, sender, payload, length);
    return;
  }
  if (IsReliableMessageType(type)) SendAck(sender, id);
  if (IsReceived(sender, id)) return;
  RecordReceived(sender, id);
  if (verdict == MESSAGE_TAKE) ReceiveMessage(type, sender, payload, length);
}

KeptMessage* Kept(int id) { return static_cast<KeptMessage*>(gKeptMessagePool->Get(id)); }

i32 FragmentLength(const KeptMessage* kept, i32 index) {
  return index < kept->fragmentCount - 1 ? NET_FRAGMENT_SIZE : kept->size - index * NET_FRAGMENT_SIZE;
}

void SendKeptFragment(const KeptMessage* kept, i32 index) {
  SendPacket(kept->destination, kept->message + index * NET_FRAGMENT_SIZE, FragmentLength(kept, index), kept->messageId,
             index);
}

void Keep(i32 destination, u16 id, const u8* message, i32 size, i32 count) {
  KeptMessage record = {};
  record.destination = destination;
  record.messageId = id;
  record.size = size;
  record.fragmentCount = count;
  record.time = Now();
  record.message = static_cast<u8*>(malloc(static_cast<size_t>(size)));
  record.fragmentFlags = static_cast<u8*>(calloc(static_cast<size_t>(count), 1));
  if (!record.message || !record.fragmentFlags || gKeptMessagePool->Add(&record) == 0) {
    free(record.message);
    free(record.fragmentFlags);
    return;
  }
  memcpy(record.message, message, static_cast<size_t>(size));
}

void DeleteKept(int id) {
  KeptMessage* kept = Kept(id);
  FreeAndClear(&kept->message);
  FreeAndClear(&kept->fragmentFlags);
  gKeptMessagePool->Remove(id);
}

bool Due(bool* ran, i32* tick, i32 every) {
  if (*ran && Since(*tick) < every) return false;
  *ran = true;
  *tick = Now();
  return true;
}

}  // namespace

void SendNetMessage(i32 type, i32 destination, const void* data, i32 size) {
  if (type <= 0 || type >= NET_MESSAGE_TYPES || size < 0 || (size > 0 && !data)) return;
  const i32 count = MessageFragmentCount(size);
  if (count > NET_MAX_FRAGMENTS) return;  // the header's count cannot hold it; the file sender refuses first
  ++gNetStatistics.messagesSent;
  ShowNetStatistics();
  const i32 total = size + NET_MESSAGE_HEADER_BYTES;
  std::vector<u8> message(static_cast<size_t>(total));
  message[0] = static_cast<u8>(type);
  message[1] = 0;
  StoreLe16(&message[2], static_cast<u16>(count));
  if (size > 0) memcpy(&message[NET_MESSAGE_HEADER_BYTES], data, static_cast<size_t>(size));
  const u16 id = NextMessageId();
  for (i32 i = 0; i < count; ++i) {
    const i32 length = i < count - 1 ? NET_FRAGMENT_SIZE : total - i * NET_FRAGMENT_SIZE;
    SendPacket(destination, &message[static_cast<size_t>(i) * NET_FRAGMENT_SIZE], length, id, i);
  }
  if (!IsReliableMessageType(type) || !gKeptMessagePool) return;
  if (destination == NET_ALL_PLAYERS) {
    for (i32 i = 0; gSessionState.players && i < gSessionState.playerCount; ++i) {
      const i32 player = gSessionState.players[i].playerId;
      if (player != gSessionState.localPlayerId) Keep(player, id, message.data(), total, count);
    }
  } else {
    Keep(destination, id, message.data(), total, count);
  }
}

void ReassemblePacket(i32 sender, u32 source, const u8* packet, i32 size) {
  if (!gStoredFragmentPool || !packet || size < NET_PACKET_HEADER_BYTES || size != packet[0] + NET_PACKET_HEADER_BYTES) return;
  const u16 id = LoadLe16(packet + 4);
  const i32 index = LoadLe16(packet + 6);
  const u8* payload = packet + NET_PACKET_HEADER_BYTES;
  const i32 length = packet[0];
  if (sender < 0) sender = -1;
  const MessageKey key = {sender, sender == -1 ? source : 0, id};
  const bool outside = sender == -1;

  auto it = gAssemblies.find(key);
  i32 count = it != gAssemblies.end() ? it->second.count : 0;
  if (index == 0) {
    if (length < NET_MESSAGE_HEADER_BYTES || LoadLe16(payload + 2) == 0) return RefuseFragment();
    const i32 announced = LoadLe16(payload + 2);
    if (outside && announced > NET_OUTSIDE_MAX_FRAGMENTS) return RefuseFragment();
    if (announced > 1 && length != NET_FRAGMENT_SIZE) return RefuseFragment();
    if (it != gAssemblies.end() && Contradicts(it->second, announced)) {
      // The stored fragments belong to another message under the same id: start over.
      DeleteAssembly(it);
      it = gAssemblies.end();
    }
    count = announced;
  } else {
    if (outside && index >= NET_OUTSIDE_MAX_FRAGMENTS) return RefuseFragment();
    if (length == 0) return RefuseFragment();
    if (count != 0 && (index >= count || (index < count - 1 && length != NET_FRAGMENT_SIZE))) return RefuseFragment();
  }

  Assembly* a = it != gAssemblies.end() ? &it->second : nullptr;
  // A late copy of a message dispatched lately: a whole one is acknowledged
  // again below; a piece of a longer one is not stored again.
  if (!a && !outside && count != 1 && IsReceived(sender, id)) return;
  if (a && a->ids.count(index) != 0) {
    a->lastActivity = a->lastHeard = Now();  // a repeat: the first copy stays
    return;
  }
  const i32 stored = a ? a->stored : 0;
  if (count != 0 && stored + 1 == count) {
    // Whole: the fragments in index order, this one in its place.
    const i32 total = (count - 1) * NET_FRAGMENT_SIZE + (index == count - 1 ? length : FragmentPayloadLength(a->ids.at(count - 1)));
    std::vector<u8> message(static_cast<size_t>(total));
    for (i32 i = 0; i < count; ++i) {
      const u8* bytes = payload;
      i32 n = length;
      if (i != index) {
        const StoredFragment* f = Fragment(a->ids.at(i));
        bytes = f->packet + NET_PACKET_HEADER_BYTES;
        n = f->size - NET_PACKET_HEADER_BYTES;
      }
      memcpy(&message[static_cast<size_t>(i) * NET_FRAGMENT_SIZE], bytes, static_cast<size_t>(n));
    }
    if (a) DeleteAssembly(it);
    Deliver(sender, source, id, count, message.data(), total);
    return;
  }

  if (!HasRoom(key, a == nullptr, length)) return RefuseFragment();
  if (!a) {
    it = gAssemblies.emplace(key, Assembly{}).first;
    a = &it->second;
    if (outside) ++gOutsideMessages;
  }
  a->count = count;
  a->lastActivity = a->lastHeard = Now();
  if (!Store(key, *a, index, packet, size)) {
    if (a->stored == 0) DeleteAssembly(it);
    return RefuseFragment();
  }
  ShowProgress(*a);
}

void SendFragmentStatus(i32 messageId, i32 player) {
  const u16 id = static_cast<u16>(messageId);
  if (gReceivedMessagePool && IsReceived(player, id)) {
    SendAck(player, id);
    return;
  }
  const auto it = gAssemblies.find(MessageKey{player, 0, id});
  i32 highest = 0;
  std::vector<u8> payload(4);
  if (it != gAssemblies.end()) {
    Assembly& a = it->second;
    if (!a.ids.empty()) highest = a.ids.rbegin()->first;
    a.lastActivity = Now();
  }
  payload.resize(4 + static_cast<size_t>((highest + 8) / 8) + 2, 0);
  if (it != gAssemblies.end()) {
    for (const auto& [index, id] : it->second.ids) payload[4 + static_cast<size_t>(index) / 8] |= static_cast<u8>(1u << (index % 8));
  }
  StoreLe16(&payload[0], id);
  StoreLe16(&payload[2], static_cast<u16>(highest + 1));
  SendNetMessage(NET_FRAGMENT_STATUS, player, payload.data(), static_cast<i32>(payload.size()));
}

void NoteStatusRequest(i32 messageId, i32 player) {
  const auto it = gAssemblies.find(MessageKey{player, 0, static_cast<u16>(messageId)});
  if (it != gAssemblies.end()) it->second.lastHeard = Now();
}

i32 KeptFragmentCount(i32 messageId, i32 player) {
  if (!gKeptMessagePool) return 0;
  for (int k = gKeptMessagePool->GetFirstId(); k != 0; k = gKeptMessagePool->GetNextId(k)) {
    const KeptMessage* kept = Kept(k);
    if (kept->messageId == messageId && kept->destination == player) return kept->fragmentCount;
  }
  return 0;
}

void ReceiveFragmentStatus(i32 player, const u8* payload, i32 length) {
  if (!gKeptMessagePool || length < 4) return;
  const i32 id = LoadLe16(payload);
  const i32 n = LoadLe16(payload + 2);
  for (int k = gKeptMessagePool->GetFirstId(); k != 0; k = gKeptMessagePool->GetNextId(k)) {
    KeptMessage* kept = Kept(k);
    if (kept->messageId != id || kept->destination != player) continue;
    // n is the receiver's highest stored index + 1: it holds nothing from n on,
    // even what it once reported (it may have dropped a partial message).
    for (i32 i = 0; i < kept->fragmentCount; ++i)
      kept->fragmentFlags[i] = i < n && 4 + i / 8 < length ? (payload[4 + i / 8] >> (i % 8)) & 1 : 0;
    for (i32 i = 0; i < kept->fragmentCount; ++i)
      if (!kept->fragmentFlags[i]) SendKeptFragment(kept, i);
    kept->time = Now();
    return;
  }
}

void ReceiveAck(i32 player, const u8* payload, i32 length) {
  if (!gKeptMessagePool || length < 2) return;
  const i32 id = LoadLe16(payload);
  for (int k = gKeptMessagePool->GetFirstId(); k != 0;) {
    const int next = gKeptMessagePool->GetNextId(k);
    const KeptMessage* kept = Kept(k);
    if (kept->messageId == id && kept->destination == player) DeleteKept(k);
    k = next;
  }
}

void ServiceIncompleteMessages() {
  if (!gStoredFragmentPool || !Due(&gIncompleteRan, &gIncompleteTick, NET_INCOMPLETE_SERVICE_MS)) return;
  for (auto it = gAssemblies.begin(); it != gAssemblies.end();) {
    const MessageKey key = it->first;
    Assembly& a = it->second;
    // A message its sender no longer sends nor asks about is never completed
    // (an unreliable one that lost a fragment, or one its sender gave up).
    if (Since(a.firstStoredAt) > NET_FRAGMENT_LIFETIME_MS || Since(a.lastHeard) > NET_ABANDONED_MS ||
        (key.sender != -1 && !FindSessionPlayer(key.sender))) {
      DeleteAssembly(it++);
      continue;
    }
    if (key.sender != -1 && Since(a.lastActivity) > NET_STALL_MS) SendFragmentStatus(key.id, key.sender);
    ++it;
  }
}

void ResendReliableMessages() {
  if (!gKeptMessagePool || !Due(&gResendRan, &gResendTick, NET_RESEND_SERVICE_MS)) return;
  for (int k = gKeptMessagePool->GetFirstId(); k != 0; k = gKeptMessagePool->GetNextId(k)) {
    KeptMessage* kept = Kept(k);
    if (Since(kept->time) <= NET_RESEND_MS) continue;
    kept->time = Now();
    if (kept->fragmentCount == 1) {
      SendKeptFragment(kept, 0);
    } else {
      u8 payload[2];
      StoreLe16(payload, static_cast<u16>(kept->messageId));
      const i32 destination = kept->destination;
      SendNetMessage(NET_STATUS_REQUEST, destination, payload, 2);  // adds nothing to the kept pool
    }
  }
}

void PurgeReceivedMessages() {
  if (!gReceivedMessagePool || !Due(&gPurgeRan, &gPurgeTick, NET_PURGE_SERVICE_MS)) return;
  for (int r = gReceivedMessagePool->GetFirstId(); r != 0;) {
    const int next = gReceivedMessagePool->GetNextId(r);
    const auto* m = static_cast<const ReceivedMessage*>(gReceivedMessagePool->Get(r));
    if (Since(m->dispatchedAt) > NET_DUPLICATE_MS) gReceivedMessagePool->Remove(r);
    r = next;
  }
}

void ServiceMessageLayer() {
  if (gServicing) return;
  gServicing = 1;
  ServiceIncompleteMessages();
  ResendReliableMessages();
  PurgeReceivedMessages();
  SendDelayedPackets();
  if (Since(gNetStatistics.intervalStart) > NET_RATE_INTERVAL_MS) {
    UpdateNetRates();
    ShowNetStatistics();
  }
  gServicing = 0;
}

void ForgetPlayerMessages(i32 player) {
  if (gKeptMessagePool) {
    for (int k = gKeptMessagePool->GetFirstId(); k != 0;) {
      const int next = gKeptMessagePool->GetNextId(k);
      if (Kept(k)->destination == player) DeleteKept(k);
      k = next;
    }
  }
  for (auto it = gAssemblies.begin(); it != gAssemblies.end();) {
    if (it->first.sender == player && player != -1) {
      DeleteAssembly(it++);
    } else {
      ++it;
    }
  }
}

i32 CountOutsideMessages() { return gOutsideMessages; }

void ClearMessageLayerState() {
  gAssemblies.clear();
  gStoredBytesBySender.clear();
  gStoredRecordsBySender.clear();
  gStoredBytes = 0;
  gOutsideMessages = 0;
  gIncompleteRan = gResendRan = gPurgeRan = false;
  gRefusedFragments = gRefusedMessageSenders = gRefusedMessageBytes = gRefusedGameFiles = 0;
}
