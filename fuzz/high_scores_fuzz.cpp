// The high-score file "hiscore.dat": LoadHighScores reads the fuzzer's bytes
// from the preferences folder. Whatever they hold, the tables come out sane
// (counts 0..8, every name terminated), the best possible result ranks
// first, and the file that ranking saved loads back as the record it was.
#include <cstring>
#include <string>

#include "screens/high_scores.h"
#include "support/fuzz_support.h"

namespace {

// The file the game makes when there is none: the default rows.
void WriteSeeds(const std::string& dir) {
  HighScoreTable scores;
  InitHighScores(&scores);
  std::string bytes;
  FUZZ_CHECK(FuzzReadFile(FuzzPrefsDir() + "/" + kHighScoreFile, &bytes));
  FuzzWriteSeed(dir, "defaults", bytes.data(), bytes.size());
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWriteFile(kHighScoreFile, data, size);
  HighScoreTable scores;
  LoadHighScores(&scores);
  for (i32 t = 0; t < 2; ++t) {
    FUZZ_CHECK(scores.count[t] >= 0 && scores.count[t] <= HIGH_SCORE_ROWS);
    for (const HighScoreEntry& e : scores.rows[t]) {
      FUZZ_CHECK(memchr(e.name, 0, sizeof e.name) && memchr(e.secondName, 0, sizeof e.secondName));
    }
  }
  FUZZ_CHECK(InsertHighScore(&scores, HIGH_SCORE_SCENARIOS, "Best", "Map", INT32_MAX, 0, 0, 0, 0) == 1);
  HighScoreTable again;
  LoadHighScores(&again);
  FUZZ_CHECK(memcmp(&scores, &again, sizeof scores) == 0);
  return 0;
}
