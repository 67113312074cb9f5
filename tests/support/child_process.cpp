/*
 * Forks a test body into a child whose stdout and stderr go to two temporary files, so the child
 * cannot block on a full pipe while the parent waits. A separate pipe carries one byte from
 * SignalReady to WaitReady. The captured text reaches out and err only in Wait, which RunInChild
 * calls before it copies them.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

namespace {

// Set only in the child, so SignalReady does nothing in the parent.
int gReadyFd = -1;

std::string TempFileName(const char* tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fvn-child-").string() + tag + "-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return pattern;
}

}  // namespace

ChildProcess::ChildProcess(std::function<void()> body) {
  outPath_ = TempFileName("out");
  errPath_ = TempFileName("err");
  int ready[2];
  // Close-on-exec keeps a program started by body from holding the write end open.
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Text still buffered at the fork would otherwise be printed by both processes.
  fflush(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(ready[0]);
    gReadyFd = ready[1];
    int out = open(outPath_.c_str(), O_WRONLY | O_TRUNC);
    int err = open(errPath_.c_str(), O_WRONLY | O_TRUNC);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    body();
    fflush(nullptr);
    // _exit skips the exit handlers and static destructors copied from the test process, and also
    // the stdio flush, hence the fflush before it.
    _exit(0);
  }
  // While the parent held a write end, WaitReady would never see end of file from a child that
  // died early.
  close(ready[1]);
  readyFd_ = ready[0];
}

ChildProcess::~ChildProcess() {
  // A child nobody waited for is killed and reaped, so it does not outlive the test.
  if (!waited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (readyFd_ >= 0) close(readyFd_);
  unlink(outPath_.c_str());
  unlink(errPath_.c_str());
}

bool ChildProcess::WaitReady() {
  char byte;
  ssize_t n;
  do {
    n = read(readyFd_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

int ChildProcess::Wait() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  out = TempDir::ReadFile(outPath_);
  err = TempDir::ReadFile(errPath_);
  return status;
}

void ChildProcess::SignalReady() {
  if (gReadyFd < 0) return;
  char byte = 1;
  ssize_t ignored = write(gReadyFd, &byte, 1);
  (void)ignored;
}

ChildResult RunInChild(std::function<void()> body) {
  ChildProcess child(std::move(body));
  ChildResult result;
  result.status = child.Wait();
  result.out = child.out;
  result.err = child.err;
  return result;
}

int RunShellCommand(const std::string& command, std::string* output) {
  output->clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) *output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
