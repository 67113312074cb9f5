// Rail networks: stations joined by track.
//
// UpdateStationNetworks renumbers everything from scratch: each station in
// pool order that has no network yet opens the next network and takes in
// every later station whose entrance cell laid track joins to its own
// (IsTrackConnected). Then it sets every company's home network and its
// size, recounts how many companies may use each station (a company may use
// those of its home network), pays cities' pending connection rewards, and
// fires the scenario events of the networks trigger. It runs when a world is created or loaded, when stations are
// built or removed, and at a month end after track changed.
//
// Network numbers run from 1 in the order found (0 = none) and are kept in
// each Station record; the per-network station counts are not saved. The
// count table and the flag sets of AreConnectedByRail grow with the number
// of networks, so any number of networks is counted.
#pragma once

#include "fvn_types.h"

struct Station;

extern i32 gNextNetwork;         // the next network number to hand out
extern i32 gStationNetworkHold;  // while above 0 (a world being destroyed) nothing is renumbered

// Renumbers the networks and updates what derives from them; nothing while
// gStationNetworkHold is above 0 or once the fatal exit has begun.
void UpdateStationNetworks();
// The number of stations in the station's network; 0 for no network or a
// number the last renumbering did not hand out.
i32 GetNetworkStationCount(const Station* station);
// 1 when some network has a station whose key (its city when the matching
// isCity flag is set, else its territory) is a and a station whose key is b,
// counting only the company's stations when company is not 0; else 0.
i32 AreConnectedByRail(i32 a, i32 aIsCity, i32 b, i32 bIsCity, i32 company);
