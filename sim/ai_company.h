// The computer opponents: the monthly pass over computer players and
// computer-run companies, a company's turn with its timers, the manager
// choice, industry purchases, and the lines a company builds (a first line
// between two cities, later one more city joined to its own track).
//
// Everything here runs on every machine inside the lockstep: it changes the
// world directly (never by posting commands) and draws only from the game
// generator, in a fixed order. The turn's company is gAiCompanyId/gAiCompany;
// the line builders act for it.
#pragma once

#include <cstddef>
#include <vector>

#include "fvn_types.h"

struct Company;
struct Player;
struct TrainStop;

// The company whose turn runs; 0 and null outside a turn.
extern i32 gAiCompanyId;
extern Company* gAiCompany;

// One company's turn: manager, construction, trains, industries, finance.
// gAiCompanyId and gAiCompany are cleared on every way out.
void AiCompanyTurn(i32 companyId);
// Hires the best free (or own) available manager for gAiCompany when the
// gain is worth it.
void AiChooseManager();
// The yearly value of manager row m to gAiCompany (0 in its founding year):
// the sum of its pairs' counts.
i32 RateManager(i32 m);
// One (cost modifier, percent) pair's yearly estimate for gAiCompany from
// last year's books, counted at 1.25 times when a loss and 3/4 when a gain.
i32 RateManagerModifier(i32 index, i32 percent);
// False when 0.4 x the salary exceeds 0.8 x the gain over the current
// manager: a manager is hired only for a gain of half his salary or more.
bool IsManagerWorthHiring(i32 salary, f64 gain);
// Buys gAiCompany's best industry (difficulty 2, with the rule and cash).
void AiBuyBuilding();
// The improvements a computer opponent buys for a station it just built.
void AiBuyStationImprovements(i32 station);

// Trait 0..6 of the company's chairman's personality (100 without one).
i32 GetAiTrait(const Company* company, i32 trait);
// Trait 0..6 of the player's personality (row 0's for none, 100 for no such trait).
i32 GetPlayerTrait(const Player* player, i32 trait);

// Trains. gAiLoadFactor is the share of the planned supply the company's
// trains already take: set by PlanAiTrains (at least 0.5), raised by
// ChooseAiStop while no station qualifies (up to 5), 0 outside planning.
extern f32 gAiLoadFactor;
// The planning pass for gAiCompany: station supply against what its trains
// take, one train bought or one old schedule re-planned per restart, then
// engines of trains bought over 25 years ago renewed once a year.
void PlanAiTrains();
// One stop for gAiCompany after previous (null: the first stop, an own
// station); key is the train id when re-planning, 0 for a new train. 1 with
// out filled (station, cars and their cargo), 0 when no station qualifies.
// Removed stations are never chosen.
i32 ChooseAiStop(TrainStop* out, const TrainStop* previous, i32 key);
// Buys a train for gAiCompany with a fresh two-stop schedule; 1 when bought,
// 0 when no two stops qualify or no train was bought.
i32 AddAiTrain();
// Splits total cars over the n (1..4) cargo values, in descending order;
// cars[i] for value i.
void SplitAiCars(const f32* values, i32 n, i32 total, i32* cars);

// A computer player's month (sim/ai_investing.cpp): founds a company when
// the map has room and the founding rules allow it, else, or as a chairman,
// trades. Nothing for a player who is not active.
void RunAiPlayerMonth(i32 playerId);
// Trades blocks of 1000 shares, the most attractive first, until none is
// worth it, a trade changes nothing or 1000 trades were made; the local
// player is told of a net change in the local company's shares.
void TradeAiPlayerStock(i32 playerId);

// Station ground reserved while a route beside a planned station is searched
// or laid: the building and pier cells of station types placed from an
// entrance, and single cells; cells off the map are skipped. Restore (also
// on destruction) puts every reserved bit back as it was, in reverse order.
class AiGroundReservation {
 public:
  AiGroundReservation() = default;
  AiGroundReservation(const AiGroundReservation&) = delete;
  AiGroundReservation& operator=(const AiGroundReservation&) = delete;
  ~AiGroundReservation() { Restore(); }
  void Cell(i32 x, i32 y);
  void StationType(i32 type, i32 entranceX, i32 entranceY);
  // The planned type and the largest type of the opposite facing, from one entrance.
  void Station(i32 size, i32 orientation, i32 largest, i32 entranceX, i32 entranceY);
  void Restore();
  size_t Count() const { return saved_.size(); }

 private:
  struct Saved {
    i32 cell;  // index in the map
    u16 bit;   // the reserved bit as it was
  };
  std::vector<Saved> saved_;
};

// Lines. Every price-only call leaves the world as it was.
enum : i32 {
  AI_NO_NETWORK_DISTANCE = 99999,
  AI_PAIR_SLOTS = 20,
  AI_EXPAND_SLOTS = 10,
};
// Smallest and largest station size class the city's buildings call for.
void AssessCityStationSize(i32 city, i32* smallest, i32* largest);
// Distance to the nearest station of gAiCompany's home network.
i32 DistanceToNearestNetworkStation(i32 x, i32 y);
// Prices (priceOnly) or lays track between two cells for gAiCompany; 1 on success.
i32 AiConnectCost(i32 x1, i32 y1, i32 x2, i32 y2, i32 priceOnly, i32* cost);
// A station near the city joined by track to (x, y); 1 on success.
i32 AiBuildStationNear(i32 city, i32 x, i32 y, i32 smallest, i32 largest, i32 priceOnly, i32* cost);
// A station at each city joined by track; 1 on success.
i32 AiConnectCities(i32 cityA, i32 cityB, i32 priceOnly, i32* cost);
// The first line: the best-valued pair of cities; 1 when built (or, in a dry run, when it would be).
i32 AiPickCityPair(i32 dryRun);
// AiPickCityPair's dry run for no company (asked before founding one).
i32 AiEstimateFirstLine();
// One more city joined to the home network; 1 when built.
i32 AiExpandNetwork();
// The city joined to gAiCompany's nearest track; 1 on success.
i32 AiConnectCity(i32 city, i32 priceOnly, i32* cost);

// The pair score of two cities of values va, vb that lie distance apart
// (centres within Manhattan distance 99): 0 for 12 or less and beyond 74.
i32 AiPairScore(i32 va, i32 vb, i32 distance);
// The most stations a company may own and still expand, by opponent level.
i32 AiStationCap(i32 level);
