// Placeholders for game screen operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "screens/screen_services.h"

i32 gScreenMode = 0;
i32 gMoviePlaying = 0;

int PlayMovie(i32, i32) { return 0; }
int ChangeScreenMode(i32, i32) { return 0; }
void ClearTicker() {}
void ShowTooltip(i32, i32, const char*) {}
int ShowInfoPopup(i32, i32, i32, i32) { return 0; }
const char* GetCampaignScenarioName(i32) { return nullptr; }
void SetMainViewLayout(i32) {}
void AddNewsStory(const char*, const char*, i32) {}
void BuildYearEndReport(u8*) {}
void SelectMainListStation(i32) {}
void SelectMainListTrain(i32) {}
void SelectMainListCompany(i32) {}
void SelectMainListPlayer(i32) {}
void ShowStatusMoney() {}
void ShowStatusDate() {}
void ShowGameSpeed() {}
void PlayCashSound(i32) {}
void ExecuteFoundCompanyCommand(const void*) {}
void ExecuteCompanyIdentityCommand(const void*) {}
void SetInfoPanelMode(i32, i32, i32, i32) {}
void SetMainListMode(i32, i32) {}
void FillMainStationList() {}
void FillMainTrainList() {}
void FillMainCompanyList() {}
void FillMainPlayerList() {}
void CloseGameScreenWindows() {}
i32 IsRecipeAvailable(const RecipeRow*) { return 0; }
