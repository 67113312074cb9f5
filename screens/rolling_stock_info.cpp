// The train pop-up and the engine and car data sheet.
#include "screens/rolling_stock_info.h"

#include <algorithm>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "screens/building_info.h"
#include "screens/company_book.h"
#include "screens/info_popups.h"
#include "sim/cargo_types.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_loading.h"
#include "sim/train_schedule.h"
#include "sim/train_speed.h"
#include "truncate.h"
#include "sim/scenario_rules.h"
#include "world/building.h"
#include "world/world_tables.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

// The draw callbacks get only a rectangle, so what they show is passed in these variables.
// ShowTrainInfo sets the train, LoadCarTypeImages the car type and its tender, and -1 means none.
i32 gTrainInfoId = -1;
i32 gSpecsCarType = -1;
i32 gSpecsTenderType = -1;
// The weight SpeedTableCell counts for each car; change it through SetSpeedTableCarWeight, which
// also redraws the sheets.
i32 gSpecsCarWeight = 10;
// Nonzero while the sheet is drawn as a pop-up, which has its own positions and sizes.
i32 gSpecsCompact = 0;

namespace {

enum : i32 {
  BANK_SIDE_SMALLEST = 4,  // "side05_0.imb"
  PALETTE_SLOT = 16,
  LAYERS = 3,
  LAYERS_DIMMED = 7,  // with the checkerboard
  SPECS_FRAME = 3,
  SHADE_TABLE = 4,
  TEXT_TRAIN_NUMBER = 200,
  TEXT_NO_STOP = 188,
  TEXT_CARGO_CAR_NAMES = 812,       // cargoes 0..31
  TEXT_MORE_CARGO_CAR_NAMES = 3250, // cargoes 32..43
  TEXT_DINING_CAR = 844,
  TEXT_CABOOSE = 845,
  TEXT_POWER_KINDS = 2502,
  TEXT_RELIABILITY_WORDS = 1251,  // 0..11
  TEXT_RATING_WORDS = 2475,       // 0..10
  // An engine's sheet: its lines' rows, the speed table's title and weights
  // above the table, the grade label beside it.
  ENGINE_LINES_ROWS = 93,
  SPEED_TITLE_ROWS = 22,
  SPEED_WEIGHT_ROWS = 16,
  SPEED_GRADE_ROWS = 71,
  COMPACT_TEXT_TOP = 180,  // the compact sheet's (a pop-up's) first row of text
  SPEED_GRADES = 4,
  SPEED_CARS = 6,
};

// Both banks are held from LoadCarTypeImages to FreeCarTypeImages; the tender's stays null for a
// type without one.
ImageBank* gSpecsBank = nullptr;
ImageBank* gTenderBank = nullptr;

// The line always ends with a break, which DrawTrainInfo relies on when it takes the last one off.
std::string Line(const char* left, const std::string& right) {
  std::string out = "{[HJL]";
  out += left;
  out += "}{[HJR]";
  out += right;
  out += "}\n";
  return out;
}

std::string Labelled(const char* label, const std::string& value) {
  std::string left = label;
  left += ":";
  return Line(left.c_str(), value);
}

// A text whose sample may be blank: the literal then stands in.
const char* TextOr(i32 blankable, const char* literal) {
  const char* text = GetText(blankable);
  return text && text[0] ? text : literal;
}

f32 Modifier(i32 index) { return GetCostModifier(index, gLocalCompanyId, 0, 0); }

// An unknown power kind gets level 1, which FuelFactor and UpkeepFactor turn into 1.0.
i32 RunningCostLevel(i32 powerKind) {
  return powerKind >= 0 && powerKind < 3 ? gScenarioSettings.runningCostLevel[powerKind] : 1;
}

// A code "xyz" gives "cr1xyz.imb". The caller checks the car type's range and has to release the
// bank.
ImageBank* AcquireCarBank(i32 carType) {
  char code[sizeof gCarTypes[0].code + 1];
  CopyTextBounded(code, gCarTypes[carType].code, sizeof gCarTypes[0].code - 1);
  std::string name = "cr1";
  name += code;
  name += ".imb";
  return AcquireImageBank(name.c_str());
}

void DrawFrame(ImageBank* bank, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  ImageEntry* entry = bank ? bank->GetEntry(SPECS_FRAME) : nullptr;
  if (entry) DrawImage(entry, &gScreen, x, y, 1, left, top, right, bottom, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
}

void DrawSheetText(Font* font, const std::string& text, i32 x, i32 y, i32 width, i32 height, i32 justification) {
  // The height is often what remains below the text's first row, so it can be zero or negative in
  // a low box; nothing is drawn then.
  if (width <= 0 || height <= 0) return;
  DrawText(font, &gScreen, text.c_str(), x, y, width, height, 0, justification, TEXT_VALIGN_TOP, 0, 0, 0, 0, 0, 0);
}

// The speed table under an engine's lines, from its title at (x, y).
void DrawSpeedTable(i32 model, bool compact, i32 x, i32 y, i32 width) {
  Font* font = gUseFonts[0];
  DrawSheetText(font, GetText(441), x, y, width, 16, TEXT_CENTRE);
  const i32 weightY = y + SPEED_TITLE_ROWS;
  char weight[32];
  snprintf(weight, sizeof weight, "%d", gSpecsCarWeight);
  const std::string weightText = FillText(GetText(2747), weight);
  // The German line gets a box 30 pixels wider that starts 15 further left and 7 lower than in the
  // other languages.
  if (compact)
    DrawSheetText(font, weightText, x, weightY - 11, width, 35, TEXT_CENTRE);
  else if (gLanguage == LANGUAGE_GERMAN)
    DrawSheetText(font, weightText, x + 71, weightY - 4, 220, 35, TEXT_CENTRE);
  else
    DrawSheetText(font, weightText, x + 86, weightY - 11, 190, 35, TEXT_CENTRE);

  const i32 tableY = weightY + SPEED_WEIGHT_ROWS;
  const i32 column = compact ? 32 : 34;
  // Places seven columns, the grades and one to six cars. For the full sheet, 341 wide: (341 - 238
  // - 40) / 2 = 31, less 5, so the first column starts at x + 26. The 5 pixels between columns are
  // not part of the 7 * column sum.
  const i32 first = (width - 7 * column - (compact ? 0 : 40)) / 2 + x - 5 - (compact ? 14 : 0);
  DrawTextRotated(font, &gScreen, GetText(443), first - 22, tableY, 22, SPEED_GRADE_ROWS, 0, TEXT_CENTRE, TEXT_VALIGN_CENTRE, 0, 0,
                  0, 0, 0, 0, 0);
  const char* gap = GetText(1);
  for (i32 k = 0; k <= SPEED_CARS; ++k) {
    std::string cells;
    // The first column begins with the gap where the others have their car count, so the grades 0,
    // 2, 4 and 6 percent stand beside their speeds.
    if (k == 0) {
      for (i32 g = 0; g < SPEED_GRADES; ++g) {
        char percent[16];
        FormatNumber(percent, sizeof percent, g * 0.02, NUMBER_PERCENT, 10, 1);
        cells += gap;
        cells += "{[N1][C4]";
        cells += percent;
        cells += "}";
      }
    } else {
      cells = "{[N1][C4]";
      cells += std::to_string(k);
      cells += "}";
      for (i32 g = 0; g < SPEED_GRADES; ++g) {
        cells += gap;
        cells += "{[N1]";
        cells += std::to_string(SpeedTableCell(model, k, g));
        cells += "}";
      }
    }
    DrawSheetText(font, cells, first + k * (column + 5), tableY, column, 90, TEXT_CENTRE);
  }
}

}  // namespace

// ---- the train pop-up ----

std::string TrainInfoTitle(const Train& train) {
  char name[sizeof train.name + 1];
  CopyTextBounded(name, train.name, sizeof train.name);
  char title[256];
  // A name of fewer than two characters counts as no name, and the train is then titled by its
  // number, with 1 added so that 0 shows as 1.
  if (strlen(name) < 2) {
    FormatText(title, sizeof title, GetText(TEXT_TRAIN_NUMBER),
               std::to_string(GetTrainNumberInCompany(&train) + 1).c_str());
  } else {
    CopyTextBounded(title, name, sizeof title - 1);
  }
  AppendTrainStatus(&train, title, sizeof title);
  return title;
}

// Returns 0 for a train that does not exist, otherwise the box's answer. The bank is acquired
// before the box opens and released after it closes, because DrawTrainInfo only borrows it.
int ShowTrainInfo(i32 x, i32 y, i32 trainId, i32 held, const char* text) {
  if (!GetTrain(trainId)) return 0;
  // Put back afterwards, so a pop-up opened while another shows hands the outer train back.
  const i32 saved = gTrainInfoId;
  gTrainInfoId = trainId;
  AcquireSharedImageBank(BANK_SIDE_SMALLEST);
  const int answer = ShowPopupBox(text, x, y, held, TRAIN_INFO_HEIGHT, BuildTrainInfoPopup, nullptr,
                                  TRAIN_INFO_TIMEOUT_MS);
  ReleaseSharedImageBank(BANK_SIDE_SMALLEST);
  gTrainInfoId = saved;
  return answer;
}

void BuildTrainInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height) {
  AddPopupPicture(window, TRAIN_INFO_PICTURE, x, y, width, height, DrawTrainInfo);
}

