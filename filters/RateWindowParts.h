#pragma once

#include <Rect.h>

class BButton;
class BView;
class BWindow;

// Pieces that the resample and set-frequency windows share.

// A frame of `width` × `height` whose centre is at `centre`.
BRect FrameCentredAt(BPoint centre, float width, float height);
// A view in the panel colour over the whole window, following its edges, added to it.
BView* AddPanelView(BWindow* window);
// A button labelled with the translation of the key, sending the code.
BButton* NewTranslatedButton(BRect frame, const char* label_key, uint32 code);
