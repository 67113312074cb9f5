// The lobby on the real setup screen and the real session layer, on the fake
// clock, against a scripted peer behind a test transport: the session list
// and its kept selection, hosting under a typed name, joining, the seat rows
// with their hot spots, frames and ready marks, the lobby chat, and the quick
// host and quick join with their Escape.
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "engine/tarn/tarn_paths.h"
#include "game/game_main.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/setup_screen.h"
#include "net/transport.h"
#include "net/udp_link.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/local_selection.h"
#include "support/drawn_images.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "support/session_table.h"

namespace {

constexpr i32 kKind = 6;        // the test transport's slot
constexpr i32 kPeer = 0x00070007;  // the scripted peer's player id
constexpr u32 kOwnIp = 0x0900A8C0;   // 192.168.0.9, network order
constexpr u32 kPeerIp = 0x0700A8C0;  // 192.168.0.7
constexpr u32 kStrangerIp = 0x6300A8C0;

// What the transport was asked and what it hands to the session layer.
struct Incoming {
  i32 sender;
  u32 source;
  std::vector<u8> packet;
};
std::vector<Incoming> gIncoming;
std::vector<SessionListing> gOffered;  // what a search finds
i32 gSearches = 0;
bool gJoinAdmits = true;
bool gCapturing = false;               // packets go to gCaptured instead of the wire
std::vector<std::vector<u8>> gCaptured;
std::set<u16> gCapturedIds;            // their message ids: a resend of one is not this machine's own line
std::vector<std::string> gChatsSent;   // NET_CHAT texts sent to every player

// A packet's message type: byte 8 of fragment 0.
i32 PacketType(const std::vector<u8>& p) { return p.size() > 8 && LoadLe16(&p[6]) == 0 ? p[8] : 0; }

int TestOpen(const char*) { return 1; }
void TestClose() {}
int TestFind() {
  ++gSearches;
  for (const SessionListing& l : gOffered) AddSessionListing(&l);
  return 1;
}
// The scripted host admits this machine at once: both are in the table.
int TestJoin(const SessionListing* listing) {
  if (!gJoinAdmits) return 0;
  SessionPlayer own = MakeTestSessionPlayer(0x00020002, kOwnIp);
  snprintf(reinterpret_cast<char*>(own.profile), 31, "Ben");
  AddSessionPlayer(&own);
  gSessionState.localPlayerId = own.playerId;
  SessionPlayer host = MakeTestSessionPlayer(listing->hostPlayerId, listing->hostAddress);
  snprintf(reinterpret_cast<char*>(host.profile), 31, "Hanna");
  AddSessionPlayer(&host);
  gSessionState.joinAccepted = 1;
  return 1;
}
// Sends go nowhere but this machine's own copy of a chat line, which comes
// back as it does from the network.
void TestSend(i32 destination, const void* bytes, i32 length) {
  const u8* b = static_cast<const u8*>(bytes);
  std::vector<u8> packet(b, b + length);
  const u16 messageId = length >= 8 ? LoadLe16(&packet[4]) : 0;
  if (gCapturing) {
    gCaptured.push_back(packet);
    gCapturedIds.insert(messageId);
    return;
  }
  if (destination == NET_ALL_PLAYERS && PacketType(packet) == NET_CHAT && !gCapturedIds.count(messageId)) {
    gChatsSent.emplace_back(reinterpret_cast<const char*>(packet.data() + 12));
    gIncoming.push_back({GetLocalSessionPlayerId(), kOwnIp, packet});
  }
}
void TestReceive() {
  std::vector<Incoming> now;
  now.swap(gIncoming);
  for (const Incoming& in : now) ReceivePacket(in.sender, in.source, in.packet.data(), static_cast<i32>(in.packet.size()));
}
const NetTransport kTransport = {TestOpen, TestClose,   TestFind,     UdpHostSession, UdpStopHosting,
                                 TestJoin, TestSend,    TestReceive,  UdpCloseJoins};

SessionListing Listing(u32 id, const char* name, i32 players) {
  SessionListing l = {};
  l.sessionId = id;
  l.hostPlayerId = 0x00050005;
  l.hostAddress = kPeerIp;
  l.playerCount = players;
  snprintf(l.name, sizeof l.name, "%s", name);
  return l;
}

class SetupListsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(RegisterNetTransport(kKind, &kTransport), 1);
    gIncoming.clear();
    gOffered.clear();
    gCaptured.clear();
    gCapturedIds.clear();
    gChatsSent.clear();
    gSearches = 0;
    gJoinAdmits = true;
    gCapturing = false;
    gOwnAddress = kOwnIp;
    UseNumberedLanguage();
    screentest::UseScript();
    gPreferences->showHints = 0;
    snprintf(gPreferences->playerName, sizeof gPreferences->playerName, "Ada");
    ShowSetupScreen();
    ClearJournals();
    lock = gScreenUpdateLock;
  }
  void TearDown() override {
    CloseSession();
    UnregisterNetTransport(kKind);
    ScreenTest::TearDown();
  }

  static Window* SetupWindow() { return GetScreenWindow(SCREEN_SETUP); }
  static Control* Find(i32 id) { return SetupWindow() ? SetupWindow()->FindControl(id) : nullptr; }
  static ListBox* List(i32 id) { return dynamic_cast<ListBox*>(Find(id)); }
  static std::string Caption(i32 id) {
    const EditField* field = dynamic_cast<EditField*>(Find(id));
    return field ? field->text : "<none>";
  }
  static std::vector<std::string> Rows(i32 id) {
    std::vector<std::string> rows;
    const ListBox* list = List(id);
    for (i32 i = 0; list && i < list->itemCount; ++i) rows.emplace_back(list->itemTexts[i]);
    return rows;
  }
  // Runs the main loop until the input is handled and two idle passes ran.
  void Run() {
    i32 quiet = 0;
    for (i32 pass = 0; pass < 2000 && quiet < 3; ++pass) {
      platform.Advance(10);
      const bool waiting = !platform.events.empty() || PeekEvent().type != MSG_NONE;
      RunMainLoopPass();
      PollNetwork();
      quiet = waiting ? 0 : quiet + 1;
    }
  }
  void ClickAndRun(i32 id) {
    ClickControl(id);
    Run();
  }
  // A click on a button that the test transport's kind keeps hidden (the
  // session list's group shows for the game's own kinds only), as the
  // screen receives it.
  void PressAndRun(i32 id) {
    InputEvent click{};
    click.type = MSG_CLICK;
    click.id = id;
    click.source = Find(id);
    DispatchScreenMessage(&click);
    Run();
  }
  // Limits that seat two humans and three computers.
  static void FitTwoHumansAndThreeComputers() {
    gGameSetup.minPlayers = 1;
    gGameSetup.maxPlayers = 8;
    gGameSetup.minHumans = 1;
    gGameSetup.maxHumans = 4;
    gGameSetup.minComputers = 0;
    gGameSetup.maxComputers = 6;
    gGameSetup.opponents = 3;
    gSetupStatus = SETUP_FITS;
    RefreshSeatList();
  }
  // The lobby on page 7 with this machine hosting "Line".
  void Host() {
    ASSERT_EQ(OpenSession(kKind, ""), 1);
    SetSetupPage(6);
    ASSERT_EQ(HostSession("Line"), 1);
    SetSetupPage(7);
  }
  // The packets the game's own message layer makes of a message.
  static std::vector<std::vector<u8>> Packets(i32 type, const void* payload, i32 length) {
    gCaptured.clear();
    gCapturing = true;
    SendNetMessage(type, NET_ALL_PLAYERS, payload, length);
    gCapturing = false;
    return gCaptured;
  }
  // A message from the sender at the source, taken at the next poll.
  static void From(i32 sender, u32 source, i32 type, const void* payload, i32 length) {
    for (auto& p : Packets(type, payload, length)) gIncoming.push_back({sender, source, p});
  }
  // The scripted peer asks to join (taken at the next poll)...
  static void PeerAsksToJoin() {
    SessionPlayer peer = MakeTestSessionPlayer(kPeer, kPeerIp);
    snprintf(reinterpret_cast<char*>(peer.profile), 31, "Piet");
    peer.memoryMb = 512;
    From(-1, kPeerIp, NET_JOIN_REQUEST, &peer, sizeof peer);
  }
  // ... and the host takes it in.
  void PeerJoins() {
    PeerAsksToJoin();
    Run();
    ASSERT_EQ(GetSessionPlayerCount(), 2);
  }
  static std::string Text(i32 n) { return GetText(n); }
  // Escape, pressed once the wait has begun.
  static void EscapeWhileWaiting() {
    screentest::Then([] {
      InputEvent escape{};
      escape.type = MSG_KEYDOWN;
      escape.a = 27;
      PostEvent(&escape);
    });
  }
  static i32 OwnFlags() { return GetSessionPlayerFlags(GetOwnSessionIndex() + 1); }

  i32 lock = 0;
};

