// Packets from two session members, this machine's own loopback and two
// machines outside the session into the message layer: through
// ReceivePacket, reassembly, the checks and the dispatcher, with the clock
// and the layer's service in between.
//
// The first byte sets the phase (game started, this machine the host, a join
// waiting, a game file awaited, the setup screen shown). Then a series of
// steps, each an op byte (sender = op % 5, kind = op / 5 % 4) and its bytes:
//   0 one packet: u8 payload length, u16 message id, u16 fragment index, the payload;
//   1 one message: u8 type, u16 length, the payload, u8 id, u8 drop mask,
//     cut into fragments as a sender makes them, each dropped when its bit
//     of the mask is set and the last one sent twice;
//   2 a NET_FILE from that sender: u32 stated size, u8 kind, u16 length and
//     the stream, with the stream's checksum filled in;
//   3 the clock moves on by u8 x 250 ms and the layer is serviced.
//
// The session layer and the synch check are the game's own: joins, leaves,
// new hosts, drops and synch snapshots change the real player table. With
// IS_HOST this machine hosts, else HOST does.
//
// Properties: what reaches the command queue and the batch receiver passed
// their checks and came from the senders the rules allow; the player table
// stays in id order without repeats and keeps this machine; the fragments
// stored for machines outside the session stay within their bounds; closing
// the session frees every copy (the leak check).
//
// The command receivers are this file's: the target links with
// --allow-multiple-definition and its definitions come first.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "net/game_setup.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/transport.h"
#include "net/udp_link.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"
#include "sim/notification_queue.h"
#include "support/fuzz_support.h"

namespace {

enum : i32 { OWN = 0x00010001, HOST = 0x00020002, OTHER = 0x00030003, TEST_KIND = 6 };
enum : u8 { STARTED = 1, IS_HOST = 2, JOIN_WAITING = 4, FILE_WAIT = 8, ON_SETUP = 16 };

const u32 kAddresses[] = {htonl(0x0A4D0003u), htonl(0x0A4D0001u), htonl(0x0A4D0002u), htonl(0xC0A80909u),
                          htonl(0xC0A8090Au)};
const i32 kSenders[] = {OWN, HOST, OTHER, -1, -1};

Preferences gFuzzPreferences = {};
bool gIsHost = false;

u32 gNow = 1000;
u32 FakeTicks() { return gNow; }
void FakeDelay(u32 ms) { gNow += ms; }
int NoEvent(SDL_Event*) { return 0; }
u8 Active() { return SDL_APPACTIVE; }
const PlatformOps kFakePlatform = {FakeTicks, FakeDelay, NoEvent, Active, nullptr};

void NoSend(i32, const void*, i32) {}
const NetTransport kSilent = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, NoSend, nullptr, nullptr};

void StartSession(u8 phase) {
  gSessionState = {};
  gSessionState.transportKind = TEST_KIND;
  gSessionState.localPlayerId = OWN;
  gSessionState.currentSessionId = 7;
  gGameStarted = phase & STARTED;
  gIsHost = phase & IS_HOST;
  SessionListing listing = {};
  listing.sessionId = 7;
  listing.hostPlayerId = gIsHost ? OWN : HOST;
  listing.hostAddress = kAddresses[gIsHost ? 0 : 1];
  AddSessionListing(&listing);
  if (gIsHost) {
    gSessionState.hostedSessionId = 7;
    gSessionState.ownListing = listing;
  }
  const i32 ids[3] = {OWN, HOST, OTHER};
  for (i32 i = 0; i < 3; ++i) {
    SessionPlayer member = {};
    member.playerId = ids[i];
    member.address = kAddresses[i];
    member.rulesVersion = RULES_VERSION_CURRENT;
    AddSessionPlayer(&member);
  }
  gSessionOpen = 1;
  gNetJoinWaiting = (phase & JOIN_WAITING) != 0;
  gUdpJoinHost = kAddresses[3];
  gNetWaitingForGameFile = (phase & FILE_WAIT) != 0;
  gScreenMode = phase & ON_SETUP ? SCREEN_SETUP : SCREEN_MAIN;
  gGameSetup = {};
  srand(1);
  InitMessageLayer();
}

std::vector<u8> Packet(const u8* payload, size_t length, u16 id, u16 fragment) {
  std::vector<u8> p(8 + length);
  p[0] = static_cast<u8>(length);
  StoreLe16(&p[4], id);
  StoreLe16(&p[6], fragment);
  if (length) memcpy(&p[8], payload, length);
  StoreLe16(&p[2], static_cast<u16>(Checksum32(p.data(), static_cast<i32>(p.size()))));
  return p;
}

void Feed(u8 who, const std::vector<u8>& packet) {
  ReceivePacket(kSenders[who], kAddresses[who], packet.data(), static_cast<i32>(packet.size()));
}

void FeedMessage(u8 who, u8 type, const std::vector<u8>& payload, u16 id, u8 dropMask) {
  std::vector<u8> message(4 + payload.size());
  message[0] = type;
  StoreLe16(&message[2], static_cast<u16>(MessageFragmentCount(static_cast<i32>(payload.size()))));
  std::copy(payload.begin(), payload.end(), message.begin() + 4);
  const size_t count = (message.size() + 246) / 247;
  for (size_t i = 0; i < count; ++i) {
    if (dropMask & (1u << (i % 8))) continue;
    const size_t n = std::min<size_t>(247, message.size() - i * 247);
    Feed(who, Packet(&message[i * 247], n, id, static_cast<u16>(i)));
    if (i == count - 1) Feed(who, Packet(&message[i * 247], n, id, static_cast<u16>(i)));
  }
}

