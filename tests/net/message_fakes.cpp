/*
 * Replaces what the message dispatcher calls, so that a test can feed it messages and see what
 * each one led to. Calls are logged as text in order, while batches and host commands also keep
 * their bytes in lists of their own. Host id and host role are plain variables the test sets,
 * independent of each other. Reset clears all of this between tests.
 */
#include "message_fakes.h"

#include "byte_order.h"
#include "net_fakes.h"
#include "net/messages.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"

namespace msgfakes {

i32 hostId = 0;
i32 isHost = 0;
std::vector<std::string> calls;
std::vector<std::vector<u8>> batches;
std::vector<std::vector<u8>> commands;

void Reset() {
  hostId = 0;
  isHost = 0;
  calls.clear();
  batches.clear();
  commands.clear();
}

size_t Count(const std::string& prefix) {
  size_t n = 0;
  // Searching backwards from position 0 can match only at the start, so each call adds 1 or 0.
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
  return n;
}

}  // namespace msgfakes

using namespace msgfakes;

i32 GetHostPlayerId() { return hostId; }
i32 IsSessionHost() { return isHost; }
void ShowChatMessage(i32 sender, const char* text) { calls.push_back("ShowChatMessage(" + std::to_string(sender) + "," + text + ")"); }
void SetSessionHost(i32 player) { calls.push_back("SetSessionHost(" + std::to_string(player) + ")"); }
void DropSessionPlayer(i32 player) { calls.push_back("DropSessionPlayer(" + std::to_string(player) + ")"); }
void ConfirmSessionLeave(i32 player) { calls.push_back("ConfirmSessionLeave(" + std::to_string(player) + ")"); }
void NoteAliveAnswer(i32 player) { calls.push_back("NoteAliveAnswer(" + std::to_string(player) + ")"); }
void CheckSynch(i32 sender, const u8*) { calls.push_back("CheckSynch(" + std::to_string(sender) + ")"); }
// The dispatcher hands a join request to the session layer here; the table
// insertion it leads to is recorded as the other insertions are.
bool NoteJoiningPlayer(const SessionPlayer* player) {
  // This goes to the list in netfakes, not to calls, and the Reset above does not empty it.
  netfakes::playersAdded.push_back(*player);
  return true;
}
void SendLobbyState() { calls.push_back("SendLobbyState()"); }
void ShowStatusMessage(const char* text) { calls.push_back(std::string("ShowStatusMessage(") + text + ")"); }
void RedrawSeatList() { calls.push_back("RedrawSeatList()"); }
void RecordBatchSequence(i32 sequence) { calls.push_back("RecordBatchSequence(" + std::to_string(sequence) + ")"); }
void ReceiveCommandBatch(i32 length, const u8* batch) {
  calls.push_back("ReceiveCommandBatch(" + std::to_string(length) + ")");
  // The bytes are copied, so a test can inspect them after the caller's buffer has been reused.
  batches.emplace_back(batch, batch + length);
}
void QueueHostCommand(const void* command) {
  const u8* bytes = static_cast<const u8*>(command);
  calls.push_back("QueueHostCommand()");
  // The command carries its own total length as a little-endian number at byte 4, counted from its
  // first byte: a value of 20 copies 20 bytes.
  commands.emplace_back(bytes, bytes + LoadLeI32(bytes + 4));
}
