// The sample data set made by "fvntool sample": every sound of the sound
// table in its format, every movie a scene that plays as its row says, the
// campaign chapters listed under their titles, the bitmaps, the sample
// scenario's opening view and land, and a text in the language file for
// every text number the code asks for. Its pictures are checked beside it:
// the dialogs' (sample_dialog_art_test.cpp), the screens'
// (sample_screen_art_test.cpp), the map's (sample_map_art_test.cpp), and the
// fonts and palettes (sample_fonts_test.cpp).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "game/game_main.h"
#include "engine/text_layout.h"
#include "engine/language.h"
#include "engine/sound_table.h"
#include "engine/strings.h"
#include "gui/layout_file.h"
#include "gui/movie_table.h"
#include "screens/campaign_table.h"
#include "motlex/motlex.h"
#include "scenario/events.h"
#include "sim/managers.h"
#include "sim/rolling_stock.h"
#include "tools/movie_writer/movie_writer.h"
#include "mapview/terrain_cache.h"
#include "mapview/viewport.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"
#include "support/sample_pack.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The name (1539 + 2k) or biography (1540 + 2k) texts of the 41 personalities.
std::vector<int> PersonalityTexts(int first) {
  std::vector<int> numbers;
  for (int k = 0; k < 41; ++k) numbers.push_back(first + 2 * k);
  return numbers;
}

// GetText calls whose argument is not a plain number: the expression as the
// code writes it (blanks squeezed) and every text number it can give. A new
// call of this kind adds its row here, and its texts to the language file.

// The text numbers first to last.
std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The effect slots' names: the table's name texts, the names built from
// cars, engine models and managers.
std::vector<int> EffectSlotNameTexts() {
  std::vector<int> texts;
  for (const EffectSlotInfo& row : gEffectSlotTable)
    if (row.nameText) texts.push_back(row.nameText);
  return texts;
}
std::vector<int> EffectSlotNameArguments() {
  std::vector<int> texts = Joined(Range(812, 843), Range(3250, 3261));
  for (const u16 engine : gEngineNameTexts) texts.push_back(engine);
  for (const ManagerRow& row : gManagers) texts.push_back(row.nameText);
  return texts;
}

std::vector<int> EngineModelNames() { return std::vector<int>(gEngineNameTexts, gEngineNameTexts + kEngineModelCount); }

std::vector<int> DefaultCompanyNames() {
  std::vector<int> texts;
  for (int k = 0; k < 40; ++k) texts.push_back(1321 + k);
  return texts;
}

// The name texts of the 40 managers: 1456 + 2k (with 1457, their descriptions).
std::vector<int> ManagerNameTexts(int first = 1456) {
  std::vector<int> texts;
  for (int k = 0; k < 40; ++k) texts.push_back(first + 2 * k);
  return texts;
}

// The campaign chapters' texts: their labels (0) or their options (1).
std::vector<int> CampaignTexts(int options) {
  std::vector<int> texts;
  for (int c = 0; c < CAMPAIGN_COUNT; ++c)
    for (int r = 0; r < CAMPAIGN_SCENARIOS; ++r) {
      const CampaignScenario& row = CampaignScenarioTable[c][r];
      if (options)
        texts.insert(texts.end(), row.optionTexts, row.optionTexts + CAMPAIGN_OPTIONS);
      else
        texts.push_back(row.labelText);
    }
  return texts;
}

