// Fakes of the lockstep batches' state the clock reads: the scripted time
// grant and the host-change flag.
#include "sim/command_batch.h"
#include "sim/game_state.h"
#include "sim_fakes.h"

namespace simfakes {

i32 scriptedGrant = -1;

static void ResetLockstep() {
  scriptedGrant = -1;
  gHostChanged = 0;
}
const bool kRegisteredLockstep = RegisterReset(ResetLockstep);

}  // namespace simfakes

i32 gHostChanged = 0;
i32 GetGrantedMinute(i32) { return simfakes::scriptedGrant >= 0 ? simfakes::scriptedGrant : gGameState.Minute; }