void DrawTrainInfo(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  // Looked up again at every drawing, so a train removed while the box is open draws nothing.
  Train* train = GetTrain(gTrainInfoId);
  if (!train) return;
  const i32 right = x + width - 1, bottom = y + height - 1;
  Font* font = gUseFonts[0];
  DrawSheetText(font, TrainInfoTitle(*train), x, y, width, 12, TEXT_CENTRE);

  ImageBank* bank = gSharedBanks[BANK_SIDE_SMALLEST];
  i32 at = x + 3;
  i32 carId = train->firstCar;
  // The links come from a saved game: a loop ends after as many cars as a train may hold.
  for (i32 guard = 0; carId && guard < 256; ++guard) {
    const TrainCar* car = GetTrainCar(carId);
    if (!car) break;
    // The link is read before the checks below, so a car skipped by one of them does not hold up
    // the walk.
    carId = car->nextCar;
    if (car->carType >= kCarTypeCount) continue;
    const CarType& type = gCarTypes[car->carType];
    // Read as a signed number, 0xFFFF is -1 and means the car has no picture here.
    if (static_cast<i16>(type.picture) < 0) continue;
    ImageEntry* entry = bank ? bank->GetEntry(type.picture) : nullptr;
    if (!entry) continue;
    // Only empty cargo cars are dimmed. Engines, tenders and cars with a cargo number from
    // CARGO_DINING on keep their normal look whatever they carry.
    const bool dimmed = type.carClass == CAR_CARGO && type.cargo < CARGO_DINING && car->load == 0;
    DrawImage(entry, &gScreen, at, y + 5, 1, x, y, right, bottom, PALETTE_SLOT, 0, dimmed ? LAYERS_DIMMED : LAYERS,
              ALPHA_NONE);
    // The next car starts one column past this one's right edge: from 3, a right edge of 20 leads
    // to 24.
    at += GetImageRight(entry, 0) + 1;
  }

  std::string lines;
  const Station* next = GetNextStopStation(train);
  if (next) {
    char name[sizeof next->name + 1];
    CopyTextBounded(name, next->name, sizeof next->name);
    lines += Line(GetText(2339), name);
  } else {
    lines += Line(GetText(2339), GetText(TEXT_NO_STOP));
  }
  // The speed has 16 fraction bits: 2621440 / 65536 = 40, before it is converted for display.
  lines += Line(GetText(202), FillText(GetText(203), CountText(TruncateToI32(ConvertSpeedForDisplay(train->speed / 65536)))));
  lines += Line(GetText(204), MoneyText(EstimateTrainLoadRevenue(train, 1), MONEY_THOUSANDS));
  lines += Line(GetText(206), FillText(GetText(208), CountText(train->totalWeight)));
  lines.pop_back();  // the last line without a break
  DrawSheetText(font, lines, x, y + 51, width, height - 51, TEXT_LEFT);
}

