// Territory rights bought by command, industries bought and sold by
// command, and a company's goodwill overall or in a territory. The initial
// rights and their summary are founding's (sim/company.h).
#pragma once

#include "fvn_types.h"

struct Company;

// The posting side: refused (0, with a message box for the local company)
// when a human-run company cannot pay the rights, or the company may not buy
// the industry or cannot pay it; else the command is posted (1).
i32 PostBuyTerritoryRights(Company* company, i32 territory, i32 right);
i32 PostBuyBuilding(Company* company, i32 building);
i32 PostSellBuilding(Company* company, i32 building);
// The purchase's checks alone: 0 when the company may buy the industry now,
// else the refusal's text number (-1 for no company or building).
i32 CheckBuyBuilding(const Company* company, i32 building);
// Grants the rights bits (1 train, 2 track, 4 industry purchase, 8 station)
// and books the price; nothing when the company holds them all already.
void BuyTerritoryRights(Company* company, i32 territory, i32 bits, i32 price);
// 0..10000; territory 0 the overall goodwill.
i32 GetCompanyGoodwill(Company* company, i32 territory);
