#include "settings/PrefWindow.h"

#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefColors.h"
#include "settings/PrefGeneral.h"
#include "settings/PrefKeys.h"
#include "settings/PrefView.h"
#include "settings/Preferences.h"

#include <Alert.h>
#include <Application.h>

#include <cmath>

namespace {

const BRect kFrame(100, 100, 600, 450);
constexpr int32 kApplyButton = 0;
constexpr int32 kCancelButton = 1;

} // namespace

PrefWindow::PrefWindow()
    : BWindow(kFrame, Language.get("PREFS"), B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS) {
    AddPrefView();
    // Running while hidden, so that the window handles what is posted to it before it is shown.
    Run();
}

void PrefWindow::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kHide:
        HideIfShown();
        break;
    case kLanguageChanged:
        Rebuild();
        break;
    case kFactorySettings:
        AskForFactorySettings();
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

bool PrefWindow::QuitRequested() {
    HideIfShown();
    return false;
}

// Hiding nests on the platform: a second Hide would need a second Show.
void PrefWindow::HideIfShown() {
    if (!IsHidden())
        Hide();
}

// Every label is looked up again in the language just picked.
void PrefWindow::Rebuild() {
    RemoveChild(pref_view);
    delete pref_view;
    SetTitle(Language.get("PREFS"));
    AddPrefView();
}

// The window is as wide as the key-binding page needs to show every label of the language
// whole, and at least as wide as it was made.
void PrefWindow::AddPrefView() {
    ResizeTo(kFrame.Width(), kFrame.Height());
    pref_view = new PrefView(Bounds());
    AddChild(pref_view);
    const BRect page_frame = pref_view->PageFrame();
    const PrefKeys key_page(page_frame);
    const float more = std::ceil(key_page.WidthForWholeLabels() - page_frame.Width());
    if (more > 0)
        ResizeBy(more, 0);
}

void PrefWindow::AskForFactorySettings() {
    auto* alert = new BAlert("", Language.get("FACTORY_SURE"), Language.get("APPLY"),
                             Language.get("CANCEL"), nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
    // Escape would press the first button, which here resets everything.
    alert->SetShortcut(kCancelButton, B_ESCAPE);
    if (alert->Go() == kApplyButton)
        ApplyFactorySettings();
}

// The pages shown are brought up to date with the reset values; the menus get the default
// shortcuts, through the key-binding page when it is shown.
void PrefWindow::ApplyFactorySettings() {
    Prefs.FactorySettings();
    KeyBind.InstallDefaults();
    if (BView* colors = FindView(PrefColors::kName))
        PostMessage(PrefColors::kColorSelected, colors);
    if (auto* keys = dynamic_cast<PrefKeys*>(FindView(PrefKeys::kName)))
        keys->Pulse();
    else if (be_app != nullptr)
        be_app->PostMessage(kLanguageChanged);
    if (FindView(PrefGeneral::kName) != nullptr)
        pref_view->ShowPage(PrefView::kGeneralPage);
    PrefView::RedrawDocument(PrefView::kSampleAndIndexViews);
}