// ---- the car type pop-up ----

i32 ShownCarType(i32 carType) {
  // A tender is shown as its engine: the first engine type with the same model is taken. A type
  // out of range, or a tender without such an engine, comes back unchanged.
  if (carType < 0 || carType >= kCarTypeCount) return carType;
  const CarType& type = gCarTypes[carType];
  if (type.carClass != CAR_TENDER) return carType;
  for (i32 t = 0; t < kCarTypeCount; ++t)
    if (gCarTypes[t].carClass == CAR_ENGINE && gCarTypes[t].engineModel == type.engineModel) return t;
  return carType;
}

int ShowCarTypeInfo(i32 x, i32 y, i32 carType, i32 held, const char* text) {
  carType = ShownCarType(carType);
  if (carType < 0 || carType >= kCarTypeCount) return 0;
  // A pop-up over the buy train window gives its sheet back afterwards.
  const i32 outerType = gSpecsCarType, outerCompact = gSpecsCompact, outerWeight = gSpecsCarWeight;
  // The layout and the type are set before the box opens, since its build and draw callbacks read
  // them.
  gSpecsCompact = 1;
  LoadCarTypeImages(carType);
  const i32 height = gCarTypes[carType].carClass == CAR_ENGINE ? ENGINE_INFO_HEIGHT : CAR_INFO_HEIGHT;
  const int answer =
      ShowPopupBox(text, x, y, held, height, BuildCarTypeInfoPopup, nullptr, POPUP_PLAIN_TIMEOUT_MS);
  FreeCarTypeImages();
  gSpecsCompact = outerCompact;
  // Freeing cleared the outer sheet's type and banks, so they are loaded again. Its car weight is
  // restored too, because building an engine's pop-up sets the default weight.
  if (outerType >= 0) {
    LoadCarTypeImages(outerType);
    gSpecsCarWeight = outerWeight;
  }
  return answer;
}

