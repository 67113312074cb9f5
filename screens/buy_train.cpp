// The buy train window: see buy_train.h.
#include "screens/buy_train.h"

#include <algorithm>

#include "byte_order.h"
#include "engine/frame_pacing.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "engine/font.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/sound.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "input_event.h"
#include "scenario/editor_services.h"
#include "screens/rolling_stock_info.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

// Lets the player pick an engine model in a modal window and posts the matching command once the
// window is gone. ShowBuyTrainWindow refuses early for lack of cash, stations or models, otherwise
// fills the list and runs the loop with HandleBuyTrainWindow. A row click stores
// gBuyTrainSelectedModel; Buy checks its price, and EndWindow copies it to gBuyTrainChosenModel,
// which PostChoice sends after the window is deleted. gBuy carries the train ids and the state of
// the update lock from the loop to the code after it.
Window* gBuyTrainWindow = nullptr;
i32 gBuyTrainSelectedModel = -1;
i32 gBuyTrainChosenModel = -1;
i32 gLastBoughtPowerKind = 0;

namespace {

enum : i32 {
  TEXT_TOO_FEW_STATIONS = 352,
  TEXT_CANNOT_PAY = 353,
  TEXT_NO_CASH = 354,
  TEXT_NOTHING_OFFERED = 355,
  BANK_ENGINE_SIDES = 8,  // "side11_8.imb"
  CASH_ACCOUNT = 0,
  MODIFIER_TRAIN_PURCHASE = 26,
  MODIFIER_POWER_KIND = 27,  // + the power kind
  NEVER_YEAR = 9999,
  WEIGHT_STEP = 5,
  WEIGHT_MOST = 100,
  ARROW_WIDTH = 17,
  ARROW_HEIGHT = 9,
  PALETTE_SLOT = 16,
  LAYERS = 3,
};

constexpr i32 kSelectionFrame[3] = {31, 26, 8};  // red, green, blue 0..31

// What the window works on, by id: the train whose engine is replaced (0:
// a new train) and the train whose schedule a new one copies.
struct BuyTrainState {
  i32 train = 0;
  i32 templateTrain = 0;
  bool lockRaised = false;  // the procedure raised the update lock as it ended the loop
};
BuyTrainState gBuy;

void ShowBox(i32 refusalText) { MessageBox(GetText(refusalText), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

Company* LocalCompany() {
  Company* company = GetLiveCompany(gLocalCompanyId);
  return company && company->active ? company : nullptr;
}

// A replaced train that is gone, or a company no longer in play, ends the window.
bool StillValid() {
  // Both are looked up by id on each call, because the frame step can remove them between two
  // messages. Train 0 stands for a new train and needs no lookup.
  if (!LocalCompany()) return false;
  return gBuy.train == 0 || GetTrain(gBuy.train) != nullptr;
}

void Send(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0) {
  if (gBuyTrainWindow) gBuyTrainWindow->Send(type, id, a, b);
}

void AddArrow(i32 id, i32 x, i32 y, i32 normal, i32 pressed) {
  ButtonLayout record{};
  record.head = ControlAt(id, x, y, ARROW_WIDTH, ARROW_HEIGHT);
  record.head.type = CTRL_BUTTON;
  record.normalFrame = static_cast<i16>(normal);
  record.pressedFrame = static_cast<i16>(pressed);
  ControlTexts texts;
  texts.bankName = "trainbuy.imb";
  gBuyTrainWindow->AddControl(new Button(record, texts, ""));
}

// Overwrites the message being handled with MSG_END_MODAL under the same id, which ends the loop.
// The lock raised here stays up beyond the loop and must be lowered exactly once, by PostChoice or
// by the end of ShowBuyTrainWindow.
void EndWindow(InputEvent* msg, i32 chosen) {
  gBuyTrainChosenModel = chosen;
  ++gScreenUpdateLock;
  gBuy.lockRaised = true;
  const i32 id = msg->id;
  *msg = InputEvent{};
  msg->type = MSG_END_MODAL;
  msg->id = id;
}

// The buy button: the highlighted model, when the company can pay for it.
void Buy(InputEvent* msg) {
  const i32 model = gBuyTrainSelectedModel;
  if (model < 0 || model >= kEngineModelCount) return;
  const Company* company = LocalCompany();
  // Cash equal to the price is enough: 1000 against 1000 passes, 999 is refused. A refusal leaves
  // the message as it was, so the window stays open. With gToolsEnabled set, no price is checked.
  if (!gToolsEnabled && company && GetLedgerValue(company, CASH_ACCOUNT) < EngineModelPrice(model, company->id)) {
    ShowBox(TEXT_CANNOT_PAY);
    return;
  }
  EndWindow(msg, model);
}

// An engine car type beyond the table counts as 9999, so OfferedEngineModels drops such a model
// instead of reading past gCarTypes.
i32 FirstYear(i32 model) {
  const i32 carType = gEngineModels[model].engineCarType;
  return carType < kCarTypeCount ? static_cast<i32>(gCarTypes[carType].firstYear) : static_cast<i32>(NEVER_YEAR);
}

// Relies on EndWindow having raised the lock, since both branches lower it once. That holds
// because a chosen model of 0 or more is set nowhere but there.
void PostChoice(i32 model) {
  if (gBuy.train) {
    u8 command[REPLACE_ENGINE_COMMAND_BYTES];
    InitGameCommand(command, CMD_REPLACE_ENGINE, sizeof command);
    // Bytes 12 and 13 hold the train id, low byte first, and byte 14 the model, which fills the 15
    // bytes of this command.
    StoreLe16(command + 12, static_cast<u16>(gBuy.train));
    command[14] = static_cast<u8>(model);
    PostGameCommand(command);
    --gScreenUpdateLock;
    return;
  }
  --gScreenUpdateLock;
  u8 command[BUY_TRAIN_COMMAND_BYTES];
  InitGameCommand(command, CMD_BUY_TRAIN, sizeof command);
  // Here the company is in byte 12, the model in byte 15 and the train whose schedule is copied in
  // bytes 16 and 17. Bytes 13 and 14 stay as InitGameCommand left them.
  command[12] = static_cast<u8>(gLocalCompanyId);
  command[15] = static_cast<u8>(model);
  StoreLe16(command + 16, static_cast<u16>(gBuy.templateTrain));
  PostGameCommand(command);
  gLastBoughtPowerKind = gEngineModels[model].powerKind;
}

}  // namespace

std::vector<i32> OfferedEngineModels(i32 company) {
  std::vector<i32> models;
  for (i32 m = 0; m < kEngineModelCount; ++m)
    if (FirstYear(m) < NEVER_YEAR && IsEngineOffered(m, company)) models.push_back(m);
  // The sort must be stable to keep equal years in model order: models 2 (1835), 5 (1829) and 7
  // (1835) come out as 5, 2, 7.
  std::stable_sort(models.begin(), models.end(), [](i32 a, i32 b) { return FirstYear(a) < FirstYear(b); });
  return models;
}

f64 EngineModelPrice(i32 model, i32 company) {
  if (model < 0 || model >= kEngineModelCount) return 0;
  const EngineModel& m = gEngineModels[model];
  // The two modifiers multiply: a price of 20000 with 0.9 for purchases and 1.1 for the power kind
  // gives 19800.
  return static_cast<f64>(m.price) * GetCostModifier(MODIFIER_TRAIN_PURCHASE, company, 0, 0) *
         GetCostModifier(MODIFIER_POWER_KIND + m.powerKind, company, 0, 0);
}

// Returns 1 when a command was posted, and 0 when the window was refused, cancelled or its choice
// had become void.
i32 ShowBuyTrainWindow(i32 train, i32 templateTrain) {
  const Company* company = LocalCompany();
  if (!company) return 0;
  if (!gToolsEnabled && GetLedgerValue(company, CASH_ACCOUNT) <= 0) {
    ShowBox(TEXT_NO_CASH);
    return 0;
  }
  // From here on each way out has to release this bank again, including the refusal just below.
  AcquireSharedImageBank(BANK_ENGINE_SIDES);
  if (gScreenMode == SCREEN_MAIN) SetMapTool(0, 0, -1, -1, -1, -1);
  const std::vector<i32> models = OfferedEngineModels(company->id);
  if (CountActiveStations() < 2 || models.empty()) {
    // When both conditions fail, the message about stations wins.
    ShowBox(CountActiveStations() < 2 ? TEXT_TOO_FEW_STATIONS : TEXT_NOTHING_OFFERED);
    ReleaseSharedImageBank(BANK_ENGINE_SIDES);
    return 0;
  }
  gBuy = BuyTrainState{};
  gBuy.train = train;
  // Without a template the selected train serves; std::max turns a negative id, such as -1, into
  // 0.
  gBuy.templateTrain = templateTrain ? templateTrain : std::max(0, gSelectedTrainId);

  gBuyTrainChosenModel = -1;
  gSpecsCompact = 0;
  // Held while the window is filled and lowered just before the loop starts, so this pair is
  // separate from the raise in EndWindow.
  ++gScreenUpdateLock;
  gBuyTrainWindow = new Window(BUY_TRAIN_WINDOW_X, BUY_TRAIN_WINDOW_Y, "trainbuy.win");
  for (i32 model : models) Send(MSG_ADD_ITEM, BUY_TRAIN_LIST, reinterpret_cast<intptr_t>(""), model);
  if (models.size() > BUY_TRAIN_VISIBLE_ROWS)
    Send(MSG_ADD_ITEM, BUY_TRAIN_LIST, reinterpret_cast<intptr_t>(""), BUY_TRAIN_EMPTY_ITEM);
  Send(MSG_SET_CALLBACK, BUY_TRAIN_LIST, reinterpret_cast<intptr_t>(&DrawEngineRow));
  Send(MSG_SET_SELECT_CALLBACK, BUY_TRAIN_LIST, reinterpret_cast<intptr_t>(&HandleEngineRowClick));
  ++gQuietCount;
  // Index 0 is the offered model with the earliest first year, as the items were added in sorted
  // order.
  Send(MSG_SELECT, BUY_TRAIN_LIST, 0);
  --gQuietCount;
  Send(MSG_SET_CALLBACK, BUY_TRAIN_SPECS_PICTURE, reinterpret_cast<intptr_t>(&DrawEngineSpecs));
  SetDefaultCarWeight();
  AddArrow(BUY_TRAIN_WEIGHT_UP, 616, 358, 25, 26);
  AddArrow(BUY_TRAIN_WEIGHT_DOWN, 616, 369, 27, 28);
  --gScreenUpdateLock;

  RunModal(gBuyTrainWindow, HandleBuyTrainWindow, 1, 0, 1, 0);

  CloseWindow(gBuyTrainWindow);
  delete gBuyTrainWindow;
  gBuyTrainWindow = nullptr;
  gBuyTrainSelectedModel = -1;
  FreeCarTypeImages();
  const i32 chosen = gBuyTrainChosenModel;
  // Checked again after the loop. If model 4 was chosen but the train to be re-engined has gone,
  // nothing is posted and the else branch lowers the lock that EndWindow raised.
  const bool posting = chosen >= 0 && StillValid();
  if (posting) PostChoice(chosen);
  else if (gBuy.lockRaised) --gScreenUpdateLock;
  gBuy = BuyTrainState{};
  ReleaseSharedImageBank(BANK_ENGINE_SIDES);
  return posting ? 1 : 0;
}

int HandleBuyTrainWindow(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  // Comes after the frame step on purpose: the handlers below may then count on a live company and
  // train.
  if (!StillValid()) {
    EndWindow(msg, -1);
    return 0;
  }
  const i32 id = msg->id;
  // A command from the list itself buys the highlighted model, just as the buy button does.
  if (msg->type == MSG_COMMAND && id == BUY_TRAIN_LIST) {
    Buy(msg);
  } else if (msg->type == MSG_CLICK) {
    if (id == BUY_TRAIN_WEIGHT_UP) {
      // Capped at 100: 95 becomes 100, and 100 stays there.
      SetSpeedTableCarWeight(std::min<i32>(gSpecsCarWeight + WEIGHT_STEP, WEIGHT_MOST));
    } else if (id == BUY_TRAIN_WEIGHT_DOWN) {
      // The weight does not fall below 5: 15 becomes 10, 10 becomes 5, and anything under 10
      // becomes 5.
      SetSpeedTableCarWeight(gSpecsCarWeight >= 2 * WEIGHT_STEP ? gSpecsCarWeight - WEIGHT_STEP : WEIGHT_STEP);
    } else if (id == BUY_TRAIN_BUY) {
      Buy(msg);
    } else if (id == BUY_TRAIN_CANCEL) {
      EndWindow(msg, -1);
    }
  }
  return 0;
}

void HandleEngineRowClick(i32, i32 model) {
  if (model == BUY_TRAIN_EMPTY_ITEM) {
    // The empty row only fills the list's end: the highlight stays where it was.
    DiscardEvents(MSG_MOUSEMOVE);
    if (gBuyTrainSelectedModel >= 0) Send(MSG_SELECT_VALUE, BUY_TRAIN_LIST, gBuyTrainSelectedModel);
    return;
  }
  if (model < 0 || model >= kEngineModelCount) return;
  gBuyTrainSelectedModel = model;
  // The pictures are loaded before the redraw is requested, so that the sheet has the new model's
  // images when it is drawn.
  LoadCarTypeImages(gEngineModels[model].engineCarType);
  Send(MSG_REDRAW, BUY_TRAIN_SPECS_PICTURE);
}

void DrawEngineRow(i32, i32, const char*, i32 model, i32 x, i32 y, i32 width, i32 height, i32 selected) {
  if (gMeasureOnly || gAnimationPass || model < 0 || model >= kEngineModelCount) return;
  // Both edges are inclusive: x 130 with width 100 gives 229. They serve as clip limits below,
  // which cut off the part of the picture that starts 39 pixels above the row.
  const i32 right = x + width - 1, bottom = y + height - 1;
  const i32 carType = gEngineModels[model].engineCarType;
  ImageBank* bank = gSharedBanks[BANK_ENGINE_SIDES];
  if (bank && carType < kCarTypeCount)
    if (ImageEntry* entry = bank->GetEntry(gCarTypes[carType].picture))
      DrawImage(entry, &gScreen, x + 7, y - 39, 1, x, y, right, bottom, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
  DrawText(gUseFonts[1], &gScreen, GetText(gEngineNameTexts[model]), x + 10, y + 41, width - 20, 12, 0, TEXT_LEFT,
           TEXT_VALIGN_TOP, 1, x, y, right, bottom, 0);
  if (selected)
    DrawRectFrame(&gScreen, x, y, width, height, 1, RgbToPixel(kSelectionFrame[0], kSelectionFrame[1], kSelectionFrame[2]),
                  0, 0, 0, 0, 0);
}
