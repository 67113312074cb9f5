// The year shift of a train's statistics, recorded, for the schedule tests
// that do not link the train statistics.
#include "sim/train.h"
#include "sim/train_costs.h"
#include "trains_fakes.h"

void ShiftTrainYearStats(Train* t) { trainfakes::calls.push_back("ShiftTrainYearStats(" + std::to_string(t->id) + ")"); }
