// The pop-ups of trains, engines and cars, players, companies, managers,
// cities and territories on the fixture game, in the numbered language. The
// boxes are recorded through a wrapped MessageBox (style, extra height,
// timeout), the pictures through a wrapped DrawImage, the texts through a
// wrapped DrawText; goodwill and rights prices are wrapped so that a test
// can fix the one and see which the other was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/surface.h"
#include "engine/language.h"
#include "engine/text_layout.h"
#include "gui/message_box.h"
#include "gui/window.h"
#include "screens/building_info.h"
#include "screens/company_book.h"
#include "screens/info_popups.h"
#include "screens/people_info.h"
#include "screens/rolling_stock_info.h"
#include "screens/screen_manager.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "sim/train_speed.h"
#include "support/drawn_images.h"
#include "support/drawn_texts.h"
#include "support/sample_pack.h"
#include "support/screen_support.h"
#include "support/test_fonts.h"
#include "world/city.h"
#include "world/city_growth.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"
#include "sim/scenario_rules.h"
#include "gui/picture.h"

// Each box as opened: its style, extra height, timeout and place-near flag.
struct OpenedBox {
  i32 style, extraHeight, timeoutMs, placeNear;
};
std::vector<OpenedBox> gOpened;
extern "C" int __real__Z10MessageBoxPKciiiPciiPFvP6WindowiiiiEPFiS3_P10InputEventEii(
    const char*, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32);
extern "C" int __wrap__Z10MessageBoxPKciiiPciiPFvP6WindowiiiiEPFiS3_P10InputEventEii(
    const char* text, i32 style, i32 x, i32 y, char* edit, i32 editMax, i32 extra, MessageBoxDrawCallback draw,
    MessageBoxCallback handle, i32 near, i32 timeout) {
  gOpened.push_back({style, extra, timeout, near});
  return __real__Z10MessageBoxPKciiiPciiPFvP6WindowiiiiEPFiS3_P10InputEventEii(text, style, x, y, edit, editMax,
                                                                              extra, draw, handle, near, timeout);
}

i32 gFakeGoodwill = INT32_MIN;
extern "C" i32 __real__Z18GetCompanyGoodwillP7Companyi(Company*, i32);
extern "C" i32 __wrap__Z18GetCompanyGoodwillP7Companyi(Company* company, i32 territory) {
  return gFakeGoodwill != INT32_MIN ? gFakeGoodwill : __real__Z18GetCompanyGoodwillP7Companyi(company, territory);
}
std::vector<i32> gPricedRights;
extern "C" f64 __real__Z23GetTerritoryRightsPriceP7Companyii(Company*, i32, i32);
extern "C" f64 __wrap__Z23GetTerritoryRightsPriceP7Companyii(Company* company, i32 territory, i32 right) {
  gPricedRights.push_back(right);
  return __real__Z23GetTerritoryRightsPriceP7Companyii(company, territory, right);
}

namespace {

std::string Money(f64 value, i32 kind) { return MoneyText(value, kind); }

// The open box's state as its observer saw it.
i32 gSheetTypeSeen = -2;
i32 gTenderSeen = -2;
i32 gWeightSeen = -2;
std::vector<i32> gUseCountsSeen;
std::vector<ImageBank*> gWatchedBanks;
void (*gChained)(Window*, const char*, i32) = nullptr;
// The pictures of a bank the box holds: its bank, frame and screen point.
struct SeenPicture {
  std::string bank;
  i32 frame, x, y;
};
std::vector<SeenPicture> gPictures;

void Observe(Window* box, const char* text, i32 style) {
  gPictures.clear();
  for (Control* c = box->firstControl; c; c = c->next)
    if (c->rec.type == CTRL_PICTURE && c->bankName)
      gPictures.push_back({c->bankName, static_cast<Picture*>(c)->frame, c->ScreenLeft(), c->ScreenTop()});
  gSheetTypeSeen = gSpecsCarType;
  gTenderSeen = gSpecsTenderType;
  gWeightSeen = gSpecsCarWeight;
  gUseCountsSeen.clear();
  for (ImageBank* bank : gWatchedBanks) gUseCountsSeen.push_back(GetResourceUseCount(bank));
  if (gChained) gChained(box, text, style);
}

// The pieces appended one by one (GCC 12 warns falsely on "lit" + temporary).
template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  ((out += parts), ...);
  return out;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ObjectPopupsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    gChained = gMessageBoxObserver;
    gMessageBoxObserver = Observe;
    gOpened.clear();
    gDrawnImages.clear();
    gDrawnTexts.clear();
    gPricedRights.clear();
    gWatchedBanks.clear();
    gFakeGoodwill = INT32_MIN;
    ClearJournals();
  }
  void TearDown() override {
    gMessageBoxObserver = gChained;
    gLanguage = LANGUAGE_ENGLISH;
    ScreenTest::TearDown();
  }
  static void SetText(i32 number, const char* text) {
    ASSERT_LT(number, gStringTable->count);
    free(gStringTable->texts[number]);
    gStringTable->texts[number] = strdup(text);
  }
  static const DrawnText* DrawnStarting(const std::string& start) {
    for (const DrawnText& t : gDrawnTexts)
      if (t.text.rfind(start, 0) == 0) return &t;
    return nullptr;
  }
};

