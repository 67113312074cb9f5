// The player, company, manager, city and territory pop-ups.
#include "screens/people_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "screens/company_book.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/territory_rights.h"
#include "truncate.h"
#include "world/city.h"
#include "world/city_growth.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/territory.h"
#include "world/world_pools.h"

// Builds the texts of five kinds of information pop-up and opens them through ShowPopupBox. For a
// player, company or manager the Show function puts the id in one of these slots, the build
// callback adds a picture control, and that control's draw callback reads the slot back and
// composes picture and text afresh at each draw. City and territory boxes have no such control:
// their text is composed once, before the box opens. An id that names no record makes the Show
// function return 0 without opening a box.
i32 gPlayerInfoId = -1;
i32 gCompanyInfoId = -1;
i32 gManagerInfoId = -1;

namespace {

// RIGHTS_HELD_MASK takes the low four bits of a territory's rights byte; TerritoryInfoText tests
// it where a territory has a single right.
enum : i32 {
  BANK_COMPANY_LOGOS = 11,  // "clogo_56.imb"
  BANK_PORTRAITS = 13,      // "port_56.imb"
  BANK_MANAGERS = 22,       // "portmang.imb"
  PALETTE_SLOT = 16,
  LAYERS = 3,
  RIGHTS_HELD_MASK = 0x0F,
};

// Gives one line with the label at the left and the value at the right: "Cash", "5" and " " become
// "{[HJL]Cash:}{[HJR]5 }" and a newline. `after` stays inside the right-hand group, so a trailing
// space shifts the value with it.
std::string Pair(const char* left, const std::string& right, const char* after = "") {
  std::string out = "{[HJL]";
  out += left;
  out += ":}{[HJR]";
  out += right;
  out += after;
  out += "}\n";
  return out;
}

// Years and ids: no separators.
std::string Plain(f64 value) {
  char out[32];
  // The conversion to std::string copies the digits before the local buffer goes out of scope.
  return FormatNumber(out, sizeof out, value, NUMBER_PLAIN, 10, 1);
}

template <size_t N>
std::string Name(const char (&field)[N]) {
  // One byte more than the field, so that a field filled to its last byte still leaves room for a
  // terminator.
  char out[N + 1];
  CopyTextBounded(out, field, N);
  return out;
}

void DrawBlock(Font* font, const std::string& text, i32 x, i32 y, i32 width, i32 height, i32 justification) {
  // Callers subtract fixed offsets from the control's height, so a low control can arrive here
  // with a height of zero or less; such a block is left out.
  if (width <= 0 || height <= 0) return;
  DrawText(font, &gScreen, text.c_str(), x, y, width, height, 0, justification, TEXT_VALIGN_TOP, 0, 0, 0, 0, 0, 0);
}

// Frame `frame` of a shared bank centred across the width, its top at
// y + (room - its bottom) / 2.
void DrawCentredPicture(i32 bank, i32 frame, i32 x, i32 y, i32 width, i32 room, i32 clipBottom) {
  ImageEntry* entry = SharedBankEntry(bank, frame);
  if (!entry) return;
  // Half of the free room goes to the left: a picture 56 wide in a width of 246 starts at x + 95.
  // A picture wider than the room gets a negative offset and is cut at x by the clip rectangle.
  const i32 left = x + (width - GetImageRight(entry, 0)) / 2;
  const i32 top = y + (room - GetImageBottom(entry, 0)) / 2;
  // The clip bottom comes from the caller and is the foot of the whole control, not of `room`, so
  // a picture taller than its room runs on below it instead of being cut there.
  DrawImage(entry, &gScreen, left, top, 1, x, y, x + width - 1, clipBottom, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
}

// The name, the picture and the text block of the player and company pop-ups.
void DrawPictureLayout(const std::string& name, i32 bank, i32 frame, const std::string& text, i32 x, i32 y,
                       i32 width, i32 height) {
  DrawBlock(gUseFonts[0], name, x, y, width, 16, TEXT_CENTRE);
  // The picture's band of 110 pixels starts at y + 10 and so ends at y + 120, where the text block
  // begins. Changing one of these three numbers means changing the others.
  DrawCentredPicture(bank, frame, x, y + 10, width, 110, y + height - 1);
  DrawBlock(gUseFonts[0], text, x, y + 120, width, height - 120, TEXT_LEFT);
}

// Opens a pop-up whose picture control reads `slot`, holding a shared bank.
int ShowHeldBankPopup(i32& slot, i32 id, i32 bank, const char* text, i32 x, i32 y, i32 held, i32 extraHeight,
                      MessageBoxDrawCallback build) {
  // The slot's earlier value is put back at the end. A pop-up opened over another of the same kind
  // thus returns the outer one's id to the slot, and with none open the slot goes back to -1.
  const i32 saved = slot;
  slot = id;
  // The bank has to be held for the whole ShowPopupBox call, because the draw callback fetches its
  // frame from it; the release below pairs with this acquire.
  AcquireSharedImageBank(bank);
  const int answer = ShowPopupBox(text, x, y, held, extraHeight, build, nullptr, POPUP_PLAIN_TIMEOUT_MS);
  ReleaseSharedImageBank(bank);
  slot = saved;
  return answer;
}

// Valid ids run from 0 to MANAGER_ROWS - 1. The range test stands before the table is indexed, and
// callers take null as "no such manager".
const ManagerRow* Manager(i32 id) { return id >= 0 && id < MANAGER_ROWS ? &gManagers[id] : nullptr; }

}  // namespace

// ---- player ----

std::string PlayerInfoText(i32 playerId) {
  const Player* player = GetPlayer(playerId);
  if (!player) return "";
  std::string text = "{[HJC]";
  text += GetText(105);
  text += "}\n";
  // A chaired company of 0 or less means no chair and is not looked up. An id that GetCompany does
  // not find ends the same way, with text 106 in place of the company's name.
  const Company* company = player->chairedCompany > 0 ? GetCompany(player->chairedCompany) : nullptr;
  text += company ? FillText(GetText(212), Name(company->name)) : std::string(GetText(106));
  text += GetText(1);
  text += GetText(1);
  text += GetText(1);
  text += GetText(107);
  text += GetText(1);
  const f64 cash = player->cash;
  // Truncated once, before both uses, so that the holdings line and the total start from the same
  // figure: 1234.9 counts as 1234 in each.
  const f64 holdings = std::trunc(GetStockHoldingsValue(player, 0));
  text += Pair(GetText(31), MoneyText(cash, MONEY_THOUSANDS), " ");
  // Pair has no place for the [U1] tag in front of [HJR], so this line is put together by hand. It
  // keeps the same trailing space as its neighbours, which holds the figures in one column.
  std::string underlined = "{[HJL]";
  underlined += GetText(42);
  underlined += ":}{[U1][HJR]";
  underlined += MoneyText(holdings, MONEY_THOUSANDS);
  underlined += " }\n";
  text += underlined;
  text += Pair(GetText(139), MoneyText(holdings + cash, MONEY_THOUSANDS), " ");
  text += GetText(1);
  text += GetText(108);
  text += GetText(1);
  text += "{[HJC]";
  text += Name(player->biography);
  text += "}\n";
  return text;
}

// Only the biography is measured, since its length differs from player to player; the constant
// covers the rest. An unknown player is measured as an empty profile.
i32 PlayerInfoHeight(i32 playerId) {
  const Player* player = GetPlayer(playerId);
  const std::string profile = player ? Name(player->biography) : "";
  return MeasureTextHeight(gUseFonts[0], profile.c_str(), PLAYER_INFO_PROFILE_WIDTH, nullptr) + PLAYER_INFO_HEIGHT;
}

int ShowPlayerInfo(i32 x, i32 y, i32 playerId, i32 held, const char* text) {
  // Tested before the slot and the bank are touched, so a refused id leaves both as they were.
  if (!GetPlayer(playerId)) return 0;
  return ShowHeldBankPopup(gPlayerInfoId, playerId, BANK_PORTRAITS, text, x, y, held, PlayerInfoHeight(playerId),
                           BuildPlayerInfoPopup);
}

void BuildPlayerInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height) {
  // The control is given the draw function but no player id, which is why DrawPlayerInfo has to
  // find the player through gPlayerInfoId.
  AddPopupPicture(window, PLAYER_INFO_PICTURE, x, y, width, height, DrawPlayerInfo);
}

