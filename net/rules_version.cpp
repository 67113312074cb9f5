// The rules in force: this program's own in single play, else the oldest
// that a player of the session runs, so that every machine follows the same rules.
#include "net/session.h"

i32 gSessionRulesVersion = 0;

i32 GetRulesVersion() {
  if (gSessionRulesVersion <= 0 || gSessionRulesVersion > RULES_VERSION_CURRENT) return RULES_VERSION_CURRENT;
  return gSessionRulesVersion;
}
