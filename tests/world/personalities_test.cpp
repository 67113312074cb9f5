// The personality table as compiled in, and the generator's refusal of rows
// that break the invariants the traits' readers rely on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "sim/personalities.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Checks the personality data from two sides: the table built into the program, row by row, and
// the table generator, run as a separate process on deliberately damaged text. The generator tests
// work on a temporary copy of the tables and compare exit status and message. Text numbers come in
// pairs per row, name then biography, so row 1 has 1541 and 1542.
TEST(Personalities, RowsKeepTheirInvariants) {
  for (int k = 0; k < PERSONALITY_COUNT; ++k) {
    const PersonalityProfile& row = gPersonalities[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(row.taken, 0);
    EXPECT_EQ(static_cast<u16>(row.nameText), 1539 + 2 * k);
    EXPECT_EQ(row.biographyText, 1540 + 2 * k);
    EXPECT_LE(row.category, 2);
    for (int t = 0; t < PERSONALITY_TRAITS; ++t) {
      i32 trait = row.traits[t];
      EXPECT_GE(trait, 25);
      EXPECT_LE(trait, 175);
      if (k == 0) {
        EXPECT_EQ(trait, 100);
      }
    }
    if (k > 0) {
      EXPECT_EQ(row.portrait, k);
    }
  }
  // Row 0 is the exception to portrait equals row number; it shares portrait 1 with row 1.
  EXPECT_EQ(gPersonalities[0].portrait, 1);
  EXPECT_EQ(gPersonalities[0].category, 0);
}

// Copies the whole table directory, because the generator is pointed at a directory, and so the
// damaged versions stay out of the source tree.
class PersonalitySourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FVN_SOURCE_DIR) + "/data/tables"))
      dir_.WriteFile(entry.path().filename().string(), TempDir::ReadFile(entry.path().string()));
  }
  int Check(std::string* message) {
    return RunShellCommand(std::string(FVN_BINARY_DIR) + "/tablegen --check " + dir_.path(), message);
  }
  TempDir dir_;
};

TEST_F(PersonalitySourceTest, BrokenRowsAreRefusedNamingTheRow) {
  std::string text = TempDir::ReadFile(dir_.Join("personalities.txt"));
  const struct {
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"\n0 1 0 100 100", "\n0 1 0 101 100", "personalities.txt:6: row 0 is the plain player"},
      {"\n1 1 0 135", "\n1 1 0 200", "personalities.txt:7: column 4: 200 is outside 25..175"},
      {"\n2 2 1 ", "\n2 2 3 ", "personalities.txt:8: column 3: 3 is outside 0..2"},
      {"\n3 3 2 ", "\n4 3 2 ", "personalities.txt:9: row 4 out of order"},
      {"\n5 5 1 85 130", "\n5 5 1 85", "personalities.txt:11: expected 10 columns, found 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Starts again from the intact text, so one case's damage does not reach the next.
    std::string broken = text;
    size_t at = broken.find(c.from);
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, strlen(c.from), c.to);
    dir_.WriteFile("personalities.txt", broken);
    std::string message;
    EXPECT_EQ(Check(&message), 1);
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
  // Cuts off row 40, the last of rows 0..40, leaving 40 rows.
  dir_.WriteFile("personalities.txt", text.substr(0, text.rfind("\n40 ")) + "\n");
  std::string message;
  EXPECT_EQ(Check(&message), 1);
  EXPECT_NE(message.find("41 rows expected, found 40"), std::string::npos) << message;
  dir_.WriteFile("personalities.txt", text);
  EXPECT_EQ(Check(&message), 0) << message;
}

}  // namespace
