// Availability of engine models and other things a company may buy now.
#pragma once

#include "fvn_types.h"

// 1 when engine model 0..65 can be bought now by the company (0 = the
// company-neutral answer), else 0: the scenario's modifiers first, then the
// model's enabled flags and the years of its engine car type.
i32 IsEngineAvailable(i32 model, i32 company);
