// Real time to game minutes at the game's speed: the frame step's pacing
// and the host's time grants.
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "truncate.h"

const f32 kGameSpeedFactors[11] = {0.0f, 0.3f, 0.6f, 1.0f, 1.7f, 2.1f, 3.0f, 5.0f, 8.0f, 12.0f, 18.0f};

i32 GameMinutesForMsAtSpeed(i32 ms, i32 speed) {
  if (speed < 0) speed = 0;
  if (speed > 10) speed = 10;
  // Left to right in double, the factor widened from its f32 value: the
  // value the host puts in its grants, identical on every machine.
  return TruncateToI32(static_cast<f64>(ms) * 3.2 * static_cast<f64>(kGameSpeedFactors[speed]));
}

i32 GameMinutesForMs(i32 ms) { return GameMinutesForMsAtSpeed(ms, gGameState.Speed); }
