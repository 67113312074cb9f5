// Fakes of the scenario events and the editor flags.
#include "scenario/editor_services.h"
#include "sim_fakes.h"

namespace simfakes {

std::vector<i32> firedTriggers;

static void ResetEvents() {
  firedTriggers.clear();
  gEditorMode = 0;
  gToolsEnabled = 0;
}
const bool kRegisteredEvents = RegisterReset(ResetEvents);

}  // namespace simfakes

i32 gEditorMode = 0;
i32 gToolsEnabled = 0;

void FireEvents(i32 trigger) {
  simfakes::calls.push_back("FireEvents(" + std::to_string(trigger) + ")");
  simfakes::firedTriggers.push_back(trigger);
}
