// How cargo types are shown: see GetCargoDisplayType in cargo_types.h.
#include "sim/cargo_types.h"

namespace {

enum : i32 { GROUP_FIRST = 36, GROUP_LAST = 42, GROUP_SHOWN_AS = 42, LOAD_CARGO_COUNT = 44 };

bool IsGrouped(i32 cargo) { return cargo >= 0 && cargo < kCargoTypeCount && gCargoTypes[cargo].group != 0; }

}  // namespace

i32 GetCargoShortNameText(i32 cargo) {
  if (cargo < 0 || cargo >= LOAD_CARGO_COUNT) return -1;
  // The texts lie in two runs: cargo 31 gives 807, cargo 32 starts again at 3230.
  return cargo < 32 ? 776 + cargo : 3230 + (cargo - 32);
}

i32 GetCargoDisplayType(i32 cargo) { return IsGrouped(cargo) ? GROUP_SHOWN_AS : cargo; }

i32 GetCargoBaseType(i32 cargo) {
  // Without the range test, a grouped cargo outside 36..42 would fall into the default case and
  // turn into 36.
  if (!IsGrouped(cargo) || cargo < GROUP_FIRST || cargo > GROUP_LAST) return cargo;
  switch (cargo) {
    case 37:
    case 38:
      return cargo;
    case 39:
    case 40:
      return 39;
    default:
      return 36;
  }
}
