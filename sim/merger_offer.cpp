// The merger offer from the company screen: the refusals, the offer box
// (the target list, the price slider and the summary), its confirmation and
// the territory question, and the posting of the offer.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/vote_common.h"
#include "sim/votes.h"
#include "truncate.h"
#include "world/territory.h"
#include "world/world_pools.h"

namespace {

// Runs a merger offer from the first refusal to the posted offer. OfferMerger resets the shared
// gOffer and opens a message box that BuildMergerOfferBox fills with controls. List and slider
// callbacks then lead to SelectMergerTarget and MergerPriceChanged, which keep target, price and
// total in gOffer and rewrite the summary. ConfirmMergerOffer judges the OK click by the same
// state, and OfferMerger posts the price left there once the box has closed with OK.
enum : i32 {
  CONTROL_TARGETS = 35500,
  CONTROL_PRICE = 35504,
  CONTROL_SUMMARY = 35505,
  TEXT_OFFER_CASH = 163,
  TEXT_CHOOSE_TARGET = 529,
  TEXT_PRICE_CAPTION = 530,
  TEXT_OFFER_PRICE = 159,
  TEXT_OFFER_SHARES = 160,
  TEXT_OFFER_TOTAL = 161,
  TEXT_OFFER_PRESS_OK = 2864,
  TEXT_OFFER_CASH_SHORT = 386,
  TEXT_GAINS = 2714,
  TEXT_GAINS_LAST = 2715,
  TEXT_GAINS_MORE = 2716,
  TEXT_GAINS_END = 2717,
  TEXT_GAINS_ONE = 2718,
  TEXT_GAINS_MANY = 2719,
  GAINS_NAMED = 5,
  BOX_STYLE_TELL = 1,
  BOX_STYLE_OFFER = 2,
  BOX_STYLE_ASK = 3,
  OFFER_BOX_HEIGHT = 410,
  LIST_FRAME = 13,
  LIST_WIDTH = 329,
  LIST_HEIGHT = 192,
  LIST_ROW_HEIGHT = 16,
  SCROLL_WIDTH = 16,
  LINE_WIDTH = 360,
  LINE_HEIGHT = 18,
  SLIDER_WIDTH = 240,
  SUMMARY_HEIGHT = 90,
};

// The open box's state.
struct Offer {
  i32 offeror = 0;
  i32 target = 0;
  // The target's share price, cut to a whole number when the target is selected; it is also the
  // lowest price the slider offers.
  i32 base = 0;
  i32 price = 0;
  f64 total = 0;
  Window* window = nullptr;
};
// One instance serves all the callbacks, which receive only a value or a position, so only one
// offer box can be open at a time.
Offer gOffer;

std::string Money(f64 value) {
  char text[64];
  FormatMoney(text, sizeof text, value, MONEY_WHOLE, VOTE_TEXT_WIDTH);
  return text;
}

void AddLine(Window* window, i32 id, i32 x, i32 y, i32 height, const std::string& text) {
  EditFieldLayout line{};
  line.head = ControlAt(id, x, y, LINE_WIDTH, height);
  window->AddControl(new EditField(line, ControlTexts{}, text.c_str()));
}

void SetSummary(const std::string& text) {
  if (gOffer.window) gOffer.window->Send(MSG_SET_CAPTION, CONTROL_SUMMARY, reinterpret_cast<intptr_t>(text.c_str()), 0);
}

void OnTargetSelected(i32, i32 value) { SelectMergerTarget(value); }
void OnPriceMoved(ScrollBar*, i32 position) { MergerPriceChanged(position); }

}  // namespace