const std::map<std::string, std::vector<int>> kTextFormulas = {
    {"1425 + month", {1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1435, 1436, 1437}},
    {"1440 + month", {1441, 1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1450, 1451, 1452}},
    {"1426 + m", {1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1435, 1436, 1437}},
    {"h < 12 ? 2840 : 2841", {2840, 2841}},
    {"TEXT_ELLIPSIS", {6}},
    {"kOverlayStatusText", {153}},
    {"kTextCellHelp", {4716}},
    {"eraText", {417, 419, 420, 2630, 2851}},
    {"outcomeText", {2720, 2721}},
    {"codeText", {2722, 2723, 2724, 2725, 2726, 2727, 2728, 2729, 2730, 2731, 2732, 2733, 2734, 2735, 2736, 2737}},
    {"TEXT_GAME_PAUSED", {99}},
    {"TEXT_NO_WINDOW_ON_DESKTOP", {4908}},
    {"TEXT_NO_DISPLAY_SET", {4909}},
    {"TEXT_NO_DISPLAY_ANSWERS", {4910}},
    {"TEXT_NO_GOALS", {4900}},
    {"TEXT_SPEED_UNIT", {203}},
    // The event editor's pages and refusals.
    {"row.text", {1292, 1293, 1294, 1295, 1296, 1297, 2159}},
    {"refusal", {333, 334, 2379}},
    {"report ? 3351 : 2019", {3351, 2019}},
    // The in-game screen's refusals and prompts.
    {"mainScreenText", {23, 337, 338, 339, 340, 341, 342, 2342, 2867}},
    {"TEXT_QUIT", {358}},
    // The scenario settings' availability pages; their manager and
    // personality rows show the name texts of those tables.
    {"p.heading", {486, 488, 496, 2306}},
    {"p.countText", {262, 263, 264, 2305}},
    {"p.noteText", {487, 495, 497, 2307}},
    {"489 + 2 * j", {489, 491, 493}},
    {"p.presetStatus[j]", {490, 492, 494, 2848, 2849, 2850}},
    {"rowText",
     {1267, 1268, 1269, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284,
      1285, 1286, 1287, 1288, 1289, 1290, 1291, 2171, 2842, 2853, 717, 718, 719, 3050, 721, 722, 723, 724, 725, 726,
      727, 728, 729, 730, 731, 732, 733, 734, 735, 736, 737, 738, 739, 740, 741, 742, 743, 744, 745, 746, 747, 748,
      749, 750, 751, 752, 753, 754, 755, 756, 757, 758, 759, 760, 761, 762, 763, 764, 765, 766, 767, 768, 769, 770,
      771, 772, 773, 774, 775, 2636, 2637, 2638, 3046, 3047, 3048, 3049}},
    {"prefixText", {193, 2308}},
    {"kLevelTexts[level]", {1138, 1139, 1140, 1141, 1142, 1146, 1147, 1148, 1152, 1153}},
    // The scenario settings' robbers, running costs and opponents pages.
    {"kLabels[r]", {2880, 2881, 2882, 2889}},
    {"kStatus[r]", {2883, 2884, 2885, 2890}},
    {"2886 + j", {2886, 2887, 2888}},
    {"3395 + j", {3395, 3396, 3397}},
    {"3398 + j", {3398, 3399, 3400}},
    {"3403 - j", {3401, 3402, 3403}},
    {"3404 + j", {3404, 3405, 3406}},
    {"TEXT_FIND_CITY", {2866}},
    {"TEXT_EDITOR_YEAR", {416}},
    {"TEXT_SESSION_NAME", {517}},
    {"TEXT_PLAY_ON", {2207}},
    {"TEXT_PLAY_ON_SESSION", {2862}},
    {"TEXT_CAMPAIGN_TABLE_LABEL", {2711}},
    {"TEXT_STOP_HOSTING", {373}},
    {"TEXT_QUICK_HOSTING", {518}},
    {"TEXT_NOT_OWN_ROW", {2212}},
    {"TEXT_MISFIT_READY", {2213}},
    {"TEXT_PLAYERS", {2860}},
    {"TEXT_PRESS_ESCAPE", {4593}},
    {"TEXT_TRACK_POINT", {3325}},
    {"stopRefusal", {2868, 2869, 3349, 2314, 2315}},
    {"TEXT_PAGE_TITLE", {140}},
    {"TEXT_STATION_CAPTION", {141}},
    {"TEXT_HEADING_A", {142}},
    {"TEXT_HEADING_B", {143}},
    {"TEXT_SIX_CARS", {2913}},
    {"TEXT_GROUPED_CARGO", {3348}},
    {"TEXT_FIRST_LOAD_HINT + load", {3305, 3306, 3307, 3308}},
    {"waitHint", {1114, 1115, 1116}},
    {"TEXT_REMOVE", {422}},
    {"TEXT_REMOVE_HINT", {423}},
    {"current ? TEXT_CURRENT_HINT : TEXT_OTHER_HINT", {424, 425}},
    {"trackText", {426, 2313}},
    {"FRAME_RATE_TEXT", {66}},
    {"TEXT_NEW_IMPROVEMENT", {67}},
    {"TEXT_TRAIN_NAME_PROMPT", {68}},
    {"TEXT_NEW_ENGINE", {409}},
    {"story.headline", {410, 412, 2309, 2311}},
    {"story.body", {411, 413, 2310, 2312}},
    // The improvements' names and descriptions; the blank rows (1055..1057, 1066..1072) are never announced.
    {"TEXT_IMPROVEMENT_NAMES + improvement", Joined(Range(1043, 1054), Range(1058, 1065))},
    {"TEXT_IMPROVEMENT_DESCRIPTIONS + improvement", Joined(Range(1076, 1087), Range(1091, 1098))},
    {"TEXT_TRAIN_NAME_SUFFIXES + gGameState.TrainNameSuffix % TRAIN_NAME_SUFFIX_COUNT", Range(1181, 1185)},
    {"TEXT_NEW_TRAIN_OFFER", {2900}},
    // The newspaper.
    {"mastheadText", Range(1239, 1242)},
    {"statusText", Range(525, 528)},
    // The campaign screen.
    {"hintText", {2253, 2256, 2258}},
    {"TEXT_CAMPAIGN_OPTION_HINT", {2254}},
    {"TEXT_CAMPAIGN_PLAY", {2255}},
    {"TEXT_CAMPAIGN_BACK", {2257}},
    {"TEXT_CAMPAIGN_BANNER", {2689}},
    {"TEXT_CAMPAIGN_STARTING", {2694}},
    {"row.labelText", CampaignTexts(0)},
    {"CampaignScenarioTable[GetCampaignNumber()][row].optionTexts[k]", CampaignTexts(1)},
    {"paperEndText", {384, 385}},
    {"sideBoxText", Range(1364, 1384)},
    {"TEXT_JOIN_FAILED", {381}},
    {"TEXT_PLAYER_LEFT", {2319}},
    {"TEXT_SYNCH_ERROR", {2320}},
    {"improvementBoxText", {345, 346, 347}},  // the station improvements dialog
    {"TEXT_IMPROVEMENT_TICK", {2260}},
    {"TEXT_IMPROVEMENT_PRICE", {137}},
    {"TEXT_IMPROVEMENT_PRICES", {2704}},
    {"saveText", {2936, 2939, 4500, 4501, 4502}},  // the saved games' refusals and write failure
    {"GetEmptyFileListText(gFileListKind)", Range(4765, 4769)},  // the file lists' notes when empty
    // The file options dialog.
    {"TEXT_ASK_QUIT_TO_SETUP", {357}},
    {"TEXT_ASK_QUIT", {358}},
    {"TEXT_EDITOR_LOAD", {439}},
    {"TEXT_EDITOR_SAVE", {440}},
    {"TEXT_CHAPTER_SAVE_NAME", {2690}},
    {"TEXT_NO_LOAD_IN_SESSION", {2738}},
    {"TEXT_CAMPAIGN_LOAD", {2739}},
    {"TEXT_CAMPAIGN_SAVE", {2740}},
    {"TEXT_CAMPAIGN_DONE", {2741}},
    {"TEXT_CAMPAIGN_DONE_STATUS", {2742}},
    {"TEXT_GIVE_UP", {2743}},
    {"TEXT_GIVE_UP_STATUS", {2744}},
    {"TEXT_NO_RESTART_IN_SESSION", {2745}},
    {"TEXT_NO_RESTART_UNNAMED", {2746}},
    {"TEXT_CHAPTER_SAVE_NAME_2", {3312}},
    // The settings dialog.
    {"displayRefusal", {390, 391, 392, 393, 3427, 3428, 3431}},  // its refused display changes
    {"TEXT_SETTINGS_TAB + i", {1394, 1395, 1396}},
    {"TEXT_DETAIL_LEVEL + v + 1", {1399, 1400, 1401, 1402, 1403, 1404}},
    {"TEXT_VIEW_SIZE + p->mainViewLayout", {1409, 1410, 1411, 1412, 1413}},
    {"TEXT_DETAIL_PRESET + i", {1417, 1418, 1419, 1420, 1421, 1422}},
    {"TEXT_AUTOSAVE_NAME", {2901}},
    {"TEXT_AUTOSAVE", {2902}},
    {"TEXT_AUTOSAVE_CHOICE + i", {2903, 2904, 2905, 2906, 2907}},
    {"TEXT_BANKRUPT_TRACK_OFF", {2914}},
    {"TEXT_BANKRUPT_TRACK_ON", {2915}},
    {"TEXT_EDGE_SCROLL_OFF", {4000}},
    {"TEXT_EDGE_SCROLL_ON", {4001}},
    {"buttons.singleCaption", {451, 454}},
    {"buttons.firstCaption", {451, 452, 3414}},
    {"buttons.secondCaption", {453, 454}},
    {"row.nameText", PersonalityTexts(1539)},       // 1539 + 2k for the 41 personalities
    {"gPersonalities[personality].nameText", PersonalityTexts(1539)},
    {"row.biographyText", PersonalityTexts(1540)},  // 1540 + 2k
    {"headlineText", {1189, 1191, 1193, 1195, 1197, 1202, 1204, 1206, 1208, 1210}},
    {"headlineText + 1", {1190, 1192, 1194, 1196, 1198, 1203, 1205, 1207, 1209, 1211}},
    {"TEXT_CITY_REWARD", {253}},
    {"kTextSpeedMessage", {100}},
    {"kTextSpeedNames + speed", {992, 993, 994, 995, 996, 997, 998, 999, 1000, 1001}},
    {"kTextTooFewStations", {352}},
    {"kTextReasons + reason", {1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128}},  // the bulldozer's refusals
    // The map tools' status lines, refusals and boxes, and the track drag's.
    {"kTextStationHover", {2265}},
    {"kTextOwnedBy", {245}},
    {"kTextNobody", {244}},
    {"kTextPlaceKinds + city->placeKind", {147, 148, 149}},
    {"kTextBulldozeCost", {150}},
    {"kTextNoCashForBuilding", {394}},
    {"kTextCityThere", {395}},
    {"kTextOthersTrain", {533}},
    {"reasonText", Joined(Range(4700, 4714), {4760, 4761, 2267, 2268, 3320})},  // the tools' reasons
    {"kTextCost", {154}},
    {"toolText", {532, 534, 535, 2267, 2268, 3320}},  // their own refusals
    {"kTextParentRefuses", {2266}},
    {"kTextNoCashForTrack", {396}},
    // The city settings dialog: its pages, labels, list rows, buttons and boxes.
    {"numbers[i]", {1130, 1131, 1132, 1133, 1134, 3040, 3041, 3042, 3043, 1146, 1147, 1148, 1152, 1153, 1154, 1155,
                    1156, 1160, 1161, 1162, 1163, 1165}},
    {"title", {189, 190}},
    {"caption", {465, 467, 469}},
    {"caption + 1", {466, 468, 470}},
    {"kTextGeneralTitle", {459}},
    {"kTextKindLabel", {460}},
    {"kTextAreaLabel", {461}},
    {"kTextStyleLabel", {462}},
    {"kTextBuildingsTitle", {463}},
    {"kTextSizeLabel", {545}},
    {"kTextPlaceKindShort", {147}},
    {"placeText", {147, 148}},
    {"kTextSummary", {2316}},
    {"kTextCopyTitle", {397}},
    {"kTextNoOtherCity", {370}},
    // The setup screen.
    {"setupText", {374, 375, 376, 377, 379, 380, 2216, 3413}},
    {"TEXT_VERSION", {2413}},
    {"TEXT_RATING", {186}},
    {"TEXT_LEAVE_SESSION", {187}},
    {"TEXT_NORMAL_REVENUE", {188}},
    {"TEXT_NO_FILE", {2208}},
    {"TEXT_MISFIT", {2210}},
    {"TEXT_SAVED_GAME", {2698}},
    {"TEXT_NO_SEAT", {2700}},
    // The territory dialog.
    {"kTextTitle", {227}},
    {"kTextGoodwillHelp", {2394}},
    {"kTextGoodwill", {2395}},
    {"kTextTopLevel", {2411}},
    {"kTextParent", {2396}},
    {"kTextChildOption", {2397}},
    {"kTextSettings", {2398}},
    {"kTextSettingsHeading", {2399}},
    {"grantCaption", {2353, 2452, 2453}},
    {"kTextRightOption", {2401}},
    {"kTextPriceUnit", {2402}},
    {"kTextDialog", {2403}},
    {"refusal", {2390, 2391, 2392, 2393}},
    {"buyRefusal", {2288, 2289}},
    // The map tools' side panels.
    {"kTextStationSize", {154}},
    {"kTextScatterClass", {158}},
    {"kTextSnapFree", {2908}},
    {"kTextSnapLine", {2909}},
    {"kTextSnapStep", {2910}},
    {"kTextCargoIn", {151}},
    {"kTextCargoOut", {152}},
    {"kTextNewTerritory", {2264}},
    {"kTextTerritoryLimit", {2269}},
    // Right-click help and the building pop-up.
    {"TEXT_EMPTY_HELP", {450}},
    {"TEXT_OFF_MAP", {449}},
    {"kindText", {242, 243}},
    {"TEXT_TERRAIN_NAMES + terrainClass", Range(700, 712)},
    {"TEXT_MORE_TERRAIN_NAMES + terrainClass - 13", Range(2953, 2957)},
    {"TEXT_WATER", {713}},
    {"TEXT_ACCESS + (rights & 3)", Range(2326, 2329)},
    {"TEXT_KIND_NAMES + kind", Range(920, 957)},
    {"TEXT_MORE_KIND_NAMES + kind - 38", Range(3010, 3024)},
    {"TEXT_PROFITABILITY + ProfitabilityLevel(building.shownProductivity)", Range(2466, 2471)},
    {"rateText", {197, 3410}},
    {"aiText", {166, 239, 240}},
    {"GetCargoShortNameText(cargo)", Joined(Range(776, 807), Range(3230, 3241))},
    // The station cargo list and the station screens.
    {"compact ? CompactPictureNameText(c) : gCargoNameTexts[c]",
     Joined(Joined(Range(884, 915), Range(3270, 3281)), Joined(Range(848, 879), Range(3290, 3301)))},
    {"compact ? GetCargoShortNameText(c) : gCargoNameTexts[c]",
     Joined(Joined(Range(776, 807), Range(3230, 3241)), Joined(Range(848, 879), Range(3290, 3301)))},
    {"demands ? TEXT_DEMANDS : TEXT_SUPPLIES", {191, 192}},
    {"TEXT_SUPPLIES", {191}},
    {"TEXT_COLUMN_HEADING", {194}},
    {"k ? TEXT_REVENUE_AT_DESTINATION : TEXT_REVENUE_AS_SOURCE", {96, 97}},
    {"TEXT_IMPROVEMENT_NAMES + n", Joined(Range(1043, 1054), Range(1058, 1065))},  // the blank rows have none
    {"TEXT_NOT_ALLOWED", {23}},
    {"TEXT_NO_TRAIN", {349}},
    {"TEXT_NO_STATION", {348}},
    {"TEXT_GAUGE_CAPTION + j", {96, 97}},
    {"verb", {2321, 2322, 2323}},  // a computer player's trades in the local company
    {"TEXT_AI_TRADE", {2324}},
    {"DefaultCompanyNameText()", DefaultCompanyNames()},  // 1321..1360
    // The found company dialog.
    {"foundingRefusal", {144, 145, 2317, 2708, 2863}},
    {"renaming ? TEXT_RENAME_COMPANY : TEXT_FOUND_COMPANY", {2318, 146}},
    {"TEXT_INVESTMENT", {541}},
    {"TEXT_OUTSIDE_CAPITAL", {542}},
    {"TEXT_COMPANY_NAME", {543}},
    {"TEXT_COMPANY_LOGO", {544}},
    {"dx > 0 ? TEXT_NAME_EAST : TEXT_NAME_WEST", {2281, 2282}},  // company names after cities
    {"dy > 0 ? TEXT_NAME_SOUTH : TEXT_NAME_NORTH", {2283, 2284}},
    {"r2 > 39 ? TEXT_NAME_PLAIN_ALT : TEXT_NAME_PLAIN", {2285, 2286}},
    {"TEXT_MARGIN_WARNING", {2270}},  // margin calls
    // The in-game screen's info panel, status fields and main lists.
    {"TEXT_PANEL_VIEW_STATUS", {241}},
    {"TEXT_REPORT_TRAIN", {130}},
    {"TEXT_REPORT_FROM", {131}},
    {"TEXT_REPORT_TO", {132}},
    {"TEXT_REPORT_NO_CARGO", {110}},
    {"TEXT_REPORT_REVENUE", {133}},
    {"TEXT_REPORT_SHARE", {134}},
    {"TEXT_REPORT_DEDUCTION", {135}},
    {"TEXT_REPORT_NET", {136}},
    {"gCargoNameTexts[cargo]", Joined(Joined(Range(848, 879), Range(3290, 3301)), {880, 881})},
    {"TEXT_DATE_START_YEAR", {2892}},
    {"TEXT_ROW_NO_STOP", {184}},
    {"TEXT_ROW_CASH", {31}},
    {"TEXT_ROW_NET_INCOME", {37}},
    {"columns[c].label", {31, 41, 2245}},
    {"TEXT_ROW_FOUND_COMPANY", {519}},
    {"value == ADD_PLAYER_ROW ? TEXT_ROW_ADD_PLAYER : TEXT_ROW_NEXT_PLAYER", {520, 521}},
    {"TEXT_RUN_MODE_HINT", {185}},
    {"TEXT_RUN_MODE_HELP", {4715}},
    {"gEditorMode ? TEXT_REPLACE_SCENARIO : TEXT_REPLACE_GAME", {4600, 4601}},
    {"kRunModeTexts[mode]", {1109, 1110, 1111, 1112}},
    // The train screens and the screens' detail buttons.
    {"noneText", {336, 348, 349}},
    {"hintText", {428, 430, 431, 432}},
    {"modelName", EngineModelNames()},
    {"CarCargoNameText(gCarTypes[carType].cargo)", Joined(Range(812, 845), Range(3250, 3261))},
    {"TEXT_SELL", {427}},
    {"TEXT_REPLACE", {429}},
    {"TEXT_FIRST_EARNING + k", {984, 985, 986, 987}},
    {"TEXT_TOTAL", {139}},
    {"TEXT_LIFETIME", {54}},
    // The saved-game lists and the file requester.
    {"TEXT_DEFAULT_SCENARIO", {98}},
    {"TEXT_DEFAULT_SAVE_NAME", {29}},
    {"TEXT_NAME_GAME_STATUS", {2345}},
    {"TEXT_NAME_SCENARIO_STATUS", {2346}},
    {"TEXT_MAP_SIZE", {2343}},
    {"TEXT_LARGE_MAP", {2344}},
    {"button == FILEREQ_YEAR_LATER ? TEXT_LATEST_START_YEAR : TEXT_EARLIEST_START_YEAR", {2347, 2348}},
    {"TEXT_FIRST_MONTH + gGameState.Date.month % 12", {1441, 1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1450, 1451, 1452}},
    {"messageText", {2271, 2272, 2273}},
    {"TEXT_CHAIR_TAKEN", {27}},
    {"refusal", {23, 387, 388}},
    {"TEXT_OFFER_CASH", {163}},
    // The map's labels: cargo names short and long, the hovered station's town, the track tool's mark.
    {"labelCargoText", Joined(Joined(Range(776, 807), Range(3230, 3241)), Joined(Range(848, 879), Range(3290, 3301)))},
    {"TEXT_STATION_TOWN", {2916}},
    {"TEXT_LINE_BREAK", {1}},
    {"TEXT_CHOOSE_TARGET", {529}},
    {"TEXT_PRICE_CAPTION", {530}},
    {"TEXT_OFFER_PRICE", {159}},
    {"TEXT_OFFER_SHARES", {160}},
    {"TEXT_OFFER_TOTAL", {161}},
    {"TEXT_OFFER_PRESS_OK", {2864}},
    {"TEXT_OFFER_CASH_SHORT", {386}},
    {"TEXT_GAINS", {2714}},
    {"qualifying > GAINS_NAMED ? TEXT_GAINS_MORE : TEXT_GAINS_LAST", {2715, 2716}},
    {"TEXT_GAINS_END", {2717}},
    {"qualifying == 1 ? TEXT_GAINS_ONE : TEXT_GAINS_MANY", {2718, 2719}},
    {"TEXT_MERGER_STORY", {168}},
    {"TEXT_MERGER_HEADLINE", {523}},
    {"TEXT_MERGER_QUESTION", {164}},
    {"passed ? TEXT_MERGER_PASSED : TEXT_MERGER_FAILED", {24, 25}},
    {"TEXT_NO_CHAIRMAN", {531}},
    {"TEXT_BID_QUESTION", {165}},
    {"passed ? TEXT_BID_PASSED : TEXT_BID_FAILED", {26, 28}},
    {"TEXT_VOTE_SECTION_BREAK", {2}},
    {"side ? TEXT_VOTES_FOR : TEXT_VOTES_AGAINST", {63, 64}},
    {"TEXT_VOTE_LINE_BREAK", {1}},
    {"TEXT_UNHELD_SHARES", {19}},
    {"TEXT_CHAIR_TAKEN_HEADLINE", {522}},
    {"TEXT_SHARE_SPLIT", {169}},  // a company's month and year end
    {"TEXT_SHARE_SPLIT_HEADLINE", {524}},
    {"TEXT_DIVIDEND_CUT", {2274}},
    {"TEXT_DIVIDEND_LOWERED", {2713}},
    {"headline", {2276, 2280}},
    {"body", {2275, 2279}},
    {"TEXT_REVOLT_WARNING", {2277}},
    {"TEXT_FAILURE_WARNING", {2278}},
    {"TEXT_AUTO_BANKRUPTCY", {182}},
    {"TEXT_RIGHTS_TOO_DEAR", {2287}},  // rights and industries refused
    {"TEXT_NO_PURCHASE_RIGHT", {2288}},
    {"TEXT_BUILDING_TOO_DEAR", {2289}},
    {"TRAIN_NAME_TEXT", {200}},
    {"TRAIN_TOO_FEW_STATIONS_TEXT", {352}},
    // The train descriptions, their status and the sale and order refusals.
    {"describeText", {200, 203, 205, 235, 238, 2688, 2701, 2702, 3411}},
    {"trainStatusText", {1169, 1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177, 1178, 2229, 2230, 2231, 2232, 2233, 2234,
                         2235, 2236}},
    {"refusalText", {23, 2237, 2238, 2239, 2240, 2241, 2242}},
    {"TEXT_LINE_END", {1}},
    {"TEXT_NO_DESTINATION", {236}},
    {"TEXT_NEW_ENGINE", {237}},
    {"TEXT_SELL_QUESTION", {356}},
    {"FIRST_UNNAMED_TEXT + (counter & 3)", {1301, 1302, 1303, 1304}},
    {"kDefaultNameText", {29}},
    {"stationNameText", {1034, 1035, 1036, 1037, 1038, 1039}},  // a district's name, 1039 when all are used
    {"kRewardText", {226}},
    {"kFloodText", {3392}},
    // The height-map import's prompts and refusals.
    {"kImportPromptText + n", Range(248, 251)},
    {"kImportScaleText", {252}},
    {"importRefusal", {7, 4540}},
    // The small dialogs: the map-point overview, the start-up tips and the tutorial hints.
    {"kTextMapPointStatus", {455}},
    {"kTextTipsTitle", {2407}},
    {"kTextTips + index", Range(2440, 2448)},
    {"kTextTipsToggle", {2404}},
    {"kTextTipsToggleStatus", {2405}},
    {"kTextNextTip", {2406}},
    {"kTextHintTitle", {2410}},
    {"kTextHints + n", Range(2420, 2438)},
    {"kTextHintsToggle", {2408}},
    {"kTextHintsToggleStatus", {2409}},
    // Scenario events: the condition's refusals, the messages' placeholders, the
    // scope warnings, and the effect slots' names and value texts.
    {"refusalText", Joined(Range(122, 129), {2200, 2202, 2859})},
    {"TEXT_NO_PLAYER", {47}},
    {"TEXT_NO_COMPANY", {48}},
    {"TEXT_NO_TERRITORY", {2203}},
    {"TEXT_REPORT_SEPARATOR", {2}},
    {"TEXT_OTHER_PLAYER_WON", {2691}},
    {"value ? TEXT_TRIGGER_TRUE : TEXT_TRIGGER_FALSE", {3317, 3318}},
    {"warningText", {2204, 2205, 2206}},
    {"slotNameText", EffectSlotNameTexts()},
    {"nameFormat", {69, 70, 71, 2709}},
    {"nameArgument", EffectSlotNameArguments()},
    {"valueText", Joined(Joined(Range(73, 84), Range(87, 92)), Joined(Range(2380, 2389), {2710}))},
    {"TEXT_TRAIN", {2341}},
    {"TEXT_CONDITION_VALUE", {3350}},
    {"incidentText", {2222, 2223, 2224, 2225}},
    {"gang >= 0 ? TEXT_GANG_CAUGHT : TEXT_ROBBERS_CAUGHT", {2226, 2227}},
    {"TEXT_STARTING_GAME", {2211}},
    {"TEXT_FILE_ARRIVED", {2706}},
    {"TEXT_FILE_PROGRESS", {2707}},
    {"TEXT_WAITING_FOR_PLAYERS", {2692}},
    {"TEXT_WAITING_FOR_FILE", {2693}},
    {"TEXT_FILE_READY", {2694}},
    {"TEXT_PREPARING_FILE", {2695}},
    {"TEXT_SENDING_FILE", {2696}},
    {"TEXT_TABLES_DIFFER", {4590}},
    {"TEXT_FILE_NEVER_CAME", {4591}},
    {"TEXT_FILE_TOO_LARGE", {4592}},
    // The company screens: the detail screen's questions and refusals, the
    // book's tabs, buttons, label tables and the list's cards.
    {"TEXT_BANKRUPT_LATELY", {297}},
    {"textNumber", {23, 297, 348, 349, 364, 3412}},
    {"TEXT_ASK_BANKRUPTCY", {366}},
    {"questionText", {362, 363}},
    {"TEXT_ASK_BID", {365}},
    {"TEXT_EDIT_CASH", {230}},
    // The player screens: the book's page buttons, the holdings' heads, the refusal and the profile's labels.
    {"pageButtonCaption", {298, 301, 303, 2911}},
    {"pageButtonStatus", {299, 302, 304, 2912}},
    {"holdingHead.text", {227, 228, 229}},
    {"playerScreenText", {23}},
    {"profileLabel", {227, 2243, 2244}},
    {"kTabCaptions[tab]", {433, 434, 435, 2369, 437}},
    {"buttonCaption", {313, 315, 317, 319, 321, 323, 325, 327, 329, 331}},
    {"buttonStatus", {314, 316, 318, 320, 322, 324, 326, 328, 330, 332}},
    {"b.caption", {2895, 3323, 298, 2366}},
    {"b.status", {3324, 300, 2367}},
    {"column.text", {58, 59, 60}},
    {"cashInterest < 0 ? 270 : 269", {269, 270}},
    {"TEXT_LIFETIME_INCOME", {2368}},
    {"IncomeLabelText(category)", {961, 962, 963, 964, 965, 966, 967, 968, 969, 970, 971, 972, 973}},
    {"BalanceLabelText(account)", Range(974, 981)},
    {"BalanceLabelText(ACCT_BONDS)", {979}},
    {"cardLabel", {974, 975, 976, 977, 978, 190}},
    {"TEXT_EQUITY", {2891}},
    {"TEXT_NO_COMPANY", {336}},
    {"CreditRatingText(rating)", Range(1020, 1030)},
    {"ChairmanRatingText(GetChairmanRatingLevel(company))", Range(1223, 1235)},
    {"GoodwillLevelText(goodwill)", Range(2489, 2498)},
    {"manager.nameText", ManagerNameTexts()},
    // The year-end book.
    {"TEXT_NO_REPORT", {389}},
    {"kTabLabels[tab]", {1388, 3028, 1389, 1390}},
    {"days ? TEXT_DAY_COVER : TEXT_YEAR_COVER", {3391, 170}},
    {"ChairmanRatingText(r.ratingLevel)", Range(1223, 1235)},
    {"r.salaryChange < 0 ? 2375 : 2376", {2375, 2376}},
    {"TEXT_ECONOMY_STATES + state", Range(1215, 1219)},
    {"list == 0 ? 1246 : 1247", {1246, 1247}},
    // The stock market screen.
    {"TEXT_CASH", {31}},
    {"TEXT_HOLDINGS", {42}},
    {"TEXT_NET_WORTH", {139}},
    {"TEXT_MARGIN", {2261}},
    {"TEXT_PORTRAIT_STATUS", {234}},
    {"head.text", {41, 43, 44, 45, 46}},
    {"captionText", {305, 307}},
    {"bracketed ? bracketStatusText : statusText", {306, 308, 2160, 2161}},
    {"TEXT_COMPANY", {309}},
    {"TEXT_COMPANY_STATUS", {310}},
    {"TEXT_STATISTICS", {231}},
    {"TEXT_CHART", {232}},
    {"TEXT_STATISTIC_LABELS + n", Range(1005, 1010)},
    {"TEXT_HOLDERS", {233}},
    {"TEXT_SHARES_HEAD", {44}},
    {"TEXT_HOLDERS_LEFT", {19}},
    {"TEXT_TOGGLE_STATUS", {421}},
    {"buying ? TEXT_ASK_MARGIN : TEXT_ASK_SHORT", {2262, 2263}},
    {"TEXT_PREVIOUS", {303}},
    {"TEXT_PREVIOUS_STATUS", {304}},
    {"TEXT_NEXT", {301}},
    {"TEXT_NEXT_STATUS", {302}},
    {"TEXT_NO_MARKET", {351}},
    // The company finance dialogs and territory pages.
    {"offerLabel", {60, 280, 281, 282, 283, 286, 287, 292}},
    {"offerQuestion", {119, 120, 121}},
    {"financeRefusal", {23, 278, 284, 293, 360, 361, 2370}},
    {"CreditRatingText(minimum)", Joined(Range(1020, 1030), {1034})},
    {"TEXT_BLOCK_TOO_BIG", {2705}},
    {"TEXT_BOND_OFFER", {291}},
    {"TEXT_BUY_BACK_OFFER", {285}},
    {"TEXT_BUY_RIGHTS", {2350}},
    {"TEXT_DIVIDEND_PER_SHARE", {294}},
    {"TEXT_DIVIDEND_TITLE", {296}},
    {"TEXT_DIVIDEND_TOTAL", {295}},
    {"TEXT_FIRST_COUNTER", {3347}},
    {"TEXT_SECOND_COUNTER", {3346}},
    {"TEXT_GOODWILL", {2352}},
    {"TEXT_HIRE", {458}},
    {"TEXT_HIRING_FEE", {224}},
    {"TEXT_ISSUE_OFFER", {279}},
    {"TEXT_PRICE_TOO_LOW", {276}},
    {"TEXT_RATING_TOO_LOW", {290}},
    {"TEXT_REPAY_OFFER", {288}},
    {"TEXT_RIGHTS_BUTTON", {2362}},
    {"TEXT_RIGHTS_STATUS", {2363}},
    {"TEXT_RIGHTS_TITLE", {2351}},
    {"TEXT_SALARY", {113}},
    {"TEXT_SHARES_OUTSTANDING", {162}},
    {"TEXT_TWENTY_BONDS", {289}},
    {"access & bit ? TEXT_HELD : TEXT_NOT_HELD", {452, 453}},
    {"rights & (1 << right) ? TEXT_HELD_MARK : TEXT_NOT_HELD_MARK", {2360, 2361}},
    {"cityLabel", Joined({216, 2341}, Range(217, 222))},
    {"rightLabel", {2353, 2452, 2453}},
    {"priceLabel", {2349, 2459, 2460}},
    {"legendLabel", Joined(Joined(Range(2516, 2519), Range(2489, 2498)), Range(3354, 3366))},
    {"viewCaption", {2354, 2355, 2356, 3352}},
    {"viewStatus", {2357, 2358, 2359, 3353}},
    {"viewHeading", {2523, 2524, 2525, 3390}},
    {"manager.descriptionText", ManagerNameTexts(1457)},
    // The pop-ups of rolling stock, people and places.
    {"TEXT_TRAIN_NUMBER", {200}},
    {"TEXT_NO_STOP", {188}},
    {"CarCargoNameText(cargo)", Joined(Joined(Range(812, 843), Range(3250, 3261)), {844, 845})},
    {"cargo == CARGO_DINING ? 65 : 2170", {65, 2170}},
    {"gEngineNameTexts[model]", std::vector<int>(std::begin(gEngineNameTexts), std::end(gEngineNameTexts))},
    {"refusalText", {352, 353, 354, 355}},  // the buy train window's refusals
    {"TEXT_POWER_KINDS + kind", Range(2502, 2504)},
    {"TEXT_RELIABILITY_WORDS + r", Range(1251, 1262)},
    {"TEXT_RATING_WORDS + rating", Range(2475, 2485)},
    {"blankable", {2896, 2897}},
    {"city.placeKind == PLACE_KIND_CITY ? 147 : 148", {147, 148}},
    {"cityLabel", Joined({216, 2341}, Range(217, 222))},
    {"rightLabel", {2353, 2452, 2453}},
    {"priceLabel", {2349, 2459, 2460}},
    {"rights & (1 << right) ? 452 : 453", {452, 453}},
    // The network session's notices.
    {"TEXT_JOIN_FAILED", {381}},
    {"TEXT_PLAYER_LEFT", {2319}},
    {"TEXT_SYNCH_ERROR", {2320}},
    {"TEXT_ROBBERS_HEADLINE", {2228}},
    // The map size dialog and the high-score tables with their default rows.
    {"i == 0 ? 444 : 445", {444, 445}},
    {"campaign ? 2711 : 2749", {2711, 2749}},
    {"heads[k]", {2750, 2751, 2752, 2753, 2754, 2755}},
    {"entry.b == 0 ? 2756 : entry.b == 1 ? 2757 : 2758", {2756, 2757, 2758}},
    {"entry.f == 0 ? 2761 : entry.f == 1 ? 2760 : 2759", {2759, 2760, 2761}},
    {"row.playerText", {1541, 1543, 1545, 1547, 1549}},
    {"row.playedText", {2763, 2797, 2809, 3104}},
    // The scenario settings dialog's page list and its options page.
    {"page.text", Joined(Joined({1308}, Range(1310, 1320)), {2843, 3393})},
    {"flag.caption", {2871, 2873, 2875, 2877, 3331, 3333, 3335, 3337, 3339, 3341}},
    {"flag.status", {2872, 2874, 2876, 2878, 3332, 3334, 3336, 3338, 3340, 3342}},
};

