// What merger and chairmanship votes share.
#include "sim/vote_common.h"

#include <cstring>

#include "byte_order.h"
#include "engine/language.h"
#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "sim/company.h"
#include "sim/game_command.h"

// Turns votes into text and answers into commands. ReportVote takes the holders from
// ForEachHolder, builds the report, keeps it here and only then shows it, so the text exists even
// without a window manager. AskVoteQuestion merely returns the local choice; it reaches the vote
// through the command of PostVoteAnswer, whose bytes RecordVoteAnswer reads.
std::string gLastVoteReport;

namespace {

enum : i32 {
  TEXT_VOTE_SECTION_BREAK = 2,
  TEXT_VOTES_FOR = 63,
  TEXT_VOTES_AGAINST = 64,
  TEXT_VOTE_LINE_BREAK = 1,
  TEXT_UNHELD_SHARES = 19,
  VOTE_ANSWER_BYTES = 18,
  STYLE_TELL = 1,
  STYLE_ASK = 3,
};

std::string Number(f64 value) {
  char text[64];
  FormatNumber(text, sizeof text, value, NUMBER_WHOLE, VOTE_TEXT_WIDTH, 1);
  return text;
}

// Text beyond 511 characters is cut. A format with a single %s simply ignores b.
std::string Line(const char* format, const std::string& a, const std::string& b = std::string()) {
  char text[512];
  snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

}  // namespace

// strnlen stops at the field's end, so a name that fills it without a terminator is still read
// correctly.
std::string CompanyNameOf(const Company* company) {
  return company ? std::string(company->name, strnlen(company->name, sizeof company->name)) : std::string();
}

std::string PlayerNameOf(const Player* player) {
  return player ? std::string(player->name, strnlen(player->name, sizeof player->name)) : std::string();
}

i32 HoldingOf(const Player* player, const Company* company) {
  const i32 column = GetCompanyIndex(company);
  return player && column >= 0 ? player->holdings[column] : 0;
}

// Every slot is checked, so ids with nobody to ask must be marked answered too, or the vote stays
// open.
bool IsVoteAwaited(const u8* answered) {
  for (i32 k = 0; k < 128; ++k)
    if (!answered[k]) return true;
  return false;
}

HoldingTexts FormatHolding(i32 holding, i32 shares) {
  char number[64], fraction[64];
  FormatNumber(number, sizeof number, holding, NUMBER_WHOLE, VOTE_TEXT_WIDTH, 1);
  // With no shares the fraction is 0 instead of a division by zero; 250 of 1000 gives 0.25,
  // written as a percentage.
  FormatNumber(fraction, sizeof fraction, shares > 0 ? static_cast<f64>(holding) / shares : 0, NUMBER_PERCENT,
               VOTE_TEXT_WIDTH, 1);
  return {number, fraction};
}

i32 AskVoteQuestion(const char* question) {
  if (!IsWindowManagerRunning()) return 0;
  const int button = MessageBox(question, STYLE_ASK, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
  // Any result but the first button counts as a no.
  return button == MB_BUTTON_FIRST ? VOTE_ANSWER_YES : VOTE_ANSWER_NO;
}

void PostVoteAnswer(i32 type, i32 vote, i32 player, bool yes) {
  u8 command[VOTE_ANSWER_BYTES];
  InitGameCommand(command, type, sizeof command);
  // The id fills bytes 12 to 15, so the player and the answer end the 18 bytes exactly.
  StoreLe32(command + 12, static_cast<u32>(vote));
  command[16] = static_cast<u8>(player);
  command[17] = yes ? 1 : 0;
  PostGameCommand(command);
}

std::string ReportVote(const char* result, const Company* company, const u8* yes, i32 unheld, i32 unheldFor,
                       i64 votesFor) {
  std::string text = result;
  for (i32 side = 1; side >= 0; --side) {
    if (side == 0) text += GetText(TEXT_VOTE_SECTION_BREAK);
    text += GetText(side ? TEXT_VOTES_FOR : TEXT_VOTES_AGAINST);
    text += GetText(TEXT_VOTE_LINE_BREAK);
    ForEachHolder(company, [&](const Player* player, i32 holding) {
      // Only yes decides the side: a holder whose slot is 0 is listed as against, answered or not.
      if ((yes[player->id] != 0) == (side == 1))
        text += Line("\n{[HJL]%s}{[HJR]%s}", PlayerNameOf(player), Number(holding));
    });
    text += Line("\n{[HJL]%s}{[HJR][u1]%s}", GetText(TEXT_UNHELD_SHARES), Number(side ? unheldFor : unheld - unheldFor));
    // The totals come from votesFor, not from the lines above, so votesFor must already include
    // unheldFor. With 1000 shares and 620 votes for, the against side shows 380.
    text += Line("\n{[HJR]%s}\n\n", Number(side ? static_cast<f64>(votesFor) : static_cast<f64>(company->shares) - votesFor));
  }
  gLastVoteReport = text;
  if (IsWindowManagerRunning()) MessageBox(text.c_str(), STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
  return text;
}
