// Fakes of the game screens: news, the year-end report, the info panel, the
// main lists, the status line and the cash sound.
#include "screens/screen_services.h"
#include "sim_fakes.h"

namespace simfakes {

std::vector<NewsStory> newsStories;
i32 yearEndReports = 0;
std::vector<i32> cashSounds;

// gScreenMode is the game's own global, defined further down, and must be put back along with the
// knobs or one test's screen would carry into the next.
static void ResetScreens() {
  newsStories.clear();
  yearEndReports = 0;
  cashSounds.clear();
  gScreenMode = 0;
}

const bool kRegisteredScreens = RegisterReset(ResetScreens);

}  // namespace simfakes

using namespace simfakes;

namespace {
// Builds the text that tests compare: Log("SetMainListMode", {2, 1}) records
// "SetMainListMode(2,1)", with no spaces, and a call without arguments records the bare name with
// no brackets.
void Log(const char* name, std::initializer_list<i32> args = {}) {
  std::string s = name;
  if (args.size()) {
    s += "(";
    bool first = true;
    for (i32 a : args) {
      s += (first ? "" : ",") + std::to_string(a);
      first = false;
    }
    s += ")";
  }
  calls.push_back(s);
}
}  // namespace

i32 gScreenMode = 0;

// Only the picture seed reaches the call log; the texts are kept in newsStories, with null stored
// as empty. The answer is the number of stories so far, so the first after a reset gives 1.
i32 AddNewsStory(const char* headline, const char* body, i32 pictureSeed) {
  Log("AddNewsStory", {pictureSeed});
  newsStories.push_back({headline ? headline : "", body ? body : "", pictureSeed});
  return static_cast<i32>(newsStories.size());
}
// The buffer is left untouched, so a caller finds in it what it held before.
void BuildYearEndReport(u8*) {
  Log("BuildYearEndReport");
  ++yearEndReports;
}
void SetInfoPanelMode(i32 mode, i32 object, i32 a, i32 b) { Log("SetInfoPanelMode", {mode, object, a, b}); }
void SetMainListMode(i32 mode, i32 flag) { Log("SetMainListMode", {mode, flag}); }
void FillMainStationList() { Log("FillMainStationList"); }
void FillMainTrainList() { Log("FillMainTrainList"); }
void FillMainCompanyList() { Log("FillMainCompanyList"); }
void FillMainPlayerList() { Log("FillMainPlayerList"); }
void SelectMainListStation(i32 id) { Log("SelectMainListStation", {id}); }
void SelectMainListTrain(i32 id) { Log("SelectMainListTrain", {id}); }
void SelectMainListCompany(i32 id) { Log("SelectMainListCompany", {id}); }
void SelectMainListPlayer(i32 id) { Log("SelectMainListPlayer", {id}); }
void ShowStatusMoney() { Log("ShowStatusMoney"); }
void ShowStatusDate() { Log("ShowStatusDate"); }
void ShowGameSpeed() { Log("ShowGameSpeed"); }
// Kept twice: in the log for its order among other calls, and in cashSounds as a plain number.
void PlayCashSound(i32 n) {
  Log("PlayCashSound", {n});
  cashSounds.push_back(n);
}
// The command's bytes are not read and no company changes; a test can see only that the call was
// made.
void ExecuteFoundCompanyCommand(const void*) { Log("ExecuteFoundCompanyCommand"); }
void ExecuteCompanyIdentityCommand(const void*) { Log("ExecuteCompanyIdentityCommand"); }
// Answers no for every recipe and, unlike its neighbours, leaves nothing in the log.
i32 IsRecipeAvailable(const RecipeRow*) { return 0; }
void RefreshCompanyFinancePage(i32 companyId, i32 clear) { Log("RefreshCompanyFinancePage", {companyId, clear}); }
void RebuildCompanyScreenPage(i32 companyId, i32 page) { Log("RebuildCompanyScreenPage", {companyId, page}); }
void RefreshStockMarketPage() { Log("RefreshStockMarketPage"); }
void ResetStockMarketPage() { Log("ResetStockMarketPage"); }
