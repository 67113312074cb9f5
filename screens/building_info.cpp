// The building pop-up and the production rows that apply this year.
#include "screens/building_info.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/layout_file.h"
#include "gui/message_box.h"
#include "gui/picture.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "input_event.h"
#include "gui/messages.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/info_popups.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/scenario_rules.h"
#include "sim/territory_rights.h"
#include "world/building.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

// Runs a pop-up about one building and works out which of its recipe rows apply this year.
// ShowBuildingInfo puts the building id and the flags in globals, then hands MessageBox the
// callbacks that build the controls and handle input; the build step attaches DrawBuildingInfo to
// a picture. The callbacks receive no building, so they look it up again through gBuildingInfoId.
// GetAvailableBuildingRows feeds both the height requested before opening and the later drawing,
// so a change in row spacing concerns both. In the editor, with keepWaitingLoads set, controls for
// the quota byte replace the drawn rows.
i32 gBuildingInfoId = -1;
// Held while at least one pop-up is open; DrawBuildingInfo uses gUseFonts[1] when it is null.
Font* gBuildingTitleFont = nullptr;

namespace {

enum : i32 {
  BANK_SIDE_LARGE = 6,  // "side08_2.imb"
  BANK_SIDE_SMALL = 5,  // "side06_5.imb"
  BANK_EAGLE = 27,      // "eagled.imb"
  TITLE_FONT = 5,
  PALETTE_SLOT = 16,
  LAYERS = 3,
  EAGLE_BUY_FRAME = 7,
  EAGLE_BUY_PRESSED_FRAME = 8,
  EAGLE_CREST_FRAME = 15,
  EAGLE_ARROW_FRAME = 16,
  EAGLE_PLUS_FRAME = 17,
  TRAINBUY_SWITCH_OFF = 9,
  TRAINBUY_SWITCH_ON = 10,
  TRAINBUY_FIELD_FRAME = 20,
  // Both parts share the quota byte: 0x85 is the switch on with a count of 5. Code that changes
  // one part must carry the other over.
  PRODUCTION_SWITCH = 0x80,
  PRODUCTION_COUNT = 0x7F,
  CARGO_TYPES = 44,
  TEXT_KIND_NAMES = 920,       // kinds 0..37
  TEXT_MORE_KIND_NAMES = 3010, // kinds 38..52
  TEXT_PROFITABILITY = 2466,   // levels 0..5
  TEXT_RATE_YEAR = 197,
  TEXT_RATE_PERIOD = 3410,
};

// The open pop-up: held, and the three flags set on opening.
struct PopupState {
  i32 held = 0;
  bool ownership = false;
  // buy and sell are set only when ownership is set and held is not, and they exclude each other.
  bool buy = false;
  bool sell = false;
};
PopupState gPopup;
// Nesting depth: the first pop-up acquires the title font and the last one to close releases it.
i32 gOpenPopups = 0;

bool CargoUsed(u8 cargo) { return cargo < sizeof(gGameState.CargoInUse) && gGameState.CargoInUse[cargo] != 0; }

// A missing input is tolerated for a share above 0.01 under rules after 9010,
// or always under the scenario's production rule flag.
bool InputUsable(u8 cargo, f32 share) {
  // An empty input slot counts as usable, so a row with one input is not rejected for lacking a
  // second.
  if (cargo == kRecipeNone || CargoUsed(cargo)) return true;
  if (share > 0.01f && GetRulesVersion() > 9010) return true;
  return gScenarioSettings.keepWaitingLoads != 0;
}

// The editor reports level 2, the level ShowsBuildingOwnership asks for, whatever the game's
// difficulty is.
i32 EconomyLevel() { return gEditorMode ? 2 : gGameState.DifficultyLevel; }

const char* CargoName(i32 cargo) { return cargo >= 0 && cargo < kCargoTypeCount ? GetText(gCargoNameTexts[cargo]) : ""; }

// The text with its first letter in upper case, into out.
const char* Capitalised(char* out, i32 capacity, const char* text) {
  CopyTextBounded(out, text, capacity - 1);
  // toupper needs a value in the unsigned char range, so accented letters must not arrive as
  // negative chars. For an empty text this only rewrites the terminator.
  out[0] = static_cast<char>(toupper(static_cast<unsigned char>(out[0])));
  return out;
}

ImageEntry* SharedEntry(i32 bank, i32 entry) {
  // A bank that is not loaded or a negative entry gives null, which the drawing helpers take as
  // nothing to draw.
  ImageBank* b = gSharedBanks[bank];
  return b && entry >= 0 ? b->GetEntry(entry) : nullptr;
}

void DrawShared(i32 bank, i32 entry, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  if (ImageEntry* e = SharedEntry(bank, entry))
    DrawImage(e, &gScreen, x, y, 1, left, top, right, bottom, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
}

void DrawBoxText(Font* font, const char* text, i32 x, i32 y, i32 w, i32 h, i32 justification) {
  DrawText(font, &gScreen, text, x, y, w, h, 0, justification, TEXT_VALIGN_TOP, 0, 0, 0, 0, 0, 0);
}

void AddButton(Window* window, i32 id, i32 x, i32 y, const char* caption, const char* status) {
  ButtonLayout record{};
  record.head = ControlAt(id, x, y, 110, 54);
  record.head.type = CTRL_BUTTON;
  record.normalFrame = EAGLE_BUY_FRAME;
  record.pressedFrame = EAGLE_BUY_PRESSED_FRAME;
  ControlTexts texts;
  texts.bankName = "eagled.imb";
  texts.statusText = status;
  window->AddControl(new Button(record, texts, caption));
}

// The rate as the rows show it: one decimal when its fraction lies strictly
// between 0.1 and 0.9, else the whole number.
const char* RateText(char* out, i32 capacity, f32 rate) {
  // A rate of 2.5 has the fraction 0.5 and gets a decimal; 2.05 and 2.95 fall outside the band and
  // are formatted as plain numbers.
  const f64 fraction = rate - std::floor(static_cast<f64>(rate));
  return FormatNumber(out, capacity, rate, fraction > 0.1 && fraction < 0.9 ? NUMBER_ONE_DECIMAL : NUMBER_PLAIN, 10,
                      1);
}

void DrawOwnership(const Building& building, i32 x, i32 y, i32 width) {
  char earnings[64], prefix[32] = "", owner[128], year[16], cost[64], text[512];
  const Company* company = building.owner ? GetCompany(building.owner) : nullptr;
  // Only the owner sees the money figure; everyone else gets a profitability wording. The owner is
  // tested for zero first, so an unowned building does not match a local company id of 0.
  if (building.owner && building.owner == gLocalCompanyId)
    FormatMoney(earnings, sizeof earnings, static_cast<f64>(building.yearValue) * 1000, MONEY_WHOLE, 10);
  else
    CopyTextBounded(earnings, GetText(TEXT_PROFITABILITY + ProfitabilityLevel(building.shownProductivity)),
                    sizeof earnings - 1);
  if (company) {
    // The figure is labelled with the year before the current one. Without a company the prefix
    // stays empty and the label stands alone.
    FormatText(prefix, sizeof prefix, "%1 ",
               FormatNumber(year, sizeof year, gGameState.Date.year - 1, NUMBER_PLAIN, 10, 1));
    // One byte longer than the stored name, so a name that fills its whole field still has room
    // for the terminator.
    char name[sizeof company->name + 1];
    CopyTextBounded(name, company->name, sizeof company->name);
    FormatText(owner, sizeof owner, "%1:\n%2", GetText(2631), name);
  } else {
    CopyTextBounded(owner, GetText(2332), sizeof owner - 1);
  }
  const i32 type = building.type < kBuildingTypeCount ? gBuildingTypes[building.type].cost : 0;
  FormatMoney(cost, sizeof cost, type, MONEY_WHOLE, 10);
  char rest[256];
  FormatText(rest, sizeof rest, "\n\n{[hjl]%1%2:}{[hjr]%3}\n{[hjl]%4:}{[hjr]%5}", prefix, GetText(2333), earnings,
             GetText(2334), cost);
  snprintf(text, sizeof text, "%s%s", owner, rest);
  // With a button the text stops 118 short of the right edge, clear of the button that
  // BuildBuildingInfoPopup places 102 from it. Held pop-ups have no button and use the full width;
  // otherwise the text is inset by 55 on both sides.
  if (gPopup.held)
    DrawBoxText(gUseFonts[0], text, x, y, width, 75, TEXT_LEFT);
  else if (gPopup.buy || gPopup.sell)
    DrawBoxText(gUseFonts[0], text, x, y, width - 118, 75, TEXT_LEFT);
  else
    DrawBoxText(gUseFonts[0], text, x + 55, y, width - 110, 75, TEXT_LEFT);
}

// Whether some available row both produces and converts or takes a first input.
bool AnyProducingConverter(const BuildingRows& rows) {
  for (i32 i = 0; i < rows.count; ++i) {
    const RecipeRow row = *rows.rows[i];
    if (row.product != kRecipeNone && (row.mode == RECIPE_CONVERSION || row.in1Cargo != kRecipeNone)) return true;
  }
  return false;
}

void DrawRateRow(const RecipeRow& row, bool centred, i32 x, i32 y, i32 width, i32 rowHeight) {
  // Icon and rate text take 65 + 30 = 95 across. In a width of 350 a centred row starts at 127 + 7
  // = 134 from x.
  const i32 iconX = centred ? x + (width - 95) / 2 + 7 : x;
  // Adding 0.99 before truncating rounds a part unit up to another icon: 2.1 gives 3, while
  // exactly 2 stays 2.
  DrawCargoIcons(row.product, static_cast<i32>(row.rate + 0.99f), iconX, y, 65, rowHeight);
  char rate[32], text[128];
  RateText(rate, sizeof rate, row.rate);
  const i32 rateText = gScenarioSettings.staticWorld ? TEXT_RATE_PERIOD : TEXT_RATE_YEAR;
  FormatText(text, sizeof text, GetText(rateText), rate);
  // Lower rates lift the text further above the row's middle: a rate of 3 gives (7 - 3) * 0.5 *
  // 4.5 = 9 pixels, a rate of 7 gives none.
  const i32 raise = static_cast<i32>((7 - row.rate) * 0.5 * 4.5);
  DrawBoxText(gUseFonts[1], text, iconX + 65, y + rowHeight / 2 - raise, 30, 20, TEXT_LEFT);
  if (row.in1Cargo == kRecipeNone) return;
  char share[32];
  // With two inputs the text still shows a single share, taken from the first input.
  FormatNumber(share, sizeof share, row.in1Timed, NUMBER_PERCENT, 10, 1);
  if (row.in2Cargo == kRecipeNone)
    FormatText(text, sizeof text, GetText(199), CargoName(row.in1Cargo), share);
  else
    FormatText(text, sizeof text, GetText(198), CargoName(row.in1Cargo), CargoName(row.in2Cargo), share);
  DrawBoxText(gUseFonts[0], text, iconX + 100, y, width - (iconX - x) - 100, rowHeight, TEXT_LEFT);
}

void DrawConversionRow(const RecipeRow& row, i32 x, i32 y, i32 width, i32 rowHeight) {
  const bool two = row.in2Cargo != kRecipeNone;
  // Centres the whole chain. With one input and a product it spans two 65-wide icons and a 30-wide
  // arrow gap, so a width of 350 gives (350 - 130 - 30) / 2 = 95. A second input adds one icon and
  // 20 for the plus sign.
  i32 at;
  if (row.product == kRecipeNone)
    at = x + (width - 65) / 2;
  else
    at = x + ((two ? width - 20 : width) - (two ? 3 : 2) * 65 - 30) / 2;
  const i32 right = x + width - 1, bottom = y + rowHeight - 1;
  DrawCargoIcons(row.in1Cargo, row.in1Need, at, y, 65, rowHeight);
  i32 next = at + 65;
  if (two) {
    DrawShared(BANK_EAGLE, EAGLE_PLUS_FRAME, at + 70, y + rowHeight / 2 + 5, x, y, right, bottom);
    DrawCargoIcons(row.in2Cargo, row.in2Need, at + 85, y, 65, rowHeight);
    next = at + 150;
  }
  if (row.product != kRecipeNone) {
    DrawShared(BANK_EAGLE, EAGLE_ARROW_FRAME, next + 6, y + rowHeight / 2 + 4, x, y, right, bottom);
    // The rate is cut to a whole number here, unlike in DrawRateRow: 2.5 shows 2 units, not 3.
    DrawCargoIcons(row.product, static_cast<i32>(row.rate), next + 30, y, 65, rowHeight);
  }
}

}  // namespace

const char* GetBuildingKindName(i32 kind) {
  if (kind >= 0 && kind < 38) return GetText(TEXT_KIND_NAMES + kind);
  // The names lie in two separate text ranges, so the second one is counted from kind 38: kind 40
  // is text 3010 + 2 = 3012.
  if (kind >= 38 && kind < kBuildingKindCount) return GetText(TEXT_MORE_KIND_NAMES + kind - 38);
  return "";
}

i32 IsRecipeAvailable(const RecipeRow* stored) {
  if (!stored) return 0;
  const RecipeRow row = *stored;
  // A row with neither a product nor a first input is an empty slot; a second input alone does not
  // make it count.
  if (row.product == kRecipeNone && row.in1Cargo == kRecipeNone) return 0;
  const i32 year = gGameState.Date.year;
  // Both end years are included. The casts read the stored years as unsigned 16-bit values before
  // comparing.
  if (year < static_cast<u16>(row.firstYear) || year > static_cast<u16>(row.lastYear)) return 0;
  // A product missing from this game always rules the row out; only inputs get the tolerance of
  // InputUsable.
  if (row.product != kRecipeNone && !CargoUsed(row.product)) return 0;
  if (!InputUsable(row.in1Cargo, row.in1Timed) || !InputUsable(row.in2Cargo, row.in2Timed)) return 0;
  return 1;
}

BuildingRows GetAvailableBuildingRows(const Building& building) {
  BuildingRows out;
  const KindRecipe* recipe = GetClimateRecipe(building.kind);
  if (!recipe) return out;
  RecipeRow* rows = const_cast<KindRecipe*>(recipe)->rows;
  bool taken[4] = {};
  // The first pass takes rows with a product or a second input, the second pass the remaining
  // single-input consumers. A table holding a plain consumer, then a producer, comes out producer
  // first. The taken flags keep a row from being added twice, so the result holds at most four.
  for (i32 pass = 0; pass < 2; ++pass)
    for (i32 r = 0; r < 4; ++r) {
      if (taken[r] || !IsRecipeAvailable(&rows[r])) continue;
      const RecipeRow row = rows[r];
      const bool first = row.product != kRecipeNone || row.in2Cargo != kRecipeNone;
      if (pass == 0 && !first) continue;
      taken[r] = true;
      // These point into the recipe table itself, so the caller has nothing to free and must not
      // write through them.
      out.rows[out.count++] = &rows[r];
      (row.product != kRecipeNone ? out.producer : out.consumer) = true;
    }
  return out;
}

i32 ProfitabilityLevel(i32 value) {
  // 74 gives level 0, 75 gives 1, and 175 or more gives 5. Values below 50 end at 0 through
  // truncation or the clamp.
  const i32 level = (value - 50) / 25;  // truncated toward zero
  return level < 0 ? 0 : level > 5 ? 5 : level;
}

i32 BuildingInfoHeight(const BuildingRows& rows, bool ownership) {
  // Two producing rows with ownership need 126 + 167 + 75 = 368. A producer and a consumer without
  // ownership need 126 + 210 = 336, the larger base leaving room for the second heading.
  return 63 * rows.count + (rows.producer && rows.consumer ? 210 : 167) + (ownership ? 75 : 0);
}

bool ShowsBuildingOwnership(const Building& building, i32 allowPurchase) {
  // The kind is checked against the table size before it is used as an index, so the order of
  // these tests matters.
  return allowPurchase && EconomyLevel() == 2 && gGameState.RuleFlags[RULE_BUY_INDUSTRIES] &&
         building.kind < kBuildingKindCount && gBuildingKinds[building.kind].purchasable;
}

u8 ApplyProductionCount(u8 production, const char* text) {
  i32 count = 0;
  if (!text || !ParseInteger(text, &count)) return production;
  // Out-of-range entries are clamped rather than refused: "200" on 0x85 stores 127 and keeps the
  // switch, giving 0xFF. Text that does not parse leaves the byte as it was.
  count = count < 0 ? 0 : count > PRODUCTION_COUNT ? PRODUCTION_COUNT : count;
  return static_cast<u8>((production & PRODUCTION_SWITCH) | count);
}

int ShowBuildingInfo(i32 x, i32 y, i32 id, i32 held, const char* text, i32 allowPurchase) {
  const Building* building = GetBuilding(id);
  if (!building) return 0;
  if (building->kind == 0) return ShowStationInfo(x, y, building->station, held, "");

  if (gOpenPopups++ == 0) gBuildingTitleFont = AcquireFont(TITLE_FONT);
  // Another pop-up may be open already, so its state is kept here and put back once this one
  // closes.
  const PopupState savedPopup = gPopup;
  const i32 savedId = gBuildingInfoId;
  gPopup = PopupState{};
  gPopup.held = held;
  AcquireSharedImageBank(BANK_SIDE_LARGE);
  AcquireSharedImageBank(BANK_SIDE_SMALL);
  AcquireSharedImageBank(BANK_EAGLE);
  gBuildingInfoId = id;

  gPopup.ownership = ShowsBuildingOwnership(*building, allowPurchase);
  // Without the test for a local company, an id of 0 would match an unowned building and offer to
  // sell it.
  if (gPopup.ownership && !held && gLocalCompanyId) {
    gPopup.sell = building->owner == gLocalCompanyId;
    gPopup.buy = building->owner == 0;
  }
  // Needs gPopup.ownership decided above, since the ownership block adds 75 to the height.
  const i32 height = BuildingInfoHeight(GetAvailableBuildingRows(*building), gPopup.ownership);
  const i32 answer = MessageBox(text ? text : "", held ? MB_STYLE_HELP : 1, x, y, nullptr, 0, height,
                                BuildBuildingInfoPopup, HandleBuildingInfo, x != -1,
                                CountHumanPlayers() > 1 ? BUILDING_INFO_SEVERAL_HUMANS_MS : 0);

  gBuildingInfoId = savedId;
  gPopup = savedPopup;
  if (--gOpenPopups == 0) {
    ReleaseResource(gBuildingTitleFont);
    gBuildingTitleFont = nullptr;
  }
  ReleaseSharedImageBank(BANK_EAGLE);
  ReleaseSharedImageBank(BANK_SIDE_SMALL);
  ReleaseSharedImageBank(BANK_SIDE_LARGE);
  return answer;
}

void BuildBuildingInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height) {
  const Building* building = GetBuilding(gBuildingInfoId);
  if (!window || !building) return;
  const i32 left = (width - 176) / 2 + x;
  const i32 icon = building->type < kBuildingTypeCount ? gBuildingTypes[building->type].icon : 0;
  AddPicture(window, 0, left + 8, y + 7, "bpbuildi.imb", icon, CTRL_STYLE_NO_CLICK | CTRL_STYLE_NO_HOVER,
             IMAGE_COLOUR_NONE);
  AddPicture(window, 0, left, y, "eagled.imb", EAGLE_CREST_FRAME, CTRL_STYLE_NO_CLICK | CTRL_STYLE_NO_HOVER,
             IMAGE_COLOUR_NONE);

  // The editor's controls take the place of the information picture and the trade buttons, which
  // is why this branch returns early.
  if (gEditorMode && gScenarioSettings.keepWaitingLoads) {
    ToggleButtonLayout toggle{};
    toggle.head = ControlAt(BUILDING_EDITOR_SWITCH, x + 65, y + 128, 223, 31);
    toggle.head.type = CTRL_TOGGLE;
    toggle.offFrame = TRAINBUY_SWITCH_OFF;
    toggle.onFrame = TRAINBUY_SWITCH_ON;
    toggle.textMaxWidth = 223;
    toggle.textMaxHeight = 31;
    toggle.isOn = (building->quota & PRODUCTION_SWITCH) ? 1 : 0;
    ControlTexts toggleTexts;
    toggleTexts.bankName = "trainbuy.imb";
    window->AddControl(new ToggleButton(toggle, toggleTexts, GetText(3327)));

    EditFieldLayout caption{};
    caption.head = ControlAt(0, x + 107, y + 173, 223, 33);
    caption.head.type = CTRL_EDITFIELD;
    window->AddControl(new EditField(caption, ControlTexts{}, GetText(3328)));

    AddPicture(window, 0, x + 65, y + 173, "trainbuy.imb", TRAINBUY_FIELD_FRAME,
               CTRL_STYLE_NO_CLICK | CTRL_STYLE_NO_HOVER, IMAGE_COLOUR_NONE);
    EditFieldLayout count{};
    count.head = ControlAt(BUILDING_EDITOR_COUNT, x + 65, y + 173, 68, 33);
    count.head.type = CTRL_EDITFIELD;
    count.editable = 1;
    count.keepText = 1;
    count.maxLength = 20;
    char value[16];
    snprintf(value, sizeof value, "%d", building->quota & PRODUCTION_COUNT);
    window->AddControl(new EditField(count, ControlTexts{}, value));
    return;
  }

  PictureLayout record{};
  // The picture starts 105 below the top, under the crest. The height test keeps a short window
  // from giving it a negative height.
  record.head = ControlAt(BUILDING_INFO_PICTURE, x, y + 105, width, height > 105 ? height - 105 : 0);
  record.head.type = CTRL_PICTURE;
  record.head.style = CTRL_STYLE_NO_CLICK | CTRL_STYLE_NO_HOVER;
  Picture* picture = new Picture(record, ControlTexts{});
  picture->drawCallback = DrawBuildingInfo;
  window->AddControl(picture);
  if (gPopup.buy) AddButton(window, BUILDING_BUY_BUTTON, x + width - 102, y + 124, GetText(2335), GetText(2336));
  if (gPopup.sell) AddButton(window, BUILDING_SELL_BUTTON, x + width - 102, y + 124, GetText(2337), GetText(2338));
}