i32 EngineWithTender() {
  for (i32 m = 0; m < kEngineModelCount; ++m)
    if (gEngineModels[m].enabled && gEngineModels[m].hasTender) return m;
  return -1;
}

i32 CargoCarType(i32 cargo) {
  for (i32 t = 0; t < kCarTypeCount; ++t)
    if (gCarTypes[t].carClass == CAR_CARGO && gCarTypes[t].cargo == cargo) return t;
  return -1;
}

// ---- the train pop-up ----

TEST_F(ObjectPopupsTest, TheTrainPopupNamesTheTrainDrawsItsConsistAndItsLines) {
  Train* train = GetTrain(2);
  ASSERT_NE(train, nullptr);
  ASSERT_EQ(train->company, 1);
  // A consist of four cars: an engine, its tender (no picture), an empty
  // passenger car and a loaded one, from both trains' car records.
  const i32 model = EngineWithTender();
  ASSERT_GE(model, 0);
  const i32 passengers = CargoCarType(0);
  ASSERT_GE(passengers, 0);
  std::vector<TrainCar*> cars;
  for (i32 id = train->firstCar; id && cars.size() < 2; id = GetTrainCar(id)->nextCar) cars.push_back(GetTrainCar(id));
  for (i32 id = GetTrain(1)->firstCar; id && cars.size() < 4; id = GetTrainCar(id)->nextCar)
    cars.push_back(GetTrainCar(id));
  ASSERT_EQ(cars.size(), 4u);
  const u8 types[4] = {gEngineModels[model].engineCarType, gEngineModels[model].tenderCarType,
                       static_cast<u8>(passengers), static_cast<u8>(passengers)};
  for (size_t i = 0; i < 4; ++i) {
    cars[i]->carType = types[i];
    cars[i]->load = i == 3 ? 1 : 0;
    cars[i]->nextCar = i < 3 ? cars[i + 1]->id : 0;
  }
  train->firstCar = cars[0]->id;
  memcpy(train->name, "Q", 2);
  train->speed = 30 * 65536;
  train->totalWeight = 123;

  AnswerBox("", 0);
  ShowTrainInfo(40, 50, 2, 1, "");
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].style, MB_STYLE_HELP);
  EXPECT_EQ(gOpened[0].timeoutMs, 0);
  EXPECT_EQ(gOpened[0].extraHeight, TRAIN_INFO_HEIGHT);
  EXPECT_EQ(gOpened[0].placeNear, 1);
  EXPECT_EQ(gTrainInfoId, -1);

  // The title: text 200 with the train's number among its company's + 1.
  const std::string numbered = Cat("T200 ", std::to_string(GetTrainNumberInCompany(train) + 1));
  EXPECT_EQ(TrainInfoTitle(*train).rfind(numbered, 0), 0u) << TrainInfoTitle(*train);
  EXPECT_NE(DrawnStarting(numbered), nullptr);
  memcpy(train->name, "Mercury", 8);
  EXPECT_EQ(TrainInfoTitle(*train).rfind("Mercury", 0), 0u);

  // The consist: the tender skipped, each picture one pixel right of the last.
  ImageBank* side = AcquireSharedImageBank(4);
  std::vector<DrawnImage> consist;
  for (const DrawnImage& d : gDrawnImages)
    for (u8 t : {types[0], types[2]})
      if (d.entry == side->GetEntry(gCarTypes[t].picture)) consist.push_back(d);
  ASSERT_EQ(consist.size(), 3u);
  EXPECT_EQ(consist[1].x, consist[0].x + GetImageRight(consist[0].entry, 0) + 1);
  EXPECT_EQ(consist[2].x, consist[1].x + GetImageRight(consist[1].entry, 0) + 1);
  EXPECT_EQ(consist[0].layers, 3);
  EXPECT_EQ(consist[1].layers, 7) << "the empty car is dimmed";
  EXPECT_EQ(consist[2].layers, 3);
  EXPECT_EQ(consist[0].y, consist[1].y);
  ReleaseSharedImageBank(4);

  // The four lines, the last without a break.
  const DrawnText* lines = DrawnStarting("{[HJL]T2339}");
  ASSERT_NE(lines, nullptr);
  const std::string speed = std::to_string(static_cast<i32>(ConvertSpeedForDisplay(30)));
  EXPECT_TRUE(Contains(lines->text, "{[HJL]T202}{[HJR]T203 " + speed + "}\n")) << lines->text;
  EXPECT_TRUE(Contains(lines->text, "{[HJL]T204}{[HJR]")) << lines->text;
  const std::string last = "{[HJL]T206}{[HJR]T208 123}";
  EXPECT_EQ(lines->text.size() >= last.size() ? lines->text.substr(lines->text.size() - last.size()) : "", last)
      << lines->text;

  // Not held: a plain box that closes after 6000 ms.
  gOpened.clear();
  AnswerBox("", MB_BUTTON_SINGLE);
  ShowTrainInfo(-1, -1, 2, 0, "");
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].style, 1);
  EXPECT_EQ(gOpened[0].timeoutMs, TRAIN_INFO_TIMEOUT_MS);
  EXPECT_EQ(gOpened[0].placeNear, 0);
}

