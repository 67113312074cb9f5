// A machine of the network tests: the game's UDP link and packet layer,
// driven by commands on standard input, one a line, each answered by lines
// that start with "probe:" (the link's own reports, "\tDropped packet!" and
// the packet checks, come between them). It stands in for the session layer,
// which is not built: it opens the link through the connection table, keeps
// the player table, and polls the link whenever it waits for a command and
// during the link's own waits (the idle hook).
//
//   open [ADDRESS]     the UDP kind's open; "probe: open 1" or "probe: open 0 MESSAGE"
//   host NAME PLAYERS  hosts; the table holds this machine and PLAYERS - 1 others
//   search             a search of the target; its time and every reply
//   join ADDRESS       asks the host there; "probe: join 1 peers A,B" or "probe: join 0"
//   closejoins         refuses joins from now on
//   send               one packet of 12 bytes to every peer (NET_ALL_PLAYERS)
//   stats              packets received and bad, the peers, the most datagrams one poll handled
//   quit
#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "engine/engine_state.h"
#include "engine/platform.h"
#include "engine/tarn/tarn.h"
#include "net/net_message.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/udp_link.h"
#include "support/session_table.h"

namespace {

u32 gMostInOnePoll = 0;

std::string Dotted(u32 address) {
  in_addr a;
  a.s_addr = address;
  return inet_ntoa(a);
}

void Say(const std::string& line) {
  printf("probe: %s\n", line.c_str());
  fflush(stdout);
}

// Counts the "data" datagrams one receive handled (each is one packet received).
void PollCounting() {
  const u32 before = gNetStatistics.packetsReceived;
  UdpReceive();
  const u32 handled = gNetStatistics.packetsReceived - before;
  if (handled > gMostInOnePoll) gMostInOnePoll = handled;
}

void IdleHook() {
  PollCounting();
  PlatformDelay(1);
}

std::string PeerText() {
  std::string text;
  for (i32 i = 0; i < gUdpPeerCount; ++i) text += (i ? "," : "") + Dotted(gUdpPeers[i]);
  return text.empty() ? "-" : text;
}

void Run(const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  if (command == "open") {
    std::string address;
    in >> address;
    gSessionState.transportKind = TRANSPORT_UDP;
    InitMessageLayer();
    const int ok = GetNetTransport(TRANSPORT_UDP)->open(address.c_str());
    Say("open " + std::to_string(ok) + (ok ? " " + Dotted(gOwnAddress) : std::string(" ") + GetNetMessage()));
  } else if (command == "host") {
    std::string name;
    int players = 1;
    in >> name >> players;
    UdpHostSession(name.c_str());
    // What adding the host's own session player does, and the others the test asks for.
    std::vector<SessionPlayer> table = {MakeTestSessionPlayer(gSessionState.localPlayerId, gOwnAddress)};
    for (int i = 1; i < players; ++i) table.push_back(MakeTestSessionPlayer(i, htonl(0x0A4D0100u + static_cast<u32>(i))));
    SetTestSessionPlayers(table);
    AddUdpPeer(gOwnAddress);
    Say("hosting " + name + " players " + std::to_string(players));
  } else if (command == "search") {
    const u32 start = PlatformTicks();
    UdpFindSessions();
    Say("search " + std::to_string(PlatformTicks() - start) + " ms " + std::to_string(gUdpReplyCount) + " replies");
    for (i32 i = 0; i < gUdpReplyCount; ++i) {
      const SessionListing l = gUdpReplies[i];
      Say(std::string("listing ") + l.name + " players " + std::to_string(l.playerCount) + " host " +
          Dotted(l.hostAddress));
    }
  } else if (command == "join") {
    std::string address;
    in >> address;
    SessionListing listing = {};
    listing.hostAddress = inet_addr(address.c_str());
    const int joined = UdpJoinSession(&listing);
    if (joined) {
      // What adding the joiner's session player and the host's does.
      SetTestSessionPlayers({MakeTestSessionPlayer(gSessionState.localPlayerId, gOwnAddress),
                             MakeTestSessionPlayer(1, listing.hostAddress)});
      AddUdpPeer(gOwnAddress);
    }
    Say("join " + std::to_string(joined) + " peers " + PeerText());
  } else if (command == "closejoins") {
    UdpCloseJoins();
    Say("closed");
  } else if (command == "send") {
    const char payload[] = "hello, peers";
    SendPacket(NET_ALL_PLAYERS, payload, 12, 77, 0);
    Say("sent to " + PeerText());
  } else if (command == "stats") {
    Say("received " + std::to_string(gNetStatistics.packetsReceived) + " bad " +
        std::to_string(gNetStatistics.badPacketsReceived) + " peers " + std::to_string(gUdpPeerCount) + " " +
        PeerText() + " most " + std::to_string(gMostInOnePoll));
  } else if (!command.empty()) {
    Say("unknown command " + command);
  }
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  tarn_initpaths(argv[0]);
  tarn_loadprofile();  // the instance's HOME names its address ("ipaddress")
  gIdleHook = IdleHook;
  std::string pending;
  for (;;) {
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 2) > 0) {
      char buffer[512];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<size_t>(got));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line == "quit") {
          UdpClose();
          FreeMessageLayer();
          ClearTestSession();
          return 0;
        }
        Run(line);
      }
    }
    PollCounting();
  }
  UdpClose();
  FreeMessageLayer();
  ClearTestSession();
  return 0;
}
