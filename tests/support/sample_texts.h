// The sample data set's language file as the loaded text table, for tests
// that check the texts the game shows.
#pragma once

// Parses FVN_BINARY_DIR/sample/default2.lng into gStringTable (the test fails when it is missing).
void LoadSampleTexts();
// Frees the table and clears gStringTable.
void UnloadSampleTexts();
