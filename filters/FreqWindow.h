#pragma once

#include <Window.h>

class NumberList;
class SpinControl;

// Changes the document's nominal rate, not its samples, so that it plays faster or slower. Every
// choice takes effect on Pool.frequency at once, so that running playback lets the user hear
// it; OK keeps it (a new rate marks the document changed) and makes the sound player again at
// the new rate, CANCEL and the close box
// bring back the rate the document had. The window floats and shows itself when made.
class FreqWindow : public BWindow {
public:
    explicit FreqWindow(BPoint centre);

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
    // Selects the item of the document's rate, and shows the rate in the spin control; a rate
    // that the list lacks selects nothing and leaves the spin control as it is.
    void SetList();

    float saved_frequency = 0;
    BView* base_view = nullptr;
    NumberList* rate_list = nullptr;
    SpinControl* rate_control = nullptr;

private:
    void ChangeRate(float frequency);
    // OK: the player plays at the chosen rate, and a new rate is a change to save.
    void KeepRate();
};
