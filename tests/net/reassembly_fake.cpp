// Reassembly recorded instead of run: the packet layer's tests see exactly
// what it passes on. The message layer's tests link the real one.
#include "net/packets.h"
#include "net_fakes.h"

void ReassemblePacket(i32 sender, u32 source, const u8* packet, i32 size) {
  netfakes::reassembled.push_back({sender, source, std::vector<u8>(packet, packet + size)});
}