TEST_F(SetupListsTest, ASearchKeepsTheSelectedSessionWhenItIsFoundAgainElseTheFirst) {
  ASSERT_EQ(OpenSession(kKind, ""), 1);
  SetSetupPage(6);
  gOffered = {Listing(11, "Alpha", 1), Listing(22, "Brook", 3)};
  PressAndRun(3134);
  EXPECT_EQ(Rows(3217), (std::vector<std::string>{"{[HJL]  Alpha}{[HJR]1 T2860  }", "{[HJL]  Brook}{[HJR]3 T2860  }"}));
  ListBox* list = List(3217);
  EXPECT_EQ(list->GetValue(1), 22);
  EXPECT_EQ(list->selection, 0);
  list->SelectAndUpdate(1);
  const struct {
    std::vector<SessionListing> found;
    i32 selectedValue;
  } kSearches[] = {
      {{Listing(33, "Cove", 2), Listing(22, "Brook", 4)}, 22},  // found again, now second
      {{Listing(22, "Brook", 4)}, 22},
      {{Listing(44, "Dale", 1), Listing(33, "Cove", 2)}, 44},   // gone: the first row
      {{}, -1},
  };
  for (const auto& s : kSearches) {
    gOffered = s.found;
    PressAndRun(3134);
    ASSERT_EQ(list->itemCount, static_cast<i32>(s.found.size()));
    EXPECT_EQ(list->selection >= 0 ? list->GetValue(list->selection) : -1, s.selectedValue);
  }
  EXPECT_EQ(gSearches, 5);
}

