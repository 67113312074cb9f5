// Pending merger and chairmanship votes. They live only in memory: a saved
// game does not keep them, so pending votes end with a load.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED MergerVote {
  i32 id;
  u16 offeror;    // offering company
  u16 target;     // company to be bought
  u16 price;      // per share
  u8 answered[32];  // per player pool index
  u8 yes[32];
};
FVN_RECORD_SIZE(MergerVote, 74);
FVN_FIELD_AT(MergerVote, answered, 10);
FVN_FIELD_AT(MergerVote, yes, 42);

struct FVN_PACKED ChairmanshipVote {
  i32 id;
  u16 company;  // whose chair is contested
  u16 bidder;   // player id
  u8 answered[32];  // per player pool index
  u8 yes[32];
};
FVN_RECORD_SIZE(ChairmanshipVote, 72);
FVN_FIELD_AT(ChairmanshipVote, answered, 8);
FVN_FIELD_AT(ChairmanshipVote, yes, 40);

// Executors of the vote commands, each given the whole command: a merger
// offer or chairmanship bid opens a vote, a vote command records an answer.
void AskMergerVote(const u8* command);
void RecordMergerVote(const u8* command);
void AskChairmanshipVote(const u8* command);
void RecordChairmanshipVote(const u8* command);
