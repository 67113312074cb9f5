// Territory rights bought, industries bought and sold, and goodwill.
#include "sim/territory_rights.h"

#include <cmath>

#include "byte_order.h"
#include "engine/language.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "truncate.h"
#include "world/building.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Handles purchases of territory rights and industries in two steps, and works out goodwill. The
// Post functions check a request and pack it into a fixed-size byte command. The functions that
// change state, BuyTerritoryRights and TransferBuilding, make tests of their own on the state they
// find, since it may have changed after posting. Money goes through PostLedger, while rights are
// kept as bits in the company's territory blocks. GetCompanyGoodwill stands apart from the
// trading.
enum : i32 {
  TEXT_RIGHTS_TOO_DEAR = 2287,
  TEXT_NO_PURCHASE_RIGHT = 2288,
  TEXT_BUILDING_TOO_DEAR = 2289,
  RIGHT_INDUSTRY_PURCHASE = 4,
  CONTROL_FINANCE_FIGURES = 1601,
  CONTROL_FINANCE_BONDS = 1602,
  MAP_VIEW_CONTROLS = 16,
  MODIFIER_GOODWILL = 40,
  BUY_TERRITORY_RIGHTS_SIZE = 19,
  TRADE_BUILDING_SIZE = 18,
};

bool IsLocal(const Company* company) { return company->id == gLocalCompanyId; }

void Refuse(const Company* company, const char* text) {
  if (IsLocal(company)) MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

i32 BlockOf(i32 territory) { return territory >= 0 && territory < COMPANY_TERRITORY_BLOCKS ? territory : -1; }

// One bit of the mask is enough here, whereas BuyTerritoryRights compares the whole mask. A
// territory outside the block table yields no right.
bool HoldsRight(const Company* company, i32 territory, i32 bit) {
  const i32 block = BlockOf(territory);
  return block >= 0 && (company->territories[block].rights & bit) != 0;
}

// An industry that may be bought: a purchasable kind and no owner.
bool IsForSale(const Building* b) { return b->kind != 0 && gBuildingKinds[b->kind].purchasable && b->owner == 0; }

// Bytes 12 to 17 hold the company, the building number in four little-endian bytes and the buy
// flag, so a reader must use the same offsets. The company id has to fit one byte.
void PostTradeBuilding(const Company* company, i32 building, i32 buy) {
  u8 command[TRADE_BUILDING_SIZE];
  InitGameCommand(command, CMD_TRADE_BUILDING, TRADE_BUILDING_SIZE);
  command[12] = static_cast<u8>(company->id);
  StoreLe32(command + 13, static_cast<u32>(building));
  command[17] = static_cast<u8>(buy ? 1 : 0);
  PostGameCommand(command);
}

}  // namespace

i32 PostBuyTerritoryRights(Company* company, i32 territory, i32 right) {
  const Territory* t = GetTerritory(territory);
  if (!company || !t || right < 0 || right > 3) return 0;
  const f64 price = GetTerritoryRightsPrice(company, territory, right);
  if (IsCompanyHumanControlled(company) && company->accounts[ACCT_CASH] < price) {
    if (IsLocal(company)) {
      char money[2][32];
      FormatMoney(money[0], sizeof money[0], price, MONEY_WHOLE, 20);
      FormatMoney(money[1], sizeof money[1], company->accounts[ACCT_CASH], MONEY_WHOLE, 20);
      char text[512];
      FormatText(text, sizeof text, GetText(TEXT_RIGHTS_TOO_DEAR), money[0], money[1]);
      Refuse(company, text);
    }
    return 0;
  }
  u8 command[BUY_TERRITORY_RIGHTS_SIZE];
  InitGameCommand(command, CMD_BUY_TERRITORY_RIGHTS, BUY_TERRITORY_RIGHTS_SIZE);
  command[12] = static_cast<u8>(company->id);
  command[13] = static_cast<u8>(territory);
  // With rightSettings nonzero one right is sold, so index 2 becomes bit 4; otherwise 15 covers
  // all four.
  command[14] = static_cast<u8>(t->rightSettings ? 1 << right : 15);
  // The price travels in the command, so execution books the posted amount instead of computing it
  // again.
  StoreLe32(command + 15, static_cast<u32>(TruncateToI32(price)));
  PostGameCommand(command);
  return 1;
}

void ExecuteBuyTerritoryRights(const u8* command) {
  BuyTerritoryRights(GetCompany(command[12]), command[13], command[14], static_cast<i32>(LoadLe32(command + 15)));
}

