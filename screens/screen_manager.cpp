// The screen manager: see screen_manager.h.
#include "screens/screen_manager.h"

#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/font.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/sound_table.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/layout_file.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/map_objects.h"
#include "mapview/overview_draw.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/campaign.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

i32 gScreenMode = SCREEN_NONE;
Font* gCampaignFonts[2] = {nullptr, nullptr};
ScreenHooks gScreenHooks = {nullptr, nullptr, nullptr, nullptr};

namespace {

Window* gScreenWindows[SCREEN_MODE_COUNT + 1];  // by mode; slot 0 unused

enum : i32 {
  TICKER_CONTROL = 4900,
  SOUND_CLOCK = 5,               // "clock82m.raw"
  CAMPAIGN_BANK_1 = 45,          // "campaign.imb"
  CAMPAIGN_BANK_2 = 46,          // "campaig2.imb"
  VISIBILITY_SANDBOX = 1,
};

// What each mode is made of: its layout (the setup screen's is GameInit's
// choice), its create function, its fill on every show (the main screen's
// steps are ShowScreen's own), its palette (the second campaign's is 8), and
// its shared banks in the order they are acquired (the campaign's first bank
// follows its campaign number).
struct ScreenModeRow {
  const char* layout;
  void (*create)();
  void (*fill)();
  i32 palette;
  i32 bankCount;
  i32 banks[12];
};
const ScreenModeRow kModes[SCREEN_MODE_COUNT + 1] = {
    {nullptr, nullptr, nullptr, 0, 0, {}},
    {"mainwin.win", CreateMainWindow, nullptr, 1, 12, {0, 1, 24, 2, 10, 32, 12, 14, 4, 5, 25, 48}},
    {"statndtl.win", CreateStationDetailWindow, FillStationDetailWindow, 3, 2, {6, 5}},
    {"traindtl.win", CreateTrainDetailWindow, BuildTrainDetailWindow, 2, 7, {16, 17, 26, 6, 7, 9, 5}},
    {"compndtl.win", CreateCompanyDetailWindow, FillCompanyDetailWindow, 6, 6, {33, 5, 6, 34, 13, 22}},
    {"playrdtl.win", CreatePlayerDetailWindow, FillPlayerDetailWindow, 6, 1, {43}},
    {"statnlst.win", CreateStationListWindow, FillStationListWindow, 5, 2, {6, 5}},
    {"trainlst.win", CreateTrainListWindow, FillTrainListWindow, 5, 1, {9}},
    {"compnlst.win", CreateCompanyListWindow, FillCompanyListWindow, 5, 1, {11}},
    {"Playrlst.win", CreatePlayerListWindow, FillPlayerListWindow, 5, 1, {13}},
    {"stockdtl.win", CreateStockDetailWindow, BuildStockDetailWindow, 4, 3, {34, 14, 13}},
    {nullptr, CreateSetupWindow, BuildSetupScreen, 0, 1, {44}},
    {"campaign.win", CreateCampaignWindow, PrepareCampaignScreen, 7, 4, {CAMPAIGN_BANK_1, 47, 49, 14}},
};

// The sandbox group and picture of the station and train screens, with the
// picture's frame in sandbox play and otherwise.
struct SandboxPicture {
  i32 mode, group, picture, sandboxFrame, normalFrame;
};
constexpr SandboxPicture kSandboxPictures[] = {
    {SCREEN_STATION_DETAIL, 681, 682, 16, 11},
    {SCREEN_TRAIN_DETAIL, 781, 782, 17, 12},
    {SCREEN_STATION_LIST, 1287, 1288, 16, 11},
    {SCREEN_TRAIN_LIST, 1387, 1388, 17, 12},
};

bool IsScreenMode(i32 mode) { return mode >= 1 && mode <= SCREEN_MODE_COUNT; }

// The editing tools or the scenario's hidden money, outside the editor.
bool InSandboxPlay() { return (gGameState.ToolsOption || gScenarioSettings.listMode) && !gEditorMode; }

i32 BankSlot(i32 mode, i32 k) {
  const i32 slot = kModes[mode].banks[k];
  return slot == CAMPAIGN_BANK_1 && GetCampaignNumber() ? CAMPAIGN_BANK_2 : slot;
}

void AcquireModeBanks(i32 mode) {
  for (i32 k = 0; k < kModes[mode].bankCount; ++k) AcquireSharedImageBank(BankSlot(mode, k));
}

void ReleaseModeBanks(i32 mode) {
  for (i32 k = 0; k < kModes[mode].bankCount; ++k) {
    i32 slot = kModes[mode].banks[k];
    // The campaign bank that is held, whatever the campaign number is now.
    if (slot == CAMPAIGN_BANK_1 && gSharedBankRefs[CAMPAIGN_BANK_1] <= 0) slot = CAMPAIGN_BANK_2;
    ReleaseSharedImageBank(slot);
  }
}

const char* LayoutOf(i32 mode) {
  if (mode != SCREEN_SETUP) return kModes[mode].layout;
  return *gSetupLayoutName ? gSetupLayoutName : "setup.win";
}

// The common create steps: banks, layout, layer; the window is not shown yet.
Window* LoadScreenWindow(i32 mode) {
  AcquireModeBanks(mode);
  Window* window = new Window(0, 0, LayoutOf(mode));
  ShowWindow(window, 0, 0, 0);
  return window;
}

Window* CreateScreenWindow(i32 mode) {
  Window* window = LoadScreenWindow(mode);
  gScreenWindows[mode] = window;
  return window;
}

// Closes and destroys a mode's window and releases its banks (the player
// detail screen's after the close, before the window goes).
void DestroyScreenWindow(i32 mode) {
  Window* window = gScreenWindows[mode];
  if (!window) return;
  CloseWindow(window);
  gScreenWindows[mode] = nullptr;
  if (mode == SCREEN_PLAYER_DETAIL) ReleaseModeBanks(mode);
  delete window;
  if (mode != SCREEN_PLAYER_DETAIL) ReleaseModeBanks(mode);
  if (mode == SCREEN_MAIN) gTerrainTextureBank = nullptr;
  if (mode == SCREEN_CAMPAIGN) {
    for (Font*& font : gCampaignFonts) {
      ReleaseResource(font);
      font = nullptr;
    }
  }
}

// Step 6: the setup screen closes the session and ends the game's start;
// elsewhere one human starts it (a session's lobby starts it for several).
void SetGameFlagsFor(i32 mode) {
  if (mode == SCREEN_SETUP) {
    CloseSession();
    gGameStarted = 0;
    gScenarioPrepared = 0;
    gGrantsEnabled = 0;
    ResetBatchSequences();
  } else if (CountHumanPlayers() <= 1) {
    gGameStarted = 1;
  }
}

// Step 7: the main screen's list panel shows what the old screen showed.
void PointMainListAt(i32 oldMode) {
  switch (oldMode) {
    case SCREEN_STATION_DETAIL:
    case SCREEN_STATION_LIST:
      SetMainListMode(0, 0);
      SelectMainListStation(gSelectedStationId);
      break;
    case SCREEN_TRAIN_DETAIL:
    case SCREEN_TRAIN_LIST:
      SetMainListMode(1, 0);
      SelectMainListTrain(gSelectedTrainId);
      break;
    case SCREEN_COMPANY_DETAIL:
    case SCREEN_COMPANY_LIST:
      SetMainListMode(3, 0);
      SelectMainListCompany(gSelectedCompanyId);
      break;
    case SCREEN_PLAYER_DETAIL:
    case SCREEN_PLAYER_LIST:
      SetMainListMode(2, 0);
      SelectMainListPlayer(gSelectedPlayerId);
      break;
    default:
      break;
  }
}

// Step 8: the old screen's sounds end.
void StopScreenSounds(i32 oldMode) {
  switch (oldMode) {
    case SCREEN_MAIN:
      UpdateAmbientSounds(0, 1);
      break;
    case SCREEN_TRAIN_DETAIL:
      if (const SoundDesc* loop = GetSoundTableRow(gTrainDetailLoopSound)) StopSound(loop);
      gTrainDetailLoopSound = 0;
      break;
    case SCREEN_COMPANY_DETAIL:
    case SCREEN_PLAYER_DETAIL:
    case SCREEN_STOCK_DETAIL:
      StopSound(&gSoundTable[SOUND_CLOCK]);
      break;
    case SCREEN_CAMPAIGN:
      StopSound(CampaignLoopSound());
      break;
    default:
      break;
  }
}

void SetGroupShown(Window* window, i32 group, bool shown) {
  window->Send(shown ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, group, VISIBILITY_SANDBOX, 0);
}

// Step 12: what each screen starts once it shows.
void StartScreen(i32 mode) {
  Window* window = gScreenWindows[mode];
  const bool sandbox = InSandboxPlay();
  for (const SandboxPicture& p : kSandboxPictures) {
    if (p.mode != mode || !window) continue;
    SetGroupShown(window, p.group, !sandbox);
    window->Send(MSG_SET_FRAME, p.picture, sandbox ? p.sandboxFrame : p.normalFrame, 0);
  }
  switch (mode) {
    case SCREEN_MAIN:
      if (gProductionLabelMode) DisableViewportLabels();
      gProductionLabelMode = 0;
      if (window) SetGroupShown(window, 354, !sandbox);
      StartCdMusic(1);
      UpdateAmbientSounds(1, 0);
      ShowGameSpeed();
      break;
    case SCREEN_COMPANY_DETAIL:
    case SCREEN_PLAYER_DETAIL:
      PlaySound(&gSoundTable[SOUND_CLOCK], 1, 70, 0, 0);
      StartCdMusic(1);
      break;
    case SCREEN_STOCK_DETAIL:
      PlaySound(&gSoundTable[SOUND_CLOCK], 1, 50, 0, 0);
      StartCdMusic(1);
      break;
    case SCREEN_SETUP:
      SetCentreMessage("", 1, 0);
      StartCdMusic(0);
      break;
    case SCREEN_CAMPAIGN:
      PlaySound(CampaignLoopSound(), 1, 75, 0, 0);
      SetCentreMessage("", 1, 0);
      StopCdTrack();
      break;
    default:
      StartCdMusic(1);
      break;
  }
}

i32 TickerColour(i32 mode) {
  if (mode == SCREEN_STATION_DETAIL) return 5;
  return mode == SCREEN_COMPANY_DETAIL || mode == SCREEN_PLAYER_DETAIL ? 4 : 0;
}

// A selection of 0, or of a record that is gone or no longer active (a
// dissolved company keeps its record), becomes the first active record in
// pool order, else 0; a negative one stays.
template <class Record>
void RepairToActive(i32* selected, Record* (*byId)(int), Record* (*byIndex)(int)) {
  if (*selected < 0) return;
  const Record* record = byId(*selected);
  if (record && record->active) return;
  *selected = 0;
  for (i32 n = 0; const Record* first = byIndex(n); ++n) {
    if (first->active) {
      *selected = first->id;
      return;
    }
  }
}

// The local company's first train, or first station that is on the map, in pool order; 0 when none.
i32 FirstLocalTrain() {
  for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n)
    if (t->company > 0 && t->company == gLocalCompanyId) return t->id;
  return 0;
}

