// The managers a company may employ: 40 rows of program data (never saved).
// Each changes the company's cost modifiers while employed; which company
// employs a row is the game state's gManagerOwner.
#pragma once

#include "fvn_types.h"

enum : i32 { MANAGER_ROWS = 40, MANAGER_MODIFIERS = 4 };

struct ManagerModifier {
  u8 index;   // cost modifier; 0 = none
  i8 percent;
};

struct ManagerRow {
  u16 nameText;
  u16 descriptionText;
  u8 picture;  // equals the row
  i32 salary;  // yearly
  ManagerModifier modifiers[MANAGER_MODIFIERS];
};

extern const ManagerRow gManagers[MANAGER_ROWS];
