/*
 * Fills and empties the global gStringTable from the sample language file; a test pairs the two
 * calls so that its texts do not reach the next test.
 */
#include "support/sample_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/language.h"

void LoadSampleTexts() {
  std::ifstream in(std::string(FVN_BINARY_DIR) + "/sample/default2.lng", std::ios::binary);
  ASSERT_TRUE(in.good()) << "the sample data set has no default2.lng";
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  FreeStringTable(gStringTable);
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
}

void UnloadSampleTexts() {
  FreeStringTable(gStringTable);
  gStringTable = nullptr;
}
