#include "filters/FreqWindow.h"

#include "app/CommonPool.h"
#include "app/DocumentWindow.h"
#include "filters/NumberList.h"
#include "filters/RateWindowParts.h"
#include "lang/ZuLanguageClass.h"
#include "widgets/SpinControl.h"

#include <Button.h>
#include <ScrollView.h>

#include <cmath>

namespace {

const uint32 RATE_CHANGED = 'setT';
const uint32 RATE_SELECTED = 'slct';
const uint32 FREQ_OK = 'setF';
const uint32 FREQ_CANCEL = 'quit';

constexpr float kSize = 180;
constexpr int32 kMinRate = 4000;
constexpr int32 kMaxRate = 96000;
constexpr int32 kRateStep = 500;

} // namespace

// The spin control starts at the document's rate, as far as its range allows, also when the
// list has no item for it.
FreqWindow::FreqWindow(BPoint centre)
    : BWindow(FrameCentredAt(centre, kSize, kSize), Language.get("FREQ_WINDOW"),
              B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL,
              B_NOT_ZOOMABLE | B_NOT_RESIZABLE) {
    base_view = AddPanelView(this);
    rate_list = new NumberList(
        BRect(8, 36, 70, 172), "Freq list",
        {"96000", "64000", "48000", "44100", "32000", "22050", "16000", "12500", "11025", "8000"},
        RATE_SELECTED);
    base_view->AddChild(rate_list->NewScrollView());
    rate_control =
        new SpinControl(BRect(4, 8, 85, 28), "rate", nullptr, new BMessage(RATE_CHANGED), kMinRate,
                        kMaxRate, int32(std::lround(float(Pool.frequency))), kRateStep);
    base_view->AddChild(rate_control);
    base_view->AddChild(NewTranslatedButton(BRect(95, 148, 172, 172), "OK", FREQ_OK));
    base_view->AddChild(NewTranslatedButton(BRect(95, 118, 172, 142), "CANCEL", FREQ_CANCEL));
    SetList();
    // Must be stored before Run, since from then on messages can overwrite Pool.frequency.
    saved_frequency = Pool.frequency;
    Run();
    Show();
}

void FreqWindow::SetList() {
    if (rate_list->SelectEqual(Pool.frequency))
        rate_control->SetValue(int32(std::lround(float(Pool.frequency))));
}

void FreqWindow::ChangeRate(float frequency) {
    Pool.frequency = frequency;
    // Set here because SetList leaves the spin control alone when nothing matches: 30000 shows in
    // it while the list has no selection.
    rate_control->SetValue(int32(std::lround(frequency)));
    SetList();
    rate_list->Invalidate();
}

void FreqWindow::MessageReceived(BMessage* message) {
    float number = 0;
    switch (message->what) {
    case RATE_CHANGED:
        ChangeRate(float(rate_control->Value()));
        break;
    case RATE_SELECTED:
        if (rate_list->SelectedNumber(&number))
            ChangeRate(number);
        break;
    case FREQ_OK:
        KeepRate();
        Quit();
        break;
    case FREQ_CANCEL:
        Pool.frequency = saved_frequency;
        Quit();
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

// Saving writes the new rate, so a document whose rate was changed has changes to save.
void FreqWindow::KeepRate() {
    Pool.InitBufferPlayer(Pool.frequency);
    if (float(Pool.frequency) == saved_frequency)
        return;
    WithDocumentWindowLocked([] { Pool.changed = true; });
    Pool.UpdateMenu();
}

bool FreqWindow::QuitRequested() {
    // Reached by the close box; CANCEL restores the rate itself because it calls Quit directly.
    Pool.frequency = saved_frequency;
    return true;
}
