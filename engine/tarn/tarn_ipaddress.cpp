// This machine's own IPv4 address, for the network game. Nothing is run to
// find it: the configured key, the host name's addresses, the interfaces.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_startup.h"

namespace {

const u32 kNoAddress = 0xFFFFFFFFu;

// Loopback (127.0.0.0/8) and 0.0.0.0 name no address another machine can reach.
bool Reachable(u32 networkOrder) {
  u32 host = ntohl(networkOrder);
  return host != 0 && (host >> 24) != 127;
}

// Dotted text, blanks around it allowed; false when it is not an address.
bool ParseDotted(const char* text, u32* address) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  std::string word = text;
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
  in_addr parsed;
  if (inet_pton(AF_INET, word.c_str(), &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}

u32 HostNameAddress() {
  char name[65];
  if (gethostname(name, sizeof name - 1) != 0) return kNoAddress;
  name[sizeof name - 1] = '\0';
  addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) == 0) {
    u32 found = kNoAddress;
    for (addrinfo* a = list; a; a = a->ai_next) {
      u32 address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
      if (Reachable(address)) {
        found = address;
        break;
      }
    }
    freeaddrinfo(list);
    return found;
  }
  u32 address;
  return ParseDotted(name, &address) && Reachable(address) ? address : kNoAddress;
}

}  // namespace

u32 tarn_ipaddress() {
  u32 address;
  const char* configured = nullptr;
  if (tarn_getconfig("ipaddress", &configured) && ParseDotted(configured, &address)) return address;
  address = HostNameAddress();
  return address != kNoAddress ? address : tarn_scanifconfig();
}

u32 tarn_scanifconfig() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return kNoAddress;
  u32 found = kNoAddress;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    u32 address = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    if (Reachable(address)) {
      found = address;
      break;
    }
  }
  freeifaddrs(list);
  return found;
}
