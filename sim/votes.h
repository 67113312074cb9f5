// Mergers and chairmanship votes.
//
// A merger offer (CMD_MERGER_OFFER) or a bid for a chair (CMD_CHAIRMAN_BID)
// opens a vote on every machine alike. Shareholders answer: the offeror's
// chairman and the bidder say yes at once, every other human holder is asked
// on his own machine and answers with a vote command, computer holders
// decide at the tally with the game generator, and the shares nobody holds
// vote by a formula. Once no answer is awaited the vote is tallied, reported
// and deleted; a passed merger runs MergeCompanies, a passed bid installs
// the bidder.
//
// Votes live only in memory: a saved game does not keep them, so pending
// votes end with a load. Their layout is free, so the answers are indexed by
// player id over every id a player can have.
#pragma once

#include "fvn_types.h"

struct Company;
struct InputEvent;
class Window;

enum : i32 {
  VOTE_PLAYER_SLOTS = 128,  // player ids 0..127
  MERGER_RETRY_MINUTES = 483840,  // a year after a failed offer or bid
};

struct MergerVote {
  i32 id;
  u16 offeror;  // offering company
  u16 target;   // company to be bought
  u16 price;    // per share
  u8 answered[VOTE_PLAYER_SLOTS];  // by player id: 0 while an answer is awaited
  u8 yes[VOTE_PLAYER_SLOTS];
};

struct ChairmanshipVote {
  i32 id;
  u16 company;  // whose chair is contested
  u16 bidder;   // player id
  u8 answered[VOTE_PLAYER_SLOTS];  // by player id: 0 while an answer is awaited
  u8 yes[VOTE_PLAYER_SLOTS];
};

// --- Mergers.

// The offer from the company screen: refusals in a box (texts 23, 387, 388),
// else the offer box; 1 when an offer was posted.
i32 OfferMerger(i32 offeror);
// The offer box's pieces: its controls, the target's choice, the price
// scroll bar and the OK filter (a short cash or a "no" to the territory
// question keeps the box open).
void BuildMergerOfferBox(Window* window, i32 x, i32 y, i32 width, i32 height);
void SelectMergerTarget(i32 target);
void MergerPriceChanged(i32 position);
int ConfirmMergerOffer(Window* window, InputEvent* msg);
// Writes into text (capacity bytes) the territories whose rights the offeror
// would gain, up to five by name; 1 when one is listed, 0 (text empty) when none.
i32 DescribeMergerTerritoryGains(const Company* offeror, const Company* target, char* text, i32 capacity);
void PostMergerOffer(i32 offeror, i32 target, i32 price);
// Why the company may not make an offer now: text 23 (the rule), 387 (one
// active company) or 388 (a failed offer less than a year ago); 0 when it may.
i32 GetMergerOfferRefusal(const Company* offeror);

// Executor of CMD_MERGER_OFFER: opens the vote (nothing when a condition of
// the offer fails), then asks the local holder of target shares.
void AskMergerVote(const u8* command);
// A new vote, tallied at once; its id, 0 when none was made.
i32 CreateMergerVote(i32 offeror, i32 target, i32 price);
// Executor of CMD_MERGER_VOTE: an answer that is awaited, once.
void RecordMergerVote(const u8* command);
// Decides the vote once no answer is awaited; draws from the game generator.
void TallyMergerVote(i32 id);
// The buyer takes the target's track, trains, stations, industries, bonds
// (up to 20; dropped ones become equity), accounts and track counters, pays
// every holder price x holding and the target is dissolved.
void MergeCompanies(Company* buyer, Company* target, i32 price);

// --- Chairmanship votes.

void PostChairmanshipBid(i32 company, i32 player);
// Nonzero when the player may bid for the chair now: the chair option and
// its rule, a tenth of the shares, no failed bid within a year.
i32 CanBidForChair(i32 company, i32 player);
// Nonzero when the player may take the chair now: the chair option and its
// rule, more than half the shares (or the editing tools).
i32 CanInstallChairman(i32 company, i32 player);
// Executor of CMD_CHAIRMAN_BID: opens the vote (nothing when a condition of
// the bid fails), then asks the local holder.
void AskChairmanshipVote(const u8* command);
i32 CreateChairmanshipVote(i32 company, i32 bidder);
// Executor of CMD_CHAIRMAN_VOTE: an answer that is awaited, once.
void RecordChairmanshipVote(const u8* command);
void TallyChairmanshipVote(i32 id);