// The cars of the train pop-up stand below its title: whatever side view the
// consist shows, drawn where the pop-up draws its consist, no picture
// reaches up into the rows the title's letters take, whatever letters a
// player's name for the train holds.
TEST_F(ObjectPopupsTest, TheTrainPopupsCarsStandBelowItsTitlesLetters) {
  Train* train = GetTrain(2);
  ASSERT_NE(train, nullptr);
  AnswerBox("", 0);
  ShowTrainInfo(40, 50, 2, 1, "");
  const std::string title = TrainInfoTitle(*train);
  const DrawnText* drawn = nullptr;
  for (const DrawnText& t : gDrawnTexts)
    if (t.text == title) drawn = &t;
  ASSERT_NE(drawn, nullptr) << title;
  ImageBank* side = AcquireSharedImageBank(4);
  ASSERT_NE(side, nullptr);
  i32 consistY = INT32_MIN;
  for (const DrawnImage& d : gDrawnImages)
    for (i32 e = 0; e < side->entryCount; ++e)
      if (d.entry == side->GetEntry(e)) consistY = d.y;
  ASSERT_NE(consistY, INT32_MIN) << "the pop-up draws no car";

  // The lowest row a title's letters ink: the title and every other letter
  // drawn alone as the sheet draws the title.
  std::string letters = title;
  for (char c = 33; c < 127; ++c) letters += c;
  TestCanvas ink(1600, 40);
  ink.Clear(kUnpainted);
  DrawText(gUseFonts[0], &ink.s, letters.c_str(), 0, 0, 1600, 12, 0, TEXT_LEFT, TEXT_VALIGN_TOP, 0, 0, 0, 0, 0, 0);
  i32 l, t, r, inked;
  ASSERT_TRUE(ink.InkBox(&l, &t, &r, &inked, kUnpainted)) << "the title draws no letter";

  for (i32 e = 0; e < side->entryCount; ++e) {
    ImageBox box;
    GetImageBounds(&box, side->GetEntry(e), 0);
    if (box.width <= 0) continue;
    EXPECT_GT(consistY + box.y, drawn->y + inked) << "side view " << e << " covers the title's letters";
  }
  ReleaseSharedImageBank(4);
}

// ---- the car type pop-up ----

// The car sheet's gilt frame ("eagled.imb" 14) and backdrop ("carbkg.imb" 0),
// where the pop-up places them: the frame lies round the backdrop on every
// side, its edge drawn all round, and hollow, so that it hides none of it.
TEST_F(ObjectPopupsTest, TheCarSheetsFrameRingsItsBackdropAndHidesNoneOfIt) {
  AnswerBox("", 0);
  ShowCarTypeInfo(10, 10, CargoCarType(0), 1, "");
  const SeenPicture *backdrop = nullptr, *frame = nullptr;
  for (const SeenPicture& p : gPictures) {
    if (p.bank == "carbkg.imb" && p.frame == 0) backdrop = &p;
    if (p.bank == "eagled.imb" && p.frame == 14) frame = &p;
  }
  ASSERT_TRUE(backdrop && frame);
  ImageBank* backdrops = AcquireImageBank("carbkg.imb");
  ImageBank* frames = AcquireImageBank("eagled.imb");
  ImageBox inner, outer;
  GetImageBounds(&inner, backdrops->GetEntry(0), 0);
  GetImageBounds(&outer, frames->GetEntry(14), 0);
  // Both on a surface of the frame's box, each at its place in the pop-up.
  const i32 left = frame->x + outer.x, top = frame->y + outer.y, w = outer.width, h = outer.height;
  const i32 innerLeft = backdrop->x + inner.x - left, innerTop = backdrop->y + inner.y - top;
  EXPECT_GT(innerLeft, 0);
  EXPECT_GT(innerTop, 0);
  EXPECT_LT(innerLeft + inner.width, w);
  EXPECT_LT(innerTop + inner.height, h);
  TestCanvas canvas(w, h);
  canvas.Clear(kUnpainted);
  const u16* p = static_cast<const u16*>(canvas.s.pixels);
  DrawImage(backdrops->GetEntry(0), &canvas.s, backdrop->x - left, backdrop->y - top, 1, 0, 0, w - 1, h - 1, 16, 0,
            LAYER_BASE | LAYER_TOP, 0xFFFF);
  const std::vector<u16> before(p, p + w * h);
  DrawImage(frames->GetEntry(14), &canvas.s, frame->x - left, frame->y - top, 1, 0, 0, w - 1, h - 1, 16, 0,
            LAYER_BASE | LAYER_TOP, 0xFFFF);
  int hidden = 0, ring = 0, edge = 0;
  for (i32 y = 0; y < h; ++y)
    for (i32 x = 0; x < w; ++x) {
      const bool inside = x >= innerLeft && x < innerLeft + inner.width && y >= innerTop && y < innerTop + inner.height;
      if (inside) hidden += p[y * w + x] != before[static_cast<size_t>(y * w + x)];
      if (std::min({x, y, w - 1 - x, h - 1 - y}) == 1) ++edge, ring += p[y * w + x] != kUnpainted;
    }
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(ring, edge) << "the frame's edge is not drawn all round";
  ReleaseResource(frames);
  ReleaseResource(backdrops);
}