void BuyTerritoryRights(Company* company, i32 territory, i32 bits, i32 price) {
  Territory* t = GetTerritory(territory);
  const i32 block = BlockOf(territory);
  if (!company || !t || block < 0) return;
  bits &= 15;
  // Rights held already are not sold twice.
  if ((company->territories[block].rights & bits) == bits) return;
  for (i32 bit : {1, 2, 4, 8})
    if (bits & bit) SetTerritoryRule(t, bit, 1, company->id, 0);
  // A company that held some of the bits before still pays the full price.
  PostLedger(company, ACCT_RIGHTS, price);
  SendGuiMessage(MSG_REDRAW, CONTROL_FINANCE_FIGURES, 0, 0);
  SendGuiMessage(MSG_REDRAW, CONTROL_FINANCE_BONDS, 0, 0);
}

i32 CheckBuyBuilding(const Company* company, i32 building) {
  Building* b = GetBuilding(building);
  if (!company || !b) return -1;
  // The right is tested before the cash, so a company lacking both is told about the right. Cash
  // equal to the price is enough.
  if (!HoldsRight(company, b->territory, RIGHT_INDUSTRY_PURCHASE)) return TEXT_NO_PURCHASE_RIGHT;
  if (company->accounts[ACCT_CASH] < GetBuildingPrice(b, company->id)) return TEXT_BUILDING_TOO_DEAR;
  return 0;
}

i32 PostBuyBuilding(Company* company, i32 building) {
  const i32 buyRefusal = CheckBuyBuilding(company, building);
  if (buyRefusal < 0) return 0;
  if (buyRefusal > 0) {
    Refuse(company, GetText(buyRefusal));
    return 0;
  }
  PostTradeBuilding(company, building, 1);
  return 1;
}

i32 PostSellBuilding(Company* company, i32 building) {
  if (!company) return 0;
  PostTradeBuilding(company, building, 0);
  return 1;
}

void TransferBuilding(Company* company, i32 building, i32 buy) {
  Building* b = GetBuilding(building);
  if (!company || !b) return;
  if (buy) {
    if (!IsForSale(b) || !HoldsRight(company, b->territory, RIGHT_INDUSTRY_PURCHASE)) return;
    // The price is taken afresh at the transfer, and its whole units are kept as the base of a
    // later sale.
    const f64 price = GetBuildingPrice(b, company->id);
    PostLedger(company, ACCT_INDUSTRIES, price);
    b->purchasePrice = TruncateToI32(price);
    b->owner = static_cast<u16>(company->id);
  } else {
    if (b->owner != company->id) return;
    const i32 p = b->purchasePrice;
    PostLedger(company, ACCT_INDUSTRIES, -static_cast<f64>(p));
    // Selling a building bought for 1001 posts -1001 to the industries account and -500 as income,
    // the half being cut to whole units.
    PostIncome(company, INCOME_INDUSTRY, -(p / 2));
    b->owner = 0;
  }
  RedrawControlsOfType(MAP_VIEW_CONTROLS, b->minX - 2, b->minY - 2, b->maxX + 2, b->maxY + 2);
}

i32 GetCompanyGoodwill(Company* company, i32 territory) {
  f64 b = company->goodwill;
  const i32 territories = gTerritoryPool ? gTerritoryPool->GetCount() : 0;
  if (territories == 1) territory = 0;
  // Ten years after founding c is 15, so lifetime loads weigh less as the company ages. The floor
  // of 1 avoids a division by zero in the founding year.
  i32 c = TruncateToI32((gGameState.Date.year - company->foundingYear) * 1.5);
  if (c < 1) c = 1;
  f64 S = 0, D = 0;
  for (i32 k = 1; k <= territories && k < COMPANY_TERRITORY_BLOCKS; ++k) {
    const CompanyTerritoryBlock& block = company->territories[k];
    // With c = 15, 160 track cells, 20 loads this year and 300 over the lifetime weigh 10 + 20 +
    // 20 = 50.
    const i32 d = (block.trackCells >> 4) + block.loadsToThisYear + block.loadsToLifetime / c;
    if (d > 0) {
      S += static_cast<f64>(d) * block.goodwill;
      D += d;
    }
  }
  // The activity-weighted mean counts as much as the company's own goodwill: 60 and 100 give 80.
  // Without any activity the company's own figure stands alone.
  if (D > 0) b = std::trunc((S / D + b) / 2);
  i32 whole = TruncateToI32(b);
  // The goodwill of the territory asked for then makes up half: 80 and 40 give 60.
  if (territory > 0 && territory < COMPANY_TERRITORY_BLOCKS) whole = (whole + company->territories[territory].goodwill) / 2;
  const f64 result = std::trunc(GetCostModifier(MODIFIER_GOODWILL, company->id, 0, 0) * static_cast<f64>(whole > 0 ? whole : 0));
  return result < 0 ? 0 : result > 10000 ? 10000 : static_cast<i32>(result);
}
