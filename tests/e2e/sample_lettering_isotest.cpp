// The letters on the sample pictures: the makers of the lettered banks (the
// newspaper's columns, the cabs' builders' plates, the stock market's share
// certificate and ticker tape) letter nothing but entries of the lists of
// data/texts/lettering.txt, and every entry of those lists reaches a
// picture; the lettering refuses a text that does not fit its box and a
// list file it cannot read as lists.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/text_layout.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_lettering.h"
#include "tools/fvntool/sample_screen_canvas.h"

namespace {

const std::string kDataDir = std::string(FVN_SOURCE_DIR) + "/data";
constexpr const char* kLists = "texts/lettering.txt";

TEST(SampleLettering, TheLetteredPicturesCarryOnlyTheListsWordsAndEveryEntryOfThem) {
  SampleContext context(kDataDir);
  const ArtPalette* palette = nullptr;
  std::string error;
  ASSERT_TRUE(LoadArtPalette(context, "palettes/standard.txt", &palette, &error)) << error;
  Lettering lettering;
  ASSERT_TRUE(lettering.Load(context, kLists, &error)) << error;
  std::vector<SampleItem> items;
  ASSERT_TRUE(screen_art::LetteredScreenBanks(*palette, lettering, &items, &error)) << error;

  // Which list and field each text of the lists is.
  std::map<std::string, std::string> owner;
  for (const char* list : {"plate", "certificate", "ticker", "news"}) {
    ASSERT_FALSE(lettering.Entries(list).empty()) << "the lettering has no " << list << " list";
    for (const auto& entry : lettering.Entries(list))
      for (const std::string& field : entry) owner.emplace(field, list);
  }
  std::set<std::string> lettered;
  for (const std::string& text : lettering.Lettered()) {
    EXPECT_TRUE(owner.count(text)) << "'" << text << "' was lettered but is in no list";
    lettered.insert(text);
  }
  for (const auto& [text, list] : owner)
    EXPECT_TRUE(lettered.count(text)) << "the " << list << " list's '" << text << "' is on no picture";

  std::set<std::string> names;
  for (const SampleItem& item : items) names.insert(item.name);
  for (const char* bank : {"paperth.imb", "papertb.imb", "td_steam.imb", "td_diese.imb", "td_elect.imb", "stockdtl.imb"})
    EXPECT_TRUE(names.count(bank)) << bank << " was not made";
}

TEST(SampleLettering, ATextThatDoesNotFitOrAListItCannotReadIsRefused) {
  Lettering lettering;
  std::string error;
  ASSERT_TRUE(lettering.Parse("list words\nSHORT | A LONGER LINE\n", kDataDir + "/fonts", &error)) << error;
  LetterMask mask;
  EXPECT_TRUE(lettering.Letter("SHORT", 2, 60, TEXT_CENTRE, 20, &mask, &error)) << error;
  EXPECT_EQ(mask.width, 60);
  EXPECT_GT(mask.height, 0);
  float ink = 0;
  for (float c : mask.cover) ink += c;
  EXPECT_GT(ink, 10.f) << "the word left no ink";
  struct Case {
    const char* name;
    const char* text;
    int width, maxHeight;
  };
  const Case refused[] = {
      {"a word wider than its box", "UNBREAKABLEWORD", 30, 100},
      {"lines taller than the room", "A LONGER LINE", 30, 12},
  };
  for (const Case& c : refused) {
    error.clear();
    EXPECT_FALSE(lettering.Letter(c.text, 2, c.width, TEXT_LEFT, c.maxHeight, &mask, &error)) << c.name;
    EXPECT_NE(error.find("does not fit"), std::string::npos) << c.name << ": " << error;
  }
  std::string text;
  EXPECT_TRUE(lettering.Field("words", 3, 1, &text, &error)) << "entries are taken round the list";
  EXPECT_EQ(text, "A LONGER LINE");
  EXPECT_FALSE(lettering.Field("words", 0, 2, &text, &error)) << "a field the entry lacks";
  EXPECT_FALSE(lettering.Field("missing", 0, 0, &text, &error)) << "a list the file lacks";
  EXPECT_EQ(lettering.Lettered(), std::vector<std::string>{"SHORT"}) << "only what was drawn counts as lettered";

  const char* const badLists[] = {
      "ENTRY BEFORE ANY LIST\n",
      "list a\nONE\nlist a\nTWO\n",
      "list a\nA [C5]MARKED | WORD\n",
      "list a\nTWO | \n",
  };
  for (const char* bad : badLists) {
    Lettering other;
    EXPECT_FALSE(other.Parse(bad, kDataDir + "/fonts", &error)) << bad;
  }
}

}  // namespace