// The car sheet's backdrop lays a track where the sheet's picture stands: the
// pop-up's car drawn on its backdrop has, down the picture one row in two
// towards its point, the lit rail a few rows above that line as the
// brightest thing across the track, dark sleepers crossing the line between
// ballast, and no coloured stroke; meadow beside the line and sky (or
// cloud) at the top right, above the meadow's brow.
TEST_F(ObjectPopupsTest, TheCarSheetsPictureStandsOnItsBackdropsTrack) {
  const i32 type = CargoCarType(0);
  ImageBank* cars = AcquireImageBank(("cr1" + std::string(gCarTypes[type].code, strnlen(gCarTypes[type].code, 5)) +
                                      ".imb").c_str());
  ASSERT_NE(cars, nullptr);
  AnswerBox("", 0);
  ShowCarTypeInfo(10, 10, type, 1, "");
  const SeenPicture* backdrop = nullptr;
  for (const SeenPicture& s : gPictures)
    if (s.bank == "carbkg.imb" && s.frame == 0) backdrop = &s;
  ASSERT_NE(backdrop, nullptr);
  ImageBank* backdrops = AcquireImageBank("carbkg.imb");
  ImageBox box;
  const std::vector<u16> p = DrawnSurface(backdrops->GetEntry(0), &box);
  ReleaseResource(backdrops);
  ASSERT_FALSE(p.empty());
  // The car's point on the sheet (the pictures stand along the track there),
  // on the backdrop drawn alone; the screen drawn after the box may show the
  // car elsewhere.
  i32 pointX = INT32_MIN, pointY = 0;
  for (const DrawnImage& d : gDrawnImages) {
    const i32 x = d.x - backdrop->x - box.x, y = d.y - backdrop->y - box.y;
    if (d.entry == cars->GetEntry(3) && x >= 0 && x < box.width && y >= 0 && y < box.height) pointX = x, pointY = y;
  }
  ReleaseResource(cars);
  ASSERT_NE(pointX, INT32_MIN) << "the sheet draws no picture of the car on its backdrop";
  struct Rgb {
    int r, g, b;
  };
  const auto at = [&](int x, int y) {
    const u16 c = p[static_cast<size_t>(y * box.width + x)];
    return Rgb{(c >> 11) << 3, ((c >> 5) & 63) << 2, (c & 31) << 3};
  };
  const auto light = [](Rgb c) { return c.r + c.g + c.b; };
  const auto stroke = [](Rgb c) { return c.b > c.g + 20 && c.r > c.g + 20; };  // purple, magenta
  int columns = 0, railed = 0, sleepers = 0, strokes = 0, green = 0, meadow = 0;
  // The track's band, ending inside the picture.
  for (int x = 60; x < 190; ++x) {
    const int line = static_cast<int>(std::floor(pointY + (x + 0.5 - pointX) / 2));
    if (line - 8 < 0 || line + 8 >= box.height) continue;
    ++columns;
    // The lit rail is the brightest thing across the track.
    int brightest = -8;
    for (int d = -8; d <= 8; ++d) {
      if (light(at(x, line + d)) > light(at(x, line + brightest))) brightest = d;
      strokes += stroke(at(x, line + d));
    }
    railed += brightest >= -6 && brightest <= -2;
    sleepers += light(at(x, line)) < 250;
    if (line + 20 < box.height && x >= 40) {
      const Rgb c = at(x - 40, line + 20);
      ++meadow;
      green += c.g > c.r && c.g > c.b;
    }
  }
  ASSERT_GE(columns, 100) << "the car's point " << pointX << "," << pointY << " leaves no track across the backdrop";
  EXPECT_GE(railed * 10, columns * 9) << "the rail is brightest on " << railed << " of " << columns << " columns";
  EXPECT_GE(sleepers * 5, columns) << "sleepers on " << sleepers << " of " << columns << " columns";
  EXPECT_LE(sleepers * 5, columns * 4) << "the track is all sleeper";
  EXPECT_EQ(strokes, 0);
  EXPECT_GE(green * 10, meadow * 9);
  // Sky or cloud along the top of the right quarter.
  int sky = 0, top = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = box.width * 3 / 4; x < box.width; ++x) ++top, sky += at(x, y).b >= at(x, y).r;  // blue, or white
  EXPECT_GE(sky * 10, top * 9);
}

TEST_F(ObjectPopupsTest, ATenderOpensItsEngineAndTheBanksComeBack) {
  const i32 model = EngineWithTender();
  ASSERT_GE(model, 0);
  const i32 engine = gEngineModels[model].engineCarType, tender = gEngineModels[model].tenderCarType;
  auto bank = [](i32 t) {
    std::string name = "cr1";
    name += std::string(gCarTypes[t].code, strnlen(gCarTypes[t].code, 5));
    name += ".imb";
    return AcquireImageBank(name.c_str());
  };
  gWatchedBanks = {bank(engine), bank(tender)};
  const i32 engineCount = GetResourceUseCount(gWatchedBanks[0]), tenderCount = GetResourceUseCount(gWatchedBanks[1]);

  AnswerBox("", 0);
  ShowCarTypeInfo(10, 10, tender, 1, "");
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gSheetTypeSeen, engine);
  EXPECT_EQ(gTenderSeen, tender);
  EXPECT_EQ(gOpened[0].extraHeight, ENGINE_INFO_HEIGHT);
  EXPECT_EQ(gUseCountsSeen, (std::vector<i32>{engineCount + 1, tenderCount + 1}));
  EXPECT_EQ(GetResourceUseCount(gWatchedBanks[0]), engineCount);
  EXPECT_EQ(GetResourceUseCount(gWatchedBanks[1]), tenderCount);
  EXPECT_EQ(gSpecsCarType, -1);
  // The engine's sheet: its model's name and its first year.
  EXPECT_NE(DrawnStarting(Cat("T", std::to_string(gEngineNameTexts[model]), "\n")), nullptr);
  EXPECT_NE(DrawnStarting(std::to_string(gEngineModels[model].firstYear)), nullptr);

  // A car: 400 high, plainly timed when not held.
  gOpened.clear();
  AnswerBox("", MB_BUTTON_SINGLE);
  ShowCarTypeInfo(-1, -1, CargoCarType(0), 0, "");
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].extraHeight, CAR_INFO_HEIGHT);
  EXPECT_EQ(gOpened[0].style, 1);
  EXPECT_EQ(gOpened[0].timeoutMs, POPUP_PLAIN_TIMEOUT_MS);
  for (ImageBank* b : gWatchedBanks) ReleaseResource(b);
}