void DrawPlayerInfo(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const Player* player = GetPlayer(gPlayerInfoId);
  if (!player) return;
  DrawPictureLayout(Name(player->name), BANK_PORTRAITS, player->portrait, PlayerInfoText(gPlayerInfoId), x, y, width,
                    height);
}

// ---- company ----

std::string CompanyInfoText(i32 companyId) {
  Company* company = GetCompany(companyId);
  if (!company) return "";
  std::string text = FillText(GetText(213), Plain(company->foundingYear));
  const Player* chairman = company->chairman > 0 ? GetPlayer(company->chairman) : nullptr;
  text += "\n\n";
  text += chairman ? Name(chairman->name) : std::string(GetText(114));
  text += "\n\n";
  text += Pair(GetText(33), MoneyText(GetIncome(company, INCOME_REVENUE), MONEY_THOUSANDS));
  text += Pair(GetText(36), MoneyText(GetIncome(company, INCOME_NET), MONEY_THOUSANDS));
  text += GetText(1);
  text += Pair(GetText(31), MoneyText(GetLedgerValue(company, 0), MONEY_THOUSANDS));
  text += Pair(GetText(32), MoneyText(GetLedgerValue(company, 6), MONEY_THOUSANDS));
  text += GetText(1);
  const i32 year = gGameState.Date.year;
  auto shown = [&](i32 statistic) {
    // The fraction is dropped twice, before the unit conversion and after it: 61.9 enters the
    // conversion as 61. Track length and average speed both pass through the same conversion, and
    // both are the figures of the current game year.
    const i32 value = TruncateToI32(GetCompanyStatisticInYear(company, year, statistic));
    return CountText(TruncateToI32(ConvertSpeedForDisplay(value)));
  };
  // Pair would add a colon after the label; these two labels are shown without one.
  std::string line = "{[HJL]";
  line += GetText(214);
  line += "}{[HJR]";
  line += shown(STAT_TRACK_LENGTH);
  line += "}\n{[HJL]";
  line += GetText(215);
  line += "}{[HJR]";
  line += FillText(GetText(203), shown(STAT_AVERAGE_SPEED));
  line += "}\n";
  text += line;
  text += GetText(1);
  return text;
}

