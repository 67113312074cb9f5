// What the engine, the toolkit, the world and the simulation need of the game screens.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

struct RecipeRow;
class ListBox;

enum : i32 {
  SCREEN_NONE = -1,  // no screen: at start-up and around world creation and teardown
  SCREEN_MAIN = 1,
  SCREEN_STATION_DETAIL = 2,
  SCREEN_TRAIN_DETAIL = 3,
  SCREEN_COMPANY_DETAIL = 4,
  SCREEN_PLAYER_DETAIL = 5,
  SCREEN_STATION_LIST = 6,
  SCREEN_TRAIN_LIST = 7,
  SCREEN_COMPANY_LIST = 8,
  SCREEN_PLAYER_LIST = 9,
  SCREEN_STOCK_DETAIL = 10,
  SCREEN_SETUP = 11,
  SCREEN_CAMPAIGN = 12,
  SCREEN_MODE_COUNT = 12,
};

extern i32 gScreenMode;    // current screen mode, 1..12, or SCREEN_NONE
// Set when a saved game is loaded, cleared when a scenario is started.
extern i32 gGameWasLoaded;
// Whether the main screen's view bookmarks hold anything; DestroyWorld clears it.
extern i32 gViewBookmarksValid;
extern i32 gMovieActive;   // above 0 from the start of a movie until it has finished
// The hover highlights of the main view: the station building and the city
// under the pointer whose catchment or area the map highlights; 0 none.
extern i32 gHoverStationBuilding;
extern i32 gHoverCity;
// Each clears its hover pointer and, when it was set, recomputes the
// highlight mask (scenario/map_tool.cpp).
void ClearStationHoverHighlight();
void ClearCityHoverHighlight();
// Drops the pending action of the current map tool: its preview building or
// track preview, its cursor, the hover highlights.
void CancelMapTool();

// Leaves the current screen for mode (SCREEN_NONE: none) and, with repaint,
// updates the screen (screen_manager.h). Returns 0.
int ChangeScreenMode(i32 mode, i32 repaint);
// Empties the news ticker.
void ClearTicker();
// Shows a network or lobby progress text on the status line of the top-most
// window at once, even while screen updates are held; "" clears it.
void ShowStatusMessage(const char* text);
// A chat line of the session player in the game's chat display.
void ShowChatLine(i32 player, const char* text);
// Drops ticker lines older than 14000 ms.
void ExpireTickerLines(i32 unused);
// The main screen's list panel: 0 stations, 1 trains, 2 players, 3 companies.
extern i32 gMainListMode;
// Tick count of the last info panel switch; the panel falls back to its
// resting page some seconds after it.
extern u32 gInfoPanelTime;
// The campaign screen: the panorama's scroll position (0..2047) and its
// state byte (1 while a campaign movie or narration holds the screen).
extern i32 gCampaignScroll;
extern u8 gCampaignState;

// Plays movie n full-screen or in a window as the movie table says; 0 at once
// while another movie plays. `after` runs when a full-screen movie has ended.
typedef void (*MovieAfterProc)();
int PlayMovie(i32 movie, MovieAfterProc after);
// Tooltip near (x, y); null or empty text shows text 450.
void ShowTooltip(i32 x, i32 y, const char* text);
// Information pop-up of what the control stands for; nonzero when shown.
int ShowInfoPopup(i32 x, i32 y, i32 controlId, i32 c);
// File name (no folder, no extension) of entry `index` of the campaign's scenario table, or null.
const char* GetCampaignScenarioName(i32 index);
// Stores a newspaper story, sets the block's NewsPending and returns the
// story's id; picture is an entry of the picture bank, -1 for none.
i32 AddNewsStory(const char* headline, const char* body, i32 picture);
// Fills the year-end report record (the block's YearEndReport) at a year end.
void BuildYearEndReport(u8* report);
// Select that object (0 none) in its main list; a station or a train also shows in the info panel.
void SelectMainListStation(i32 id);
void SelectMainListTrain(i32 id);
void SelectMainListCompany(i32 id);
void SelectMainListPlayer(i32 id);
// Refresh the in-game screen's status money and date, and its speed slider.
void ShowStatusMoney();
void ShowStatusDate();
void ShowGameSpeed();
// Refresh the in-game screen's compass buttons from the main view's rotation.
void ShowViewRotation();
// The train detail screen: show another train (force: even the shown one),
// rebuild it for the selected train, refill its stop list (control 730) and
// redraw it (update: the screen updated); the stop car page's redraw.
void SetDetailTrain(i32 ignored, i32 train, i32 force);
void BuildTrainDetailWindow();
void FillTrainStopList(i32 a, i32 b);
void RefreshTrainDetail(i32 update);
// The stop list's row controls made again (they show the stops' cars).
void RefreshStopListRows();
// Set when the local company bought a train, so that leaving the detail
// screen posts its CMD_REPLAN_TRAIN.
extern i32 gNewTrainSchedulePending;
// Improvement bits the station detail screen shows as being bought (a new
// station's size); presentation only, never written into the station.
extern i32 gPendingStationImprovement;
// Nonzero when the production row applies in the current year with the cargo types in use.
i32 IsRecipeAvailable(const RecipeRow* row);
// Rings the cash register sound n times, 150 ms apart.
void PlayCashSound(i32 n);
// Execute CMD_FOUND_COMPANY and CMD_SET_COMPANY_NAME (the whole command, header first).
void ExecuteFoundCompanyCommand(const void* command);
void ExecuteCompanyIdentityCommand(const void* command);
// The found company dialog: founding for the local player (0) or renaming
// the company (id); 1 when it posted a command.
i32 ShowNewCompanyDialog(i32 companyId);
// Sizes the main map view to row `layout` (0..4) of the main view sizes
// (Preferences field 40 holds the row).
void SetMainViewLayout(i32 layout);