int ShowCarInfo(i32 x, i32 y, i32 carId, i32 held, const char* text) {
  const TrainCar* car = GetTrainCar(carId);
  if (!car) return 0;
  return ShowCarTypeInfo(x, y, car->carType, held, text);
}

void BuildCarTypeInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height) {
  if (!window) return;
  // The same box as the compact one in PlaceSpecsPictures, 208 wide and 20 below the top. Both
  // must change together, or the cars are drawn off their background.
  const i32 left = x + (width - 208) / 2, top = y + 20;
  const u32 still = CTRL_STYLE_NO_CLICK | CTRL_STYLE_NO_HOVER;
  AddPicture(window, 0, left, top, "carbkg.imb", 0, still, IMAGE_COLOUR_NONE);
  AddPicture(window, 0, left - 8, top - 7, "eagled.imb", 14, still, IMAGE_COLOUR_NONE);
  AddPopupPicture(window, CAR_TYPE_INFO_PICTURE, x, y, width, height, DrawEngineSpecs);
  if (gSpecsCarType >= 0 && gCarTypes[gSpecsCarType].carClass == CAR_ENGINE) SetDefaultCarWeight();
}

// Frees the former banks first, so each load replaces the last one. A type out of range leaves no
// sheet at all, and DrawEngineSpecs then draws nothing.
void LoadCarTypeImages(i32 carType) {
  FreeCarTypeImages();
  if (carType < 0 || carType >= kCarTypeCount) return;
  gSpecsCarType = carType;
  gSpecsBank = AcquireCarBank(carType);
  const CarType& type = gCarTypes[carType];
  // Anything but an engine with a known model stops here with the tender type at -1, which
  // DrawEngineSpecs takes as length 0.
  if (type.carClass != CAR_ENGINE || type.engineModel >= kEngineModelCount) return;
  const EngineModel& model = gEngineModels[type.engineModel];
  if (!model.hasTender || model.tenderCarType >= kCarTypeCount) return;
  gSpecsTenderType = model.tenderCarType;
  gTenderBank = AcquireCarBank(gSpecsTenderType);
}

void FreeCarTypeImages() {
  ReleaseResource(gSpecsBank);
  ReleaseResource(gTenderBank);
  // Cleared along with the type, so another call does not release the same banks again and no
  // drawing uses them.
  gSpecsBank = gTenderBank = nullptr;
  gSpecsCarType = gSpecsTenderType = -1;
}