// Folders of the game's code.
const char* const kCodeDirs[] = {"engine", "engine/tarn", "gui", "world", "sim", "mapview", "screens", "scenario", "net", "game"};

class SampleDataTest : public SamplePackTest {};

TEST_F(SampleDataTest, EverySoundOfTheSoundTableIsInThePackInItsFormat) {
  int sounds = 0;
  for (int row = 1; row < SOUND_TABLE_ROWS; ++row) {
    const SoundDesc* s = GetSoundTableRow(row);
    if (!s) continue;
    ++sounds;
    ASSERT_TRUE(PackItemExists(s->name)) << "row " << row << " " << s->name;
    u32 size = GetPackItemSize(PackItemHash(s->name));
    u32 bytesPerSample = s->channels * (s->bits / 8u);
    EXPECT_GT(size, 0u) << s->name;
    EXPECT_EQ(size % bytesPerSample, 0u) << s->name << " is cut inside a sample";
    // Long enough to hear, short enough for a sound effect.
    u32 ms = size / bytesPerSample * 1000 / s->rate;
    EXPECT_GE(ms, 20u) << s->name;
    EXPECT_LE(ms, 2000u) << s->name;
  }
  EXPECT_EQ(sounds, 123);
}

TEST_F(SampleDataTest, EveryMovieOfTheMovieTableLoadsAndPlaysAsItsRowSays) {
  for (int row = 1; row < MOVIE_TABLE_ROWS; ++row) {
    const MovieEntry* m = GetMovieEntry(row);
    SCOPED_TRACE(std::string("movie ") + std::to_string(row) + " " + m->name);
    auto movie = std::make_unique<MovieRecord>();
    ASSERT_EQ(MOTLEX_load(movie.get(), Path(std::string("anim/") + m->name + ".mjpg").c_str()), 0) << movie->error;
    EXPECT_EQ(movie->videoOn, m->hasVideo);
    EXPECT_EQ(movie->audioOn, 1);
    if (m->hasVideo) {
      if (m->fullScreen) {  // shown doubled on 640x480
        EXPECT_LE(movie->width, 320u);
        EXPECT_LE(movie->height, 240u);
      }
      SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(movie->width),
                                                 static_cast<int>(movie->height), 16, 0xF800, 0x07E0, 0x001F, 0);
      ASSERT_NE(target, nullptr);
      ASSERT_EQ(MOTLEX_target(movie.get(), nullptr, 0, 0, target, nullptr), 0) << movie->error;
      movie->audioOn = 0;
      MOTLEX_start(movie.get(), 0);
      while (!movie->done) MOTLEX_advance(movie.get(), 1, 0);
      EXPECT_EQ(movie->status, 0) << movie->error;
      EXPECT_EQ(movie->framesSeen, movie->frameCount);
      SDL_FreeSurface(target);
    }
    MOTLEX_free(movie.get());
  }
}