int HandleBuildingInfo(Window*, InputEvent* msg) {
  Building* building = GetBuilding(gBuildingInfoId);
  if (!building) return 1;
  if (msg->type == MSG_COMMAND && msg->id == BUILDING_EDITOR_SWITCH) {
    const u8 production = building->quota;
    // Only bit 7 changes, so the count survives switching off and on again.
    building->quota = static_cast<u8>(msg->a ? production | PRODUCTION_SWITCH : production & ~PRODUCTION_SWITCH);
    return 0;
  }
  if (msg->type == MSG_COMMAND && msg->id == BUILDING_EDITOR_COUNT) {
    const EditField* field = static_cast<const EditField*>(msg->source);
    if (field && field->rec.type == CTRL_EDITFIELD) building->quota = ApplyProductionCount(building->quota, field->text);
    return 0;
  }
  if (msg->type == MSG_CLICK && (msg->id == BUILDING_BUY_BUTTON || msg->id == BUILDING_SELL_BUTTON)) {
    Company* company = GetLocalCompany();
    const i32 posted = msg->id == BUILDING_BUY_BUTTON ? PostBuyBuilding(company, gBuildingInfoId)
                                                      : PostSellBuilding(company, gBuildingInfoId);
    // If nothing was posted the message is left unchanged, so no MSG_END_MODAL is issued.
    if (!posted) return 0;
    // The id must be read before the message is cleared, as it becomes the id of the end message
    // that replaces the click.
    const i32 id = msg->id;
    *msg = InputEvent{};
    msg->type = MSG_END_MODAL;
    msg->id = id;
    return 1;
  }
  return 1;
}

