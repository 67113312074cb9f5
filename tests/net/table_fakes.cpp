// The session layer's table insertions, and the link's reports of datagrams
// that came back, recorded instead of run: the link's and the message
// layer's tests see exactly what they add or report. The session tests link
// the real ones.
#include "net_fakes.h"

void AddSessionListing(const SessionListing* listing) { netfakes::listingsAdded.push_back(*listing); }
void AddSessionPlayer(const SessionPlayer* player) { netfakes::playersAdded.push_back(*player); }
void NoteUndeliveredPacket(u32 address, u16 messageId) { netfakes::undelivered.emplace_back(address, messageId); }