// Both pictures are told, as the sheet can stand in the buy train window or in the pop-up.
void SetSpeedTableCarWeight(i32 weight) {
  gSpecsCarWeight = weight;
  SendGuiMessage(MSG_REDRAW, BUY_TRAIN_SPECS_PICTURE, 0, 0);
  SendGuiMessage(MSG_REDRAW, CAR_TYPE_INFO_PICTURE, 0, 0);
}

i32 DefaultCarWeight(i32 year) {
  // Each limit year already belongs to the heavier step: 1829 gives 10, 1830 gives 20 and 1910
  // gives 50.
  return year < 1830 ? 10 : year < 1850 ? 20 : year < 1880 ? 30 : year < 1910 ? 40 : 50;
}

void SetDefaultCarWeight() { SetSpeedTableCarWeight(DefaultCarWeight(gGameState.Date.year)); }

// Level 0 makes fuel dearer and level 2 cheaper: a cost of 100 becomes 115, 100 or 85 for levels
// 0, 1 and 2.
f64 FuelFactor(i32 level) { return level == 0 ? 1.15 : level == 2 ? 0.85 : 1.0; }
f64 UpkeepFactor(i32 level) { return level == 0 ? 1.05 : level == 2 ? 0.95 : 1.0; }

i32 CarCargoNameText(i32 cargo) {
  // The names lie in two ranges, because cargo 31 takes text 843 and 844 is already the dining
  // car. Cargo 32 therefore starts again at 3250.
  if (cargo >= 0 && cargo < 32) return TEXT_CARGO_CAR_NAMES + cargo;
  if (cargo >= 32 && cargo < CARGO_DINING) return TEXT_MORE_CARGO_CAR_NAMES + cargo - 32;
  return cargo == CARGO_DINING ? TEXT_DINING_CAR : TEXT_CABOOSE;
}

// The cars' weight is added to the engine's: an engine of 50 with 3 cars of 20 pulls 110. Grade
// step 3 is a grade of 0.06. The model is not checked here, so the caller must pass a valid one.
i32 SpeedTableCell(i32 model, i32 cars, i32 gradeStep) {
  const i32 weight = gEngineModels[model].engineWeight + cars * gSpecsCarWeight;
  const i32 speed = ComputeEngineSpeed(model, weight, gradeStep * 0.02, false, 0, gLocalCompanyId, 0) / 65536;
  return TruncateToI32(ConvertSpeedForDisplay(speed));
}

// Lays the car and its tender on a slanted line that runs left and up from an anchor at the lower
// right. A distance along it moves a picture by distance / 1.16 across and half as much up.
SpecsPictures PlaceSpecsPictures(bool compact, i32 x, i32 y, i32 width, i32 length, i32 tenderLength) {
  SpecsPictures p{};
  p.boxWidth = compact ? 208 : 293;
  p.boxHeight = compact ? 125 : 153;
  p.boxX = x + (width - p.boxWidth) / 2;
  p.boxY = y + (compact ? 20 : 44);
  const i32 anchorX = p.boxX + (compact ? 213 : 230), anchorY = y + (compact ? 148 : 188);
  const f64 centring = compact ? 277.24 : 265.64;
  // Half of the line's unused length, to centre the pictures; never below 0, so a long pair starts
  // at the anchor. A car of 100 without a tender gives 82, a reach of 132, and lies 113 left of
  // and 56 above the anchor.
  const i32 b = std::max(0, TruncateToI32((centring - (length + tenderLength)) * 0.5));
  // The tender follows the engine, so its reach covers the engine's whole length and half its own,
  // where the engine's covers half its length.
  const i32 tenderReach = length + tenderLength / 2 + b, carReach = b + length / 2;
  p.tenderX = anchorX - TruncateToI32(tenderReach / 1.16);
  p.tenderY = anchorY - TruncateToI32(tenderReach / 2.32);
  p.carX = anchorX - TruncateToI32(carReach / 1.16);
  p.carY = anchorY - TruncateToI32(carReach / 2.32);
  return p;
}

std::string CargoCarTitle(i32 cargo) {
  // A copy of its own, because the first letter is changed and GetText's text is read-only.
  char name[128];
  CopyTextBounded(name, GetText(CarCargoNameText(cargo)), sizeof name - 1);
  // toupper is undefined for negative values, which an accented letter has where char is signed;
  // hence the cast.
  name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
  return FillText(GetText(138), name);
}