// The frames of a movie as the reader decodes them, 16-bit 5-6-5 pixels each.
std::vector<std::vector<u16>> MovieFrames(const std::string& path, int* width, int* height) {
  std::vector<std::vector<u16>> frames;
  auto movie = std::make_unique<MovieRecord>();
  if (MOTLEX_load(movie.get(), path.c_str()) != 0) {
    ADD_FAILURE() << path << ": " << movie->error;
    return frames;
  }
  *width = static_cast<int>(movie->width), *height = static_cast<int>(movie->height);
  SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, *width, *height, 16, 0xF800, 0x07E0, 0x001F, 0);
  if (target && MOTLEX_target(movie.get(), nullptr, 0, 0, target, nullptr) == 0) {
    movie->audioOn = 0;
    MOTLEX_start(movie.get(), 0);
    while (!movie->done) {
      const u32 seen = movie->framesSeen;
      MOTLEX_advance(movie.get(), 1, 0);
      if (movie->framesSeen == seen) continue;
      std::vector<u16> frame(static_cast<size_t>(*width * *height));
      for (int y = 0; y < *height; ++y)
        memcpy(&frame[static_cast<size_t>(y * *width)], static_cast<u8*>(target->pixels) + y * target->pitch,
               static_cast<size_t>(*width) * 2);
      frames.push_back(std::move(frame));
    }
  }
  if (target) SDL_FreeSurface(target);
  MOTLEX_free(movie.get());
  return frames;
}

