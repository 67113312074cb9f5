// The train cars as the main map view last painted them.
//
// A press on the map answers the frame the player saw, but the world may
// move on by a clock step between that frame and the press being handled.
// Every paint pass of the main view keeps the car images it paints (queue
// entry and box, in the view's pixel space) and forgets those whose box its
// clip rectangle paints over; a pick pass of that view queues the cars from
// here instead of from the cells' occupants, so the car picked is the car
// drawn under the pointer, moving or standing.
//
//   paint pass: BeginPaintedCarsPass (clip) -> QueueCar -> NotePaintedCar
//   pick pass:  QueueCar skipped -> QueuePaintedCars per visited cell
#pragma once

#include "fvn_types.h"

struct DrawQueueEntry;

// At the start of every renderer pass, after its clip rectangle is set: a
// paint pass of the main view forgets the cars it paints over (all of them
// when the zoom or rotation changed).
void BeginPaintedCarsPass();
// A car image queued by a paint pass of the main view (other passes are
// ignored); pickLayers are the layer flags its pick draws with.
void NotePaintedCar(const DrawQueueEntry& entry, i32 pickLayers);
// True in a pick pass of the main view at the zoom and rotation the cars
// were painted at: the cars then come from QueuePaintedCars alone.
bool PicksPaintedCars();
// Queues the painted cars whose depth cell is (cellX, cellY) and whose box
// meets the clip rectangle, from the largest depth key down.
void QueuePaintedCars(i32 cellX, i32 cellY);
// Forgets every painted car.
void ForgetPaintedCars();