bool IsLocalStation(const Station* s) { return s && !s->removed && s->owner > 0 && s->owner == gLocalCompanyId; }

i32 FirstLocalStation() {
  for (i32 n = 0; Station* s = GetStationByIndex(n); ++n)
    if (IsLocalStation(s)) return s->id;
  return 0;
}

// Step 3 of ShowScreen: a selection of 0, or a positive id the screen cannot
// show, becomes the first the screen can; negative ids stay. Companies and
// players must be active, trains and the station detail screen's station
// must be the local company's (a station off the map is gone).
void RepairSelection(i32 mode) {
  switch (mode) {
    case SCREEN_STATION_DETAIL:
      if (gSelectedStationId >= 0 && !IsLocalStation(GetStation(gSelectedStationId)))
        gSelectedStationId = FirstLocalStation();
      break;
    case SCREEN_STATION_LIST:
      if (gSelectedStationId >= 0 && !GetStation(gSelectedStationId)) {
        const Station* first = GetStationByIndex(0);
        gSelectedStationId = first ? first->id : 0;
      }
      break;
    case SCREEN_TRAIN_DETAIL:
    case SCREEN_TRAIN_LIST:
      if (gSelectedTrainId >= 0) {
        const Train* t = GetTrain(gSelectedTrainId);
        if (!t || t->company <= 0 || t->company != gLocalCompanyId) gSelectedTrainId = FirstLocalTrain();
      }
      break;
    case SCREEN_COMPANY_DETAIL:
    case SCREEN_COMPANY_LIST:
      RepairToActive(&gSelectedCompanyId, GetCompany, GetCompanyByIndex);
      break;
    case SCREEN_PLAYER_DETAIL:
    case SCREEN_PLAYER_LIST:
      RepairToActive(&gSelectedPlayerId, GetPlayer, GetPlayerByIndex);
      break;
    default:
      break;
  }
}