TEST_F(SetupListsTest, JoiningShowsTheLobbyOrListsTheSessionsAgain) {
  ASSERT_EQ(OpenSession(kKind, ""), 1);
  SetSetupPage(6);
  gOffered = {Listing(11, "Alpha", 1)};
  PressAndRun(3134);
  gJoinAdmits = false;
  PressAndRun(3132);
  EXPECT_EQ(GetSetupPage(), 6);
  EXPECT_EQ(gSearches, 2);  // the failed join searched again
  gJoinAdmits = true;
  PressAndRun(3132);
  EXPECT_EQ(GetSetupPage(), 7);
  EXPECT_EQ(GetSessionPlayerCount(), 2);
  EXPECT_EQ(gScreenUpdateLock, lock);
}

TEST_F(SetupListsTest, HostingKeepsTwentySevenCharactersOfTheNameAndAsksBeforeHostingAgain) {
  ASSERT_EQ(OpenSession(kKind, ""), 1);
  SetSetupPage(6);
  snprintf(gPreferences->sessionName, sizeof gPreferences->sessionName, "Old name");
  // A cancelled name hosts nothing.
  AnswerBox("T517", MB_BUTTON_SECOND);
  ClickAndRun(3133);
  EXPECT_EQ(IsSessionHost(), 0);
  EXPECT_EQ(GetSetupPage(), 6);
  const std::string typed = "The Long Valley Railway Company Session";  // 39 characters
  AnswerBox("T517", MB_BUTTON_FIRST, typed);
  ClickAndRun(3133);
  ASSERT_NE(IsSessionHost(), 0);
  EXPECT_EQ(GetSetupPage(), 7);
  const std::string kept = typed.substr(0, 27);
  EXPECT_STREQ(gSessionState.ownListing.name, kept.c_str());
  EXPECT_STREQ(gPreferences->sessionName, kept.c_str());
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].style, 2);
  // Hosting again asks first; the second answer keeps the session.
  const u32 first = gSessionState.hostedSessionId;
  SetSetupPage(6);
  AnswerBox("T373", MB_BUTTON_SECOND);
  ClickAndRun(3133);
  EXPECT_EQ(gSessionState.hostedSessionId, first);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[2].text, "T373");
}