std::string CarTypeTitle(i32 carType) { return CargoCarTitle(gCarTypes[carType].cargo); }

std::string CarSpecsText(i32 carType) {
  const CarType& type = gCarTypes[carType];
  const i32 cargo = type.cargo;
  std::string text = CarTypeTitle(carType);
  text += GetText(2);
  const std::string unit = GetText(2748);
  // These two have no cargo value or life to show. They get one weight and a fixed text, and
  // return before the cargo table is read.
  if (cargo == CARGO_DINING || cargo == CARGO_CABOOSE) {
    text += Line("Weight:", CountText(type.loadedWeight) + " " + unit);
    text += "\n";
    text += GetText(cargo == CARGO_DINING ? 65 : 2170);
    return text;
  }
  if (cargo >= kCargoTypeCount) return text;
  const CargoType row = gCargoTypes[cargo];
  // The cargo's own modifier lies in two ranges: cargo 31 uses index 93 and cargo 32 index 273.
  // With all modifiers at 1, a base rate of 140 gives 100.
  const f64 value = Modifier(61) * row.baseRate / 1.4 * Modifier(cargo < 32 ? cargo + 62 : cargo + 241);
  text += Labelled(GetText(210), MoneyText(value, MONEY_WHOLE));
  text += Labelled(GetText(211), CountText(row.life));
  text += Labelled(TextOr(2896, "Loaded Weight"), CountText(type.loadedWeight) + " " + unit);
  text += Labelled(TextOr(2897, "Empty Weight"), CountText(type.emptyWeight) + " " + unit);

  text += "\n\n";
  text += GetText(101);
  text += "\n";
  for (i32 kind = 0; kind < kBuildingKindCount; ++kind) {
    const KindRecipe* recipe = GetClimateRecipe(kind);
    if (!recipe) continue;
    for (i32 r = 0; r < 4; ++r) {
      if (recipe->rows[r].product != cargo || !IsRecipeAvailable(&recipe->rows[r])) continue;
      text += GetBuildingKindName(kind);
      text += "\n";
      // One matching row is enough, so a building kind with several rows for this cargo is named
      // once.
      break;
    }
  }
  text += "\n\n";
  text += GetText(102);
  text += "\n";
  const i32 year = gGameState.Date.year;
  // The last year still counts: a limit of 1900 lists the town in 1900 but no longer in 1901.
  if (row.largeTownUntil >= year) {
    text += GetText(103);
    text += GetText(1);
  }
  if (row.townUntil >= year) {
    text += GetText(104);
    text += GetText(1);
  }
  for (i32 kind = 0; kind < kBuildingKindCount; ++kind) {
    const KindRecipe* recipe = GetClimateRecipe(kind);
    // Searches all of the kind's input slots for the cargo number, byte by byte.
    if (!recipe || !memchr(recipe->slotCargo, cargo, sizeof recipe->slotCargo)) continue;
    text += GetBuildingKindName(kind);
    text += "\n";
  }
  return text;
}

std::string EngineSpecsText(i32 model, bool compact) {
  const EngineModel& m = gEngineModels[model];
  // An unknown power kind is treated as kind 0, which keeps the modifier and text numbers built
  // from it within their groups of three.
  const i32 kind = m.powerKind < 3 ? m.powerKind : 0;
  const i32 level = RunningCostLevel(kind);
  const bool german = gLanguage == LANGUAGE_GERMAN;
  std::string text = GetText(gEngineNameTexts[model]);
  text += "\n";
  text += Labelled(GetText(154), MoneyText(Modifier(kind + 27) * m.price * Modifier(26), MONEY_WHOLE));
  const f64 upkeep = Modifier(kind + 27) * m.upkeep * UpkeepFactor(level) * Modifier(21);
  text += Labelled(GetText(155), FillText(GetText(209), MoneyText(upkeep, MONEY_WHOLE)));
  const i32 speed = GetEngineDisplaySpeed(model, gLocalCompanyId, 85);
  // Fuel cost grows with the displayed speed but has a fixed part: at speed 60 and fuel use 10, 10
  // * (42 + 40) * 0.5 = 410 before the modifiers and the level's factor.
  const f64 fuel = Modifier(17) * m.fuelUse * FuelFactor(level) * (speed * 0.7 + 40) * 0.5 * Modifier(kind + 18);
  std::string fuelLabel = compact && german ? "Tst." : GetText(157);
  fuelLabel += " (";
  fuelLabel += GetText(TEXT_POWER_KINDS + kind);
  fuelLabel += ")";
  text += Labelled(fuelLabel.c_str(), FillText(GetText(209), MoneyText(fuel, MONEY_WHOLE)));
  // Both lines read the breakdown row: the table has no columns of their own.
  const i32 r = std::clamp((m.reliability + 1) / 5, 0, 11);
  const i32 rating = std::clamp(m.reliability, 0, 10);
  if (german) {
    text += Labelled(GetText(156), std::to_string(10 - r) + " / 10");
    text += Labelled(GetText(2340), std::to_string(m.reliability) + " / 10");
  } else {
    text += Labelled(GetText(156), GetText(TEXT_RELIABILITY_WORDS + r));
    text += Labelled(GetText(2340), GetText(TEXT_RATING_WORDS + rating));
  }
  return text;
}

