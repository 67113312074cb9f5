// Image banks: the numbered pictures of an ".imb" pack item, shared through
// the resource cache (AcquireImageBank in data_pack.h).
#pragma once

#include "fvn_types.h"

class ImageBank;

// Builds the bank from the pack item of that name hash; a missing item is fatal.
ImageBank* CreateImageBank(u32 nameHash);
// Frees the bank's frames and releases the palette sets it acquired; null does nothing.
void DestroyImageBank(ImageBank* bank);
