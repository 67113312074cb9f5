// The X services against a real X server (run under Xvfb) and another X
// client (the peer program) on its own connection.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/tarn/tarn_x11.h"

namespace {

// The peer program running beside the game, its stdout read through a pipe.
class Peer {
 public:
  // The child's argv points into args and a local string, which live until execv replaces the
  // process.
  explicit Peer(std::vector<std::string> args) {
    int out[2];
    // Close-on-exec keeps these descriptors out of the programs started here, while the dup2 copy
    // on stdout lacks the flag and survives execv.
    if (pipe2(out, O_CLOEXEC) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      std::vector<char*> argv;
      std::string program = TARN_XPEER;
      argv.push_back(program.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached when execv fails; _exit skips the exit handlers and buffered output inherited from
      // the test process.
      _exit(127);
    }
    // With the write end still open here, reading would not reach end of file when the peer ends.
    close(out[1]);
    fd_ = out[0];
  }
  ~Peer() {
    // A peer already reaped by Finish must not be signalled, since its pid may belong to another
    // process by then.
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    close(fd_);
  }

  // Reads one line while pumping the game's events, so its filter can answer.
  std::string ReadLine() {
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char c;
      // One byte at a time, so that output after the newline stays in the pipe.
      if (read(fd_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  // Waits for the end while pumping the game's events; returns the output.
  std::string Finish(int* status) {
    std::string output;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      pollfd p = {fd_, POLLIN, 0};
      // Output is drained first; at end of file read gives 0 and control falls through to waitpid.
      // After ten seconds the loop gives up, status keeps the caller's value and the destructor
      // ends the peer.
      if (poll(&p, 1, 10) > 0) {
        char buffer[256];
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
          output.append(buffer, static_cast<size_t>(n));
          continue;
        }
      }
      if (waitpid(pid_, status, WNOHANG) == pid_) {
        done_ = true;
        break;
      }
    }
    return output;
  }

  static void Pump() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool done_ = false;
};

struct XServicesFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Needs SDL running, and comes before the window is made.
    tarn_installclipboardfilter();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 16, 0), nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // The clipboard is released while SDL is still up.
    tarn_freeclipboard();
    SDL_Quit();
  }
};

TEST_F(XServicesFixture, DesktopSize) {
  int w = 0, h = 0;
  EXPECT_EQ(tarn_getdesktopsize(&w, &h), 1);
  // The server must be started with a 1280x1024 screen; the 64x48 window must not be what is
  // measured.
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
}

TEST_F(XServicesFixture, CopiedTextIsReadByAnotherClient) {
  tarn_setclipboard("Ferrovane rails");
  Peer peer({"get"});
  // As a wait status, -1 does not count as a normal exit, so a peer that runs past the deadline
  // fails the check below.
  int status = -1;
  EXPECT_EQ(peer.Finish(&status), "Ferrovane rails");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // A requestor that is gone before the answer does not take the game down.
  Peer vanish({"vanish"});
  vanish.Finish(&status);
  Peer::Pump();
  Peer again({"get"});
  EXPECT_EQ(again.Finish(&status), "Ferrovane rails");
}

TEST_F(XServicesFixture, PasteTakesAnotherOwnersText) {
  Peer owner({"own", "owned by the peer"});
  // Waiting for this line ensures the peer has started before the paste asks for its text.
  ASSERT_EQ(owner.ReadLine(), "ready");
  EXPECT_STREQ(tarn_getclipboard(), "owned by the peer");
  const char* first = tarn_getclipboard();
  EXPECT_STREQ(first, "owned by the peer");  // the same text again
}

TEST_F(XServicesFixture, PasteWithoutAnotherOwnerReadsTheCutBuffer) {
  tarn_setclipboard("mine");
  EXPECT_STREQ(tarn_getclipboard(), "mine");
  // The cut buffer changes after the game's own copy, so the paste must return the newer text
  // instead of "mine".
  Peer cut({"cut", "from the cut buffer"});
  int status;
  cut.Finish(&status);
  EXPECT_STREQ(tarn_getclipboard(), "from the cut buffer");
}

TEST_F(XServicesFixture, AnOwnerThatNeverAnswersDoesNotHangThePaste) {
  tarn_setclipboard("kept in the cut buffer");
  Peer silent({"own-silent"});
  ASSERT_EQ(silent.ReadLine(), "ready");
  auto start = std::chrono::steady_clock::now();
  EXPECT_STREQ(tarn_getclipboard(), "kept in the cut buffer");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The lower bound shows that the paste did wait for the silent owner; the upper one leaves room
  // for a slow machine.
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 3.0);
}

TEST_F(XServicesFixture, GrabToggles) {
  EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
  tarn_togglegrab();
  EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
  tarn_togglegrab();
  EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
}

}  // namespace