int ShowCompanyInfo(i32 x, i32 y, i32 companyId, i32 held, const char* text) {
  if (!GetCompany(companyId)) return 0;
  // The extra height is a constant here, as there is no biography to measure.
  return ShowHeldBankPopup(gCompanyInfoId, companyId, BANK_COMPANY_LOGOS, text, x, y, held, COMPANY_INFO_HEIGHT,
                           BuildCompanyInfoPopup);
}

void BuildCompanyInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height) {
  AddPopupPicture(window, COMPANY_INFO_PICTURE, x, y, width, height, DrawCompanyInfo);
}

void DrawCompanyInfo(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const Company* company = GetCompany(gCompanyInfoId);
  if (!company) return;
  DrawPictureLayout(Name(company->name), BANK_COMPANY_LOGOS, company->logo, CompanyInfoText(gCompanyInfoId), x, y,
                    width, height);
}

// ---- manager ----

i32 ManagerFee(i32 salary) { return salary / 2000 * 1000; }

std::string ManagerSalaryText(i32 managerId) {
  const ManagerRow* row = Manager(managerId);
  if (!row) return "";
  const ManagerRow& manager = *row;
  std::string text = GetText(manager.nameText);
  text += "\n";
  text += FillText(GetText(113), MoneyText(manager.salary, MONEY_WHOLE));
  text += GetText(1);
  // The fee is worked out from the salary by integer division: 75000 / 2000 gives 37, so 37000 is
  // asked, and a salary below 2000 asks nothing.
  text += FillText(GetText(224), MoneyText(ManagerFee(manager.salary), MONEY_WHOLE));
  return text;
}