// Whether closing the window should ask first: a game (or the editor's
// map) runs on one of the screens 1 to 10.
i32 QuitAsksFirst();
// The quit question ("q" and the window's close): text 358, style 3; Yes
// quits through FatalExit without a text. A second ask while the question
// is open does nothing.
void AskToQuitGame();

// The twelve screen handlers, by gScreenMode: 0 when they consumed the message.
int HandleMainScreen(InputEvent* msg);
int HandleStationDetailScreen(InputEvent* msg);
// When the station detail screen shows the station, the screen applies the
// bought improvement bits itself and this returns 1; otherwise 0.
i32 ApplyStationImprovement(i32 stationId, i32 bits);
int HandleTrainDetailScreen(InputEvent* msg);
int HandleCompanyDetailScreen(InputEvent* msg);
int HandlePlayerDetailScreen(InputEvent* msg);
int HandleStationListScreen(InputEvent* msg);
int HandleTrainListScreen(InputEvent* msg);
int HandleCompanyListScreen(InputEvent* msg);
int HandlePlayerListScreen(InputEvent* msg);
int HandleStockDetailScreen(InputEvent* msg);
int HandleSetupScreen(InputEvent* msg);
int HandleCampaignScreen(InputEvent* msg);
// Shows and settles the decided scenario outcome and acknowledges it.
void HandleScenarioOutcome();
// Closes the window of a windowed movie once its movie has ended.
void CloseFinishedMovieWindow();
// Shows the stored year-end report (modal).
void ShowYearEndReport();
// The high-score tables (modal); with highlight, row `row` (0-based) of table
// `table` (0 scenarios, 1 campaigns) stands out; keepLock leaves the screen
// update lock raised by one for the caller to lower.
void ShowHighScores(i32 keepLock, i32 highlight, i32 table, i32 row);
// Asks for a new map's width and height (50..500 cells each, written to both
// outputs); the pressed button: 102 a random map, 103 a height-map import.
int AskMapSize(i32* width, i32* height);
// Edits the default profile of the preferences (player id 0) or a player's
// profile; 1 when confirmed, 0 when cancelled.
int EditPlayerProfile(i32 playerId);
// The newest newspaper story's id, or 0 when there is none.
i32 FindNewestNewsStory();
// Shows the newspaper on a story (modal).
void ShowNewspaper(i32 storyId);
// The info panel's copies of the history entry it shows (mode 6 a trip
// report, modes 2 and 7 a company message), filled by ShowHistoryMessage.
struct TripReport;
struct CompanyMessage;
extern TripReport gPanelTripReport;
extern CompanyMessage gPanelMessage;
// The info panel's pages (screens/info_panel.h).
enum : i32 {
  PANEL_MODE_NONE = -1,
  PANEL_MODE_DEFAULT = 0,   // the resting page
  PANEL_MODE_MOVIE = 1,
  PANEL_MODE_TRAIN = 2,     // the object is a train
  PANEL_MODE_STATION = 3,   // the object is a station
  PANEL_MODE_RESTING_OLD = 4,  // taken as 0
  PANEL_MODE_RESTING = 5,   // what callers pass to rest the panel; taken as 0
  PANEL_MODE_TRIP_REPORT = 6,
  PANEL_MODE_MESSAGE = 7,   // a company message
};
// Switches the info panel to a page and its object (a train or station id,
// else -1). Nothing changes while the panel is locked (the game state's
// InfoPanelPinned), for the movie page with panel movies off, for a train
// that does not exist, or for the page and object shown already unless
// force is set. With repaint the whole screen is updated.
void SetInfoPanelMode(i32 mode, i32 object, i32 repaint, i32 force);
// What train and schedule operations tell the screens. Each acts only where
// the screen concerned shows the local company's train (the callers keep the
// shared state; these touch presentation only).
// A bought train joins the main screen's train list (control 317) at row.
void AddMainListTrainRow(i32 trainId, i32 row);
// The main screen's train list redraws (a car was added).
void RedrawMainTrainList();
// The running-mode button of the train's row in the main screen's train list
// shows the mode (0..3): its frame and its status text (texts 1109, 1112,
// 1110, 1111, then 185).
void ShowMainListTrainRunMode(i32 trainId, i32 mode);
// The screens let go of a train being deleted: followed train, list
// selection, info panel, its sound, gSelectedTrainId, the detail screen
// (back to mode 1) and the train list screen's row.
void ForgetTrainOnScreens(i32 trainId);
// The train list screen, while it shows: invalidated; with rows, its rows'
// controls made again; with update, the screen updated.
void RefreshTrainListScreen(i32 update, i32 rows);
// The train detail screen showing the train: a stop was inserted (sound,
// stop list refilled, stop buttons cleared), removed (its row), or changed
// (rule 0 wait, 1 load, with the rule's frame and text); its schedule
// changed: the screen refreshed; its consist spread over the stops: the
// shown page made again.
void NoteTrainStopInserted(i32 trainId);
void NoteTrainStopRemoved(i32 trainId, i32 index);
void NoteTrainStopRule(i32 trainId, i32 index, i32 which, i32 rule);
void NoteTrainScheduleChanged(i32 trainId);
void NoteTrainConsistSpread(i32 trainId);
// What company finance and the stock market tell the screens (presentation
// only; each acts only where its screen shows). The company detail screen
// showing the company: the finance page's figures (controls 1601, 1602)
// redrawn, its controls cleared first with clear; or its page rebuilt (page
// 0: whichever it shows; else only when it shows that page). Either ends
// with the screen updated.
void RefreshCompanyFinancePage(i32 companyId, i32 clear);
void RebuildCompanyScreenPage(i32 companyId, i32 page);
// The stock market screen: its market page rebuilt and redrawn; or, as a
// company leaves the market, its page controls cleared and page 2 sent back to page 1.
void RefreshStockMarketPage();
void ResetStockMarketPage();
// The price of a territory right (0..3) for the company, as the company
// screen's rights dialog quotes it.
struct Company;
f64 GetTerritoryRightsPrice(Company* company, i32 territory, i32 right);
// Switches the main list panel (mode 0..3).
void SetMainListMode(i32 mode, i32 flag);
// Shows the page of list mode 0..3 alone, with its tab, in the main window
// as it stands (a window built anew shows every page until told); while a
// tool panel is shown, no page shows (the panel's going shows it).
void ShowMainListPage(i32 mode);
void FillMainStationList();
// Adds the station as row `index` of the local company's station list (313).
void AddMainStationListItem(i32 stationId, i32 index);
// The info panel's mode (PANEL_MODE_) and the object it shows.
extern i32 gInfoPanelMode;
extern i32 gInfoPanelObject;
void FillMainTrainList();
void FillMainCompanyList();
void FillMainPlayerList();
// Closes and destroys the main window (releasing its shared image banks) and
// the other screen windows that exist.
void CloseGameScreenWindows();