i32 DescribeMergerTerritoryGains(const Company* offeror, const Company* target, char* text, i32 capacity) {
  if (capacity > 0) text[0] = 0;
  if (!offeror || !target || capacity <= 0) return 0;
  std::vector<std::string> names;
  i32 qualifying = 0;
  for (i32 n = 0; gTerritoryPool && n < gTerritoryPool->GetCount(); ++n) {
    const Territory* t = GetTerritoryByIndex(n);
    if (!t || !t->inUse || !t->topLevel || t->id < 0 || t->id >= COMPANY_TERRITORY_BLOCKS) continue;
    // Keeps a territory only if the target holds one of the low four rights that the offeror
    // lacks. Target 0x5 against offeror 0x1 leaves 0x4 and qualifies; against offeror 0x7 nothing
    // is left.
    if ((target->territories[t->id].rights & ~offeror->territories[t->id].rights & 0x0F) == 0) continue;
    ++qualifying;
    // Counting goes on after the fifth name, since the total decides the wording below. The
    // bounded length copes with a name that fills its array without a terminator.
    if (names.size() < GAINS_NAMED) names.emplace_back(t->name, strnlen(t->name, sizeof t->name));
  }
  if (names.empty()) return 0;
  std::string out;
  char part[512];
  FormatText(part, sizeof part, GetText(TEXT_GAINS), CompanyNameOf(target).c_str());
  out = part;
  // Three names A, B, C give A, then a comma and B, then C through the closing text. With seven
  // qualifying territories the fifth name is the last and takes the "more" text instead. A single
  // name uses neither.
  for (size_t k = 0; k < names.size(); ++k) {
    if (k == 0) {
      out += names[k];
    } else if (k + 1 < names.size()) {
      FormatText(part, sizeof part, ", %1", names[k].c_str());
      out += part;
    } else {
      FormatText(part, sizeof part, GetText(qualifying > GAINS_NAMED ? TEXT_GAINS_MORE : TEXT_GAINS_LAST),
                 names[k].c_str());
      out += part;
    }
  }
  FormatText(part, sizeof part, GetText(TEXT_GAINS_END), GetText(qualifying == 1 ? TEXT_GAINS_ONE : TEXT_GAINS_MANY));
  out += part;
  snprintf(text, static_cast<size_t>(capacity), "%s", out.c_str());
  return 1;
}

void SelectMergerTarget(i32 target) {
  Company* company = GetCompany(target);
  // Selecting the same target again must not reset a price the player has already set.
  if (!company || target == gOffer.target) return;
  gOffer.target = target;
  gOffer.base = TruncateToI32(GetSharePrice(company, 0, 0));
  ScrollBar* bar = gOffer.window ? dynamic_cast<ScrollBar*>(gOffer.window->FindControl(CONTROL_PRICE)) : nullptr;
  if (!bar) {
    MergerPriceChanged(0);
    return;
  }
  // The positions run from 0 to base, so the price runs from the share price to twice that: a
  // share price of 42.7 gives base 42 and prices 42 to 84.
  bar->SetRange(gOffer.base + 1);
  // Going to 1 and back makes the slider move even if it already stood at 0.
  bar->SetPosition(1, false);
  bar->SetPosition(0, false);
  MergerPriceChanged(bar->position);  // a range of one position moves nothing
}

void MergerPriceChanged(i32 position) {
  const Company* target = GetCompany(gOffer.target);
  if (!target) return;
  gOffer.price = gOffer.base + position;
  // Multiplied in double because the product can pass 32 bits: 50 a share for 60,000,000 shares is
  // 3,000,000,000.
  gOffer.total = static_cast<f64>(gOffer.price) * target->shares;
  char shares[64], summary[1024], pressOk[256];
  FormatNumber(shares, sizeof shares, target->shares, NUMBER_WHOLE, VOTE_TEXT_WIDTH, 1);
  snprintf(summary, sizeof summary, "{[HJL]%s}{[HJR]%s}\n{[HJL]%s}{[U1][HJR]%s}\n{[HJL]%s}{[HJR]%s}",
           GetText(TEXT_OFFER_PRICE), Money(gOffer.price).c_str(), GetText(TEXT_OFFER_SHARES), shares, GetText(TEXT_OFFER_TOTAL),
           Money(gOffer.total).c_str());
  FormatText(pressOk, sizeof pressOk, "\n\n[hjc]%1", GetText(TEXT_OFFER_PRESS_OK));
  SetSummary(std::string(summary) + pressOk);
}