std::string ManagerEffectsText(i32 managerId, i32 width) {
  const ManagerRow* row = Manager(managerId);
  if (!row) return "";
  const ManagerRow& manager = *row;
  std::string text = "\n";
  text += GetText(manager.descriptionText);
  text += "\n\n\n{[HJC]";
  text += GetText(109);
  text += "}\n";
  // Font and width decide where a pair is broken over two lines, so they must be the ones
  // DrawManagerInfo draws this text with.
  text += FormatManagerEffects(gUseFonts[0], manager, width);
  return text;
}

int ShowManagerInfo(i32 x, i32 y, i32 managerId, i32 held, const char* text) {
  if (!Manager(managerId)) return 0;
  return ShowHeldBankPopup(gManagerInfoId, managerId, BANK_MANAGERS, text, x, y, held, MANAGER_INFO_HEIGHT,
                           BuildManagerInfoPopup);
}

void BuildManagerInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height) {
  AddPopupPicture(window, MANAGER_INFO_PICTURE, x, y, width, height, DrawManagerInfo);
}

void DrawManagerInfo(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const ManagerRow* manager = Manager(gManagerInfoId);
  if (!manager) return;
  DrawCentredPicture(BANK_MANAGERS, manager->picture, x, y, width, 90, y + height - 1);
  DrawBlock(gUseFonts[0], ManagerSalaryText(gManagerInfoId), x, y + 105, width, 55, TEXT_CENTRE);
  // The block starts at 165 and is height - 166 high, which ends it one pixel above the control's
  // foot. In a control 166 high or less it is dropped by DrawBlock.
  DrawBlock(gUseFonts[0], ManagerEffectsText(gManagerInfoId, width), x, y + 165, width, height - 166, TEXT_LEFT);
}

// ---- city ----

std::string CityInfoText(const City& stored) {
  // Works on a copy because TallyCityBuildings takes a City it could change, while the caller's
  // record is const.
  City city = stored;
  const std::string name = Name(city.name);
  std::string text;
  if (city.placeKind == PLACE_KIND_CITY || city.placeKind == PLACE_KIND_AREA) {
    text = GetText(city.placeKind == PLACE_KIND_CITY ? 147 : 148);
    text += "\n\n";
    // Like Pair, but it closes with two newlines to leave a blank line after each entry. It
    // appends to `text` directly, so the order of the calls is the order on screen.
    auto line = [&](i32 cityLabel, const std::string& value) {
      text += "{[HJL]";
      text += GetText(cityLabel);
      text += ":}{[HJR]";
      text += value;
      text += "}\n\n";
    };
    line(216, name);
    i32 houses = 0, others = 0, cargo = 0;
    TallyCityBuildings(&city, &houses, &others, &cargo);
    line(2341, Plain(city.id));
    line(217, CountText(city.growthPercent));
    line(218, CountText(houses));
    line(219, CountText(others));
    line(220, CountText(cargo));
    line(221, CountText(city.activityA));
    line(222, CountText(city.activityB));
  } else if (city.placeKind == PLACE_KIND_FIXED) {
    text = GetText(149);
    text += "\n\n{[HJL]";
    text += GetText(223);
    text += ":}{[HJR]";
    text += name;
    text += "}\n";
  }
  // A place of another kind leaves the text empty, and the box then holds only what the caller
  // passed in.
  return text;
}

