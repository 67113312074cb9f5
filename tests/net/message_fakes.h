// Recording fakes of what the message dispatcher calls outside the message
// layer: the session layer (not built yet), the host's command queue and the
// batch receiver, the host role and the status line. Linked before the game
// library, whose definitions they replace.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

namespace msgfakes {

extern i32 hostId;          // GetHostPlayerId
extern i32 isHost;          // IsSessionHost
extern std::vector<std::string> calls;  // every call, as "Name(args)"
extern std::vector<std::vector<u8>> batches;   // ReceiveCommandBatch payloads
extern std::vector<std::vector<u8>> commands;  // QueueHostCommand payloads

void Reset();
// How many calls start with the prefix.
size_t Count(const std::string& prefix);

}  // namespace msgfakes
