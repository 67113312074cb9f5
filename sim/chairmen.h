// Chairmen and managers: who controls a company, and the manager it employs.
// A player chairs at most one company; a company has at most one chairman.
#pragma once

#include "fvn_types.h"

struct Company;

// Makes the player (0 none) chairman: the old chairman pays the early
// resignation penalty and leaves; the transit bonus, the chairman's rating,
// salary and start year follow. Nothing when the player already chairs it.
void SetCompanyChairman(Company* company, i32 player);
// The chair: the player gives it up, or is installed (leaving any other chair).
void ResignChairman(Company* company, i32 player);
void InstallChairman(Company* company, i32 player);
// Nonzero when the chairman is a human player.
i32 IsCompanyHumanControlled(const Company* company);
// A manager row for the company (start -1: the routine chooses where to start).
i32 PickManagerCandidate(Company* company, i32 start);
// Employs the manager row; 0 when it is employed already.
i32 HireManager(Company* company, i32 row, i32 chargeFee);
