// The found company dialog: see found_company.h.
#include "screens/found_company.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/world_pools.h"

// Runs the dialog in which the local player founds a company or a chairman changes a company's
// name and logo. ShowNewCompanyDialog makes the opening checks, resets gFoundingDialog and opens a
// message box, whose callbacks build the controls and follow the player's input. Every choice is
// kept in gFoundingDialog, so PostDialogCommand can still read it once the box and its controls
// are gone. The outside capital slider depends on the investment slider, so its range must be
// worked out again whenever the investment changes.
FoundingDialogState gFoundingDialog;

namespace {

enum : i32 {
  TEXT_TOO_MANY_COMPANIES = 144,
  TEXT_TOO_LITTLE_MONEY = 145,
  TEXT_FOUND_COMPANY = 146,
  TEXT_INVESTMENT = 541,
  TEXT_OUTSIDE_CAPITAL = 542,
  TEXT_COMPANY_NAME = 543,
  TEXT_COMPANY_LOGO = 544,
  TEXT_TOO_LITTLE_MONEY_MARGIN = 2317,
  TEXT_RENAME_COMPANY = 2318,
  TEXT_FOUNDED_TOO_RECENTLY = 2708,
  TEXT_CHAIRS_A_COMPANY = 2863,
  STYLE_TELL = 1,
  STYLE_ASK = 2,
  EXTRA_FOUNDING = 410,
  EXTRA_RENAMING = 310,
  LOGO_ROW_HEIGHT = 74,  // the logo and its two step buttons
  HINT_SEEN = 2,
  HINT_SHOWN = 3,
  BAR_WIDTH = 232,
  NAME_FRAME = 23,  // the frame around the name field
};

constexpr const char* kDialogBank = "eagled.imb";
constexpr const char* kLogoBank = "clogo_56.imb";

// An editable text passes a limit of 30 characters, which leaves room for the NUL in the 31 bytes
// of a name; a label passes 0.
void AddText(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, const char* text, bool editable) {
  AddDialogText(window, id, x, y, width, height, text, editable ? FOUND_NAME_BYTES - 1 : 0, TEXT_CENTRE);
}

// Returns null when the dialog has no window or no such slider. Renaming adds no sliders, so the
// update and read functions below rely on this null to do nothing there. The type is checked
// before the cast.
ScrollBar* Slider(i32 id) {
  Window* window = gFoundingDialog.window;
  Control* control = window ? window->FindControl(id) : nullptr;
  return control && control->rec.type == CTRL_SCROLLBAR ? static_cast<ScrollBar*>(control) : nullptr;
}

// At least 1 even when no logo is free, because callers clamp to count - 1 and take remainders by
// the count.
i32 FreeLogoCount() { return std::max<i32>(1, CountFreeCompanyLogos(gFoundingDialog.company)); }
// Indices here start at 0, while GetFreeCompanyLogo is asked with numbers starting at 1.
i32 LogoOfIndex(i32 index) { return GetFreeCompanyLogo(index + 1, gFoundingDialog.company); }
// The index of the logo among the free ones; -1 when it is not free.
i32 IndexOfLogo(i32 logo) {
  // The raw count is used instead of FreeLogoCount, so with no free logo the loop does not run and
  // the result is -1.
  const i32 count = CountFreeCompanyLogos(gFoundingDialog.company);
  for (i32 i = 0; i < count; ++i)
    if (LogoOfIndex(i) == logo) return i;
  return -1;
}

// Shows a one-button refusal with an optional %1.
void Refuse(i32 foundingRefusal, const char* argument) {
  char message[MB_TEXT_MAX + 1];
  FormatText(message, sizeof message, GetText(foundingRefusal), argument);
  MessageBox(message, STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

// The four opening checks of founding, in order; false after a refusal.
bool MayFound() {
  // Without a local player the answer is false with no message; the other checks tell the player
  // why.
  const Player* local = GetLocalPlayer();
  if (!local) return false;
  // Chairing a live company bars founding only while the rule for founding more companies is off.
  if (!gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] && GetLiveCompany(local->chairedCompany)) {
    Refuse(TEXT_CHAIRS_A_COMPANY, nullptr);
    return false;
  }
  char number[32];
  if (CountActiveCompanies() >= MAX_ACTIVE_COMPANIES) {
    FormatNumber(number, sizeof number, MAX_ACTIVE_COMPANIES, NUMBER_WHOLE, 20, 1);
    Refuse(TEXT_TOO_MANY_COMPANIES, number);
    return false;
  }
  if (FoundedTooRecently(local)) {
    Refuse(TEXT_FOUNDED_TOO_RECENTLY, nullptr);
    return false;
  }
  if (GetFoundingMoney(local) < FOUNDING_MIN_MONEY) {
    // The margin wording is used only when both the game's margin option and the margin rule are
    // on.
    const bool margin = gGameState.MarginOption && gGameState.RuleFlags[RULE_MARGIN_BUYING];
    FormatMoney(number, sizeof number, FOUNDING_MIN_MONEY, MONEY_WHOLE, 20);
    Refuse(margin ? TEXT_TOO_LITTLE_MONEY_MARGIN : TEXT_TOO_LITTLE_MONEY, number);
    return false;
  }
  return true;
}

// Posts the command the closed dialog asks for; false when its company is gone.
bool PostDialogCommand() {
  const FoundingDialogState& d = gFoundingDialog;
  // The free logos are counted anew, since there may be fewer than when the index was chosen; the
  // clamp keeps the index within the present list.
  const i32 logo = LogoOfIndex(std::clamp(d.logoIndex, 0, FreeLogoCount() - 1));
  if (d.company) {
    // The dialog holds only the company's id, so a company that went away while the box was open
    // is caught here and nothing is posted.
    if (!GetLiveCompany(d.company)) return false;
    u8 command[IDENTITY_COMMAND_BYTES];
    InitGameCommand(command, CMD_SET_COMPANY_NAME, sizeof command);
    command[12] = static_cast<u8>(d.company);
    // Copies 30 bytes without the closing NUL. CopyName has zeroed the tail of d.name, so no stale
    // characters follow a short name. The name takes bytes 13 to 42 and the logo byte 44 in both
    // commands.
    memcpy(command + 13, d.name, FOUND_NAME_BYTES - 1);
    command[44] = static_cast<u8>(logo);
    PostGameCommand(command);
    return true;
  }
  u8 command[FOUND_COMMAND_BYTES];
  InitGameCommand(command, CMD_FOUND_COMPANY, sizeof command);
  command[12] = static_cast<u8>(gLocalPlayerId);
  memcpy(command + 13, d.name, FOUND_NAME_BYTES - 1);
  command[44] = static_cast<u8>(logo);
  // The sum is made in 64 bits and capped at INT32_MAX, because it is stored in four bytes. An
  // outside capital still at -1 counts as 0.
  const i64 capital = static_cast<i64>(d.investment) + std::max(0, d.outsideCapital);
  // The total capital goes to bytes 45 to 48 and the founder's own share to 49 to 52, which fills
  // the 53 bytes of the command.
  StoreLe32(command + 45, static_cast<u32>(static_cast<i32>(std::min<i64>(capital, INT32_MAX))));
  StoreLe32(command + 49, static_cast<u32>(d.investment));
  PostGameCommand(command);
  return true;
}

void CopyName(char* to, const char* from) {
  // Clearing all 31 bytes first ends the name with a NUL and zeroes its tail; a null source gives
  // an empty name.
  memset(to, 0, FOUND_NAME_BYTES);
  if (from) memcpy(to, from, strnlen(from, FOUND_NAME_BYTES - 1));
}

}  // namespace

// ---- The sliders' arithmetic.

FoundingSliderRange InvestmentRange(i32 money) {
  // The step grows with the money, so the slider keeps a manageable number of positions. Money of
  // 3,456,789 falls in the bracket below 10,000,000, steps by 100,000 and has its maximum rounded
  // down to 3,400,000.
  const i32 c = std::min<i32>(money, FOUNDING_MONEY_CAP);
  const i32 step = c < 1000000 ? 10000 : c < 10000000 ? 100000 : c == FOUNDING_MONEY_CAP ? 10000000 : 1000000;
  FoundingSliderRange range;
  range.minimum = std::max<i32>(step, FOUNDING_MIN_MONEY);
  range.maximum = c / step * step;
  // Money below the minimum would give a count of zero or less; one position is kept, and
  // SliderAmount then returns the minimum.
  range.positions = std::max(1, (range.maximum - range.minimum) / step + 1);
  return range;
}

// Works out how much outside capital the investment can draw. An investment of 100,000 at a credit
// factor of 1.0 gives d = 100,000 and a step of 10,000; the minimum is half of d, 50,000, the
// maximum 100,000, and the slider has 6 positions.
FoundingSliderRange OutsideCapitalRange(i32 investment, f32 creditFactor) {
  const f64 credit = static_cast<f64>(creditFactor) * investment;
  // Large credit is cut to 1,000,000,000 before the conversion, so the value fits an i32.
  const i32 b = credit >= 1e9 ? 1000000000 : TruncateToI32(credit);
  // Poor credit still offers enough to bring the total to 200,000: an investment of 50,000 yields
  // at least 150,000. The outcome is then held between 50,000 and 4,000,000.
  const i32 d = std::clamp(std::max(200000 - investment, b), 50000, 4000000);
  const i32 step = d < 100000 ? 1000 : d < 1000000 ? 10000 : 100000;
  FoundingSliderRange range;
  // The smaller of half of d and what is missing to 500,000, so from an investment of 500,000 on
  // the minimum is 0. The next line rounds it up to a whole step.
  i32 minimum = std::max(0, std::min(d / 2, 500000 - investment));
  range.minimum = (minimum + step - 1) / step * step;
  range.maximum = std::max(d / step * step, range.minimum + step);
  // A range of one step gets a middle position of half a step.
  range.positions = std::max(3, (range.maximum - range.minimum) / step + 1);
  return range;
}

i32 SliderAmount(const FoundingSliderRange& range, i32 position) {
  if (range.positions <= 1) return range.minimum;
  // The product of position and span can exceed 32 bits, hence the i64. In a range of 50,000 to
  // 100,000 with 6 positions, position 2 gives 50,000 + 2 x 50,000 / 5 = 70,000.
  const i64 span = static_cast<i64>(range.maximum) - range.minimum;
  return range.minimum + static_cast<i32>(position * span / (range.positions - 1));
}

i32 SliderPositionOf(const FoundingSliderRange& range, i32 amount) {
  if (range.positions <= 1) return 0;
  // The amount of one position. An amount between two positions takes the lower one: in the range
  // 50,000 to 100,000 with 6 positions, 75,000 gives position 2. Amounts outside the range land on
  // the nearer end.
  const i64 per = (static_cast<i64>(range.maximum) - range.minimum) / (range.positions - 1);
  if (per <= 0) return 0;
  const i64 position = (static_cast<i64>(amount) - range.minimum) / per;
  return static_cast<i32>(std::clamp<i64>(position, 0, range.positions - 1));
}

// ---- The dialog.

i32 ShowNewCompanyDialog(i32 companyId) {
  const bool renaming = companyId != 0;
  if (renaming ? !GetLiveCompany(companyId) : !MayFound()) return 0;
  // Clears what an earlier dialog left; the company is set before MessageBox because the build
  // callback reads it to choose between founding and renaming.
  gFoundingDialog = FoundingDialogState{};
  gFoundingDialog.company = companyId;
  const int button = MessageBox(GetText(renaming ? TEXT_RENAME_COMPANY : TEXT_FOUND_COMPANY), STYLE_ASK, -1, -1,
                                nullptr, 0, renaming ? EXTRA_RENAMING : EXTRA_FOUNDING, BuildNewCompanyDialog,
                                HandleNewCompanyDialog, 0, 0);
  gFoundingDialog.window = nullptr;
  return button == MB_BUTTON_FIRST && PostDialogCommand() ? 1 : 0;
}

void BuildNewCompanyDialog(Window* window, i32 left, i32 top, i32 width, i32) {
  ++gScreenUpdateLock;
  FoundingDialogState& d = gFoundingDialog;
  // Must be set before the range updates at the end, which find the sliders and send messages
  // through it.
  d.window = window;
  i32 y = top + 10;
  // Starts from a random free logo; the last one the player chose replaces it if it is still free.
  d.logoIndex = LocalRandomRange(0, FreeLogoCount() - 1);
  if (gPreferences && gPreferences->lastLogo != -1) {
    const i32 preferred = IndexOfLogo(gPreferences->lastLogo);
    if (preferred >= 0) d.logoIndex = preferred;
  }
  // Marks the outside slider as not yet placed, which makes UpdateOutsideCapitalRange centre it.
  d.outsideCapital = -1;
  MarkTutorialHintSeen(HINT_SEEN);
  ShowTutorialHint(HINT_SHOWN);
  const Company* company = GetLiveCompany(d.company);
  if (!company) {
    AddText(window, 0, left, y, width, 16, GetText(TEXT_INVESTMENT), false);
    y += 16;
    AddText(window, FOUND_INVESTMENT_AMOUNT, left + 6 + BAR_WIDTH + 10, y, 150, 20, "0", false);
    // Both sliders start with a placeholder range; the real ranges are set once all controls
    // exist.
    AddSlider(window, FOUND_INVESTMENT_BAR, left + 6, y, BAR_WIDTH, 1, 1, OnFoundingSliderChanged);
    y += 40;
    AddText(window, 0, left, y, width, 16, GetText(TEXT_OUTSIDE_CAPITAL), false);
    y += 16;
    AddText(window, FOUND_OUTSIDE_AMOUNT, left + 6 + BAR_WIDTH + 10, y, 150, 20, "0", false);
    AddSlider(window, FOUND_OUTSIDE_BAR, left + 6, y, BAR_WIDTH, 1, 1, OnFoundingSliderChanged);
    y += 48;
  }
  AddText(window, 0, left, y, width, 16, GetText(TEXT_COMPANY_NAME), false);
  y += 16;
  if (company) {
    CopyName(d.name, company->name);
  } else {
    CopyName(d.name, GetText(DefaultCompanyNameText()));
    // A remembered name replaces the default only if it has at least two characters.
    if (gPreferences && strnlen(gPreferences->lastCompanyName, FOUND_NAME_BYTES) >= 2) {
      char last[FOUND_NAME_BYTES] = {};
      memcpy(last, gPreferences->lastCompanyName, FOUND_NAME_BYTES - 1);
      CopyName(d.name, last);
    }
  }
  AddPicture(window, 0, 85, y, kDialogBank, NAME_FRAME, 0, IMAGE_COLOUR_NONE);
  AddText(window, FOUND_NAME_FIELD, 91, y + 4, 355, 23, d.name, true);
  y += 48;
  AddText(window, 0, left - 7, y + 30, 170, 37, GetText(TEXT_COMPANY_LOGO), false);
  // Renaming starts from the company's present logo instead of the random or remembered one, or
  // from the first free logo when it is not in the list.
  if (company) d.logoIndex = std::max(0, IndexOfLogo(company->logo));
  AddPicture(window, FOUND_LOGO_PICTURE, 252, y, kLogoBank, LogoOfIndex(d.logoIndex), 0, IMAGE_COLOUR_NONE);
  AddStepButton(window, FOUND_LOGO_PREVIOUS, left + width - 100, y + 28, 10, 11);
  AddStepButton(window, FOUND_LOGO_NEXT, left + width - 100, y + 50, 12, 13);
  // The order matters: the outside range depends on d.investment, which ReadFoundingSliders takes
  // from the centred investment slider, so the range is worked out again after that call. When
  // renaming, all four calls return at once.
  UpdateInvestmentRange(true);
  UpdateOutsideCapitalRange(true);
  ReadFoundingSliders(false);
  UpdateOutsideCapitalRange(true);
  --gScreenUpdateLock;
}

int HandleNewCompanyDialog(Window* window, InputEvent* msg) {
  FoundingDialogState& d = gFoundingDialog;
  // The name is copied at each command of the field, so d.name is up to date when the box closes.
  if (msg->type == MSG_COMMAND && msg->id == FOUND_NAME_FIELD) {
    const Control* control = window->FindControl(FOUND_NAME_FIELD);
    if (control && control->rec.type == CTRL_EDITFIELD) CopyName(d.name, static_cast<const EditField*>(control)->text);
    if (gPreferences) {
      memcpy(gPreferences->lastCompanyName, d.name, FOUND_NAME_BYTES);
      SavePreferences();
    }
    return 0;
  }
  if (msg->type == MSG_CLICK && (msg->id == FOUND_LOGO_PREVIOUS || msg->id == FOUND_LOGO_NEXT)) {
    const i32 count = FreeLogoCount();
    const i32 index = std::clamp(d.logoIndex, 0, count - 1);
    // Adding count keeps the remainder from going negative. With 5 logos, previous from index 0
    // gives (5 + 0 - 1) % 5 = 4, and next from 4 gives 0.
    d.logoIndex = msg->id == FOUND_LOGO_PREVIOUS ? (count + index - 1) % count : (index + 1) % count;
    const i32 logo = LogoOfIndex(d.logoIndex);
    window->Send(MSG_SET_FRAME, FOUND_LOGO_PICTURE, logo, 0);
    if (gPreferences) {
      // Stores the logo itself, not its index, since an index shifts as other logos are taken or
      // freed.
      gPreferences->lastLogo = logo;
      SavePreferences();
    }
    UpdateScreen(1, 0);
    return 0;
  }
  return 1;
}

void OnFoundingSliderChanged(ScrollBar* bar, i32) {
  if (bar) ReadFoundingSliders(bar->rec.id == FOUND_INVESTMENT_BAR);
}

void UpdateInvestmentRange(bool middle) {
  ScrollBar* bar = Slider(FOUND_INVESTMENT_BAR);
  if (gFoundingDialog.company || !bar) return;
  const FoundingSliderRange range = InvestmentRange(GetFoundingMoney(GetLocalPlayer()));
  FoundingDialogState& d = gFoundingDialog;
  d.investmentMinimum = range.minimum;
  d.investmentMaximum = range.maximum;
  d.investmentPositions = range.positions;
  d.window->Send(MSG_SET_RANGE, FOUND_INVESTMENT_BAR, range.positions, 0);
  if (middle) d.window->Send(MSG_SELECT, FOUND_INVESTMENT_BAR, (range.positions - 1) / 2, 0);
}

void UpdateOutsideCapitalRange(bool middle) {
  ScrollBar* bar = Slider(FOUND_OUTSIDE_BAR);
  if (!bar) return;
  FoundingDialogState& d = gFoundingDialog;
  const FoundingSliderRange range = OutsideCapitalRange(d.investment, GetPlayerCreditFactor(GetLocalPlayer()));
  d.outsideMinimum = range.minimum;
  d.outsideMaximum = range.maximum;
  d.outsidePositions = range.positions;
  d.window->Send(MSG_SET_RANGE, FOUND_OUTSIDE_BAR, range.positions, 0);
  // Outside the centred cases the slider keeps its amount, not its position: the old amount is
  // looked up in the new range and clamped to it.
  const i32 position = middle || d.outsideCapital == -1 ? (range.positions - 1) / 2
                                                        : SliderPositionOf(range, d.outsideCapital);
  d.window->Send(MSG_SELECT, FOUND_OUTSIDE_BAR, position, 0);
}

void ReadFoundingSliders(bool investmentMoved) {
  ScrollBar* investmentBar = Slider(FOUND_INVESTMENT_BAR);
  if (!investmentBar) return;
  ++gScreenUpdateLock;
  FoundingDialogState& d = gFoundingDialog;
  d.investment = SliderAmount({d.investmentMinimum, d.investmentMaximum, d.investmentPositions},
                              investmentBar->position);
  // A moved investment changes the outside range, so that range is set before the outside position
  // is read below.
  if (investmentMoved) UpdateOutsideCapitalRange(false);
  // The position is turned into an amount with the stored range, which must therefore be the one
  // last sent to the bar.
  if (ScrollBar* outsideBar = Slider(FOUND_OUTSIDE_BAR))
    d.outsideCapital = SliderAmount({d.outsideMinimum, d.outsideMaximum, d.outsidePositions}, outsideBar->position);
  UpdateOutsideCapitalRange(false);
  ShowFoundingAmounts();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void ShowFoundingAmounts() {
  Window* window = gFoundingDialog.window;
  if (!window) return;
  char text[32];
  FormatMoney(text, sizeof text, gFoundingDialog.investment, MONEY_WHOLE, 20);
  window->Send(MSG_SET_CAPTION, FOUND_INVESTMENT_AMOUNT, reinterpret_cast<intptr_t>(text), 0);
  // An outside capital not yet read is -1 and is shown as 0.
  FormatMoney(text, sizeof text, std::max(0, gFoundingDialog.outsideCapital), MONEY_WHOLE, 20);
  window->Send(MSG_SET_CAPTION, FOUND_OUTSIDE_AMOUNT, reinterpret_cast<intptr_t>(text), 0);
}
