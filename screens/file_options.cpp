/*
 * Lets the player pick one file command in a modal window and runs it only after that window has
 * closed. HandleFileOptions turns a click into the end of the modal loop, and ShowFileOptions
 * dispatches on the returned button to the prompts, the setup screen, the restart or the give-up.
 * The prompts take a name from the file requester, whose kind follows from gEditorMode and
 * IsCampaignGame. gNewGameOptions is shared state: giving up a chapter marks it there, and loading
 * a game replaces it.
 */
#include "screens/file_options.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fatal_exit.h"
#include "engine/search_roots.h"
#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/surface.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/positional_sound.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "scenario/events.h"
#include "screens/file_list.h"
#include "screens/file_requester.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

i32 Ask(const char* text, i32 style) { return MessageBox(text, style, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

void SetCaption(Window* window, i32 id, const char* text) {
  window->Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text), 0);
}

// Marks the current chapter lost (when it is still open), saves it under the
// chapter's name and goes back to the campaign screen.
void GiveUpChapter() {
  // The range test comes before the array read, so a chapter number outside the campaign never
  // becomes an index. A chapter whose level is no longer 0 keeps its result: only the screen
  // changes.
  const i32 chapter = gNewGameOptions.currentChapter;
  if (chapter >= 0 && chapter < CAMPAIGN_CHAPTERS && gNewGameOptions.chapterLevels[chapter] == 0) {
    gNewGameOptions.chapterLevels[chapter] = 4;
    gNewGameOptions.lastOutcomeLevel = 4;
    // PromptLoadGame takes 0 as the sign to open the campaign screen instead of loading the game,
    // so this is cleared before SaveGame.
    gNewGameOptions.chapterSaved = 0;
    char name[32];
    MakeChapterSaveName(chapter, gNewGameOptions.campaignNumber, name);
    // A name the language file made unusable has shown its box; the give-up goes on.
    SaveGame(name, 0);
  }
  ChangeScreenMode(SCREEN_CAMPAIGN, 0);
}

void RestartScenario() {
  if (CountHumanPlayers() > 1) {
    Ask(GetText(TEXT_NO_RESTART_IN_SESSION), 1);
    return;
  }
  char name[sizeof gScenarioSettings.startScenario];
  memcpy(name, gScenarioSettings.startScenario, sizeof name);
  name[sizeof name - 1] = '\0';
  const char* first = name;
  while (*first == ' ') ++first;
  // A name of spaces alone counts as unnamed. The skipping serves this test only: StartScenario
  // gets the name with its leading spaces.
  if (!*first) {
    Ask(GetText(TEXT_NO_RESTART_UNNAMED), 1);
    return;
  }
  StartScenario(name);
}

}  // namespace

// Looks only under root 0 and only for the current extension: with just "a.gam" there, saving "a"
// replaces nothing. An unusable name or a failed path join also gives false, so no question is
// asked.
bool SaveWouldReplace(const char* name, bool scenario) {
  if (!IsPlainFileName(name, SAVE_NAME_MAX)) return false;
  const std::string relative = std::string(scenario ? "maps/" : "games/") + name + (scenario ? ".mp2" : ".gm2");
  char path[1024];
  return JoinRootPath(path, sizeof path, GetSearchRoot(0), relative.c_str()) && access(path, F_OK) == 0;
}

void MakeChapterSaveName(i32 chapter, i32 campaignVariant, char* name) {
  const char* text = campaignVariant == 1 ? GetText(TEXT_CHAPTER_SAVE_NAME_2) : GetText(TEXT_CHAPTER_SAVE_NAME);
  // Chapter 0 with a text "ABCDEFGH" gives "ABCDEF01"; a null text leaves only the digits.
  snprintf(name, 32, "%.*s%02d", FILEOPT_CHAPTER_PREFIX, text ? text : "", chapter + 1);
}

