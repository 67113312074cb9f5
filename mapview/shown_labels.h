// The labels a map view's picture shows on the screen.
//
// Pictures are retained and repainted in parts, so a label whose text
// changes (a reward taken, a stock grown, the hovered station's town) would
// keep its old text wherever no repaint reaches, and a repaint whose clip
// cuts it would draw the new text only inside the clip: "Eastfield ($200K)"
// becoming "Eastfield 0K)". A label that appears or goes as the view moves
// (its cell entering or leaving the cells a view visits) would likewise be
// cut by the strip a scroll repaints. So the renderer keeps, for each view
// that draws on the screen, every label on its picture: its cell and kind
// (the entry's objectId, LABEL_ below), text, font, colour, anchor and the
// box of its ink, all in the view's projected pixels, which a scroll does
// not move.
//
//   DrawViewport -> BeginLabelPass ... FlushDrawQueue -> NoteLabel ... EndLabelPass
//
// A measuring pass (a change of cells, the frame step's quick pass over the
// whole view) marks the old and the new box of every label that differs
// from the record, and the box of every recorded label it no longer meets
// when it sees every cell: the next update repaints them whole. A repaint
// records what it drew, and marks for the following update the boxes of a
// changed label that its clip cut. Every pass first drops the labels whose
// cells the view no longer visits (after a scroll), marking their boxes.
#pragma once

#include "fvn_types.h"

struct DrawQueueEntry;
struct Viewport;

// Which label of its cell a label entry is (its objectId).
enum : i32 { LABEL_CITY = 1, LABEL_PRODUCTION = 2, LABEL_GRADE = 3, LABEL_TRACK_INFO = 4 };

// The start of a DrawViewport pass on the screen (after its mask and clip
// are set): everyCell when the pass meets every cell the view visits, so
// that a recorded label it does not meet is gone. Passes on other surfaces,
// pick and animation passes leave the records alone.
void BeginLabelPass(bool everyCell);
// A label of the pass's queue, drawn or measured as the pass does; or,
// when not drawn (a spaced label that would meet another, draw_queue.h),
// left out, so that its record and the picture's old label go.
void NoteLabel(const DrawQueueEntry& entry, bool drawn);
// The end of the pass: with every cell met, the labels not met are dropped
// (a measuring pass marks their boxes first).
void EndLabelPass();
// Drops the view's records (its zoom, rotation or size changed, or it was
// unregistered): its next repaint is whole.
void ForgetShownLabels(const Viewport* view);
