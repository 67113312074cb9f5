// Two processes as the two machines of a session, for the lockstep tests:
// the test process hosts, a forked child (ForkPeer, test_pipe.h) is the
// client, and the pipe carries the network messages. Each runs the real
// command queue and clock in frames of 100 ms on a fake tick clock; the host
// sends its command batches with their time grants, the client waits for
// the grants. The session itself (two players, who hosts, sending, the synch
// submission, message boxes) is lockstep_session.cpp's, linked into the test
// before the game library.
#pragma once

#include <functional>
#include <vector>

#include "fvn_types.h"
#include "test_pipe.h"

enum : i32 {
  LOCKSTEP_HOST_ID = 1,
  LOCKSTEP_CLIENT_ID = 2,
};

// What both machines trace at a day end: the minute, the synch snapshot, the
// game generator's seed and a checksum of every saved world pool.
void AppendLockstepDay(std::vector<u8>* trace);
enum : i32 { LOCKSTEP_DAY_BYTES = 4 + 30 + 4 + 4 * 19 };

// Which machine this process is, and its end of the pipe.
extern bool gLockstepHost;
extern const Pipe* gLockstepLink;

// The host's side: `minutes` of game time, post (frame) called every frame
// before the frame's batch while more than 5000 minutes are left; then the
// last grant, and the client is told to stop at the same minute. Returns the
// trace the client sends back, after the client ended (status 0 expected).
std::vector<u8> RunLockstepHost(const Pipe& link, pid_t client, i32 minutes, const std::function<void(int)>& post);
// The client's side: the same frames, waiting for grants; at the host's end
// minute it sends what report () gives (its trace) and returns.
void RunLockstepClient(const Pipe& link, i32 minutes, const std::function<void(int)>& post,
                       const std::function<std::vector<u8>()>& report);
