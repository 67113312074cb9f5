// Traffic counters of the track pieces.
#include "engine/record_pool.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

void ClearTrackYearTraffic() {
  if (!gTrackPiecePool) return;
  // By id: Get answers null for the free ones.
  for (u32 id = 1; id < gTrackPiecePool->GetCapacity(); ++id) {
    TrackPiece* piece = static_cast<TrackPiece*>(gTrackPiecePool->Get(static_cast<int>(id)));
    if (!piece) continue;
    piece->trafficThisYear = 0;
    piece->trafficLastYear = 0;
  }
}
