// This machine's player and company, the session's players, and the map
// tool's preview while the simulation changes the map.
//
// gLocalPlayerId and gLocalCompanyId (world/world_pools.h) say whose eyes
// this machine sees the shared world through; they steer sounds, screens and
// selections only, never shared state. Single play, everywhere in the
// simulation, means CountHumanPlayers() is 1.
#pragma once

#include "fvn_types.h"

class ImageBank;

enum : i32 {
  COMPANY_LOGO_COUNT = 42,  // logos 0..41, "brlogo00.imb" .. "brlogo41.imb"
};

extern ImageBank* gLocalCompanyLogo;  // the local company's logo bank, or null

// Makes the player local (id <= 0: none) and selects the company it chairs;
// nothing when unchanged.
void SelectLocalPlayer(i32 playerId);
// Makes the company local (id <= 0: none, which also unpins the info panel
// and rests it); refreshes the lists, the money field and the logo; nothing
// when unchanged.
void SelectLocalCompany(i32 companyId);
// Releases the previous logo bank and loads the local company's. A logo
// outside 0..41 (255 while a company is being founded) loads none.
void LoadLocalCompanyLogo();
// The item name of logo n ("brlogo07.imb") into out (at least 16 bytes);
// false, with out empty, for n outside 0..41.
bool FormatCompanyLogoName(i32 logo, char* out, i32 outSize);

// The number of humans in the session, at least 1.
i32 CountHumanPlayers();
// The name of session player n (1-based) in a session, else the player name
// of the preferences; "" when neither is known.
const char* GetSessionPlayerName(i32 index);

// Takes the map tool's preview off the map while the simulation changes it,
// and puts it back. Pairs nest: only the outermost pair saves and restores,
// and a resume without a suspension does nothing.
void SuspendToolPreview();
void ResumeToolPreview();
// Depth of open suspensions (0 = the preview is shown).
i32 GetToolPreviewDepth();
