// Pop-ups of people and places: a player (portrait, chaired company, cash,
// holdings, net worth, profile), a company (logo, founding year, chairman,
// revenue, income, accounts, track and speed), a manager (portrait, salary,
// fee, effects), a city (by its place kind) and a territory (the selected
// company's goodwill, rights and their prices).
//
// They follow the call convention of the right-click help; the player,
// company and manager pop-ups draw in a picture control that their build
// callbacks add, reading the object from a slot (-1 when closed). The city
// and territory pop-ups are plain text boxes, their texts built here.
#pragma once

#include <string>

#include "fvn_types.h"
#include "screens/info_popups.h"  // ShowPlayerInfo ... ShowTerritoryInfo

class Window;
struct City;
struct Territory;

enum : i32 {
  PLAYER_INFO_PICTURE = 112,
  COMPANY_INFO_PICTURE = 113,
  MANAGER_INFO_PICTURE = 126,
  PLAYER_INFO_PROFILE_WIDTH = 246,
  PLAYER_INFO_HEIGHT = 265,  // above the profile's height
  COMPANY_INFO_HEIGHT = 290,
  MANAGER_INFO_HEIGHT = 370,
};

extern i32 gPlayerInfoId;
extern i32 gCompanyInfoId;
extern i32 gManagerInfoId;

void BuildPlayerInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height);
void DrawPlayerInfo(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void BuildCompanyInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height);
void DrawCompanyInfo(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void BuildManagerInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height);
void DrawManagerInfo(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);

// The texts under the pictures, as drawn; "" for an id that names nothing.
std::string PlayerInfoText(i32 playerId);
std::string CompanyInfoText(i32 companyId);
// The manager's name, salary and fee lines, and the description and effect
// lines (an effect's value moves to the next line when the pair does not
// fit `width` pixels).
std::string ManagerSalaryText(i32 managerId);
std::string ManagerEffectsText(i32 managerId, i32 width);
// The fee the manager's salary asks: half of it, rounded down to thousands.
i32 ManagerFee(i32 salary);
// The box texts of the city and territory pop-ups (without the caller's text).
std::string CityInfoText(const City& city);
std::string TerritoryInfoText(const Territory& territory);
// The extra height of a player's pop-up: its profile's height wrapped to 246
// pixels, plus 265.
i32 PlayerInfoHeight(i32 playerId);
