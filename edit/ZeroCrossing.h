#pragma once

// Snapping an edge of the selection to the nearest zero crossing, so that cuts and pastes do
// not click, and trimming the document to its selection. Each search starts on the edge's frame
// and moves one frame at a time towards its limit; it stops on the first frame whose samples all
// have the strictly opposite sign of the start frame's, in the same sense in both channels. A
// start frame with a zero (or, in stereo, channels of different signs) finds no crossing, and
// the search runs to its limit. The searches record no undo state and leave the menus and views
// to their caller.

// The selection start (the cursor) towards the file's start; frame 0 at the latest.
void ZeroLL();
// The selection start towards the file's end; a cursor passing the selection's end clears it.
void ZeroLR();
// The selection end towards the file's start, never past the selection start.
void ZeroRL();
// The selection end towards the file's end; without a selection, one starts at the cursor.
void ZeroRR();

// Keeps only the selected frames, of every channel, saving a whole-document undo state first.
void DoTrim();
