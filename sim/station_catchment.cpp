/*
 * Passes a station id on to the catchment module's rebuild.
 */
#include "sim/station.h"
#include "world/catchment_link.h"

void RefreshStationCatchment(i32 stationId) { RebuildStationCatchment(stationId); }