void NudgeControl(Window* window, i32 id, i32 dx, i32 dWidth) {
  if (Control* c = window->FindControl(id)) {
    c->rec.x = static_cast<i16>(c->rec.x + dx);
    c->rec.width = static_cast<i16>(c->rec.width + dWidth);
  }
}

// German captions run longer: the caption box of the button grows 10 pixels
// each way. A caption width of 0 follows the inset by itself.
void WidenCaption(Window* window, i32 id) {
  Button* button = dynamic_cast<Button*>(window->FindControl(id));
  if (!button) return;
  button->captionMarginX = static_cast<i16>(button->captionMarginX - 10);
  if (button->captionWidth) button->captionWidth = static_cast<i16>(button->captionWidth + 20);
}

}  // namespace

Window* GetScreenWindow(i32 mode) { return IsScreenMode(mode) ? gScreenWindows[mode] : nullptr; }

int ChangeScreenMode(i32 mode, i32 repaint) {
  if (mode == gScreenMode) return 0;
  if (mode != SCREEN_NONE && !IsScreenMode(mode)) return 0;
  const i32 old = gScreenMode;
  const bool screens = IsWindowManagerRunning();
  if (screens && mode == SCREEN_CAMPAIGN && gScreenHooks.requireScenarioDisc) {
    // The screen opens whether or not the disc was found.
    gScreenHooks.requireScenarioDisc(GetCampaignNumber());
  }
  if (screens) {
    ++gScreenUpdateLock;
    gAmbientSoundDeadline = 0;
    if (old == SCREEN_TRAIN_DETAIL) {
      CommitTrainDetailEdits();
      CancelStopDrag();
    }
    if (old != SCREEN_NONE) CloseScreen(old);
  }
  SetGameFlagsFor(mode);
  if (mode == SCREEN_MAIN) {
    if (screens) PointMainListAt(old);
  } else {
    gFollowedTrainId = 0;
  }
  if (screens) StopScreenSounds(old);
  gScreenMode = mode;
  if (!screens) return 0;
  if (mode != SCREEN_NONE) {
    ChangePalette(mode == SCREEN_CAMPAIGN && GetCampaignNumber() ? 8 : kModes[mode].palette);
    if (gEightBitMode && (mode == SCREEN_MAIN || mode == SCREEN_TRAIN_DETAIL)) LoadTerrainColours();
    ShowScreen(mode);
    StartScreen(mode);
    SendGuiMessage(MSG_SET_TEXT_COLOUR, TICKER_CONTROL, TickerColour(mode), 0);
  }
  --gScreenUpdateLock;
  if (repaint) UpdateScreen(1, 0);
  if (gScreenHooks.resetAmbientSoundTimer) gScreenHooks.resetAmbientSoundTimer();
  gInfoPanelTime = PlatformTicks();
  return 0;
}

