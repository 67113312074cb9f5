// Data packs ("./data/*.pk2") and the reference-counted resource cache.
#pragma once

#include "fvn_types.h"

// Opens every pack of the preferences, install and CD folders; called by EngineInit.
void OpenDataPacks();
// Destroys every resource still referenced and closes the packs.
void CloseDataPacks();
// Whether either hash of the name is in some pack.
int PackItemExists(const char* name);
// Primary name hash of an item name.
u32 PackNameHash(const char* name);
// Makes the named item current; the caller makes sure it exists.
void SeekPackItem(const char* name);
// Reads from the current item; a short read is fatal (text 2935). Returns the count.
int ReadPack(void* destination, int count);
// After a palette or pixel-format change: every cached palette set converts again.
void ReconvertPaletteSets();
// Saves and restores the pack cursor around nested readers.
void PushPackPosition();
void PopPackPosition();
