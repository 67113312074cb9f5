// Fakes of the company, player and train modules and of engine availability
// that the clock and the date reach: the per-record resets of a new game or
// date, and the answer whether an engine model may be bought.
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/player.h"
#include "sim/train.h"
#include "sim_fakes.h"

namespace simfakes {

std::function<i32(i32, i32)> engineAnswer;

static void ResetRecordResets() { engineAnswer = nullptr; }
const bool kRegisteredRecordResets = RegisterReset(ResetRecordResets);

}  // namespace simfakes

using namespace simfakes;

void ResetCompanyForNewGame(Company* company) {
  calls.push_back("ResetCompanyForNewGame(" + std::to_string(company->id) + ")");
}
void ResetPlayerForNewDate(Player* player) {
  calls.push_back("ResetPlayerForNewDate(" + std::to_string(player->id) + ")");
}
void RedateTrain(Train* train) { calls.push_back("RedateTrain(" + std::to_string(train->id) + ")"); }
i32 IsEngineAvailable(i32 model, i32 company) { return engineAnswer ? engineAnswer(model, company) : 0; }
