// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/availability.h"
#include "sim/chairmen.h"
#include "sim/cargo_load.h"
#include "sim/command_batch.h"
#include "sim/ai_company.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/game_command.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_movement.h"

i32 IsStationClosingRuleOn() { return 0; }
i32 IsClosedStationCell(i32, i32) { return 0; }
