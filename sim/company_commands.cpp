// The executors of the found-company and company-identity commands: every
// machine runs them alike; the checks happened where the command was posted.
#include <cstring>

#include "byte_order.h"
#include "gui/messages.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  FOUND_PLAYER = 12,
  FOUND_NAME = 13,
  FOUND_LOGO = 44,
  FOUND_CAPITAL = 45,
  FOUND_INVESTMENT = 49,
  IDENTITY_COMPANY = 12,
  IDENTITY_NAME = 13,
  IDENTITY_LOGO = 44,
  NAME_BYTES = 31,
  CONTROL_MAIN_COMPANY_LIST = 321,
  CONTROL_COMPANY_PAGE_1 = 1601,
  CONTROL_COMPANY_PAGE_2 = 1602,
};

// The payload's name, cut to 30 characters and terminated.
void ReadName(const u8* at, char* name) {
  memcpy(name, at, NAME_BYTES);
  name[NAME_BYTES - 1] = 0;
}

}  // namespace

void ExecuteFoundCompanyCommand(const void* command) {
  const u8* c = static_cast<const u8*>(command);
  Player* founder = GetPlayer(c[FOUND_PLAYER]);
  const i32 capital = LoadLeI32(c + FOUND_CAPITAL);
  if (!founder || !founder->active || !CanFoundCompany(capital)) return;
  if (Company* old = GetCompany(founder->chairedCompany)) SetCompanyChairman(old, 0);
  founder->companiesFounded = TruncateToI32(static_cast<f64>(founder->companiesFounded) + 1);
  char name[NAME_BYTES];
  ReadName(c + FOUND_NAME, name);
  const i32 logo = c[FOUND_LOGO] < COMPANY_LOGOS ? c[FOUND_LOGO] : -1;
  const i32 founderId = founder->id;
  Company* company = GetCompany(FoundCompany(founderId, logo, name, capital));
  if (!company) return;
  // Every founding uses up one default name, so the dialogs of all machines
  // propose the same next one.
  gGameState.CompanySerial = TruncateToI32(static_cast<f64>(gGameState.CompanySerial) + 1);
  founder = GetPlayer(founderId);
  // The founder's shares: the investment at the share price, to the nearest thousand.
  const f32 price = company->sharePrice;
  i32 shares = price > 0 ? TruncateToI32(LoadLeI32(c + FOUND_INVESTMENT) / static_cast<f64>(price)) : 0;
  shares = TruncateToI32((static_cast<f64>(shares) + 500) / 1000) * 1000;
  if (shares < 0) shares = 0;
  if (shares > company->shares) shares = company->shares;
  const i32 column = GetCompanyIndex(company);
  if (column >= 0) founder->holdings[column] = shares;
  AddPlayerCashF64(founder, -static_cast<f64>(TruncateToI32(static_cast<f64>(shares) * price)));
  FillMainCompanyList();
  FireEvents(TRIGGER_COMPANY_FOUNDED);
}

void ExecuteCompanyIdentityCommand(const void* command) {
  const u8* c = static_cast<const u8*>(command);
  Company* company = GetCompany(c[IDENTITY_COMPANY]);
  if (!company || !company->active) return;
  if (c[IDENTITY_LOGO] < COMPANY_LOGOS) company->logo = c[IDENTITY_LOGO];
  if (company->id == gLocalCompanyId) LoadLocalCompanyLogo();
  char name[NAME_BYTES];
  ReadName(c + IDENTITY_NAME, name);
  memcpy(company->name, name, sizeof company->name);
  company->nameEnd = 0;
  SendGuiMessage(MSG_REDRAW, CONTROL_MAIN_COMPANY_LIST, 0, 0);
  SendGuiMessage(MSG_REDRAW, CONTROL_COMPANY_PAGE_1, 0, 0);
  SendGuiMessage(MSG_REDRAW, CONTROL_COMPANY_PAGE_2, 0, 0);
}