void DrawBuildingInfo(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const Building* stored = GetBuilding(gBuildingInfoId);
  if (!stored) return;
  const Building building = *stored;
  char text[256];
  Capitalised(text, sizeof text, GetBuildingKindName(building.kind));
  DrawText(gBuildingTitleFont ? gBuildingTitleFont : gUseFonts[1], &gScreen, text, x, y + 7, width, 64, 0,
           TEXT_CENTRE, TEXT_VALIGN_TOP, 1, x, y, x + width - 1, y + height - 1, 0);
  // Without ownership, one producer and one consumer run as follows: heading at y + 28, row at 43,
  // next position 43 + 65 = 108, second heading at 143, its row at 158.
  i32 cursor = y + 28;
  if (gPopup.ownership) {
    DrawOwnership(building, x, cursor, width);
    cursor += 79;
  }
  const BuildingRows rows = GetAvailableBuildingRows(building);
  // More rows get less height each, to limit the total: with the gap of 5, two rows take 130,
  // three take 174 and four take 204.
  const i32 rowHeight = rows.count == 4 ? 46 : rows.count == 3 ? 53 : 60;
  if (rows.count == 4) cursor -= 13;
  // One row with a text column or a conversion moves all rate rows to the left edge, so their
  // icons line up.
  const bool centred = !AnyProducingConverter(rows);
  bool producersHeaded = false, consumersHeaded = false;
  for (i32 i = 0; i < rows.count; ++i) {
    const RecipeRow row = *rows.rows[i];
    const bool producer = row.product != kRecipeNone;
    if (producer && !producersHeaded) {
      producersHeaded = true;
      DrawBoxText(gUseFonts[0], GetText(195), x, cursor, width, 12, TEXT_CENTRE);
      cursor += rows.count == 4 ? 6 : 15;
    } else if (!producer && !consumersHeaded) {
      consumersHeaded = true;
      // The extra gap is needed only below producer rows; a consumer heading that comes first
      // starts at the cursor.
      if (producersHeaded) cursor += rows.count >= 3 ? 21 : 35;
      DrawBoxText(gUseFonts[0], GetText(196), x, cursor, width, 12, TEXT_CENTRE);
      cursor += rows.count == 4 ? 6 : 15;
    }
    if (row.mode != RECIPE_CONVERSION)
      DrawRateRow(row, centred, x, cursor, width, rowHeight);
    else
      DrawConversionRow(row, x, cursor, width, rowHeight);
    cursor += rowHeight + 5;
  }
}

