// Data packs ("./data/*.pk2") and the reference-counted resource cache.
#pragma once

#include "fvn_types.h"

// Opens every pack of the preferences, install and CD folders; called by EngineInit.
void OpenDataPacks();
// Destroys every resource still referenced and closes the packs.
void CloseDataPacks();
// Whether either hash of the name is in some pack.
int PackItemExists(const char* name);
// Saves and restores the pack cursor around nested readers.
void PushPackPosition();
void PopPackPosition();
