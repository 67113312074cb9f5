// Seat assignment: the single machine's trial over tables of scenario seats,
// the plain layout of a session, and the personalities the seats get.
#include <algorithm>
#include <cstring>
#include <set>

#include "lobby_fixture.h"
#include "net/seats.h"
#include "net/session.h"

namespace {

using SeatsTest = LobbyTest;

// All three are required seats, so a table made of them derives a fewest player count equal to its
// length.
const SeatSpec kEither = {0, false, true, true};
const SeatSpec kHumanOnly = {0, false, false, true};
const SeatSpec kComputerOnly = {0, false, true, false};

struct Limits {
  i32 minPlayers, maxPlayers, minHumans, maxHumans, minComputers, maxComputers;
};

TEST_F(SeatsTest, ASingleMachineSeatsByTrialWithinTheFilesLimits) {
  struct Case {
    const char* name;
    std::vector<SeatSpec> seats;
    bool ownLimits;  // the limits below instead of the ones the seats derive
    Limits limits;
    i32 asked;
    i32 reclamp;
    i32 opponents;
    const char* layout;
    i32 status;
  };
  // In the first case 5 is cut to the 4 computers allowed, then to 2, because 3 players in all
  // include the one human. The misfit cases all end with the human alone in seat 0, whatever the
  // seats allow. The last one keeps its 3 opponents against the valley's most of 2, as no re-clamp
  // is asked for.
  const Case cases[] = {
      {"5 asked of 2..4 computers and exactly 3 in all", {kEither, kEither, kEither}, true, {3, 3, 1, 1, 2, 4}, 5, 1, 2,
       "h0 c0 c1", SETUP_FITS},
      {"the valley with two opponents", ValleySeats(), false, {}, 2, 1, 2, "h0 c0 c1", SETUP_FITS},
      {"the valley clamps 5 to its 2 computers", ValleySeats(), false, {}, 5, 1, 2, "h0 c0 c1", SETUP_FITS},
      {"the valley alone", ValleySeats(), false, {}, 0, 1, 0, "h0", SETUP_FITS},
      {"each side takes the seat closed to the other first", {kComputerOnly, kHumanOnly}, false, {}, 1, 1, 1, "c0 h0",
       SETUP_FITS},
      {"no seat a human may take", {kComputerOnly, kComputerOnly}, true, {1, 3, 1, 1, 0, 2}, 1, 1, 1, "h0",
       SETUP_MISFIT},
      {"a computer takes the human's one seat, again and again", {kEither}, true, {1, 2, 1, 1, 1, 1}, 1, 1, 1, "h0",
       SETUP_MISFIT},
      {"one human is below the file's humans", ValleySeats(), true, {2, 3, 2, 3, 0, 1}, 0, 1, 1, "h0", SETUP_MISFIT},
      {"without re-clamp the count stays outside the limits", ValleySeats(), false, {}, 3, 0, 3, "h0", SETUP_MISFIT},
  };
  for (const Case& c : cases) {
    ResetGameSetup();
    UseSeats(c.seats);
    if (c.ownLimits) {
      // The own limits must come after UseSeats, which writes the derived ones into the same
      // fields.
      const Limits& l = c.limits;
      SetLimits(l.minPlayers, l.maxPlayers, l.minHumans, l.maxHumans, l.minComputers, l.maxComputers);
    }
    gGameSetup.opponents = static_cast<u8>(c.asked);
    // The status has to say that a file is chosen before the call, because with SETUP_NO_FILE the
    // seats would be left alone.
    gSetupStatus = SETUP_FITS;
    AssignPlayerSlots(c.reclamp);
    EXPECT_EQ(gGameSetup.opponents, c.opponents) << c.name;
    EXPECT_EQ(Layout(), c.layout) << c.name;
    EXPECT_EQ(gSetupStatus, c.status) << c.name;
  }
}

TEST_F(SeatsTest, WithoutReClampTheTrialStartsFromTheSeatsAsTheyAre) {
  UseSeats(ValleySeats());
  gGameSetup.opponents = 2;
  gSetupStatus = SETUP_FITS;
  AssignPlayerSlots(1);
  ASSERT_EQ(Layout(), "h0 c0 c1");
  // Remembered to show that a computer which stays keeps its personality when the seats are worked
  // out again.
  const u8 kept = gGameSetup.seats[1].personality;
  RemoveOpponent();
  EXPECT_EQ(gGameSetup.opponents, 1);
  EXPECT_EQ(Layout(), "h0 c0") << "the computer with the highest index leaves";
  EXPECT_EQ(gGameSetup.seats[1].personality, kept);
  AddOpponent();
  EXPECT_EQ(Layout(), "h0 c0 c1");
  // The first argument selects humans (1) or computers (0), the second is the index within that
  // side, from 0. Computer 1 sits in seat 2, and there is no second human, hence -1.
  EXPECT_EQ(FindSeat(0, 1), 2);
  EXPECT_EQ(FindSeat(1, 0), 0);
  EXPECT_EQ(FindSeat(1, 1), -1);
  // One refresh for the removal and one for the addition; AssignPlayerSlots itself adds none.
  EXPECT_EQ(lobbyfakes::CallsOf("RefreshSeatList").size(), 2u);
}

TEST_F(SeatsTest, NoFileChosenLeavesTheSeats) {
  UseSeats(ValleySeats());
  gGameSetup.opponents = 2;
  // A taken seat beyond the valley's three is a mark that any fresh layout would disturb, and
  // comparing the whole record catches a change to the opponent count as well.
  gGameSetup.seats[5] = {9, 0, -1, SEAT_TAKEN};
  gSetupStatus = SETUP_NO_FILE;
  const std::vector<u8> before = SetupBytes();
  AssignPlayerSlots(1);
  AssignPlayerSlots(0);
  EXPECT_EQ(SetupBytes(), before);
  EXPECT_EQ(gSetupStatus, SETUP_NO_FILE);
}

TEST_F(SeatsTest, AddingStopsAtThirtyTwoAndRemovingAtNone) {
  UseSeats(ValleySeats());
  gSetupStatus = SETUP_FITS;
  gGameSetup.opponents = 31;
  AddOpponent();
  EXPECT_EQ(gGameSetup.opponents, 31) << "one human and 31 computers fill the 32 seats";
  gGameSetup.opponents = 0;
  RemoveOpponent();
  EXPECT_EQ(gGameSetup.opponents, 0);
  // A refused change must not redraw the list either.
  EXPECT_TRUE(lobbyfakes::CallsOf("RefreshSeatList").empty());
}

// The personalities of the taken seats, in seat order.
std::vector<i32> Personalities() {
  std::vector<i32> p;
  for (const GameSeat& seat : gGameSetup.seats)
    if (seat.flags & SEAT_TAKEN) p.push_back(seat.personality);
  return p;
}

// Two opponents seated afresh on the seats with that seed; their personalities.
std::vector<i32> SeatWithSeed(LobbyTest* test, i32 seed, const std::vector<SeatSpec>& seats,
                              const std::vector<u8>& allowed) {
  test->UseSeats(seats, allowed);
  // Seats keep their personalities across assignments, so without clearing them a second seed
  // would return the first one's choice.
  memset(static_cast<void*>(gGameSetup.seats), 0, sizeof gGameSetup.seats);
  gGameSetup.seed = seed;
  gGameSetup.opponents = 2;
  gSetupStatus = SETUP_FITS;
  AssignPlayerSlots(1);
  return Personalities();
}

TEST_F(SeatsTest, OnASingleMachineTheSetupSeedPicksFreeAllowedPersonalities) {
  std::vector<SeatSpec> seats = ValleySeats();
  // 7 is not in the allowed list below, which shows that the list does not restrict a personality
  // the scenario names itself. The other two seats have 0 and get theirs by the seed.
  seats[0].personality = 7;  // the scenario's own for its first seat
  const std::vector<u8> allowed = {5, 9, 12};
  // Two computers drawing different personalities from three allowed ones have 6 possible ordered
  // results; twelve seeds must reach at least two of them.
  std::set<std::vector<i32>> outcomes;
  for (i32 seed = 1; seed <= 12; ++seed) {
    const std::vector<i32> p = SeatWithSeed(this, seed, seats, allowed);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], 7) << "seed " << seed;
    for (size_t i = 1; i < 3; ++i)
      EXPECT_TRUE(std::count(allowed.begin(), allowed.end(), p[i])) << "seed " << seed << ": " << p[i];
    EXPECT_NE(p[1], p[2]) << "seed " << seed;
    EXPECT_EQ(SeatWithSeed(this, seed, seats, allowed), p) << "one seed, one choice";
    outcomes.insert(p);
  }
  EXPECT_GT(outcomes.size(), 1u) << "the seed decides";

  // With one allowed personality left after the first computer, the second takes any unused one.
  const std::vector<i32> p = SeatWithSeed(this, 3, seats, {5});
  EXPECT_EQ(p[1], 5);
  // 5 and 7 are already seated, so any other number from 1 to 40 will do.
  EXPECT_TRUE(p[2] != 5 && p[2] != 7 && p[2] >= 1 && p[2] <= 40) << p[2];
}