// The share of pixels of two frames that differ by more than a few steps in a component.
double ChangedShare(const std::vector<u16>& a, const std::vector<u16>& b) {
  size_t changed = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int dr = std::abs((a[i] >> 11) - (b[i] >> 11)), dg = std::abs((a[i] >> 5 & 63) - (b[i] >> 5 & 63)) / 2,
              db = std::abs((a[i] & 31) - (b[i] & 31));
    changed += std::max({dr, dg, db}) > 3;
  }
  return a.empty() ? 0 : static_cast<double>(changed) / static_cast<double>(a.size());
}

// The 8-bit colour of a 5-6-5 pixel.
std::array<int, 3> Rgb8(u16 p) { return {(p >> 11) * 255 / 31, (p >> 5 & 63) * 255 / 63, (p & 31) * 255 / 31}; }

// How far a frame sweeps in colour across its width: the median over rows of
// the largest component gap between the mean colours of the row's left and
// right thirds. A sweep of hues changes every row end to end; a landscape's
// rows mostly hold one sky, sea or field, with things standing in them.
int RowSweep(const std::vector<u16>& frame, int w, int h) {
  std::vector<int> gaps;
  for (int y = 0; y < h; ++y) {
    std::array<long, 3> left{}, right{};
    for (int x = 0; x < w / 3; ++x) {
      const std::array<int, 3> a = Rgb8(frame[static_cast<size_t>(y * w + x)]);
      const std::array<int, 3> b = Rgb8(frame[static_cast<size_t>(y * w + w - 1 - x)]);
      for (int k = 0; k < 3; ++k) left[k] += a[k], right[k] += b[k];
    }
    int gap = 0;
    for (int k = 0; k < 3; ++k) gap = std::max(gap, static_cast<int>(std::labs(left[k] - right[k]) / (w / 3)));
    gaps.push_back(gap);
  }
  std::nth_element(gaps.begin(), gaps.begin() + h / 2, gaps.end());
  return gaps[static_cast<size_t>(h / 2)];
}