// The seat rows as a player sees them: the pictures of a row (the person or
// the computer, the chosen file's status and the ready mark) stand inside
// the row, each clear of what the row draws after it (a picture, the name,
// the row's end), in every state the picture can show: a human's row in a
// session and a computer's row.
TEST_F(SetupListsTest, TheSeatRowsPicturesStandClearOfOneAnother) {
  Host();
  PeerJoins();
  FitTwoHumansAndThreeComputers();
  gDrawnImages.clear();
  gDrawnTexts.clear();
  UpdateScreen(1, 1);
  const ListBox* seats = List(3216);
  ASSERT_NE(seats->bank, nullptr);
  ASSERT_EQ(seats->itemCount, 5);
  const i32 left = seats->ScreenLeft() + seats->rowsLeft, right = left + seats->rowWidth;
  // The states each kind of picture shows: the person or the computer, the
  // file's status, the ready mark.
  const std::vector<std::vector<i32>> kinds = {{14, 15}, {26, 27, 28}, {22, 23}};
  const auto kindOf = [&](i32 entry) {
    for (size_t k = 0; k < kinds.size(); ++k)
      if (std::count(kinds[k].begin(), kinds[k].end(), entry)) return static_cast<i32>(k);
    return -1;
  };
  for (const i32 row : {0, 2}) {  // a human's, a computer's
    SCOPED_TRACE("row " + std::to_string(row));
    const i32 top = seats->ScreenTop() + seats->rowsTop + row * (seats->rowHeight + seats->rowGap);
    struct Piece {
      i32 x, entry;  // entry -1: a text
    };
    std::vector<Piece> pieces;
    for (const DrawnImage& d : gDrawnImages)
      for (i32 e = 0; e < seats->bank->entryCount && d.y == top; ++e)
        if (d.entry == seats->bank->GetEntry(e)) pieces.push_back({d.x, e});
    for (const DrawnText& t : gDrawnTexts)
      if (t.y == top && t.x >= left && t.x < right) pieces.push_back({t.x, -1});
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
    std::set<i32> shown;
    for (size_t k = 0; k < pieces.size(); ++k) {
      if (pieces[k].entry < 0) continue;
      const i32 kind = kindOf(pieces[k].entry);
      ASSERT_GE(kind, 0) << "entry " << pieces[k].entry << " is no picture of a seat row";
      shown.insert(kind);
      const i32 next = k + 1 < pieces.size() ? pieces[k + 1].x : right;
      for (const i32 e : kinds[static_cast<size_t>(kind)]) {
        ImageBox box;
        GetImageBounds(&box, seats->bank->GetEntry(e), 0);
        EXPECT_GT(box.width, 0) << "entry " << e;
        EXPECT_GE(pieces[k].x + box.x, left) << "entry " << e;
        EXPECT_LE(pieces[k].x + box.x + box.width, next) << "entry " << e << " reaches into what follows it";
      }
    }
    EXPECT_EQ(shown.size(), row == 0 ? 3u : 1u);
  }
}

