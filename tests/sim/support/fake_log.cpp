// The call log and Reset of the simulation's fakes.
#include <cstring>

#include "sim_fakes.h"

namespace simfakes {

// Collects the calls the fakes log and clears them between tests, running each registered reset
// function too.
std::vector<std::string> calls;

std::vector<std::string> CallsMatching(std::initializer_list<const char*> prefixes) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    for (const char* p : prefixes)
      if (c.compare(0, strlen(p), p) == 0) {
        out.push_back(c);
        break;
      }
  return out;
}

namespace {
// Being local to a function, the list is built on first use, even when another source file
// registers during static initialisation.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

bool RegisterReset(void (*reset)()) {
  Resets().push_back(reset);
  return true;
}

void Reset() {
  calls.clear();
  for (void (*reset)() : Resets()) reset();
}

}  // namespace simfakes
