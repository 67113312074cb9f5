// The end of a scenario: see scenario_outcome.h.
#include "screens/scenario_outcome.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/map_services.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "scenario/events.h"
#include "screens/file_options.h"
#include "screens/high_scores.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/synch.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

bool IsWin(i32 level) { return level >= OUTCOME_WON_LEAST && level <= OUTCOME_WON_BEST; }

i32 Ask(const char* text, i32 style) { return MessageBox(text, style, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

// Enters a result and, when it ranked, shows its table with the row framed,
// the ambient sounds silenced meanwhile; true when it ranked.
bool EnterHighScore(i32 table, const char* secondName, i32 b, i32 c, i32 d, i32 e, i32 f) {
  const int place = InsertHighScore(nullptr, table, nullptr, secondName, b, c, d, e, f);
  if (place <= 0) return false;
  UpdateAmbientSounds(0, 1);
  ShowHighScores(1, 1, table, place - 1);
  --gScreenUpdateLock;
  return true;
}

// Records the chapter's result and saves the game under the chapter's name;
// the file holds chapter-saved 0, the running game 1 after it.
void RecordChapter(i32 level) {
  NewGameOptions& o = gNewGameOptions;
  const i32 chapter = o.currentChapter;
  const bool known = chapter >= 0 && chapter < CAMPAIGN_CHAPTERS;
  if (known) o.chapterLevels[chapter] = MergeChapterLevel(o.chapterLevels[chapter], static_cast<u8>(level));
  o.chapterSaved = 0;
  o.lastOutcomeLevel = level;
  if (known) {
    char name[32];
    MakeChapterSaveName(chapter, o.campaignNumber, name);
    // A refused name or a failed write has shown its own box; the sequence goes on.
    SaveGame(name, 0);
  }
  o.chapterSaved = 1;
}

// The campaign's last chapter was won: its closing movie, then the campaign
// table with the chapters' results.
void FinishCampaign() {
  const NewGameOptions& o = gNewGameOptions;
  PlayMovie(o.campaignNumber == 1 ? CAMPAIGN_END_MOVIE_2 : CAMPAIGN_END_MOVIE, nullptr);
  i32 won[OUTCOME_WON_BEST + 1] = {};
  for (const u8 level : o.chapterLevels)
    if (IsWin(level)) ++won[level];
  EnterHighScore(HIGH_SCORE_CAMPAIGNS, GetText(TEXT_CAMPAIGN_TABLE_LABEL), o.startKind, won[1], won[2], won[3], 0);
}

}  // namespace

u8 MergeChapterLevel(u8 stored, u8 level) {
  if (stored == OUTCOME_NONE || stored == OUTCOME_LOST) return level;
  if (level == OUTCOME_LOST) return stored;
  return level > stored ? level : stored;
}

void HandleScenarioOutcome() {
  gGameState.OutcomeHandled = 1;
  const i32 level = gGameState.OutcomeLevel;
  const bool won = IsWin(level);
  const bool campaign = IsCampaignGame() != 0;
  if (campaign) RecordChapter(level);
  ShowOutcomeWindow(gOutcomeText.c_str(), level);
  std::string().swap(gOutcomeText);

  const bool lastChapterWon = campaign && won && gNewGameOptions.currentChapter == CAMPAIGN_CHAPTERS - 1;
  const bool alone = CountHumanPlayers() < 2;
  bool playOn = false;
  if (!lastChapterWon) {
    if (alone) {
      playOn = Ask(GetText(TEXT_PLAY_ON), 3) == MB_BUTTON_FIRST;
    } else {
      Ask(GetText(TEXT_PLAY_ON_SESSION), 1);
      playOn = true;
    }
  }
  bool scored = false;
  if (won && !campaign && alone) {
    // The header's name is a file's: copied with its end.
    char scenario[sizeof gScenarioSettings.name2 + 1] = {};
    memcpy(scenario, gScenarioSettings.name2, sizeof gScenarioSettings.name2);
    scored = EnterHighScore(HIGH_SCORE_SCENARIOS, scenario, GetDifficultyRating(), 0, 0, 0, level - 1);
  }
  if (playOn) {
    if (scored) UpdateAmbientSounds(1, 0);
    return;
  }
  if (campaign && !lastChapterWon) {
    ChangeScreenMode(SCREEN_CAMPAIGN, 0);
    return;
  }
  if (campaign) FinishCampaign();
  ShowSetupScreen();
}

void ShowOutcomeWindow(const char* text, i32 level) {
  ++gScreenUpdateLock;
  Window* window = new Window(OUTCOME_WINDOW_X, OUTCOME_WINDOW_Y, "winlose.win");
  window->Send(MSG_SET_FRAME, OUTCOME_PICTURE, level, 0);
  window->Send(MSG_PLAY_MOVIE, OUTCOME_MOVIE, level == OUTCOME_LOST ? OUTCOME_MOVIE_LOST : OUTCOME_MOVIE_WON, 0);
  window->Send(MSG_SET_CAPTION, OUTCOME_TEXT, reinterpret_cast<intptr_t>(text ? text : ""), 0);
  --gScreenUpdateLock;
  RunModal(window, HandleOutcomeWindow, 1, 0, 0, 0);
  ++gScreenUpdateLock;
  CloseWindow(window);
  delete window;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

int HandleOutcomeWindow(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  if (msg->type == MSG_CLICK && msg->id == OUTCOME_CONTINUE) msg->type = MSG_END_MODAL;
  return 1;
}