// What keeps a movie's frames from being a scene that moves, or "": from
// frame to frame most of the picture stays and some of it changes, on the way
// something moves well away from the first frame, and no frame is a sweep of
// colours.
std::string SceneFault(const std::vector<std::vector<u16>>& frames, int w, int h) {
  if (frames.size() < 10) return "only " + std::to_string(frames.size()) + " frames";
  for (size_t f = 1; f < frames.size(); ++f)
    if (ChangedShare(frames[f - 1], frames[f]) >= 0.5) return "frame " + std::to_string(f) + " changes most of the picture";
  double moved = 0;
  for (const std::vector<u16>& frame : frames) moved = std::max(moved, ChangedShare(frames.front(), frame));
  if (moved <= 0.03) return "nothing moves";
  for (size_t f = 0; f < frames.size(); ++f)
    if (const int sweep = RowSweep(frames[f], w, h); sweep > 60)
      return "frame " + std::to_string(f) + " sweeps across in colour (" + std::to_string(sweep) + ")";
  return "";
}

// Every video movie of the game is a scene with things moving in it, never a
// colour sweep with squares like the movie tool's own frames; movies of one
// kind (the info panel's, the outcomes, each campaign's chapters and finale)
// differ from one another in what they show; the won morning is brighter
// than the lost dusk.
TEST_F(SampleDataTest, EveryVideoMovieIsASceneThatMovesAndDiffersFromItsKind) {
  {
    // The check itself tells the tool's generated frames from a scene.
    MovieBuild b;
    b.frames = 12;
    std::string bytes, error;
    ASSERT_TRUE(BuildMovie(b, &bytes, &error)) << error;
    const std::string path = ::testing::TempDir() + "/sweep.mjpg";
    std::ofstream(path, std::ios::binary) << bytes;
    int w = 0, h = 0;
    const std::vector<std::vector<u16>> frames = MovieFrames(path, &w, &h);
    EXPECT_NE(SceneFault(frames, w, h), "") << "the generated frames pass for a scene";
    std::remove(path.c_str());
  }
  struct Film {
    std::string name, kind;
    std::vector<u16> middle;
    double brightness = 0;
  };
  std::vector<Film> films;
  for (int row = 1; row < MOVIE_TABLE_ROWS; ++row) {
    const MovieEntry* m = GetMovieEntry(row);
    if (!m->hasVideo) continue;
    SCOPED_TRACE(m->name);
    int w = 0, h = 0;
    const std::vector<std::vector<u16>> frames = MovieFrames(Path(std::string("anim/") + m->name + ".mjpg"), &w, &h);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(SceneFault(frames, w, h), "");
    const std::string name = m->name;
    // The info panel's movies fill its movie player (251 of mainwin.win,
    // 238x215), never a small picture in a black corner.
    if (name.rfind("br_", 0) == 0) {
      EXPECT_EQ(w, 238);
      EXPECT_GE(h, 214);
    }
    Film film{name, name.substr(0, name.find_first_of("0123456789w_")), frames[frames.size() / 2]};
    if (name.rfind("scen", 0) == 0) film.kind = "scen";
    for (u16 p : frames.back()) film.brightness += (p >> 11) + (p >> 6 & 31) + (p & 31);
    film.brightness /= static_cast<double>(frames.back().size());
    films.push_back(std::move(film));
  }
  std::map<std::string, int> kinds;
  for (size_t a = 0; a < films.size(); ++a) {
    ++kinds[films[a].kind];
    for (size_t b = a + 1; b < films.size(); ++b) {
      if (films[a].kind != films[b].kind || films[a].middle.size() != films[b].middle.size()) continue;
      EXPECT_GT(ChangedShare(films[a].middle, films[b].middle), 0.1) << films[a].name << " looks like " << films[b].name;
    }
  }
  // The kinds: the info panel's nine, the outcomes, the intro, each campaign's chapters with its finale.
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"br", 9}, {"scen", 2}, {"intro", 1}, {"cv", 19}, {"cve", 19}}));
  auto brightness = [&](const std::string& name) {
    for (const Film& f : films)
      if (f.name == name) return f.brightness;
    return 0.0;
  };
  EXPECT_GT(brightness("scenwin"), brightness("scenlose") * 1.3);
}