int ShowCityInfo(i32 x, i32 y, i32 cityId, i32 held, const char* text) {
  const City* city = GetCity(cityId);
  if (!city) return 0;
  // A null text is allowed and counts as empty; building a std::string from a null pointer would
  // be undefined.
  std::string box = text ? text : "";
  box += CityInfoText(*city);
  return ShowPopupBox(box.c_str(), x, y, held, 0, nullptr, nullptr, POPUP_PLAIN_TIMEOUT_MS);
}

// ---- territory ----

std::string TerritoryInfoText(const Territory& territory) {
  const std::string name = Name(territory.name);
  Company* company = GetSelectedCompany();
  const i32 id = territory.id;
  // The id indexes the company's territory blocks further down, so an id outside them is handled
  // as if no company were selected.
  const bool rightsKnown = company && id >= 0 && id < COMPANY_TERRITORY_BLOCKS;
  char block[512];
  if (rightsKnown) {
    // Goodwill is counted in thousands and held to the levels 0 to 9: 4500 gives 4, -2000 gives 0
    // and 25000 gives 9.
    const i32 goodwill = std::clamp(GetCompanyGoodwill(company, id) / 1000, 0, 9);
    FormatText(block, sizeof block, "%1\n\n%2\n\n{[HJL]%3:}{[HJR]%4}\n\n", GetText(2351), name.c_str(),
               GetText(2352), GetText(GoodwillLevelText(goodwill)));
  } else {
    // Without a selected company only what belongs to the territory shows.
    FormatText(block, sizeof block, "%1\n\n%2\n\n", GetText(2351), name.c_str());
  }
  std::string text = block;
  if (rightsKnown) {
    const u8 rights = company->territories[id].rights;
    const bool two = territory.rightSettings != 0;
    // Bit `right` of the rights byte tells whether that right is held. With two rights and a byte
    // of 2, right 0 shows text 453 and right 1 shows text 452.
    for (i32 right = 0; right < (two ? 2 : 1); ++right) {
      const i32 rightLabel = !two ? 2353 : right == 0 ? 2452 : 2453;
      FormatText(block, sizeof block, "{[HJL]%1:}{[HJR]%2}\n", GetText(rightLabel),
                 GetText(rights & (1 << right) ? 452 : 453));
      text += block;
    }
    // Prices run from right 1 down to right 0, the reverse of the lines above; a territory with
    // one right skips the first pass.
    for (i32 right = 1; right >= 0; --right) {
      if (right == 1 && !two) continue;
      // A right already held gets no price. With two rights each is judged by its own bit; with
      // one, a set bit among the low four is enough.
      if (two ? (rights & (1 << right)) != 0 : (rights & RIGHTS_HELD_MASK) != 0) continue;
      if (!territory.rightOptions[right]) continue;
      const i32 priceLabel = !two ? 2349 : right == 0 ? 2459 : 2460;
      text += GetText(2);
      text += FillText(GetText(priceLabel), MoneyText(GetTerritoryRightsPrice(company, id, right), MONEY_WHOLE));
    }
  }
  // Stands outside the rights block, so the two counters appear even when no company is selected.
  if (gScenarioSettings.territoryBalance) {
    const i32 first = territory.gameCounters[0], second = territory.gameCounters[1];
    // The strings CountText returns are temporaries that live until the end of this statement,
    // long enough for FormatText to read them.
    FormatText(block, sizeof block, "\n{[HJL]%1:}{[HJR]%2}\n{[HJL]%3:}{[HJR]%4}\n\n", GetText(3346),
               CountText(first).c_str(), GetText(3347), CountText(second).c_str());
    text += block;
  }
  return text;
}

int ShowTerritoryInfo(i32 x, i32 y, i32 territoryId, i32 held) {
  const Territory* territory = GetTerritory(territoryId);
  if (!territory) return 0;
  // Kept in a named string so that the pointer handed to ShowPopupBox stays valid for as long as
  // the call lasts.
  const std::string text = TerritoryInfoText(*territory);
  return ShowPopupBox(text.c_str(), x, y, held, 0, nullptr, nullptr, POPUP_PLAIN_TIMEOUT_MS);
}