TEST_F(ObjectPopupsTest, TheSpeedTableFollowsTheCarWeightAndTheEngineSpeed) {
  const struct {
    i32 year, weight;
  } weights[] = {{1829, 10}, {1830, 20}, {1849, 20}, {1850, 30}, {1880, 40}, {1909, 40}, {1910, 50}};
  for (const auto& w : weights) EXPECT_EQ(DefaultCarWeight(w.year), w.weight) << w.year;

  const i32 model = EngineWithTender();
  gSpecsCarWeight = 35;
  for (i32 cars = 1; cars <= 6; ++cars)
    for (i32 g = 0; g < 4; ++g) {
      const i32 raw =
          ComputeEngineSpeed(model, gEngineModels[model].engineWeight + cars * 35, g * 0.02, false, 0, gLocalCompanyId, 0);
      EXPECT_EQ(SpeedTableCell(model, cars, g), static_cast<i32>(ConvertSpeedForDisplay(raw / 65536)))
          << cars << " cars, grade step " << g;
    }
  // Heavier cars are never faster.
  EXPECT_GE(SpeedTableCell(model, 1, 0), SpeedTableCell(model, 6, 3));

  // The drawn columns carry those cells; the pop-up sets the year's weight.
  AnswerBox("", 0);
  ShowCarTypeInfo(10, 10, gEngineModels[model].engineCarType, 1, "");
  ASSERT_EQ(gWeightSeen, DefaultCarWeight(gGameState.Date.year));
  gSpecsCarWeight = gWeightSeen;
  const std::string column = Cat("{[N1][C4]3}T1{[N1]", std::to_string(SpeedTableCell(model, 3, 0)), "}");
  EXPECT_NE(DrawnStarting(column), nullptr);
  EXPECT_NE(DrawnStarting(Cat("T2747 ", std::to_string(gWeightSeen))), nullptr);
}

TEST_F(ObjectPopupsTest, EngineLinesFollowRunningCostsReliabilityAndLanguage) {
  const struct {
    i32 level;
    f64 fuel, upkeep;
  } levels[] = {{0, 1.15, 1.05}, {1, 1.0, 1.0}, {2, 0.85, 0.95}};
  for (const auto& l : levels) {
    EXPECT_DOUBLE_EQ(FuelFactor(l.level), l.fuel);
    EXPECT_DOUBLE_EQ(UpkeepFactor(l.level), l.upkeep);
  }
  const i32 model = EngineWithTender();
  EngineModel& m = gEngineModels[model];
  const u8 kind = m.powerKind;
  const u8 savedLevel = gScenarioSettings.runningCostLevel[kind];
  // The upkeep line moves with the scenario's level of the model's power kind.
  gScenarioSettings.runningCostLevel[kind] = 0;
  const std::string dear = EngineSpecsText(model, true);
  gScenarioSettings.runningCostLevel[kind] = 2;
  const std::string cheap = EngineSpecsText(model, true);
  gScenarioSettings.runningCostLevel[kind] = savedLevel;
  EXPECT_NE(dear, cheap);
  const f64 upkeep = GetCostModifier(kind + 27, gLocalCompanyId, 0, 0) * m.upkeep * GetCostModifier(21, gLocalCompanyId, 0, 0);
  EXPECT_TRUE(Contains(dear, Cat("{[HJL]T155:}{[HJR]T209 ", Money(upkeep * 1.05, MONEY_WHOLE), "}"))) << dear;
  EXPECT_TRUE(Contains(cheap, Cat("{[HJL]T155:}{[HJR]T209 ", Money(upkeep * 0.95, MONEY_WHOLE), "}"))) << cheap;

  const i32 saved = m.reliability;
  const struct {
    i32 value, word, rating;
  } words[] = {{3, 1251, 2478}, {4, 1252, 2479}, {59, 1262, 2485}};
  for (const auto& w : words) {
    m.reliability = w.value;
    const std::string text = EngineSpecsText(model, true);
    EXPECT_TRUE(Contains(text, Cat("{[HJL]T156:}{[HJR]T", std::to_string(w.word), "}"))) << text;
    EXPECT_TRUE(Contains(text, Cat("{[HJL]T2340:}{[HJR]T", std::to_string(w.rating), "}"))) << text;
  }
  gLanguage = LANGUAGE_GERMAN;
  m.reliability = 4;
  const std::string german = EngineSpecsText(model, true);
  EXPECT_TRUE(Contains(german, "{[HJL]T156:}{[HJR]9 / 10}")) << german;
  EXPECT_TRUE(Contains(german, "{[HJL]T2340:}{[HJR]4 / 10}")) << german;
  EXPECT_TRUE(Contains(german, Cat("{[HJL]Tst. (T", std::to_string(2502 + kind), "):}"))) << german;
  EXPECT_TRUE(Contains(EngineSpecsText(model, false), "{[HJL]T157 (")) << "the wide layout keeps the word";
  m.reliability = saved;
}

