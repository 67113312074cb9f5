// One step of undo and one of redo for the map editor's whole-map changes.
//
// Before an editing tool is taken up the world is saved in memory as the
// game "Undo"; undoing saves the current world as "Redo" and loads "Undo";
// redoing loads "Redo". The main window's button 210 does both: it undoes
// while an Undo snapshot exists and otherwise redoes. Snapshots are taken
// only in the editor and only while the preference's editorUndo is on.
#pragma once

#include "fvn_types.h"

extern i32 gUndoAvailable;  // an Undo snapshot exists
extern i32 gRedoAvailable;  // a Redo snapshot exists

// SaveUndoSnapshot is declared in scenario/map_tool.h (SetMapTool takes it).
// Saves the world as "Redo" and loads the Undo snapshot.
void UndoEdit();
// Loads the Redo snapshot and releases it.
void RedoEdit();
// The undo button's look, status text and enabled state (editor only).
void UpdateUndoRedoButtons();
