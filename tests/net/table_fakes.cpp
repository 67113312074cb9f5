// The session layer's table insertions recorded instead of run: the link's
// and the message layer's tests see exactly what they add. The session
// tests link the real ones.
#include "net_fakes.h"

void AddSessionListing(const SessionListing* listing) { netfakes::listingsAdded.push_back(*listing); }
void AddSessionPlayer(const SessionPlayer* player) { netfakes::playersAdded.push_back(*player); }
