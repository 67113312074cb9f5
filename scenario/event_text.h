// The texts of scenario events' effect slots: a slot's display name and the
// display text of a value in it, as the event editor, the info pop-ups and
// the company screens show them.
#pragma once

#include "fvn_types.h"

// The display name of effect slot `slot` (0..349); a static buffer that the
// next call overwrites; "" for a slot without a name.
const char* EffectSlotName(i32 slot);
// The display text of a value of the slot into dest (capacity bytes, always
// terminated); returns dest.
char* FormatEffectValue(char* dest, i32 capacity, i32 slot, i32 value);
