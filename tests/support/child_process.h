// Runs a piece of a test in a forked child, with its stdout and stderr caught,
// for code that ends the process (exit, exec, signals) or changes it for good.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

class ChildProcess {
 public:
  // Forks; the child runs body with stdout and stderr going to files, then
  // flushes and ends with status 0 unless body ended it first.
  explicit ChildProcess(std::function<void()> body);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Blocks until the child called SignalReady; false when it ended first.
  bool WaitReady();
  // Waits for the end; returns the waitpid status and fills out and err.
  int Wait();
  // In the child: tells the parent that it reached the point to test.
  static void SignalReady();

  std::string out, err;

 private:
  pid_t pid_ = -1;
  int readyFd_ = -1;
  std::string outPath_, errPath_;
  bool waited_ = false;
};

// Forks, runs body and waits: the waitpid status, stdout and stderr.
struct ChildResult {
  int status;
  std::string out, err;
};
ChildResult RunInChild(std::function<void()> body);

// Runs a shell command with its stderr joined to its stdout; the exit status
// (-1 when it did not exit) and what it printed.
int RunShellCommand(const std::string& command, std::string* output);
