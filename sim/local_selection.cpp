// This machine's player and company, the session's players and the map
// tool's preview: see local_selection.h.
#include "sim/local_selection.h"

#include <cstdio>

#include "byte_order.h"
#include "display_settings.h"
#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/preferences.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "world/map_cell.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"

ImageBank* gLocalCompanyLogo = nullptr;

namespace {

enum : i32 {
  PANEL_DEFAULT = 5,
};

i32 gPreviewDepth = 0;
MapToolPreviewState gSavedPreview = {};

}  // namespace

void SelectLocalPlayer(i32 playerId) {
  if (playerId == gLocalPlayerId) return;
  ++gScreenUpdateLock;
  if (playerId <= 0) {
    gLocalPlayerId = 0;
    SelectLocalCompany(0);
  } else {
    gLocalPlayerId = playerId;
    Player* player = GetPlayer(playerId);
    SelectLocalCompany(player ? player->chairedCompany : 0);
  }
  --gScreenUpdateLock;
  UpdateScreen(1, 1);
}

void SelectLocalCompany(i32 companyId) {
  if (companyId == gLocalCompanyId) return;
  ++gScreenUpdateLock;
  SetMapTool(0, 0, -1, -1, -1, -1);
  if (companyId > 0) {
    gLocalCompanyId = companyId;
  } else {
    gLocalCompanyId = 0;
    gGameState.InfoPanelPinned = 0;
    SetInfoPanelMode(PANEL_DEFAULT, -1, 0, 0);
  }
  ShowStatusMoney();
  FillMainStationList();
  FillMainTrainList();
  RetintTrackForLocalCompany();
  LoadLocalCompanyLogo();
  --gScreenUpdateLock;
  UpdateScreen(1, 1);
}

bool FormatCompanyLogoName(i32 logo, char* out, i32 outSize) {
  if (outSize <= 0) return false;
  out[0] = 0;
  if (logo < 0 || logo >= COMPANY_LOGO_COUNT) return false;
  snprintf(out, static_cast<size_t>(outSize), "brlogo%02d.imb", logo);
  return true;
}

void LoadLocalCompanyLogo() {
  if (gLocalCompanyLogo) {
    ReleaseResource(gLocalCompanyLogo);
    gLocalCompanyLogo = nullptr;
  }
  Company* company = GetLocalCompany();
  if (company == nullptr) return;
  // A logo not chosen yet (255 while founding) names no item; asking the pack
  // for it would be fatal.
  char name[16];
  if (!FormatCompanyLogoName(company->logo, name, sizeof name)) return;
  gLocalCompanyLogo = AcquireImageBank(name);
}

i32 CountHumanPlayers() {
  i32 n = GetSessionPlayerCount();
  return n > 1 ? n : 1;
}

const char* GetSessionPlayerName(i32 index) {
  if (gSessionOpen) {
    const char* profile = GetSessionPlayerProfile(index);
    return profile ? profile : "";
  }
  return gPreferences ? gPreferences->playerName : "";
}

i32 GetOwnSessionIndex() {
  if (!gSessionOpen) return 0;
  // By this machine's own player id: installation ids can repeat.
  return GetSessionPlayerIndex(GetLocalSessionPlayerId());
}

void SuspendToolPreview() {
  // Only the outermost suspension saves: an inner one would overwrite the
  // player's preview with the already suspended state.
  if (gPreviewDepth++ > 0) return;
  ++gScreenUpdateLock;
  TakeOffMapToolPreview(&gSavedPreview);
  UpdateScreen(1, 0);
  --gScreenUpdateLock;
}

void ResumeToolPreview() {
  if (gPreviewDepth == 0) return;
  if (--gPreviewDepth > 0) return;
  PutBackMapToolPreview(&gSavedPreview);
  gSavedPreview = MapToolPreviewState{};
}

i32 GetToolPreviewDepth() { return gPreviewDepth; }
