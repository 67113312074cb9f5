// The ten numbered file slots: streams on files or memory buffers.
#pragma once

#include "fvn_types.h"

// Closes every open slot and frees its buffers.
void CloseAllFileSlots();
// Appends length bytes at the slot's position; returns the bytes written.
i32 WriteFileSlot(i32 slot, const void* source, i32 length);
// Reads up to length bytes from the slot's position; returns the bytes read (fewer at the end).
i32 ReadFileSlot(i32 slot, void* dest, i32 length);