TEST_F(SeatsTest, ASessionLaysOutPlainlyAndNamesComputersBySeat) {
  lobbyfakes::OpenSession(2);
  std::vector<SeatSpec> seats = ValleySeats();
  // A personality of the scenario's own, there to show that a session ignores it: this seat ends
  // up with 3.
  seats[2].personality = 17;
  UseSeats(seats);
  gGameSetup.opponents = 5;
  gSetupStatus = SETUP_FITS;
  AssignPlayerSlots(0);
  // The count is cut here although re-clamp is 0, unlike on a single machine: the valley seats 3
  // at most, and two humans leave room for 1.
  EXPECT_EQ(gGameSetup.opponents, 1) << "two humans and one computer make the most players";
  EXPECT_EQ(Layout(), "h0 h1 c0");
  EXPECT_EQ(Personalities(), (std::vector<i32>{1, 2, 3})) << "every machine gives seat i personality i + 1";
  EXPECT_EQ(gSetupStatus, SETUP_FITS);

  // Humans outside the file's limits: the seats stay, the status says so.
  SetLimits(1, 3, 1, 1, 0, 2);
  // Taken after SetLimits, because the limits are part of the record being compared. Two humans
  // against a most of 1 then change nothing but the status.
  const std::vector<u8> before = SetupBytes();
  AssignPlayerSlots(1);
  EXPECT_EQ(SetupBytes(), before);
  EXPECT_EQ(gSetupStatus, SETUP_MISFIT);
}

}  // namespace