i32 ShowFileOptions() {
  Window* window = new Window(gScreen.width / 2 - FILEOPT_HALF_WIDTH, gScreen.height / 2 - FILEOPT_HALF_HEIGHT,
                              "fileopt.win");
  if (gEditorMode) {
    SetCaption(window, FILEOPT_LOAD, GetText(TEXT_EDITOR_LOAD));
    SetCaption(window, FILEOPT_SAVE, GetText(TEXT_EDITOR_SAVE));
  } else if (IsCampaignGame()) {
    SetCaption(window, FILEOPT_LOAD, GetText(TEXT_CAMPAIGN_LOAD));
    SetCaption(window, FILEOPT_SAVE, GetText(TEXT_CAMPAIGN_SAVE));
    const bool decided = gGameState.OutcomeLevel >= 1 && gGameState.OutcomeLevel <= 4;
    const char* caption = decided ? GetText(TEXT_CAMPAIGN_DONE) : GetText(TEXT_GIVE_UP);
    const char* status = decided ? GetText(TEXT_CAMPAIGN_DONE_STATUS) : GetText(TEXT_GIVE_UP_STATUS);
    // Only the wording differs: both captions lead to GiveUpChapter, which itself checks whether
    // the chapter is still open.
    SetCaption(window, FILEOPT_RESTART, caption);
    window->Send(MSG_SET_STATUS_TEXT, FILEOPT_RESTART, reinterpret_cast<intptr_t>(status), 0);
  }
  const i32 button = RunModal(window, HandleFileOptions, 1, 0, 0, 0);
  ++gScreenUpdateLock;
  CloseWindow(window);
  delete window;
  --gScreenUpdateLock;
  switch (button) {
    case FILEOPT_LOAD:
      PromptLoadGame();
      break;
    case FILEOPT_SAVE:
      PromptSaveGame();
      break;
    case FILEOPT_SETUP:
      if (Ask(GetText(TEXT_ASK_QUIT_TO_SETUP), 3) == MB_BUTTON_FIRST) ShowSetupScreen();
      break;
    case FILEOPT_QUIT:
      if (Ask(GetText(TEXT_ASK_QUIT), 3) == MB_BUTTON_FIRST) {
        StopAmbientSounds();
        FatalExit(nullptr);
      }
      break;
    case FILEOPT_RESTART:
      if (IsCampaignGame()) GiveUpChapter();
      else RestartScenario();
      break;
    case FILEOPT_BRIEFING:
      ++gSuppressEventEffects;
      FireEvents(TRIGGER_BRIEFING);
      --gSuppressEventEffects;
      break;
    default:
      break;
  }
  UpdateScreen(1, 0);
  return button;
}

// Rewrites the click in place and leaves its id, which RunModal hands back as the button. The
// range test relies on the seven ids being consecutive.
int HandleFileOptions(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  if (msg->type == MSG_CLICK && msg->id >= FILEOPT_LOAD && msg->id <= FILEOPT_BRIEFING) {
    msg->type = MSG_END_MODAL;
    return 1;
  }
  return 0;
}

i32 PromptSaveGame() {
  const i32 kind = gEditorMode ? FILEREQ_SAVE_SCENARIO : IsCampaignGame() ? FILEREQ_CAMPAIGN_SAVE : FILEREQ_SAVE_GAME;
  char name[FILE_LIST_NAME_SIZE] = "";
  if (!RunFileRequester(kind, name, nullptr)) return 0;
  // The requester offers the last name used: saving over a file asks first.
  if (SaveWouldReplace(name, gEditorMode)) {
    char text[600];
    FormatText(text, sizeof text, GetText(gEditorMode ? TEXT_REPLACE_SCENARIO : TEXT_REPLACE_GAME), name);
    if (Ask(text, 3) != MB_BUTTON_FIRST) return 0;
  }
  // Both savers report success as 0, which is turned into 1 here.
  return (gEditorMode ? SaveScenario(name) : SaveGame(name, 0)) == 0 ? 1 : 0;
}

i32 PromptLoadGame() {
  if (GetSessionPlayerCount() > 1) {
    Ask(GetText(TEXT_NO_LOAD_IN_SESSION), 1);
    return 0;
  }
  const i32 kind = gEditorMode ? FILEREQ_LOAD_SCENARIO : IsCampaignGame() ? FILEREQ_CAMPAIGN_LOAD : FILEREQ_LOAD_GAME;
  char name[FILE_LIST_NAME_SIZE] = "";
  if (!RunFileRequester(kind, name, nullptr)) return 0;
  if (gEditorMode) return LoadScenario(name);
  if (!IsPlainFileName(name, LOAD_NAME_MAX)) {
    ShowBadNameMessage(name);
    return 0;
  }
  // With only "a.gam" present, the first test fails, the name becomes "a.gam" and the second test
  // passes; when neither exists, the message names the ".gam" file.
  std::string file = std::string(name) + ".gm2";
  if (!GameFileExists(file.c_str(), 1, 1)) file = std::string(name) + ".gam";
  if (!GameFileExists(file.c_str(), 1, 1)) {
    ShowSaveGameMessage(TEXT_CANNOT_OPEN, ("games/" + file).c_str());
    return 0;
  }
  // Read into locals, so a failed read or a refused disc check returns with gNewGameOptions
  // untouched.
  ScenarioSettings header;
  NewGameOptions options;
  if (!ReadGameFileHeader(file.c_str(), &header, &options)) {
    ShowSaveGameMessage(TEXT_DAMAGED_FILE, file.c_str());
    return 0;
  }
  const bool campaign = header.campaignGame != 0;
  if (campaign && gScreenHooks.requireScenarioDisc && !gScreenHooks.requireScenarioDisc(options.campaignNumber))
    return 0;
  const NewGameOptions before = gNewGameOptions;
  gNewGameOptions = options;
  // The new options stay in force here although the result is 0, because no game was loaded.
  if (campaign && options.chapterSaved == 0) {
    ChangeScreenMode(SCREEN_CAMPAIGN, 0);
    return 0;
  }
  if (LoadGame(name, 0)) return 1;
  gNewGameOptions = before;
  return 0;
}
