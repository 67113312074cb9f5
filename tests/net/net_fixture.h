// The fixture of the transport and packet tests: the recording fakes, a fake
// clock, a preferences and display record, an empty session, and the link
// opened on a free port of this machine's loopback when a test asks.
//
// On loopback, everything the link sends to an address of 127.0.0.0/8 comes
// back to its own socket; ReadOwnDatagrams takes those datagrams off the
// socket before the link reads it, each with the address it was sent to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display_settings.h"
#include "engine/preferences.h"
#include "net/session_records.h"
#include "net_fakes.h"
#include "support/fake_platform.h"

// A dotted address in network order.
u32 Ip(const char* dotted);

// A well-formed packet of the payload (at most 247 bytes), built as the receiver checks it.
std::vector<u8> GoodPacket(const std::vector<u8>& payload, u16 messageId, u16 fragment);

// The packets of a message as a sender following the protocol makes them.
std::vector<std::vector<u8>> MessagePackets(i32 type, const std::vector<u8>& payload, u16 id);

struct Datagram {
  u32 to;                  // destination, network order
  std::string tag;         // the first four bytes
  std::vector<u8> payload; // the rest
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the link on a free port; false when none could be bound.
  bool OpenLink();
  // A UDP socket bound to a port of the system's choice on every local
  // address, and the port; -1 when it could not be bound.
  static int BindAnyPort(i32* port);
  // Waits until `count` datagrams wait on the link's socket and takes them
  // with every other one already there; fails the test after 10 s.
  std::vector<Datagram> ReadOwnDatagrams(size_t count);
  // Takes what waits on the link's socket now, without waiting.
  std::vector<Datagram> TakeWaitingDatagrams();
  // A datagram of the tag and payload as the link receives it.
  static std::vector<u8> Make(const std::string& tag, const std::vector<u8>& payload = {});
  void Deliver(u32 source, const std::vector<u8>& datagram);

  // Delivers the datagram when the clock reaches the tick (during a wait).
  void DeliverAt(u32 tick, u32 source, std::vector<u8> datagram);

 public:
  // The idle hook of a wait: moves the clock on by idleStep and delivers what is due.
  void IdleStep();

 protected:

  FakePlatform platform;
  Preferences prefs = {};
  DisplaySettings display = {};
  u32 idleStep = 0;
  std::multimap<u32, std::pair<u32, std::vector<u8>>> scheduled;
  u32 idleCalls = 0;
};