TEST_F(ObjectPopupsTest, ACarSheetListsItsWeightsSuppliersAndCustomers) {
  const i32 cargo = 0;
  const i32 car = CargoCarType(cargo);
  ASSERT_GE(car, 0);
  SetText(2896, "");
  SetText(2897, "");
  const std::string text = CarSpecsText(car);
  EXPECT_EQ(text.rfind("T138 ", 0), 0u) << text;
  const std::string loaded = std::to_string(gCarTypes[car].loadedWeight) + " T2748";
  const std::string empty = std::to_string(gCarTypes[car].emptyWeight) + " T2748";
  EXPECT_TRUE(Contains(text, "{[HJL]Loaded Weight:}{[HJR]" + loaded + "}")) << text;
  EXPECT_TRUE(Contains(text, "{[HJL]Empty Weight:}{[HJR]" + empty + "}")) << text;

  // The suppliers are exactly the kinds with an available row making the cargo.
  const size_t from = text.find("T101\n"), to = text.find("T102\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string suppliers = text.substr(from + 5, to - from - 5);
  i32 expected = 0;
  for (i32 kind = 0; kind < kBuildingKindCount; ++kind) {
    const KindRecipe* recipe = GetClimateRecipe(kind);
    bool makes = false;
    for (i32 r = 0; recipe && r < 4; ++r)
      makes = makes || (recipe->rows[r].product == cargo && IsRecipeAvailable(&recipe->rows[r]));
    const std::string line = std::string(GetBuildingKindName(kind)) + "\n";
    EXPECT_EQ(Contains(suppliers, line), makes) << kind;
    expected += makes;
  }
  EXPECT_EQ(std::count(suppliers.begin(), suppliers.end(), '\n'), expected + 2);

  // The dining car and the caboose: their weight and their own line.
  const i32 dining = CargoCarType(CARGO_DINING);
  ASSERT_GE(dining, 0);
  const std::string meal = CarSpecsText(dining);
  EXPECT_TRUE(Contains(meal, Cat("{[HJL]Weight:}{[HJR]", std::to_string(gCarTypes[dining].loadedWeight), " T2748}\n\nT65")))
      << meal;
}

TEST_F(ObjectPopupsTest, PicturesAreCentredByTheLayoutsConstantAndOnlyTheBoxIsShaded) {
  // Worked by hand. Compact, content (100, 50) 300 wide; engine length 60,
  // tender 40: box x 100 + 46 = 146, anchor (359, 198); B = trunc((277.24 -
  // 100) / 2) = 88; the tender reaches 60 + 20 + 88 = 168: (359 - 144,
  // 198 - 72); the engine reaches 88 + 30 = 118: (359 - 101, 198 - 50).
  const SpecsPictures compact = PlaceSpecsPictures(true, 100, 50, 300, 60, 40);
  EXPECT_EQ(compact.boxX, 146);
  EXPECT_EQ(compact.boxY, 70);
  EXPECT_EQ(compact.tenderX, 215);
  EXPECT_EQ(compact.tenderY, 126);
  EXPECT_EQ(compact.carX, 258);
  EXPECT_EQ(compact.carY, 148);
  // Wide, content (0, 0) 400 wide: box x 53, anchor (283, 188); B =
  // trunc(165.64 / 2) = 82; tender reach 162: (283 - 139, 188 - 69); engine
  // reach 112: (283 - 96, 188 - 48).
  const SpecsPictures wide = PlaceSpecsPictures(false, 0, 0, 400, 60, 40);
  EXPECT_EQ(wide.boxX, 53);
  EXPECT_EQ(wide.boxY, 44);
  EXPECT_EQ(wide.tenderX, 144);
  EXPECT_EQ(wide.tenderY, 119);
  EXPECT_EQ(wide.carX, 187);
  EXPECT_EQ(wide.carY, 140);

  // The remap: the box changes, a canary pixel outside it does not.
  const i32 model = EngineWithTender();
  LoadCarTypeImages(gEngineModels[model].engineCarType);
  gSpecsCompact = 1;
  ASSERT_NE(gShadeTables, nullptr);
  const SpecsPictures p = PlaceSpecsPictures(true, 200, 100, 300, gCarTypes[gSpecsCarType].length,
                                             gCarTypes[gSpecsTenderType].length);
  auto pixel = [](i32 x, i32 y) {
    return SurfacePixelBytes(&gScreen) == 1 ? static_cast<u8*>(gScreen.pixels)[y * gScreen.width + x]
                                            : static_cast<u16*>(gScreen.pixels)[y * gScreen.width + x];
  };
  auto fill = [](i32 x, i32 y, u32 v) {
    if (SurfacePixelBytes(&gScreen) == 1)
      static_cast<u8*>(gScreen.pixels)[y * gScreen.width + x] = static_cast<u8>(v);
    else
      static_cast<u16*>(gScreen.pixels)[y * gScreen.width + x] = static_cast<u16>(v);
  };
  // A pixel the table changes, in the box's corner where no picture reaches, and the canary left of the box.
  u32 changing = 0;
  const u32 count = SurfacePixelBytes(&gScreen) == 1 ? 256 : 65536;
  for (u32 v = 1; v < count && !changing; ++v) {
    const u32 mapped = SurfacePixelBytes(&gScreen) == 1 ? static_cast<const u8*>(gShadeTables[4])[v]
                                                        : static_cast<const u16*>(gShadeTables[4])[v];
    if (mapped != v) changing = v;
  }
  ASSERT_NE(changing, 0u);
  fill(p.boxX, p.boxY, changing);
  fill(p.boxX - 1, p.boxY, changing);
  DrawEngineSpecs(CAR_TYPE_INFO_PICTURE, 0, 0, 0, 200, 100, 300, 380, 0);
  EXPECT_NE(pixel(p.boxX, p.boxY), changing);
  EXPECT_EQ(pixel(p.boxX - 1, p.boxY), changing);
  FreeCarTypeImages();
}

// ---- people and places ----

TEST_F(ObjectPopupsTest, ThePlayerAndCompanyPopupsShowTheirFigures) {
  Player* player = GetPlayer(4);
  ASSERT_NE(player, nullptr);
  memcpy(player->biography, "Short.", 7);
  const i32 shortHeight = PlayerInfoHeight(4);
  const std::string longProfile(200, 'w');
  memcpy(player->biography, longProfile.c_str(), longProfile.size() + 1);
  const i32 longHeight = PlayerInfoHeight(4);
  EXPECT_EQ(longHeight, MeasureTextHeight(gUseFonts[0], longProfile.c_str(), 246, nullptr) + 265);
  EXPECT_GT(longHeight, shortHeight);
  AnswerBox("", 0);
  ShowPlayerInfo(5, 5, 4, 1, "");
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].extraHeight, longHeight);
  EXPECT_EQ(gPlayerInfoId, -1);
  const std::string playerText = PlayerInfoText(4);
  EXPECT_TRUE(Contains(playerText, "T212 Tester_Lines")) << playerText;
  EXPECT_TRUE(Contains(playerText, Cat("{[HJL]T31:}{[HJR]", Money(player->cash, MONEY_THOUSANDS), " }"))) << playerText;
  EXPECT_TRUE(Contains(playerText, "{[U1][HJR]")) << playerText;

  Company* company = GetCompany(1);
  ASSERT_NE(company, nullptr);
  const std::string text = CompanyInfoText(1);
  const struct {
    const char* label;
    f64 value;
  } lines[] = {{"T33", GetIncome(company, 14)},
               {"T36", GetIncome(company, 13)},
               {"T31", GetLedgerValue(company, 0)},
               {"T32", GetLedgerValue(company, 6)}};
  size_t at = 0;
  for (const auto& l : lines) {
    const std::string line = Cat("{[HJL]", l.label, ":}{[HJR]", Money(l.value, MONEY_THOUSANDS), "}");
    const size_t found = text.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << " in " << text;
    at = found == std::string::npos ? at : found;
  }
  EXPECT_NE(GetLedgerValue(company, 6), 0.0) << "the fixture's bonds make the bonds line tell";
  const i32 year = gGameState.Date.year;
  const i32 track = static_cast<i32>(ConvertSpeedForDisplay(static_cast<i32>(GetCompanyStatisticInYear(company, year, 10))));
  EXPECT_TRUE(Contains(text, Cat("{[HJL]T214}{[HJR]", std::to_string(track), "}"))) << text;
  EXPECT_TRUE(Contains(text, "{[HJL]T215}{[HJR]T203 ")) << text;
  EXPECT_TRUE(Contains(text, "\n\nTester\n\n")) << "the chairman's name: " << text;
  company->chairman = 0;
  EXPECT_TRUE(Contains(CompanyInfoText(1), "\n\nT114\n\n"));
}