void BuildMergerOfferBox(Window* window, i32 x, i32 y, i32, i32) {
  // Stored before anything else, since selecting the first target at the end finds the slider and
  // the summary through it.
  gOffer.window = window;
  const Company* offeror = GetCompany(gOffer.offeror);
  if (!offeror) return;
  char cash[256];
  // Shown rounded down to thousands, so 1,234,567 appears as 1,234,000.
  FormatText(cash, sizeof cash, GetText(TEXT_OFFER_CASH),
             Money(std::floor(offeror->accounts[ACCT_CASH] / 1000) * 1000).c_str());
  AddLine(window, 0, x, y, LINE_HEIGHT, cash);
  AddLine(window, 0, x, y + LINE_HEIGHT, LINE_HEIGHT, GetText(TEXT_CHOOSE_TARGET));
  PictureLayout frame{};
  frame.head = ControlAt(0, x + 30, y + 37, 0, 0);
  frame.frame = LIST_FRAME;
  window->AddControl(new Picture(frame, ControlTexts{nullptr, nullptr, "trainbuy.imb", nullptr}));
  ListBoxLayout list{};
  list.head = ControlAt(CONTROL_TARGETS, x + 36, y + 43, LIST_WIDTH, LIST_HEIGHT);
  list.visibleRows = LIST_HEIGHT / LIST_ROW_HEIGHT;
  list.rowWidth = LIST_WIDTH - SCROLL_WIDTH;
  list.rowHeight = LIST_ROW_HEIGHT;
  list.scrollBarX = LIST_WIDTH - SCROLL_WIDTH;
  ListBox* targets = new ListBox(list, ControlTexts{nullptr, nullptr, "tbbuillb.imb", nullptr});
  window->AddControl(targets);
  AddLine(window, 0, x, y + 250, LINE_HEIGHT, GetText(TEXT_PRICE_CAPTION));
  ScrollBarLayout slider{};
  slider.head = ControlAt(CONTROL_PRICE, x + 68, y + 264, SLIDER_WIDTH, SCROLL_WIDTH);
  slider.horizontal = 1;
  // With one position the slider has nowhere to go until a target gives it a range.
  slider.positionCount = 1;
  ScrollBar* bar = new ScrollBar(slider, ControlTexts{nullptr, nullptr, "horsb_2.imb", nullptr});
  bar->changeCallback = OnPriceMoved;
  window->AddControl(bar);
  AddLine(window, CONTROL_SUMMARY, x, y + 300, SUMMARY_HEIGHT, "");
  for (i32 n = 0; n < CountActiveCompanies(); ++n) {
    const Company* company = GetActiveCompany(n);
    if (!company || company->id == gOffer.offeror) continue;
    const std::string name = CompanyNameOf(company);
    // The company id travels as the item's value, which is what the selection callback and
    // GetValue hand to SelectMergerTarget.
    window->Send(MSG_ADD_ITEM, CONTROL_TARGETS, reinterpret_cast<intptr_t>(name.c_str()), company->id);
  }
  targets->selectCallback = OnTargetSelected;
  if (targets->itemCount > 0) {
    targets->Select(0, false);
    // Sets up the first target directly. If the list's callback has already done so, the
    // same-target test turns this call into nothing.
    SelectMergerTarget(targets->GetValue(0));
  }
}

// Returns 1 for messages it does not judge and for an accepted offer, 0 when the OK click must not
// go through.
int ConfirmMergerOffer(Window*, InputEvent* msg) {
  if (msg->type != MSG_CLICK || msg->id != MB_BUTTON_FIRST) return 1;
  const Company* offeror = GetCompany(gOffer.offeror);
  const Company* target = GetCompany(gOffer.target);
  if (!offeror || !target) return 0;
  // Compares the exact cash, not the rounded figure on show; an offer equal to the cash is
  // allowed.
  if (offeror->accounts[ACCT_CASH] < gOffer.total) {
    MessageBox(GetText(TEXT_OFFER_CASH_SHORT), BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return 0;
  }
  char question[2048];
  // The territory question appears only if there are gains to name; any answer but the first
  // button holds the offer back.
  if (DescribeMergerTerritoryGains(offeror, target, question, sizeof question) &&
      MessageBox(question, BOX_STYLE_ASK, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0) != MB_BUTTON_FIRST)
    return 0;
  return 1;
}

i32 OfferMerger(i32 offeror) {
  const Company* company = GetCompany(offeror);
  if (!company || company->active != 1) return 0;
  // The refusal is itself the id of the text to show, with 0 meaning that the offer may go ahead.
  const i32 refusal = GetMergerOfferRefusal(company);
  if (refusal) {
    MessageBox(GetText(refusal), BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return 0;
  }
  // Without this reset, a target left from the last offer would count as already selected, and the
  // new box would get neither a slider range nor a summary.
  gOffer = Offer{};
  gOffer.offeror = offeror;
  const int button = MessageBox("", BOX_STYLE_OFFER, -1, -1, nullptr, 0, OFFER_BOX_HEIGHT, BuildMergerOfferBox,
                                ConfirmMergerOffer, 0, 0);
  // From here SetSummary and SelectMergerTarget must not reach for the closed box.
  gOffer.window = nullptr;
  // The target is still 0 if the list was empty, and a chosen company is looked up once more
  // before the offer is posted.
  if (button != MB_BUTTON_FIRST || !GetCompany(gOffer.target)) return 0;
  PostMergerOffer(offeror, gOffer.target, gOffer.price);
  return 1;
}