void ShowScreen(i32 mode) {
  if (!IsScreenMode(mode)) return;
  ++gScreenUpdateLock;
  if (mode != SCREEN_MAIN) RepairSelection(mode);
  if (!gScreenWindows[mode]) kModes[mode].create();
  if (mode == SCREEN_MAIN) {
    if (gScreenWindows[mode]) gScreenWindows[mode]->SetShown(1);
    SetMainListSize(0);
    SetMapTool(0, 1, -1, -1, -1, -1);
  } else {
    kModes[mode].fill();
    if (gScreenWindows[mode]) gScreenWindows[mode]->SetShown(1);
  }
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void CloseScreen(i32 mode) {
  switch (mode) {
    case SCREEN_MAIN:
      SetMapTool(0, 0, -1, -1, -1, -1);
      if (gScreenWindows[mode]) gScreenWindows[mode]->SetShown(0);
      return;
    case SCREEN_TRAIN_DETAIL: ReleaseTrainDetailControls(); break;
    case SCREEN_PLAYER_DETAIL: ReleasePlayerPortraitBank(); break;
    case SCREEN_SETUP: FreeSetupScreen(); break;
    case SCREEN_CAMPAIGN: CloseCampaignScreen(); break;
    default: break;
  }
  if (IsScreenMode(mode)) DestroyScreenWindow(mode);
}

void CloseGameScreenWindows() {
  // Every screen window but the stock market's, which leaving its mode has closed already.
  for (i32 mode = 1; mode <= SCREEN_MODE_COUNT; ++mode)
    if (mode != SCREEN_STOCK_DETAIL) DestroyScreenWindow(mode);
}

void CreateMainWindow() {
  AcquireModeBanks(SCREEN_MAIN);
  gTerrainTextureBank = gSharedBanks[0];
  Window* window = new Window(0, 0, LayoutOf(SCREEN_MAIN));
  ShowWindow(window, 0, 0, 0);
  auto send = [window](i32 type, i32 id, auto* function) {
    window->Send(type, id, reinterpret_cast<intptr_t>(function), 0);
  };
  send(MSG_SET_MOVIE_END_CALLBACK, 251, &RestorePanelAfterMovie);
  send(MSG_SET_CALLBACK, 269, &DrawOverviewMap);
  // The four main lists, small and large: stations, trains, companies, players.
  const struct {
    i32 small, large;
    ListRowDrawCallback drawRow;
    ListSelectCallback clickRow;
  } kLists[] = {{313, 339, DrawStationListRow, HandleStationRowClick},
                {317, 343, DrawTrainListRow, HandleTrainRowClick},
                {321, 347, DrawCompanyListRow, HandleCompanyRowClick},
                {325, 351, DrawPlayerListRow, HandlePlayerRowClick}};
  for (const auto& list : kLists) {
    for (i32 id : {list.small, list.large}) {
      send(MSG_SET_CALLBACK, id, list.drawRow);
      send(MSG_SET_SELECT_CALLBACK, id, list.clickRow);
    }
  }
  for (i32 id : {317, 343}) {
    send(MSG_SET_ROWCREATE_CALLBACK, id, &ShowTrainRowTooltip);
    send(MSG_SET_ROWRELEASE_CALLBACK, id, &HideTrainRowTooltip);
  }
  send(MSG_SET_CALLBACK, 265, &DrawDeliveryReportPanel);
  send(MSG_SET_CALLBACK, 268, &DrawMainViewFrame);
  // The small lists show first.
  for (i32 id : {339, 343, 347, 351, 337, 338}) window->Send(MSG_CLEAR_FLAGS, id, CTRLF_SHOWN, 0);
  // No tool is lit before one is chosen.
  for (i32 id = 286; id <= 294; ++id) window->Send(MSG_CLEAR_FLAGS, id, CTRLF_SHOWN, 0);
  SetInfoPanelMode(gInfoPanelMode, gInfoPanelObject, 0, 1);
  gScreenWindows[SCREEN_MAIN] = window;
  // A window built again, as a load builds it, keeps to the list mode in force.
  ShowMainListPage(gMainListMode);
  SetMainViewLayout(gPreferences ? gPreferences->mainViewLayout : 0);
  ShowStatusMoney();
  ShowStatusDate();
  ShowViewRotation();
  SetEditorMode(gEditorMode);
}

void CreateStationDetailWindow() { CreateScreenWindow(SCREEN_STATION_DETAIL); }

void CreateTrainDetailWindow() {
  AcquireModeBanks(SCREEN_TRAIN_DETAIL);
  Window* window = new Window(0, 0, LayoutOf(SCREEN_TRAIN_DETAIL));
  if (gLanguage == LANGUAGE_GERMAN) {
    WidenCaption(window, 714);
    WidenCaption(window, 716);
  }
  gScreenWindows[SCREEN_TRAIN_DETAIL] = window;
  ShowWindow(window, 0, 0, 0);
}

void CreateCompanyDetailWindow() { CreateScreenWindow(SCREEN_COMPANY_DETAIL); }
void CreatePlayerDetailWindow() { CreateScreenWindow(SCREEN_PLAYER_DETAIL); }
void CreateStationListWindow() { CreateScreenWindow(SCREEN_STATION_LIST); }
void CreateTrainListWindow() { CreateScreenWindow(SCREEN_TRAIN_LIST); }
void CreateCompanyListWindow() { CreateScreenWindow(SCREEN_COMPANY_LIST); }
void CreatePlayerListWindow() { CreateScreenWindow(SCREEN_PLAYER_LIST); }
void CreateStockDetailWindow() { CreateScreenWindow(SCREEN_STOCK_DETAIL); }

void CreateSetupWindow() {
  AcquireModeBanks(SCREEN_SETUP);
  Window* window = new Window(0, 0, LayoutOf(SCREEN_SETUP));
  if (gLanguage == LANGUAGE_SPANISH) {
    NudgeControl(window, 3292, -2, 8);
    NudgeControl(window, 3272, -3, 0);
    NudgeControl(window, 3273, -3, 7);
    NudgeControl(window, 3274, 4, 10);
  }
  gScreenWindows[SCREEN_SETUP] = window;
  ShowWindow(window, 0, 0, 0);
  if (Button* quit = dynamic_cast<Button*>(window->FindControl(3140))) quit->hotKeys[1] = 0;
}

void CreateCampaignWindow() {
  CreateScreenWindow(SCREEN_CAMPAIGN);
  gCampaignFonts[0] = AcquireFont(5);
  gCampaignFonts[1] = AcquireFont(8);
}

void TurnListCards(i32 mode, i32 listId, i32 firstCard, i32 topItem) {
  Window* window = GetScreenWindow(mode);
  if (!window) return;
  Control* control = window->FindControl(listId);
  const ListBox* list = control && control->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(control) : nullptr;
  const i32 items = list ? list->itemCount : 0;
  if (topItem < 0) topItem = list ? list->topItem : 0;
  for (i32 i = 0; i < 4; ++i) {
    window->Send(MSG_SET_FRAME, firstCard + i, (topItem + i) % 4 + 2, 0);
    window->Send(topItem + i < items ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, firstCard + i, CTRLF_SHOWN, 0);
  }
}

namespace {
void TellNone(i32 noneText) { MessageBox(GetText(noneText), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }
}  // namespace

void ShowSelectedTrainDetail() {
  const Company* company = GetLocalCompany();
  const Train* t = gSelectedTrainId > 0 ? GetTrain(gSelectedTrainId) : nullptr;
  if (!company || !t || t->company != company->id) gSelectedTrainId = company ? GetNextCompanyTrain(company, 0) : 0;
  if (gSelectedTrainId > 0) ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1);
  else TellNone(349);
}

void ShowSelectedStationDetail() {
  const Company* company = GetLocalCompany();
  const Station* s = gSelectedStationId > 0 ? GetStation(gSelectedStationId) : nullptr;
  if (!company || !s || s->removed || s->owner != company->id)
    gSelectedStationId = company ? GetNextCompanyStation(company, 0) : 0;
  if (gSelectedStationId > 0) ChangeScreenMode(SCREEN_STATION_DETAIL, 1);
  else TellNone(348);
}

void ShowSelectedCompanyDetail() {
  if (!(gSelectedCompanyId >= 1 && GetLiveCompany(gSelectedCompanyId))) {
    const Company* first = CountActiveCompanies() > 0 ? GetActiveCompany(0) : nullptr;
    gSelectedCompanyId = first ? first->id : 0;
  }
  if (gSelectedCompanyId > 0) ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  else TellNone(336);
}
