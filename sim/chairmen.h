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
// The chairmanship's rating level 0..12, for the screens.
i32 GetChairmanRatingLevel(const Company* company);
// A free manager row for the company that is not yet one of its candidates,
// its salary in proportion to the company's revenue where one fits (start -1:
// the routine chooses where to start); -1 when none is found.
i32 PickManagerCandidate(Company* company, i32 start);
// Adds (or with undo takes back) the row's cost modifier percentages, clamped to -127..127.
void ApplyManagerModifiers(Company* company, i32 row, i32 undo);
// Half a year of the row's salary, in whole thousands, as hiring charges it.
i32 GetManagerFee(const Company* company, i32 row);
// Nonzero when the row is one of the company's two candidates and its fee
// is within the company's cash: what a hiring command must meet.
i32 CanHireOfferedManager(const Company* company, i32 row);
// Employs the manager row (paying the fee with chargeFee), letting the old
// one go; other companies offering the row get a new candidate. 0 (nothing
// changed) when the row is employed already or out of range.
i32 HireManager(Company* company, i32 row, i32 chargeFee);
