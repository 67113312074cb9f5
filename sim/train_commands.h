// The train half of the purchase commands: what CMD_BUY_TRAIN and
// CMD_REPLACE_ENGINE do to the shared world once the executor has decoded
// them. Both run on every machine alike; a model the company cannot buy now
// (IsEngineAvailable) does nothing, so a peer cannot buy a future engine.
// The chat codes and the computer opponents call BuyTrain and
// ReplaceTrainEngine directly, unchecked.
#pragma once

#include "fvn_types.h"

// Buys a train of the model for the company and gives it its starting
// schedule (fromTrain's stops when it names a train). The new id, -1 when
// nothing was bought.
i32 BuyTrainByCommand(i32 company, i32 model, i32 fromTrain);
// Gives the train (an id) a new engine of the model, paid by its company.
// 1 when replaced, 0 when the train or the model was refused.
i32 ReplaceEngineByCommand(i32 train, i32 model);
