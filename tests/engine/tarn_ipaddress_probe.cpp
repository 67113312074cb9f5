// Prints this machine's own address as the game finds it ("none" without one);
// an argument is taken as the configured "ipaddress" key.
#include <arpa/inet.h>

#include <cstdio>

#include "engine/tarn/tarn.h"

int main(int argc, char** argv) {
  if (argc > 1) tarn_insertconfig("ipaddress", argv[1]);
  u32 address = tarn_ipaddress();
  in_addr a;
  a.s_addr = address;
  printf("%s\n", address == 0xFFFFFFFFu ? "none" : inet_ntoa(a));
  tarn_clearconfig();
  return 0;
}