// The campaign chapters' files keep the short names the campaign screen
// opens ("#01b&o~1"), but the file lists show their titles.
TEST_F(SampleDataTest, TheCampaignChaptersAreListedUnderTheirTitles) {
  int chapters = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(Path("maps"))) {
    const std::string name = e.path().filename().string();
    if (name[0] != '#') continue;
    ++chapters;
    const std::string bytes = TempDir::ReadFile(e.path().string());
    ASSERT_GT(bytes.size(), 40u) << name;
    const std::string title(bytes.c_str() + 4);  // the header's title, NUL-terminated
    EXPECT_FALSE(title.empty()) << name;
    EXPECT_EQ(title.find_first_of("#~"), std::string::npos) << name << " is listed as '" << title << "'";
  }
  EXPECT_EQ(chapters, 36);
}

TEST_F(SampleDataTest, ThePicturesAreBitmapsOfTheirSize) {
  struct Case {
    const char* file;
    int maxWidth, maxHeight;
  } cases[] = {{"icon.bmp", 32, 32}, {"splash.bmp", 1024, 768}};
  for (const Case& c : cases) {
    SDL_Surface* picture = SDL_LoadBMP(Path(c.file).c_str());
    ASSERT_NE(picture, nullptr) << c.file << ": " << SDL_GetError();
    EXPECT_LE(picture->w, c.maxWidth) << c.file;
    EXPECT_LE(picture->h, c.maxHeight) << c.file;
    EXPECT_GE(picture->w, c.maxWidth / 2) << c.file;
    SDL_FreeSurface(picture);
  }
}

// The code without its "//" comments, which may name GetText without calling it.
std::string WithoutLineComments(const std::string& code) {
  std::string out;
  for (size_t at = 0; at < code.size();) {
    size_t comment = code.find("//", at);
    if (comment == std::string::npos) comment = code.size();
    out.append(code, at, comment - at);
    at = code.find('\n', comment);
    if (at == std::string::npos) break;
  }
  return out;
}

