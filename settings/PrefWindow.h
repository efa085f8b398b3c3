#pragma once

#include <Window.h>

class PrefView;

// The preferences window: a page list, the chosen page, OK and the factory reset. It is made
// hidden once and kept for the whole run; closing it only hides it.
class PrefWindow : public BWindow {
public:
    // Sent by the General page when a language was picked (the window rebuilds its views), and
    // to the application so that the main window rebuilds its menus.
    static constexpr uint32 kLanguageChanged = 'chgL';
    // The OK button.
    static constexpr uint32 kHide = 'quit';
    // The FACTORY button.
    static constexpr uint32 kFactorySettings = 'fact';

    PrefWindow();

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

private:
    void HideIfShown();
    void AddPrefView();
    void Rebuild();
    void AskForFactorySettings();
    void ApplyFactorySettings();

    PrefView* pref_view = nullptr;
};