TEST_F(ObjectPopupsTest, TheManagerShowsHisFeeAndEffectsThatFit) {
  const struct {
    i32 salary, fee;
  } fees[] = {{25000, 12000}, {1999, 0}, {2000, 1000}, {0, 0}};
  for (const auto& f : fees) EXPECT_EQ(ManagerFee(f.salary), f.fee) << f.salary;

  // A manager with an empty slot: one line per slot in use.
  i32 chosen = -1, used = 0;
  for (i32 m = 0; m < MANAGER_ROWS && chosen < 0; ++m) {
    used = 0;
    for (const ManagerModifier& pair : gManagers[m].modifiers) used += pair.index != 0;
    if (used > 0 && used < MANAGER_MODIFIERS) chosen = m;
  }
  ASSERT_GE(chosen, 0) << "some manager leaves a slot empty";
  const std::string wide = ManagerEffectsText(chosen, 2000);
  const std::string tail = wide.substr(wide.find("{[HJC]T109}\n") + 12);
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), used) << wide;
  EXPECT_FALSE(Contains(tail, ":}T1{[HJR]"));
  const std::string narrow = ManagerEffectsText(chosen, 30);
  EXPECT_TRUE(Contains(narrow, ":}T1{[HJR]")) << "a line too long moves its value down: " << narrow;

  const std::string salary = ManagerSalaryText(chosen);
  EXPECT_TRUE(Contains(salary, Cat("T224 ", Money(ManagerFee(gManagers[chosen].salary), MONEY_WHOLE)))) << salary;
  AnswerBox("", 0);
  ShowManagerInfo(5, 5, chosen, 1, "");
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].extraHeight, MANAGER_INFO_HEIGHT);
  EXPECT_EQ(gManagerInfoId, -1);
}

