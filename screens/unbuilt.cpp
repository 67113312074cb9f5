// Placeholders for game screen operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
// Those the screen manager calls are weak, so that its tests may link a
// recording fake in place of one.
#include "screens/notice_services.h"
#include "screens/info_popups.h"
#include "screens/screen_services.h"
#include "screens/station_cargo_list.h"

#define PLACEHOLDER __attribute__((weak))

i32 gGameWasLoaded = 0;

void ClearTicker() {}
void ShowStatusMessage(const char*) {}
void ExpireTickerLines(i32) {}
i32 gCampaignScroll = 0;
u8 gCampaignState = 0;
const char* GetCampaignScenarioName(i32) { return nullptr; }

int HandleMainScreen(InputEvent*) { return 1; }
int HandleTrainDetailScreen(InputEvent*) { return 1; }
int HandlePlayerDetailScreen(InputEvent*) { return 1; }
int HandleTrainListScreen(InputEvent*) { return 1; }
int HandlePlayerListScreen(InputEvent*) { return 1; }
int HandleStockDetailScreen(InputEvent*) { return 1; }
int HandleCampaignScreen(InputEvent*) { return 1; }
void HandleScenarioOutcome() {}
void ShowYearEndReport() {}
PLACEHOLDER int EditPlayerProfile(i32) { return 0; }
PLACEHOLDER int ShowCarTypeInfo(i32, i32, i32, i32, const char*) { return 0; }
i32 ShowBuyTrainWindow(i32, i32) { return 0; }
i32 gLastBoughtPowerKind = 0;
void BuildYearEndReport(u8*) {}
void SetDetailTrain(i32, i32) {}
PLACEHOLDER void BuildTrainDetailWindow() {}
void FillTrainStopList(i32, i32) {}
void RefreshTrainDetail() {}
i32 gTrainScheduleEdited = 0;

void RefreshTrainListScreen() {}
void NoteTrainStopInserted(i32) {}
void NoteTrainStopRemoved(i32, i32) {}
void NoteTrainStopRule(i32, i32, i32, i32) {}
void RefreshTrainDetail(i32) {}
void RefreshStockMarketPage() {}
void ResetStockMarketPage() {}

i32 gTrainDetailLoopSound = 0;
PLACEHOLDER void FillPlayerDetailWindow() {}
PLACEHOLDER void FillTrainListWindow() {}
PLACEHOLDER void FillPlayerListWindow() {}
PLACEHOLDER void BuildStockDetailWindow() {}
PLACEHOLDER void PrepareCampaignScreen() {}
PLACEHOLDER void CloseCampaignScreen() {}
PLACEHOLDER void CommitTrainDetailEdits() {}
PLACEHOLDER void CancelStopDrag() {}
PLACEHOLDER void ReleaseTrainDetailControls() {}
PLACEHOLDER void ReleasePlayerPortraitBank() {}
i32 gCargoListStation = -1;
PLACEHOLDER int ShowTrainInfo(i32, i32, i32, i32, const char*) { return 0; }
PLACEHOLDER int ShowCarInfo(i32, i32, i32, i32, const char*) { return 0; }
PLACEHOLDER int ShowPlayerInfo(i32, i32, i32, i32, const char*) { return 0; }
PLACEHOLDER int ShowCompanyInfo(i32, i32, i32, i32, const char*) { return 0; }
PLACEHOLDER int ShowManagerInfo(i32, i32, i32, i32, const char*) { return 0; }
PLACEHOLDER int ShowCityInfo(i32, i32, i32, i32, const char*) { return 0; }
PLACEHOLDER int ShowTerritoryInfo(i32, i32, i32, i32) { return 0; }

void ShowNewCompanyDialog(i32) {}