void DrawEngineSpecs(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  if (gAnimationPass) return;
  const i32 t = gSpecsCarType;
  if (t < 0 || t >= kCarTypeCount) return;
  const CarType& type = gCarTypes[t];
  const bool compact = gSpecsCompact != 0;
  const i32 tenderLength = gSpecsTenderType >= 0 ? gCarTypes[gSpecsTenderType].length : 0;
  const SpecsPictures p = PlaceSpecsPictures(compact, x, y, width, type.length, tenderLength);
  const i32 boxRight = p.boxX + p.boxWidth - 1, boxBottom = p.boxY + p.boxHeight - 1;
  // Both pictures are drawn as at tick 0, so they do not depend on the running animation; the tick
  // is put back for whatever is drawn next.
  const i32 savedTick = gAnimTick;
  gAnimTick = 0;
  // The tender comes first, so the engine covers it where the two overlap.
  if (gTenderBank) DrawFrame(gTenderBank, p.tenderX, p.tenderY, p.boxX, p.boxY, boxRight, boxBottom);
  DrawFrame(gSpecsBank, p.carX, p.carY, p.boxX, p.boxY, boxRight, boxBottom);
  gAnimTick = savedTick;
  // Shades the box after the pictures and before the texts, so the year written across its lower
  // part keeps its full colour.
  if (gShadeTables && gShadeTables[SHADE_TABLE])
    RemapRect(&gScreen, gShadeTables[SHADE_TABLE], p.boxX, p.boxY, boxRight, boxBottom);

  const i32 textX = compact ? x + 1 : x + 26;
  i32 textY = compact ? y + COMPACT_TEXT_TOP : y + 220;
  const i32 textWidth = compact ? width - 2 : 341;
  Font* font = gUseFonts[0];
  // The type's own year holds unless a cargo or engine model within its table supplies one.
  i32 firstYear = type.firstYear;
  if (type.carClass == CAR_CARGO) {
    if (type.cargo < kCargoTypeCount) firstYear = gCargoTypes[type.cargo].firstYear;
    DrawSheetText(font, CarSpecsText(t), textX, textY, textWidth, y + height - textY, TEXT_LEFT);
  } else if (type.engineModel < kEngineModelCount) {
    const i32 model = type.engineModel;
    firstYear = gEngineModels[model].firstYear;
    const std::string lines = EngineSpecsText(model, compact);
    if (compact)
      DrawSheetText(font, lines, textX, textY, textWidth, 76, TEXT_LEFT);
    else
      DrawSheetText(font, lines, textX + 30, textY, textWidth - 60, 76, TEXT_LEFT);
    // The lines get 76 rows, so the speed table's title starts 17 rows below them.
    textY += ENGINE_LINES_ROWS;
    DrawSpeedTable(model, compact, textX, textY, textWidth);
  }
  char year[16];
  FormatNumber(year, sizeof year, firstYear, NUMBER_PLAIN, 10, 1);
  DrawSheetText(gUseFonts[1], year, x, y + (compact ? 122 : 175), width, 20, TEXT_CENTRE);
}
