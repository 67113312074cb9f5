/*
 * Gives a test a fresh link, session and message layer, lets it feed datagrams in and reads back
 * what the link sent. Input skips the socket: Deliver calls the link's handler directly, and
 * DeliverAt queues a datagram that the idle hook hands over once the fake clock reaches its tick.
 * Output goes through a real UDP socket and is read from it again. SetUp and TearDown both reset
 * the link's globals, so its state does not carry over between tests.
 */
#include "net_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "engine/engine_state.h"
#include "engine/random.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/udp_link.h"
#include "support/session_table.h"

namespace {

// The idle hook is a plain function without arguments, so it finds the running test through this
// pointer.
NetTest* gCurrent = nullptr;

void IdleHook() {
  NetTest* test = gCurrent;
  if (!test) return;
  test->IdleStep();
}

void ResetLinkState() {
  UdpClose();
  gUdpPort = UDP_PORT;
  gOwnAddress = 0;
  gUdpTargetAddress = 0;
  gUdpHosting = gUdpJoinsClosed = gUdpJoinAccepted = gUdpSearching = gUdpJoinWaiting = 0;
  gUdpJoinHost = 0;
  while (gUdpPeerCount > 0) RemoveUdpPeer(gUdpPeers[0]);
  gUdpReplyCount = 0;
}

}  // namespace

u32 Ip(const char* dotted) {
  in_addr a;
  EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1) << dotted;
  return a.s_addr;
}

std::vector<u8> GoodPacket(const std::vector<u8>& payload, u16 messageId, u16 fragment) {
  std::vector<u8> p(8 + payload.size());
  p[0] = static_cast<u8>(payload.size());
  StoreLe16(p.data() + 4, messageId);
  StoreLe16(p.data() + 6, fragment);
  std::copy(payload.begin(), payload.end(), p.begin() + 8);
  // The checksum covers the header with its own field still zero, so it is stored last, after the
  // other fields and the payload.
  StoreLe16(p.data() + 2, static_cast<u16>(Checksum32(p.data(), static_cast<i32>(p.size()))));
  return p;
}

std::vector<std::vector<u8>> MessagePackets(i32 type, const std::vector<u8>& payload, u16 id) {
  std::vector<u8> message(4 + payload.size());
  message[0] = static_cast<u8>(type);
  StoreLe16(&message[2], static_cast<u16>(MessageFragmentCount(static_cast<i32>(payload.size()))));
  std::copy(payload.begin(), payload.end(), message.begin() + 4);
  std::vector<std::vector<u8>> packets;
  // The four header bytes are split along with the payload: 300 payload bytes make a 304-byte
  // message, cut into packets of 247 and 57.
  for (size_t at = 0, i = 0; at < message.size(); at += 247, ++i) {
    const size_t n = std::min<size_t>(247, message.size() - at);
    packets.push_back(GoodPacket(std::vector<u8>(message.begin() + at, message.begin() + at + n), id, static_cast<u16>(i)));
  }
  return packets;
}

void NetTest::SetUp() {
  netfakes::Reset();
  ClearTestSession();
  ResetLinkState();
  gNetStatistics = {};
  ResetNetReports();
  snprintf(prefs.playerName, sizeof prefs.playerName, "Ada");
  prefs.portrait = 7;
  snprintf(prefs.biography, sizeof prefs.biography, "Builds lines.");
  gPreferences = &prefs;
  display.installationId = 0xABCD1234u;
  gDisplaySettings = &display;
  gCurrent = this;
  gIdleHook = IdleHook;
}

void NetTest::TearDown() {
  // The hook goes first, so a wait during the cleanup cannot reach the ending test. The preference
  // and display pointers must be cleared too, because they point at members that die with the
  // fixture.
  gIdleHook = nullptr;
  gCurrent = nullptr;
  ResetLinkState();
  ClearTestSession();
  FreeMessageLayer();
  gPreferences = nullptr;
  gDisplaySettings = nullptr;
}

int NetTest::BindAnyPort(i32* port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  // The zeroed address holds port 0, which lets the system choose; getsockname then reads the
  // choice. On success the caller owns the descriptor and has to close it.
  sockaddr_in any = {};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof any;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&any), &length) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  *port = ntohs(any.sin_port);
  return fd;
}

bool NetTest::OpenLink() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int probe = BindAnyPort(&gUdpPort);
    if (probe < 0) continue;
    // The probe must release the port before UdpOpen can bind it. Another process may take it in
    // between, so a failed open is retried with a new port.
    close(probe);
    if (UdpOpen()) {
      // IP_PKTINFO attaches the destination address to received datagrams; TakeWaitingDatagrams
      // reads it into Datagram::to.
      const int on = 1;
      setsockopt(UdpSocket(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
      netfakes::boxes.clear();
      return true;
    }
  }
  return false;
}

std::vector<Datagram> NetTest::TakeWaitingDatagrams() {
  std::vector<Datagram> out;
  for (;;) {
    u8 buffer[2048];
    char control[256];
    iovec io = {buffer, sizeof buffer};
    msghdr message = {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(UdpSocket(), &message, MSG_DONTWAIT);
    if (got < 0) break;
    Datagram d = {};
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        in_pktinfo info;
        memcpy(&info, CMSG_DATA(c), sizeof info);
        d.to = info.ipi_addr.s_addr;
      }
    }
    // A datagram under four bytes is all tag: 3 bytes give a 3-character tag and an empty payload.
    d.tag.assign(reinterpret_cast<char*>(buffer), static_cast<size_t>(got < 4 ? got : 4));
    if (got > 4) d.payload.assign(buffer + 4, buffer + got);
    out.push_back(d);
  }
  return out;
}

std::vector<Datagram> NetTest::ReadOwnDatagrams(size_t count) {
  std::vector<Datagram> out;
  for (int rounds = 0; out.size() < count && rounds < 100; ++rounds) {
    pollfd p = {UdpSocket(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    std::vector<Datagram> more = TakeWaitingDatagrams();
    out.insert(out.end(), more.begin(), more.end());
  }
  EXPECT_GE(out.size(), count) << "the link did not send as many datagrams as expected";
  // A last look picks up datagrams beyond count, so a test can notice when the link sends too
  // many.
  std::vector<Datagram> more = TakeWaitingDatagrams();
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

std::vector<u8> NetTest::Make(const std::string& tag, const std::vector<u8>& payload) {
  std::vector<u8> d(tag.begin(), tag.end());
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

void NetTest::Deliver(u32 source, const std::vector<u8>& datagram) {
  HandleUdpDatagram(source, datagram.empty() ? nullptr : datagram.data(), static_cast<i32>(datagram.size()));
}

void NetTest::IdleStep() {
  ++idleCalls;
  platform.Advance(idleStep);
  while (!scheduled.empty() && static_cast<i32>(platform.now - scheduled.begin()->first) >= 0) {
    // Copied and erased before delivery, so a handler that waits and re-enters IdleStep does not
    // deliver the same datagram twice.
    auto entry = scheduled.begin()->second;
    scheduled.erase(scheduled.begin());
    Deliver(entry.first, entry.second);
  }
}

void NetTest::DeliverAt(u32 tick, u32 source, std::vector<u8> datagram) {
  scheduled.emplace(tick, std::make_pair(source, std::move(datagram)));
}