TEST_F(ObjectPopupsTest, TheCityPopupFollowsThePlaceKind) {
  City* stored = GetCityByIndex(0);
  ASSERT_NE(stored, nullptr);
  const std::string name(stored->name, strnlen(stored->name, sizeof stored->name));
  const struct {
    u8 kind;
    const char* start;
  } kinds[] = {{0, "T147\n\n"}, {1, "T148\n\n"}, {2, "T149\n\n"}, {3, ""}};
  for (const auto& k : kinds) {
    City city = *stored;
    city.placeKind = k.kind;
    const std::string text = CityInfoText(city);
    EXPECT_EQ(text.rfind(k.start, 0), 0u) << int(k.kind) << ": " << text;
    if (k.kind == 2) {
      EXPECT_EQ(text, "T149\n\n{[HJL]T223:}{[HJR]" + name + "}\n");
    }
    if (k.kind == 3) {
      EXPECT_EQ(text, "");
    }
    if (k.kind <= 1) {
      i32 houses = 0, others = 0, cargo = 0;
      TallyCityBuildings(&city, &houses, &others, &cargo);
      EXPECT_TRUE(Contains(text, Cat("{[HJL]T216:}{[HJR]", name, "}\n\n{[HJL]T2341:}{[HJR]", std::to_string(city.id))))
          << text;
      EXPECT_TRUE(Contains(text, Cat("{[HJL]T218:}{[HJR]", std::to_string(houses), "}\n\n{[HJL]T219:}{[HJR]",
                                     std::to_string(others), "}")))
          << text;
    }
  }
  AnswerBoxStarting("Here: T149", 0);
  stored->placeKind = 2;
  ShowCityInfo(5, 5, stored->id, 1, "Here: ");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, MB_STYLE_HELP);
}

TEST_F(ObjectPopupsTest, TheTerritoryPopupShowsGoodwillRightsAndPrices) {
  Territory* territory = GetTerritoryByIndex(0);
  ASSERT_NE(territory, nullptr);
  Company* company = GetCompany(1);
  ASSERT_NE(company, nullptr);
  const i32 id = territory->id;
  gSelectedCompanyId = 1;
  const struct {
    i32 goodwill, text;
  } goodwill[] = {{12000, 2498}, {8999, 2497}, {-500, 2489}, {0, 2489}};
  for (const auto& g : goodwill) {
    gFakeGoodwill = g.goodwill;
    EXPECT_TRUE(Contains(TerritoryInfoText(*territory), Cat("{[HJL]T2352:}{[HJR]T", std::to_string(g.text), "}")))
        << g.goodwill;
  }
  gFakeGoodwill = 5000;

  // Two rights, right 0 held, both offered: right 1's price only.
  territory->rightSettings = 1;
  territory->rightOptions[0] = territory->rightOptions[1] = 1;
  company->territories[id].rights = 1;
  gPricedRights.clear();
  std::string text = TerritoryInfoText(*territory);
  EXPECT_TRUE(Contains(text, "{[HJL]T2452:}{[HJR]T452}\n{[HJL]T2453:}{[HJR]T453}\n")) << text;
  EXPECT_TRUE(Contains(text, "T2460 ")) << text;
  EXPECT_FALSE(Contains(text, "T2459")) << text;
  EXPECT_EQ(gPricedRights, std::vector<i32>{1});
  // Right 1 not offered: no price at all.
  territory->rightOptions[1] = 0;
  gPricedRights.clear();
  EXPECT_FALSE(Contains(TerritoryInfoText(*territory), "T2460"));
  EXPECT_TRUE(gPricedRights.empty());

  // One right, unheld and offered: text 2349 with its price.
  territory->rightSettings = 0;
  territory->rightOptions[0] = 1;
  company->territories[id].rights = 0;
  gPricedRights.clear();
  text = TerritoryInfoText(*territory);
  EXPECT_TRUE(Contains(text, "{[HJL]T2353:}{[HJR]T453}\n")) << text;
  EXPECT_TRUE(Contains(text, Cat("T2349 ", Money(__real__Z23GetTerritoryRightsPriceP7Companyii(company, id, 0), MONEY_WHOLE))))
      << text;
  EXPECT_EQ(gPricedRights, std::vector<i32>{0});
  // Any held right of the four ends the offer.
  company->territories[id].rights = 8;
  EXPECT_FALSE(Contains(TerritoryInfoText(*territory), "T2349"));

  // No selected company: the heading, the name and the balance lines only.
  gScenarioSettings.territoryBalance = 1;
  gSelectedCompanyId = 0;
  text = TerritoryInfoText(*territory);
  const std::string name(territory->name, strnlen(territory->name, sizeof territory->name));
  EXPECT_EQ(text.rfind("T2351\n\n" + name + "\n\n", 0), 0u) << text;
  EXPECT_FALSE(Contains(text, "T2352")) << text;
  EXPECT_FALSE(Contains(text, "T2353")) << text;
  EXPECT_TRUE(Contains(text, "{[HJL]T3346:}")) << text;
  AnswerBox(text, 0);
  ShowTerritoryInfo(5, 5, id, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, MB_STYLE_HELP);
}

}  // namespace
