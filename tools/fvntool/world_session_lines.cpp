// The runner's session lines: a headless machine of a network session on
// the game's UDP link, through the game's own session layer.
//
// Until its game starts a run counts as the setup screen; no chat window is
// loaded and chat lines go to the output. While a line waits (a search, a
// join, "session wait players N") the network is polled; --timeout bounds
// every such wait, and a wait that runs out ends the run naming its line.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/platform.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/search_roots.h"
#include "engine/tarn/tarn_startup.h"
#include "net/messages.h"
#include "net/net_message.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/transport.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"
#include "tools/fvntool/world_script.h"
#include "world/world_pools.h"

namespace {

enum : u32 { IDLE_PAUSE_MS = 2 };

bool gSessionWasOpen = false;

// A session that ended by itself (this machine left at the start, or gave up
// on its host) says so once, with what it showed the player.
void NoteSessionEnd() {
  if (gSessionWasOpen && !gSessionOpen) {
    FILE* out = gScriptOut ? gScriptOut : stdout;
    fprintf(out, "session ended: %s\n", *GetNetMessage() ? GetNetMessage() : "no reason shown");
    fflush(out);
  }
  gSessionWasOpen = gSessionOpen != 0;
}

// The engine's waits keep the network going, as the game's idle step does.
void PollWhileWaiting() {
  NoteSessionEnd();
  PollNetwork();
  BroadcastPing();
  ProcessCommandQueue();
  NoteSessionEnd();
  PlatformDelay(IDLE_PAUSE_MS);
}

// Polls until the script's next line can be read without waiting (glibc's
// buffer holds some, or the descriptor has some).
void PollUntilInput(FILE* in) {
  if (!gSessionOpen) return;
  // What the last line printed is seen before the next line is awaited.
  if (gScriptOut) fflush(gScriptOut);
  for (;;) {
    if (in->_IO_read_ptr < in->_IO_read_end) return;
    pollfd ready = {fileno(in), POLLIN, 0};
    if (poll(&ready, 1, 0) != 0) return;
    PollWhileWaiting();
  }
}

std::string Rest(const ScriptLine& line, size_t first) {
  std::string text;
  for (size_t i = first; i < line.words.size(); ++i) text += (text.empty() ? "" : " ") + line.words[i];
  return text;
}

std::string Dotted(u32 address) {
  const u8* b = reinterpret_cast<const u8*>(&address);
  char text[16];
  snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

bool Print(FILE* out);

bool NeedSession(ScriptLine* line) {
  if (gSessionOpen) return true;
  return line->Fail("no session is open: \"session open\" first");
}

bool Open(ScriptLine* line) {
  if (!line->Expect(2, 3, nullptr)) return false;
  PrepareHeadlessWorld();  // the command pools: a drop of three or more goes through a command
  FindGameFolders();       // the lobby's files, and where a received one is written
  // The texts the session shows the player (its refusals), where the install folder has them.
  if (!gStringTable && OpensUnderSearchRoots("default2.lng")) LoadLanguage();
  if (!gGameStarted) gScreenMode = SCREEN_SETUP;
  gIdleHook = PollWhileWaiting;
  gScriptBeforeLine = PollUntilInput;
  // Session and player ids are local draws: machines started alike must still differ.
  srand(static_cast<unsigned>(time(nullptr)) ^ static_cast<unsigned>(getpid()) ^ tarn_ipaddress());
  const std::string address = line->words.size() > 2 ? line->words[2] : "";
  if (!OpenSession(TRANSPORT_UDP, address.c_str())) return line->Fail("the session could not be opened");
  return true;
}

bool Host(ScriptLine* line) {
  if (!NeedSession(line) || line->words.size() < 3) return line->Fail("usage: session host NAME");
  if (!HostSession(Rest(*line, 2).c_str())) return line->Fail("hosting failed");
  return true;
}

bool Join(ScriptLine* line) {
  if (!NeedSession(line)) return false;
  const std::string name = Rest(*line, 2);
  const u32 deadline = PlatformTicks() + static_cast<u32>(gWorldRunOptions.timeoutSeconds) * 1000u;
  while (static_cast<i32>(PlatformTicks() - deadline) < 0) {
    FindSessions();
    for (i32 n = 1; n <= GetSessionListingCount(); ++n) {
      const SessionListing* listing = GetSessionListing(n);
      if (!name.empty() && strncmp(listing->name, name.c_str(), SESSION_NAME_BYTES) != 0) continue;
      if (JoinSession(listing->sessionId)) return true;
      return line->Fail("the host did not accept the join");
    }
  }
  return line->Fail("timed out: no session found");
}

// "session wait players N": until the table holds N players; "session wait
// chats N": until N chat lines of others have come since the run began.
bool Wait(ScriptLine* line) {
  long count = 0;
  const bool players = line->words.size() == 4 && line->words[2] == "players";
  const bool chats = line->words.size() == 4 && line->words[2] == "chats";
  if (!NeedSession(line) || !(players || chats) || !line->Number(3, 1, 100000, &count))
    return line->Fail("usage: session wait players|chats N");
  const u32 deadline = PlatformTicks() + static_cast<u32>(gWorldRunOptions.timeoutSeconds) * 1000u;
  while (players ? GetSessionPlayerCount() != count : gHeadlessChatLines < count) {
    if (static_cast<i32>(PlatformTicks() - deadline) >= 0) {
      Print(stdout);  // what it holds instead
      return line->Fail("timed out");
    }
    PollWhileWaiting();
  }
  return true;
}

bool Print(FILE* out) {
  fprintf(out, "session kind=%d players=%d host=%08x own=%08x hosting=%d rules=%d\n", GetTransportKind(),
          GetSessionPlayerCount(), static_cast<u32>(GetHostPlayerId()), static_cast<u32>(GetLocalSessionPlayerId()),
          IsSessionHost() != 0, GetRulesVersion());
  for (i32 n = 1; n <= GetSessionPlayerCount(); ++n) {
    const auto* p = static_cast<const SessionPlayer*>(GetSessionPlayer(n));
    fprintf(out, "session player id=%08x address=%s flags=%d rules=%d name=\"%.30s\"\n", static_cast<u32>(p->playerId),
            Dotted(p->address).c_str(), p->flags, p->rulesVersion, reinterpret_cast<const char*>(p->profile));
  }
  // Leaves (or restarts, or the host's refusal) this machine has not taken yet.
  for (i32 n = 1; n <= GetSessionPlayerCount(); ++n) {
    const i32 id = static_cast<const SessionPlayer*>(GetSessionPlayer(n))->playerId;
    const i32 waited = GetPendingLeaveMs(id);
    if (waited >= 0) fprintf(out, "session leave id=%08x waited=%d\n", static_cast<u32>(id), waited);
  }
  // What this machine refused or holds back: a sound session keeps them at 0.
  fprintf(out,
          "session counts parked=%d bad-packets=%u refused-batches=%d dropped-batches=%d refused-commands=%d "
          "refused-fragments=%d refused-senders=%d refused-bytes=%d refused-files=%d refused-leaves=%d "
          "outside-held=%d\n",
          gParkedBatchPool ? gParkedBatchPool->GetCount() : 0, gNetStatistics.badPacketsReceived, gRefusedBatches,
          gDroppedBatches, gRefusedClientCommands, gRefusedFragments, gRefusedMessageSenders, gRefusedMessageBytes,
          gRefusedGameFiles, gRefusedLeaves, CountOutsideMessages());
  fflush(out);
  return true;
}

// "session simulate loss=ROW latency=ROW bandwidth=ROW": the preferences'
// simulated packet loss (rows 0..6: 0, 0.1, 1, 5, 10, 25, 50 %), latency
// (rows 0..5: 0, 100, 300, 700, 1500, 3000 ms) and bandwidth (rows 0..4: no
// limit, 14375, 5625, 2750, 1500 bytes a second) of this machine's packets.
bool Simulate(ScriptLine* line, FILE* out) {
  static const char* const kFields[] = {"loss", "latency", "bandwidth", nullptr};
  long loss, latency, bandwidth;
  if (!line->Expect(2, 2, kFields) || !line->FieldNumber("loss", 0, NET_LOSS_ROWS - 1, 0, &loss) ||
      !line->FieldNumber("latency", 0, NET_LATENCY_ROWS - 1, 0, &latency) ||
      !line->FieldNumber("bandwidth", 0, NET_BANDWIDTH_ROWS - 1, 0, &bandwidth))
    return false;
  if (!gPreferences) ResetPreferences();
  gPreferences->netTest544 = static_cast<i32>(loss);
  gPreferences->netTest540 = static_cast<i32>(latency);
  gPreferences->netTest560 = static_cast<i32>(bandwidth);
  fprintf(out, "session simulate loss=%.1f%% latency=%dms bandwidth=%d\n", static_cast<double>(kNetLossPercent[loss]),
          kNetLatencyMs[latency], kNetBandwidth[bandwidth]);
  return true;
}

bool RunSession(ScriptLine* line, FILE* out) {
  if (line->words.size() < 2) return line->Fail("usage: session open|host|join|wait|chat|print|close ...");
  const std::string& what = line->words[1];
  if (what == "open") return Open(line);
  if (what == "host") return Host(line);
  if (what == "join") return Join(line);
  if (what == "wait") return Wait(line);
  if (what == "chat") {
    if (!NeedSession(line)) return false;
    SendChatMessage(NET_ALL_PLAYERS, Rest(*line, 2).c_str());
    return true;
  }
  if (what == "print") return NeedSession(line) && Print(out);
  if (what == "simulate") return Simulate(line, out);
  if (what == "close") {
    CloseSession();
    gSessionWasOpen = false;  // closed on purpose: nothing to report
    gIdleHook = nullptr;
    return true;
  }
  return line->Fail("unknown session line: " + what);
}

}  // namespace

WORLD_SCRIPT_LINE(session,
                  "session open [ADDRESS] | host NAME | join [NAME] | wait players|chats N | chat TEXT | print | "
                  "simulate loss=ROW latency=ROW bandwidth=ROW | close"
                  "   a machine of a network session",
                  RunSession);
