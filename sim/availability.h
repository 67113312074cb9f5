// What a company may buy or build in the current year: engine models, station
// improvements, track grades and electric track, and the car for a cargo.
//
// Computer opponents ask these too, so on every machine of a network game the
// answers must agree: the preferences that open everything act only in
// single play.
#pragma once

#include "fvn_types.h"

// 1 when engine model 0..65 can be bought now by the company (0 = the
// company-neutral answer), else 0: the scenario's modifiers first, then the
// model's enabled flags and the years of its engine car type (from June of
// its first year to the end of its last).
i32 IsEngineAvailable(i32 model, i32 company);
// 1 when the buy-train window lists engine model 0..65 for the company, and so
// the purchase and engine-replacing commands accept it: when it is available,
// or, beyond availability, when it is ever offered (its engine car type's
// first year below 9999) while the tools option is on, or in single play
// while the preference or the chat code that offers every engine is set.
// Decided alike on every machine.
i32 IsEngineOffered(i32 model, i32 company);
// 1 when station improvement type 0..29 is offered now: enabled, and from
// September of its first year to the end of its last (any year with the
// preference that opens every improvement, in single play); in climates
// other than 0 only types 0..4, 10, 11 and 21 exist.
i32 IsStationImprovementAvailable(i32 type);
// 1 when improvement n is offered for the station: available now, and the
// station owns neither bit n nor any bit of its excluded-by set; else 0.
struct Station;
i32 IsStationImprovementOffered(const Station* station, i32 n);
// The number of track construction grades offered: 1 before 1840, 2 from 1840,
// 3 from 1880 or with the tools option.
i32 GetTrackBuildLevel();
// 1 when electric track may be laid: with the tools option, or while the
// local company can buy some electric engine.
i32 IsElectricTrackAvailable();
// The first car type in table order that carries the cargo in the current
// year; 0 when none does.
i32 FindCarTypeForCargo(i32 cargo);