i32 OutsideStored() {
  i32 n = 0;
  for (int id = gStoredFragmentPool->GetFirstId(); id != 0; id = gStoredFragmentPool->GetNextId(id))
    n += static_cast<const StoredFragment*>(gStoredFragmentPool->Get(id))->sender == -1;
  return n;
}

void WriteSeeds(const std::string& dir) {
  std::vector<u8> seed = {0};
  // A chat from the other member, a batch from the host in pieces, a packet from outside, a pause.
  const char chat[] = "hello";
  seed.insert(seed.end(), {2 + 5, NET_CHAT, 6, 0});
  seed.insert(seed.end(), chat, chat + 6);
  seed.insert(seed.end(), {9, 0});
  std::vector<u8> batch(12 + 5 * 60, 0);
  StoreLe32(batch.data(), 1);
  for (size_t at = 12; at < batch.size(); at += 5) {
    batch[at] = CMD_SET_SPEED;
    batch[at + 1] = 5;
  }
  seed.insert(seed.end(), {1 + 5, NET_COMMAND_BATCH});
  AppendLe16(&seed, static_cast<u32>(batch.size()));
  seed.insert(seed.end(), batch.begin(), batch.end());
  seed.insert(seed.end(), {10, 2});
  seed.insert(seed.end(), {3, 4, 1, 0, 0, 0, 5, 1, 1, 0});
  seed.insert(seed.end(), {3 * 5 + 1, 20});
  seed.insert(seed.end(), {1 + 10, 0, 0x90, 0, 0, 0, 4, 0, 1, 2, 3, 4});
  for (u8 phase : {0, 2, 1, 3, 12, 16}) {
    seed[0] = phase;
    FuzzWriteSeed(dir, "phase" + std::to_string(phase), seed.data(), seed.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

// The command receivers as this target plays them.
i32 AcceptClientCommand(const u8* bytes, i32 length, i32 sender) {
  FUZZ_CHECK(gIsHost && FindSessionPlayer(sender) != nullptr);
  FUZZ_CHECK(IsWellFormedCommand(bytes, length));
  return 1;
}
void QueueHostCommand(const void* command) {
  const u8* bytes = static_cast<const u8*>(command);
  FUZZ_CHECK(IsWellFormedCommand(bytes, LoadLeI32(bytes + 4)));
}
void ReceiveCommandBatch(i32 length, const u8* batch) { FUZZ_CHECK(CheckCommandBatch(length, batch)); }

namespace {

// The table in id order, without repeats, this machine in it.
void CheckTable() {
  FUZZ_CHECK(FindSessionPlayer(OWN) != nullptr);
  for (i32 i = 1; i < GetSessionPlayerCount(); ++i)
    FUZZ_CHECK(gSessionState.players[i - 1].playerId < gSessionState.players[i].playerId);
}

void EndSession() {
  FreeMessageLayer();
  ClearSessionListings();
  free(gSessionState.players);
  gSessionState = {};
  gSessionOpen = 0;
  InvalidateSynchTable();
  while (NotificationNode* node = TakeNotification()) FreeNotification(node);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Chat and synch reports of a machine without a screen go to the output.
  static const bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  gPreferences = &gFuzzPreferences;
  RegisterNetTransport(TEST_KIND, &kSilent);
  SetPlatform(&kFakePlatform);
  gNow = 1000;
  StartSession(data[0]);
  size_t at = 1;
  auto take = [&](size_t n) {
    const size_t got = std::min(n, size - at);
    const u8* p = data + at;
    at += got;
    return std::vector<u8>(p, p + got);
  };
  auto u8at = [&]() -> u32 { return at < size ? data[at++] : 0; };
  auto u16at = [&]() -> u32 { return u8at() | (u8at() << 8); };
  while (at < size) {
    const u8 op = data[at++];
    const u8 who = op % 5;
    switch (op / 5 % 4) {
      case 0: {
        const u32 length = std::min<u32>(u8at(), 247);
        const u16 id = static_cast<u16>(u16at());
        const u16 fragment = static_cast<u16>(u16at());
        const std::vector<u8> payload = take(length);
        Feed(who, Packet(payload.data(), payload.size(), id, fragment));
        break;
      }
      case 1: {
        const u8 type = static_cast<u8>(u8at());
        const std::vector<u8> payload = take(u16at());
        const u16 id = static_cast<u16>(u8at());
        FeedMessage(who, type, payload, id, static_cast<u8>(u8at()));
        break;
      }
      case 2: {
        std::vector<u8> payload(12);
        StoreLe32(&payload[0], u8at() | (u8at() << 8) | (u8at() << 16) | (u8at() << 24));
        StoreLe32(&payload[4], u8at() & 3);
        const std::vector<u8> stream = take(u16at());
        StoreLe32(&payload[8], Checksum32(stream.data(), static_cast<i32>(stream.size())));
        payload.insert(payload.end(), stream.begin(), stream.end());
        FeedMessage(who, NET_FILE, payload, static_cast<u16>(60000 + at % 1000), 0);
        break;
      }
      default:
        gNow += u8at() * 250;
        ServiceMessageLayer();
        break;
    }
    FUZZ_CHECK(OutsideStored() <= 2 * NET_OUTSIDE_MAX_MESSAGES * NET_OUTSIDE_MAX_FRAGMENTS);
    CheckTable();
  }
  EndSession();
  UnregisterNetTransport(TEST_KIND);
  SetPlatform(nullptr);
  gPreferences = nullptr;
  return 0;
}
