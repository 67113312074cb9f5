// Two machines in forked processes exchange 300 messages each way, one of
// them of 1 MB, through a relay that drops, duplicates, delays and reorders
// their packets by a seed.
//
// Each machine runs the real message layer over a test transport (a kind in
// a free slot) whose sends are datagrams on a socketpair to the relay in the
// parent; its clock is the real monotonic one, since the processes run side
// by side. Each believes the other is the host, so that NET_FILE (reliable,
// any length of at least 12 bytes) is taken from it; its arrival is recorded
// instead of written. NET_CHAT is the unreliable kind.
//
// A machine reports 'D' on its control pipe once it has sent everything, its
// reliable messages are all acknowledged and it has every reliable message of
// the other; when both have, the relay answers 'S' and each serves 13 s more
// (the 10 s after which abandoned parts go, and a service step), then checks
// that nothing is kept or stored and that every message arrived as it should.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "message_fakes.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/transport.h"
#include "net_fakes.h"
#include "support/child_process.h"
#include "support/session_table.h"

namespace {

const i32 kTestKind = 6;
const i32 kIds[2] = {0x00010001, 0x00020002};
const u32 kAddresses[2] = {0x0100000a, 0x0200000a};  // 10.0.0.1, 10.0.0.2 in network order
const i32 kMessages = 300;
const u32 kRelaySeed = 79;

u32 MonotonicMs() {
  using namespace std::chrono;
  return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
void Sleep(u32 ms) { usleep(ms * 1000); }
int NoEvent(SDL_Event*) { return 0; }
u8 Active() { return SDL_APPACTIVE; }
const PlatformOps kMonotonic = {MonotonicMs, Sleep, NoEvent, Active, nullptr};

int gLinkFd = -1;
// Blocks while the link is full: the relay drains it all the time and never blocks itself.
void SendToRelay(i32, const void* bytes, i32 length) { (void)send(gLinkFd, bytes, static_cast<size_t>(length), 0); }
const NetTransport kRelayed = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, SendToRelay, nullptr, nullptr};

// Message i of machine m: reliable when i is even, of 1 to 200 fragments;
// machine 0's first is a game file's worth, 1 MB.
bool Reliable(i32 i) { return i % 2 == 0; }
std::vector<u8> Payload(i32 machine, i32 i) {
  const i32 fragments = 1 + (i * 37 + machine * 11) % 200;
  size_t length = std::max<size_t>(16, static_cast<size_t>(fragments) * 247 - 4 - (i % 200));
  if (machine == 0 && i == 0) length = 1000000;
  std::vector<u8> p(length);
  // No byte is 0, so that a chat text ends only at its last byte.
  for (size_t j = 4; j < length; ++j) p[j] = static_cast<u8>((i * 7 + j * 13 + machine) | 1);
  p[0] = p[3] = 0xff;
  p[1] = static_cast<u8>(1 + i / 100);
  p[2] = static_cast<u8>(1 + i % 100);
  if (!Reliable(i)) p.back() = 0;
  return p;
}
i32 IndexOf(const u8* payload) { return (payload[1] - 1) * 100 + payload[2] - 1; }

std::vector<i32> gArrivals;   // per message index of the other machine: dispatches
std::string gFault;
i32 gOther = 0;

void Arrived(const u8* payload, i32 length, bool reliable) {
  if (length < 4) {
    gFault = "a message of " + std::to_string(length) + " bytes";
    return;
  }
  const i32 i = IndexOf(payload);
  if (i < 0 || i >= kMessages || Reliable(i) != reliable) {
    gFault = "a message of index " + std::to_string(i);
    return;
  }
  ++gArrivals[static_cast<size_t>(i)];
  if (Payload(gOther, i) != std::vector<u8>(payload, payload + length)) gFault = "message " + std::to_string(i) + " changed";
}

i32 ReliableArrived() {
  i32 n = 0;
  for (i32 i = 0; i < kMessages; i += 2) n += gArrivals[static_cast<size_t>(i)] > 0;
  return n;
}

// One machine: sends its messages paced, serves the layer until told to stop, then checks.
int RunMachine(int machine, int link, int control) {
  gLinkFd = link;
  gOther = 1 - machine;
  gArrivals.assign(kMessages, 0);
  SetPlatform(&kMonotonic);
  static Preferences prefs = {};
  gPreferences = &prefs;
  netfakes::Reset();
  netfakes::generator.seed(1000 + machine);
  msgfakes::Reset();
  msgfakes::hostId = kIds[gOther];
  RegisterNetTransport(kTestKind, &kRelayed);
  SetTestSessionPlayers({MakeTestSessionPlayer(kIds[0], kAddresses[0]), MakeTestSessionPlayer(kIds[1], kAddresses[1])});
  gSessionState.transportKind = kTestKind;
  gSessionState.localPlayerId = kIds[machine];
  InitMessageLayer();

  i32 sent = 0;
  bool reported = false, stopped = false;
  u32 stopAt = 0, lastSend = 0;
  const u32 start = MonotonicMs();
  u8 buffer[512];
  while (!stopped || MonotonicMs() - stopAt < 13000) {
    if (MonotonicMs() - start > 240000) {
      fprintf(stderr, "machine %d: no end after 240 s: sent %d, kept %d, stored %d, reliable arrived %d\n", machine, sent,
              gKeptMessagePool->GetCount(), gStoredFragmentPool->GetCount(), ReliableArrived());
      return 1;
    }
    if (sent < kMessages && MonotonicMs() - lastSend >= 5) {
      const std::vector<u8> p = Payload(machine, sent);
      SendNetMessage(Reliable(sent) ? NET_FILE : NET_CHAT, kIds[gOther], p.data(), static_cast<i32>(p.size()));
      ++sent;
      lastSend = MonotonicMs();
    }
    pollfd waits[2] = {{link, POLLIN, 0}, {control, POLLIN, 0}};
    poll(waits, 2, 1);
    for (ssize_t n; (n = recv(link, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
      ReceivePacket(kIds[gOther], kAddresses[gOther], buffer, static_cast<i32>(n));
    ServiceMessageLayer();
    char c;
    if (!stopped && recv(control, &c, 1, MSG_DONTWAIT) == 1 && c == 'S') {
      stopped = true;
      stopAt = MonotonicMs();
    }
    if (!reported && sent == kMessages && gKeptMessagePool->GetCount() == 0 && ReliableArrived() == kMessages / 2) {
      reported = write(control, "D", 1) == 1;
    }
    if (!gFault.empty()) break;
  }
  int fails = 0;
  auto fail = [&](const std::string& what) {
    fprintf(stderr, "machine %d: %s\n", machine, what.c_str());
    ++fails;
  };
  if (!gFault.empty()) fail(gFault);
  for (i32 i = 0; i < kMessages; ++i) {
    const i32 n = gArrivals[static_cast<size_t>(i)];
    if (Reliable(i) ? n != 1 : n > 1) fail("message " + std::to_string(i) + " dispatched " + std::to_string(n) + " times");
  }
  if (gKeptMessagePool->GetCount() != 0) fail(std::to_string(gKeptMessagePool->GetCount()) + " messages still kept");
  if (gStoredFragmentPool->GetCount() != 0) fail(std::to_string(gStoredFragmentPool->GetCount()) + " fragments still stored");
  fflush(stderr);
  FreeMessageLayer();
  UnregisterNetTransport(kTestKind);
  ClearTestSession();
  return fails == 0 ? 0 : 1;
}

struct Pending {
  int to;
  std::vector<u8> bytes;
};

}  // namespace

// The arrivals the two machines record in place of the game's own actions.
i32 ReceiveGameFile(const u8* payload, i32 length) {
  Arrived(payload, length, true);
  return 1;
}
void ShowChatMessage(i32, const char* text) {
  Arrived(reinterpret_cast<const u8*>(text), static_cast<i32>(strlen(text)) + 1, false);
}

TEST(MessageRelay, ThreeHundredMessagesEachWayArriveThroughLossDuplicationAndReordering) {
  int links[2][2], controls[2][2];
  for (int m = 0; m < 2; ++m) {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, links[m]), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, controls[m]), 0);
    const int size = 4 << 20;
    for (int end = 0; end < 2; ++end) {
      setsockopt(links[m][end], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      setsockopt(links[m][end], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
  }
  std::unique_ptr<ChildProcess> machines[2];
  for (int m = 0; m < 2; ++m) {
    const int link = links[m][1], control = controls[m][1];
    machines[m] = std::make_unique<ChildProcess>([m, link, control] {
      const int status = RunMachine(m, link, control);
      fflush(nullptr);
      if (status != 0) _exit(status);
    });
    close(links[m][1]);
    close(controls[m][1]);
  }

  // The relay: 20 % lost, 10 % twice, each copy 0..30 ms late, so that packets overtake each other.
  std::mt19937 random(kRelaySeed);
  std::multimap<u32, Pending> due;
  bool done[2] = {false, false}, stopSent = false;
  int ended = 0;
  u8 buffer[512];
  const u32 start = MonotonicMs();
  while (ended < 2 && MonotonicMs() - start < 300000) {
    pollfd waits[4] = {{links[0][0], POLLIN, 0}, {links[1][0], POLLIN, 0}, {controls[0][0], POLLIN, 0},
                       {controls[1][0], POLLIN, 0}};
    poll(waits, 4, 1);
    const u32 now = MonotonicMs();
    for (int m = 0; m < 2; ++m) {
      for (ssize_t n; (n = recv(links[m][0], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
        const u32 draw = random() % 100;
        if (draw < 20) continue;
        const int copies = draw < 30 ? 2 : 1;
        for (int c = 0; c < copies; ++c)
          due.emplace(now + random() % 31, Pending{links[1 - m][0], std::vector<u8>(buffer, buffer + n)});
      }
      char c;
      const ssize_t got = recv(controls[m][0], &c, 1, MSG_DONTWAIT);
      if (got == 1 && c == 'D') done[m] = true;
    }
    for (auto it = due.begin(); it != due.end() && static_cast<i32>(now - it->first) >= 0;) {
      if (send(it->second.to, it->second.bytes.data(), it->second.bytes.size(), MSG_DONTWAIT) < 0 && errno == EAGAIN) break;
      it = due.erase(it);
    }
    if (done[0] && done[1] && !stopSent) {
      stopSent = write(controls[0][0], "S", 1) == 1 && write(controls[1][0], "S", 1) == 1;
    }
    ended = 0;
    for (int m = 0; m < 2; ++m) {
      siginfo_t info = {};
      ended += waitid(P_PID, static_cast<id_t>(machines[m]->pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == machines[m]->pid();
    }
  }
  for (int m = 0; m < 2; ++m) {
    if (ended < 2) kill(machines[m]->pid(), SIGKILL);
    const int status = machines[m]->Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "machine " << m << ":\n" << machines[m]->err;
    close(links[m][0]);
    close(controls[m][0]);
  }
  EXPECT_TRUE(done[0] && done[1]);
}
