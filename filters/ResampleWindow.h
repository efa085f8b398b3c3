#pragma once

#include <Window.h>

class BRadioButton;
class NumberList;
class SpinControl;

// The choices of a conversion of the whole document: the rate, mono or stereo with the levels of
// the mix, and the resolution. APPLY stores them in the resample preferences and asks the main
// window to convert ("rspD"); CANCEL and the close box leave everything as it was. The window is
// modal to the application and shows itself when made.
class ResampleWindow : public BWindow {
public:
    explicit ResampleWindow(BPoint centre);

    void MessageReceived(BMessage* message) override;
    // Selects the rate list's item for `rate` (true) or the bits list's first item for `bits`
    // (false), and shows the value in the list's spin control.
    void SetList(bool rates);

    int32 bits = 16;
    float rate = 44100;
    BView* base_view = nullptr;
    NumberList* rate_list = nullptr;
    NumberList* bits_list = nullptr;
    SpinControl* rate_control = nullptr;
    SpinControl* left_level = nullptr;
    SpinControl* right_level = nullptr;
    SpinControl* bits_control = nullptr;
    BRadioButton* mono_button = nullptr;
    BRadioButton* stereo_button = nullptr;

private:
    void AddRateBox();
    void AddChannelsBox();
    void AddResolutionBox();
    void ChooseRate(float new_rate);
    void ChooseBits(int32 new_bits);
    void ChannelsChanged();
    void Apply();
    int32 ChosenChannels() const;
};

// Converts the document as the resample preferences ask, through a work file in the temporary
// folder of the preferences.
void DoResample();
