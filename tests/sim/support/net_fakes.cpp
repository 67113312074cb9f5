// Fakes of the session: single play, host or client, the rules version and
// the messages sent.
#include "net/session.h"
#include "sim_fakes.h"

namespace simfakes {

namespace {
NetRole role = NetRole::Single;
i32 sessionPlayers = 1;
i32 rules = RULES_VERSION_CURRENT;
}  // namespace

i32 hostPlayerId = 0;
std::vector<SentMessage> sentMessages;

// Single play ignores the other two arguments: one player, current rules, no open session.
// SetNetRole(NetRole::Host) alone gives an open session of two players under the current rules.
void SetNetRole(NetRole r, i32 n, i32 rulesVersion) {
  role = r;
  sessionPlayers = r == NetRole::Single ? 1 : n;
  rules = (r == NetRole::Single || rulesVersion == 0) ? RULES_VERSION_CURRENT : rulesVersion;
  gSessionOpen = r == NetRole::Single ? 0 : 1;
}

static void ResetNet() {
  SetNetRole(NetRole::Single);
  hostPlayerId = 0;
  sentMessages.clear();
}

const bool kRegisteredNet = RegisterReset(ResetNet);

}  // namespace simfakes

using namespace simfakes;

i32 gSessionOpen = 0;

i32 GetRulesVersion() { return rules; }
i32 GetSessionPlayerCount() { return sessionPlayers; }
// A client and single play both answer 0 here; gSessionOpen is what tells them apart.
i32 IsSessionHost() { return role == NetRole::Host ? 1 : 0; }
i32 GetHostPlayerId() { return hostPlayerId; }
// The log line holds only type and destination. The bytes are copied into sentMessages, so the
// caller may reuse its buffer; a size of 0 or less records an empty message.
void SendNetMessage(i32 type, i32 destination, const void* data, i32 size) {
  calls.push_back("SendNetMessage(" + std::to_string(type) + "," + std::to_string(destination) + ")");
  const u8* bytes = static_cast<const u8*>(data);
  sentMessages.push_back({type, destination, std::vector<u8>(bytes, bytes + (size > 0 ? size : 0))});
}
void SubmitSynchSnapshot() { calls.push_back("SubmitSynchSnapshot"); }
void ProcessLobbyCommands() { calls.push_back("ProcessLobbyCommands"); }
void ShowSetupScreen() { calls.push_back("ShowSetupScreen"); }
void PollNetwork() { calls.push_back("PollNetwork"); }