void DrawCargoIcons(i32 cargo, i32 count, i32 x, i32 y, i32 width, i32 height) {
  // Centres a block 58 high: a row of 60 gives an offset of 1, and rows of 53 or 46 give 0 rather
  // than a negative one.
  const i32 offset = (height - (height < 58 ? height : 58)) / 2;
  const i32 right = x + width - 1, bottom = y + height - 1;
  const i32 carType = cargo >= 0 && cargo < CARGO_TYPES ? FindCarTypeForCargo(cargo) : 0;
  // 0xFFFF stands for no picture. It also covers a cargo out of range or without a car type, and
  // then just the name is drawn.
  const u16 picture = carType > 0 && carType < kCarTypeCount ? gCarTypes[carType].picture : 0xFFFF;
  if (picture != 0xFFFF) {
    if (count >= 1) {
      ImageEntry* large = SharedEntry(BANK_SIDE_LARGE, picture);
      const i32 w = large ? GetImageRight(large, 0) : 0;
      if (large)
        DrawImage(large, &gScreen, x + (width - w) / 2, y + offset - 7, 1, x, y, right, bottom, PALETTE_SLOT, 0,
                  LAYERS, ALPHA_NONE);
    }
    ImageEntry* small = SharedEntry(BANK_SIDE_SMALL, picture);
    const i32 smallWidth = small ? GetImageRight(small, 0) : 0;
    // The large icon is the first unit, so a count of 4 adds three small ones. Odd k goes left of
    // the middle and even k right, and each further pair sits 9 higher: k = 1 and 2 at y + 11, k =
    // 3 at y + 2.
    for (i32 k = 1; small && k < count; ++k) {
      const i32 sx = (k & 1) ? x + width / 2 - smallWidth / 2 - 3 : x + width / 2 + 3;
      DrawImage(small, &gScreen, sx, y + 11 - 9 * ((k - 1) / 2), 1, x, y, right, bottom, PALETTE_SLOT, 0, LAYERS,
                ALPHA_NONE);
    }
  }
  char name[128];
  Capitalised(name, sizeof name, CargoName(cargo));
  // The name may run 5 pixels past the icon's column on either side, so the bounds passed here are
  // widened to match.
  DrawText(gUseFonts[0], &gScreen, name, x - 5, y + offset + 50, width + 10, 8, 0, TEXT_CENTRE, TEXT_VALIGN_TOP, 1,
           x - 5, y, right + 5, bottom, 0);
}
