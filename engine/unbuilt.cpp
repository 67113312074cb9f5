// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/font.h"
#include "engine/frame_step.h"
#include "engine/image_bank.h"
#include "engine/palette_set.h"

// Image banks, palette sets and fonts (built by the resource cache).
ImageBank* CreateImageBank(u32) { return nullptr; }
void DestroyImageBank(ImageBank*) {}
PaletteSet* CreatePaletteSet(u32) { return nullptr; }
void DestroyPaletteSet(PaletteSet*) {}
void MarkPaletteSetForReload(PaletteSet*) {}
void ReloadPaletteSet(PaletteSet*) {}
Font* CreateFont(u32) { return nullptr; }
void DestroyFont(Font*) {}
Surface* GetImageFrame(ImageEntry*, i32, i32, i32) { return nullptr; }
void* PaletteSet::GetTable(i32) { return nullptr; }

// Frame step.
void GameStep() {}