// What the screen manager calls of the screens it shows. Each fill refills its
// screen's window for the current selection and does nothing while the window
// does not exist; the station detail fill skips the station part for station 0.
void FillStationDetailWindow();
void FillCompanyDetailWindow();
void FillPlayerDetailWindow();
void FillStationListWindow();
void FillTrainListWindow();
void FillCompanyListWindow();
void FillPlayerListWindow();
void BuildStockDetailWindow();
// The campaign screen: filled on entry, its own state let go on leaving.
void PrepareCampaignScreen();
void CloseCampaignScreen();
// The main lists' size: 0 the small four-row lists, 1 the large ones; refills them.
void SetMainListSize(i32 large);
// The name of terrain class 0..17 (water for any other), and of building
// kind 0..52 (empty for any other), as the pop-ups name them.
const char* GetTerrainClassName(i32 terrainClass);
const char* GetBuildingKindName(i32 kind);
// Leaving the train detail screen: a pending edit finished (a new train's
// replan posted), a stop drag on control 703 ended, the controls the screen
// built at run time removed.
void CommitTrainDetailEdits();
void CancelStopDrag();
void ReleaseTrainDetailControls();
// Sound-table row of the train detail screen's engine loop now playing, 0 none.
extern i32 gTrainDetailLoopSound;
// Leaving the player detail screen: the portrait bank it loaded for itself released.
void ReleasePlayerPortraitBank();
// The main window's callbacks: the panel after its movie (control 251); the
// rows and row clicks of the four main lists and their large twins; the
// train rows' hover pop-up; the delivery report panel (265) and the main
// view's frame (268).
void RestorePanelAfterMovie();
void DrawStationListRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                        i32 selected);
void HandleStationRowClick(i32 item, i32 value);
void DrawTrainListRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                      i32 selected);
void HandleTrainRowClick(i32 item, i32 value);
void ShowTrainRowTooltip(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32 width, i32 height);
void HideTrainRowTooltip(ListBox* list, i32 item, i32 value);
void DrawCompanyListRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                        i32 selected);
void HandleCompanyRowClick(i32 item, i32 value);
void DrawPlayerListRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                       i32 selected);
void HandlePlayerRowClick(i32 item, i32 value);
void DrawDeliveryReportPanel(i32 id, i32 v1, i32 v2, i32 v3, i32 left, i32 top, i32 width, i32 height, i32 v8);
void DrawMainViewFrame(i32 id, i32 v1, i32 v2, i32 v3, i32 left, i32 top, i32 width, i32 height, i32 v8);
