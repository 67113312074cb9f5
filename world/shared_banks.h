// Shared image banks: the 64 numbered banks that several screens and the map
// hold at once, loaded on the first reference and freed at the last.
#pragma once

#include "fvn_types.h"

class ImageBank;
struct ImageEntry;

extern ImageBank* gSharedBanks[64];
extern i32 gSharedBankRefs[64];

// The bank of that number (0..63), loaded by its name in gSharedBankNames on
// the first reference; null for a number outside 0..63 or a slot without a
// fixed name (slot 23, the local company's logo, is loaded by its owner). A
// missing bank is fatal (text 2937).
ImageBank* AcquireSharedImageBank(i32 number);
// Drops one reference; the bank is released at zero. Unheld slots do nothing.
void ReleaseSharedImageBank(i32 number);
// Releases every held slot whatever its count and clears them all.
void ReleaseAllSharedImageBanks();

// Entry n of the held bank of that number; null for an empty slot, a number
// outside 0..63 or an n the bank does not have.
ImageEntry* SharedBankEntry(i32 number, i32 n);
// Entry n of that bank centred in the box (x, y, width, height) of the
// screen, through palette table 16, clipped to the box given (edges
// included); nothing for a missing entry.
void DrawSharedEntryCentred(i32 number, i32 n, i32 x, i32 y, i32 width, i32 height, i32 clipLeft, i32 clipTop,
                            i32 clipRight, i32 clipBottom);