TEST_F(SetupListsTest, SeatRowsCarrySixHotSpotsPerHumanAndFramesFollowTheHumanCount) {
  Host();
  const ListBox* seats = List(3216);
  // Alone: every human row is framed (there is one).
  UpdateScreen(1, 1);
  const i32 left = seats->ScreenLeft() + seats->rowsLeft, top = seats->ScreenTop() + seats->rowsTop;
  const i32 pitch = seats->rowHeight + seats->rowGap;
  const u16 frame = RgbToPixel(14, 21, 14);
  auto pixel = [](i32 x, i32 y) { return static_cast<const u16*>(gScreen.pixels)[y * gScreen.width + x]; };
  EXPECT_EQ(pixel(left, top), frame);
  PeerJoins();
  FitTwoHumansAndThreeComputers();
  ASSERT_EQ(seats->itemCount, 5);
  std::vector<i32> values;
  for (i32 i = 0; i < seats->itemCount; ++i) values.push_back(seats->GetValue(i));
  EXPECT_EQ(values, (std::vector<i32>{0x8000, 0x8001, 0, 1, 2}));
  // Each human row: the offsets and widths of its columns, in window coordinates.
  const struct {
    i32 base, dx, width;
    const char* status;
  } kColumns[] = {{36300, 0, 18, "T2217"},  {36300, 18, 20, "T2699"}, {36350, 38, 132, "T2218"},
                  {36400, 170, 40, "T2219"}, {36450, 210, 45, "T2220"}, {36500, 256, 20, "T2221"}};
  i32 spots = 0;
  for (Control* c = SetupWindow()->firstControl; c; c = c->next)
    if (!c->removed && c->rec.id >= 36300 && c->rec.id <= 36549) ++spots;
  EXPECT_EQ(spots, 12);
  for (i32 row = 0; row < 5; ++row) {
    for (const auto& col : kColumns) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col.dx));
      const Control* found = nullptr;
      for (Control* c = SetupWindow()->firstControl; c; c = c->next)
        if (!c->removed && c->rec.id == col.base + row && c->ScreenLeft() == left + col.dx) found = c;
      if (row >= 2) {
        EXPECT_EQ(found, nullptr);
        continue;
      }
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(static_cast<i16>(found->rec.width), col.width);
      EXPECT_EQ(found->rec.height, seats->rowHeight);
      EXPECT_EQ(found->ScreenTop(), top + row * pitch);
      EXPECT_STREQ(found->statusText, col.status);
    }
  }
  // Two humans: only this machine's row is framed.
  UpdateScreen(1, 1);
  const i32 own = GetOwnSessionIndex();
  ASSERT_GE(own, 0);
  EXPECT_EQ(pixel(left, top + own * pitch), frame);
  EXPECT_NE(pixel(left, top + (1 - own) * pitch), frame);
  // In a session the rating is empty.
  ShowDifficultyRating();
  EXPECT_EQ(Caption(3203), "");
  // The rows go with the session: no hot spot is left.
  SetSetupPage(5);
  RefreshSeatList();
  spots = 0;
  for (Control* c = SetupWindow()->firstControl; c; c = c->next)
    if (!c->removed && c->rec.id >= 36300 && c->rec.id <= 36549) ++spots;
  EXPECT_EQ(spots, 0);
}

TEST_F(SetupListsTest, TheOwnReadyMarkTogglesOnlyWhileThePlayersFitAndOnlyOnTheOwnRow) {
  Host();
  PeerJoins();
  FitTwoHumansAndThreeComputers();
  const i32 own = GetOwnSessionIndex();
  ASSERT_GE(own, 0);
  ASSERT_EQ(OwnFlags() & SESSION_READY_MARK, 0);
  ClickControl(36500 + own);
  for (i32 k = 0; k < 50 && !(OwnFlags() & SESSION_READY_MARK); ++k) Run();
  EXPECT_EQ(OwnFlags() & SESSION_READY_MARK, SESSION_READY_MARK);
  bool neigh = false;
  for (const auto& s : Sounds()) neigh = neigh || (s.name == "horse61m.raw" && !s.stop);
  EXPECT_TRUE(neigh);
  EXPECT_TRUE(Boxes().empty());
  // Another player's mark, and one's own while the players do not fit.
  AnswerBox("T2212", MB_BUTTON_SINGLE);
  ClickControl(36500 + (1 - own));
  Run();
  gSetupStatus = SETUP_MISFIT;
  AnswerBox("T2213", MB_BUTTON_SINGLE);
  ClickControl(36500 + own);
  Run();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "T2212");
  EXPECT_EQ(Boxes()[1].text, "T2213");
  EXPECT_EQ(OwnFlags() & SESSION_READY_MARK, SESSION_READY_MARK);
}

TEST_F(SetupListsTest, AChatLineShowsWhenItsOwnCopyArrivesAndStrangersAreNeverListed) {
  Host();
  PeerJoins();
  EditField* field = dynamic_cast<EditField*>(Find(3224));
  ASSERT_NE(field, nullptr);
  // An empty field sends nothing.
  ClickAndRun(3225);
  EXPECT_TRUE(gChatsSent.empty());
  field->SetText("Ready when you are");
  ClickAndRun(3225);
  EXPECT_EQ(gChatsSent, std::vector<std::string>{"Ready when you are"});
  EXPECT_STREQ(field->text, "");
  EXPECT_EQ(Rows(3223), std::vector<std::string>{"{[HJL]Ada:  Ready when you are}"});
  // A stranger's line is not listed; the peer's is, cut at 900 characters.
  const char stranger[] = "let me in";
  From(-1, kStrangerIp, NET_CHAT, stranger, sizeof stranger);
  const std::string longLine(1000, 'x');
  From(kPeer, kPeerIp, NET_CHAT, longLine.c_str(), static_cast<i32>(longLine.size()) + 1);
  Run();
  const std::vector<std::string> rows = Rows(3223);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], "{[HJL]Piet:  " + std::string(900, 'x') + "}");
}