// The expression with every run of blanks made one space.
std::string Squeezed(const std::string& expr) {
  std::string out;
  for (char c : expr) {
    bool blank = isspace(static_cast<unsigned char>(c));
    if (!blank) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Every text number the game's code asks for, from its GetText calls.
std::set<int> TextNumbersTheCodeAsksFor() {
  std::set<int> numbers;
  for (const char* dir : kCodeDirs) {
    for (const auto& e : fs::directory_iterator(fs::path(FVN_SOURCE_DIR) / dir)) {
      std::string ext = e.path().extension();
      std::string name = e.path().filename();
      if ((ext != ".cpp" && ext != ".h") || name.rfind("language.", 0) == 0) continue;  // the definition
      std::string code = WithoutLineComments(TempDir::ReadFile(e.path()));
      for (size_t at = code.find("GetText("); at != std::string::npos; at = code.find("GetText(", at + 1)) {
        if (at > 0 && (isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_')) continue;
        size_t open = at + 8, depth = 1, end = open;
        while (end < code.size() && depth > 0) {
          if (code[end] == '(') ++depth;
          if (code[end] == ')') --depth;
          ++end;
        }
        std::string expr = Squeezed(code.substr(open, end - 1 - open));
        if (!expr.empty() && expr.find_first_not_of("0123456789") == std::string::npos) {
          numbers.insert(std::stoi(expr));
        } else if (expr == "row.textNumber") {
          // The layouts' text patches: every row of the generated table.
          for (u32 i = 0; i < gTextPatchCount; ++i) numbers.insert(gTextPatches[i].textNumber);
        } else if (kTextFormulas.count(expr)) {
          numbers.insert(kTextFormulas.at(expr).begin(), kTextFormulas.at(expr).end());
        } else {
          ADD_FAILURE() << e.path() << ": GetText(" << expr
                        << "): add the text numbers it can ask for to kTextFormulas";
        }
      }
    }
  }
  return numbers;
}

// The sample scenario loaded as the game loads it, and put away again.
class SampleScenario {
 public:
  explicit SampleScenario(const std::string& path) {
    size_t size = 0;
    u8* bytes = ReadWholeFileThroughZlib(path.c_str(), &size);
    if (!bytes) return;
    DeriveWorldTables();
    ++gIdleSuspendCount;
    suspended_ = true;
    loaded_ = LoadGameStream(bytes, static_cast<i32>(size)) == 1;
    free(bytes);
  }
  ~SampleScenario() {
    if (loaded_) {
      ReleaseTrainArrays();
      DestroyWorld();
    }
    if (suspended_) --gIdleSuspendCount;
  }
  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false, suspended_ = false;
};

// A game on the sample scenario opens over Millbrook and Eastfield, the towns
// the main road joins: their centre cells, projected by the game from the
// stored view, lie inside the 1024 x 508 main view, which the view's bound
// keeps where it is.
TEST_F(SampleDataTest, TheScenarioOpensOverTheTwoTownsOfTheMainRoad) {
  SampleScenario scenario(Path("maps/Green Valley.mp2"));
  ASSERT_TRUE(scenario.loaded());
  const ViewState v = gViewState;
  EXPECT_EQ(v.zoom, 5);
  EXPECT_EQ(v.rotation, 0);
  Viewport view = {};
  view.zoom = v.zoom;
  view.rotation = v.rotation;
  i32 x = v.originX, y = v.originY;
  ClampViewportOrigin(&view, &x, &y);
  EXPECT_EQ(x, v.originX);
  EXPECT_EQ(y, v.originY);
  const struct {
    const char* name;
    i32 x, y;
  } towns[] = {{"Millbrook", 36, 46}, {"Eastfield", 52, 22}};
  for (const auto& town : towns) {
    bool found = false;
    for (i32 n = 0; City* city = GetCityByIndex(n); ++n)
      found = found || (strcmp(city->name, town.name) == 0 && city->centreX == town.x && city->centreY == town.y);
    EXPECT_TRUE(found) << town.name << " is not at " << town.x << "," << town.y;
    i32 px, py;
    ProjectVertex(v.rotation, town.x, town.y, gHeightGrid[town.x + town.y * gVertexWidth].height, &px, &py);
    const i32 sx = (px >> (7 - v.zoom)) - v.originX, sy = (py >> (7 - v.zoom)) - v.originY;
    EXPECT_TRUE(sx >= 0 && sx < 1024 && sy >= 0 && sy < 508) << town.name << " at " << sx << "," << sy;
  }
}

// The valley's lakes are rounded, not rectangles, and its river winds: each
// lake fills well under its bounding box and its rows differ in length; the
// river's cells take more than one column and more than one row.
TEST_F(SampleDataTest, TheScenarioLakesAreRoundedAndItsRiverWinds) {
  SampleScenario scenario(Path("maps/Green Valley.mp2"));
  ASSERT_TRUE(scenario.loaded());
  const i32 w = gMapWidth, h = gMapHeight;
  std::vector<int> lake(static_cast<size_t>(w * h), 0);
  int lakes = 0;
  std::set<i32> riverColumns, riverRows;
  for (i32 start = 0; start < w * h; ++start) {
    if (gMapCells[start].terrain & TERRAIN_RIVER) riverColumns.insert(start % w), riverRows.insert(start / w);
    if (!IsWaterCell(gMapCells[start]) || lake[static_cast<size_t>(start)]) continue;
    // One lake: its cells joined side to side.
    ++lakes;
    std::vector<i32> todo = {start};
    lake[static_cast<size_t>(start)] = lakes;
    i32 x0 = w, y0 = h, x1 = -1, y1 = -1, cells = 0;
    std::map<i32, int> rowLength;
    while (!todo.empty()) {
      const i32 at = todo.back(), x = at % w, y = at / w;
      todo.pop_back();
      ++cells, ++rowLength[y];
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      const i32 next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
        const i32 there = n[0] + n[1] * w;
        if (IsWaterCell(gMapCells[there]) && !lake[static_cast<size_t>(there)]) {
          lake[static_cast<size_t>(there)] = lakes;
          todo.push_back(there);
        }
      }
    }
    const int box = (x1 - x0 + 1) * (y1 - y0 + 1);
    std::set<int> lengths;
    for (const auto& row : rowLength) lengths.insert(row.second);
    SCOPED_TRACE("lake at " + std::to_string(x0) + "," + std::to_string(y0));
    EXPECT_GE(cells, 20);
    EXPECT_LE(cells * 100, box * 85) << cells << " cells in a box of " << box;
    EXPECT_GE(lengths.size(), 4u);
  }
  EXPECT_EQ(lakes, 2);
  EXPECT_GE(riverColumns.size(), 3u);
  EXPECT_GE(riverRows.size(), 8u);
}

TEST_F(SampleDataTest, TheLanguageFileHoldsEveryTextTheCodeAsksFor) {
  std::string bytes = TempDir::ReadFile(Path("default2.lng"));
  StringTable* table = ParseLanguageText(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
  std::set<int> wanted = TextNumbersTheCodeAsksFor();
  EXPECT_TRUE(wanted.count(2930) && wanted.count(2937) && wanted.count(1426)) << "the scan found too little";
  for (int n : wanted) {
    EXPECT_TRUE(n < table->count && table->texts[n] && *table->texts[n]) << "text " << n << " is missing";
  }
  // English: the two texts the language guess reads hold none of its words.
  for (int n : {28, 67}) {
    ASSERT_TRUE(n < table->count && table->texts[n]) << "text " << n;
    for (const char* word : {"Echec", "ce nouveau", "Vorsitzenden", "neues", "Fallimento", "disponsibile una nuova",
                             "Fracaso", "un nuevo edificio"}) {
      EXPECT_EQ(FindText(table->texts[n], word, 0), nullptr) << "text " << n << " reads as another language";
    }
  }
  // The missing-item message names the item and its hash.
  ASSERT_TRUE(table->texts[2937]);
  EXPECT_NE(strstr(table->texts[2937], "%1"), nullptr);
  EXPECT_NE(strstr(table->texts[2937], "%2"), nullptr);
  // Texts the code fills a value into hold its place: a salary, a rating, a
  // founding year, rights' prices, a file that was not written or loaded.
  for (int n : {113, 172, 213, 2349, 2459, 2460, 2936, 4500, 4501, 4502}) {
    ASSERT_TRUE(n < table->count && table->texts[n]) << "text " << n;
    EXPECT_NE(strstr(table->texts[n], "%1"), nullptr) << "text " << n << ": " << table->texts[n];
  }
  // The city tool's rows (texts 536 to 538 place kinds 0 to 2) name the kind
  // of place they found as the pointer's hover names it (texts 147 to 149):
  // the kind chosen is the kind placed.
  for (int kind = 0; kind < 3; ++kind) {
    ASSERT_TRUE(table->texts[536 + kind] && table->texts[147 + kind]) << "place kind " << kind;
    std::string row = table->texts[536 + kind], name = table->texts[147 + kind];
    for (std::string* t : {&row, &name})
      for (char& c : *t) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(row.size() > name.size() && row.compare(row.size() - name.size(), name.size(), name) == 0)
        << "row '" << table->texts[536 + kind] << "' founds a '" << table->texts[147 + kind] << "'";
  }
  // Right 0 of a territory is the train access (bit 0 of a company's access
  // byte), right 1 the track access: their labels and prices say which.
  const struct {
    int text;
    const char* right;
    const char* other;
  } rights[] = {{2452, "train", "track"}, {2453, "track", "train"}, {2459, "train", "track"}, {2460, "track", "train"}};
  for (const auto& r : rights) {
    ASSERT_TRUE(r.text < table->count && table->texts[r.text]) << "text " << r.text;
    std::string text = table->texts[r.text];
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    EXPECT_NE(text.find(r.right), std::string::npos) << "text " << r.text << ": " << text;
    EXPECT_EQ(text.find(r.other), std::string::npos) << "text " << r.text << ": " << text;
  }
  FreeStringTable(table);
}

}  // namespace
