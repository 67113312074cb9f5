// The purchase commands' effect on trains, checked against what the company
// may buy now.
#include "sim/train_commands.h"

#include "sim/availability.h"
#include "sim/sim_services.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "world/world_pools.h"

i32 BuyTrainByCommand(i32 company, i32 model, i32 fromTrain) {
  if (!GetCompany(company) || IsEngineAvailable(model, company) != 1) return -1;
  const i32 id = BuyTrain(model, 0, company);
  if (Train* train = GetTrain(id)) AssignStartingSchedule(train, fromTrain);
  return id;
}

i32 ReplaceEngineByCommand(i32 trainId, i32 model) {
  Train* train = GetTrain(trainId);
  if (!train || IsEngineAvailable(model, train->company) != 1) return 0;
  ReplaceTrainEngine(train, model, 0);
  return 1;
}
