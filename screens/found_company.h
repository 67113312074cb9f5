// The found company dialog: the local player founds a railway company, or a
// chairman renames his company and changes its logo. The dialog changes
// nothing itself; it posts CMD_FOUND_COMPANY or CMD_SET_COMPANY_NAME, whose
// executors run alike on every machine.
#pragma once

#include "fvn_types.h"

class ScrollBar;
class Window;
struct InputEvent;

enum : i32 {
  FOUND_INVESTMENT_AMOUNT = 35601,
  FOUND_INVESTMENT_BAR = 35602,
  FOUND_OUTSIDE_AMOUNT = 35605,
  FOUND_OUTSIDE_BAR = 35606,
  FOUND_NAME_FIELD = 35609,
  FOUND_LOGO_PICTURE = 35610,
  FOUND_LOGO_PREVIOUS = 35611,
  FOUND_LOGO_NEXT = 35612,
  FOUND_COMMAND_BYTES = 53,
  IDENTITY_COMMAND_BYTES = 45,
  FOUND_NAME_BYTES = 31,                // at most 30 characters and the NUL
};

// A slider's amounts: position p stands for minimum + p x (maximum - minimum)
// / (positions - 1), truncated; the minimum when there is one position.
struct FoundingSliderRange {
  i32 minimum = 0;
  i32 maximum = 0;
  i32 positions = 1;
  bool operator==(const FoundingSliderRange&) const = default;
};

// The founder's investment slider for that money.
FoundingSliderRange InvestmentRange(i32 money);
// The outside capital slider for an investment and the founder's credit factor.
FoundingSliderRange OutsideCapitalRange(i32 investment, f32 creditFactor);
// The amount of a position, and the position of an amount (clamped).
i32 SliderAmount(const FoundingSliderRange& range, i32 position);
i32 SliderPositionOf(const FoundingSliderRange& range, i32 amount);

// Valid while the dialog is open. The company is held by id (0: founding),
// so that a company gone while the dialog runs is noticed when it closes.
struct FoundingDialogState {
  Window* window = nullptr;
  i32 company = 0;
  i32 investmentMinimum = 0, investmentMaximum = 0, investment = 0;
  i32 outsideMinimum = 0, outsideMaximum = 0, outsideCapital = -1;
  i32 investmentPositions = 1, outsidePositions = 1;
  i32 logoIndex = 0;
  char name[FOUND_NAME_BYTES] = {};
};
extern FoundingDialogState gFoundingDialog;

// Founds a company for the local player (company 0) or renames the company
// (its id). 1 when a command was posted; 0 when refused or cancelled.
i32 ShowNewCompanyDialog(i32 companyId);
// The message box's build and message callbacks.
void BuildNewCompanyDialog(Window* window, i32 left, i32 top, i32 width, i32 height);
int HandleNewCompanyDialog(Window* window, InputEvent* msg);
// The change callback of both sliders.
void OnFoundingSliderChanged(ScrollBar* bar, i32 position);
// Set the sliders' ranges; with middle set (or, for the outside slider,
// before it was placed once) at the middle, else the outside slider by its amount.
void UpdateInvestmentRange(bool middle);
void UpdateOutsideCapitalRange(bool middle);
// Reads the amounts from the sliders and shows them.
void ReadFoundingSliders(bool investmentMoved);
void ShowFoundingAmounts();
