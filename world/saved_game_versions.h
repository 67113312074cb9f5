// The reading side of saved games shared by its two files: the stream
// reader, the order of the saved pools, and the conversions of the older
// file versions (9000 up to the current one), which the loader applies while
// it stages a file (records, tiles, the game-state block, stops) and after
// the world is in place (values and repairs the old files lack).
#pragma once

#include <cstring>

#include "byte_order.h"
#include "engine/record_pool.h"
#include "fvn_types.h"

struct GameState;
struct TrainStop;

namespace saved_game {

// The stream being read: the shared bounded reader and where the stream began.
struct SaveStream : ByteReader {
  const u8* start;
  i64 Pos() const { return p - start; }
  i64 Left() const { return static_cast<i64>(left); }
  // n bytes into dest, or false (nothing taken) when fewer are left.
  bool Read(void* dest, i64 n) {
    if (n < 0 || n > Left()) return false;
    return n == 0 || Bytes(dest, static_cast<size_t>(n));
  }
  bool ReadI32(i32* out) { return I32(out); }
};

// The saved pools in file order.
enum SavedPoolIndex {
  P_CELL_OBJECT, P_STATION, P_PLAYER, P_COMPANY, P_TRAIN_CAR, P_BUILDING, P_SMOKE, P_CATCHMENT,
  P_CARGO, P_OCCUPANT, P_TRACK, P_TRAIN, P_CITY, P_TERRITORY, P_GROUND,
};

// Bytes of a stop record in files up to 9030.
enum : i32 { SAVE_OLD_STOP_BYTES = 10 };
// The last version whose cells hold the old terrain tile numbers.
enum : i32 { SAVE_LAST_OLD_TILES_VERSION = 9025 };

template <typename T>
T RecordAt(const RecordPool* pool, int id) {
  T record;
  memcpy(static_cast<void*>(&record), pool->Get(id), sizeof record);
  return record;
}
inline i32 I32At(const void* record, i32 offset) {
  i32 v;
  memcpy(&v, static_cast<const u8*>(record) + offset, 4);
  return v;
}
inline i16 I16At(const void* record, i32 offset) {
  i16 v;
  memcpy(&v, static_cast<const u8*>(record) + offset, 2);
  return v;
}

// While staging. The record size a pool block p of file version v holds (0:
// the current one).
int OlderRecordSize(int p, i32 v);
// Widens the records of an older block in place (each record starts with the
// old bytes, the rest zero).
void ConvertOlderRecords(RecordPool* pool, int p, i32 v);
// The cells' old terrain tile numbers (files up to 9025) as the current
// plain tile of their class; cells holds cellBytes bytes of saved cells.
void ConvertOldTerrainTiles(u8* cells, size_t cellBytes, i32 v);
// The game-state block of version v's layout, read and converted; false when
// the stream ends first.
bool ReadGameState(SaveStream* in, i32 v, GameState* state);
// A stop of a file up to 9030 as the current record.
void ConvertOldTrainStop(u8 (&old)[SAVE_OLD_STOP_BYTES], i32 v, TrainStop* stop);

// After the records are in place.
// Files up to 9014: a station building's value, from its size and the
// prices of its improvements.
void SetOldStationValues();
// Files up to 9011: the managers' employers, the founding minute and the
// cities' likings as later versions keep them.
void ConvertVersion9011();
// Files up to 9013: each active company's two manager candidates.
void PickOldManagerCandidates();
// The built-in campaign maps whose events need other conditions.
void RepairBuiltInMaps();

}  // namespace saved_game