TEST_F(SetupListsTest, TheQuickHostWaitsForASecondHumanAndEscapeEndsIt) {
  ASSERT_EQ(OpenSession(kKind, ""), 1);
  SetSetupPage(6);
  std::string status;
  screentest::Then([&] {
    status = Caption(3294);
    EXPECT_NE(IsSessionHost(), 0);
    EXPECT_STREQ(gSessionState.ownListing.name, "FVN_Host");
    PeerAsksToJoin();
  });
  ClickAndRun(3152);
  EXPECT_EQ(status, "T518  T4593");
  EXPECT_EQ(GetSetupPage(), 7);
  EXPECT_EQ(GetSessionPlayerCount(), 2);
  EXPECT_EQ(Caption(3294), "");
  // Alone again, Escape ends the wait: hosting stops and page 5 shows.
  CloseSession();
  ASSERT_EQ(OpenSession(kKind, ""), 1);
  SetSetupPage(6);
  EscapeWhileWaiting();
  ClickAndRun(3152);
  EXPECT_EQ(GetSetupPage(), 5);
  EXPECT_EQ(IsSessionHost(), 0);
  EXPECT_EQ(gSessionOpen, 0);
  EXPECT_EQ(gScreenUpdateLock, lock);
}

TEST_F(SetupListsTest, TheQuickJoinSearchesUntilItJoinsAndEscapeEndsASearchThatFindsNothing) {
  ASSERT_EQ(OpenSession(kKind, ""), 1);
  SetSetupPage(6);
  std::string status;
  screentest::Then([&] {
    status = Caption(3294);
    gOffered = {Listing(11, "FVN_Host", 1)};
  });
  ClickAndRun(3153);
  EXPECT_EQ(status, "T4593");
  EXPECT_GE(gSearches, 2);
  EXPECT_EQ(GetSetupPage(), 7);
  EXPECT_EQ(GetSessionPlayerCount(), 2);
  CloseSession();
  gOffered.clear();
  gSearches = 0;
  ASSERT_EQ(OpenSession(kKind, ""), 1);
  SetSetupPage(6);
  EscapeWhileWaiting();
  ClickAndRun(3153);
  EXPECT_EQ(GetSetupPage(), 5);
  EXPECT_EQ(gSessionOpen, 0);
  EXPECT_GE(gSearches, 1);
  EXPECT_EQ(Caption(3294), "");
  EXPECT_EQ(gScreenUpdateLock, lock);
}

TEST_F(SetupListsTest, AFileTooLargeToSendIsRefusedWhenChosenInASession) {
  Host();
  // A scenario whose header reads well and whose body no message can carry:
  // random bytes do not compress, and 65535 fragments hold under 16.2 MB.
  char maps[4096];
  tarn_prefspath("maps", maps, sizeof maps);
  mkdir(maps, 0755);
  const std::string sample = std::string(FVN_BINARY_DIR) + "/sample/maps/Green Valley.mp2";
  std::ifstream in(sample, std::ios::binary);
  ASSERT_TRUE(in.good()) << sample;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::mt19937 random(101);
  const size_t large = 17u << 20;
  bytes.reserve(bytes.size() + large);
  while (bytes.size() < large) bytes.push_back(static_cast<char>(random() & 0xFF));
  std::ofstream(std::string(maps) + "/Huge.mp2", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string title = gGameSetup.title, stem = gSetupStem;
  AnswerBox("T4592 Huge", MB_BUTTON_SINGLE);
  EXPECT_EQ(PostLobbyFileChoice("Huge", 0, 0), 0);
  Run();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "T4592 Huge");
  EXPECT_EQ(gGameSetup.title, title);
  EXPECT_EQ(gSetupStem, stem);
  // The sample's own scenario goes.
  EXPECT_EQ(PostLobbyFileChoice("Green Valley", 0, 0), 1);
}

}  // namespace
