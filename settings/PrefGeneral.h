#pragma once

#include <View.h>

class BCheckBox;
class BMenuItem;
class BPopUpMenu;
class BTextControl;
class SpinControl;

// The General page of the preferences window: the language, the sample view's switches, the peak
// level, the time display, the temporary folder and the free space to keep. Every control writes
// its preference at once.
class PrefGeneral : public BView {
public:
    static constexpr const char* kName = "Prefs general";

    explicit PrefGeneral(BRect frame);

    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;

private:
    // Adds a check box in the row, as high as it needs, and moves the row below it.
    BCheckBox* AddCheckBox(BRect* row, const char* name, const char* label_key, bool on);
    void FitSpinControl(SpinControl* control, float divider, const char* widest, float right);
    void FillLanguageMenu();
    void ChangeLanguage(BMessage* message);
    void TakeCheckBoxes();
    void TakeTempDir();

    BPopUpMenu* language_menu = nullptr;
    BPopUpMenu* time_menu = nullptr;
    BCheckBox* grid_box = nullptr;
    BCheckBox* paste_box = nullptr;
    BCheckBox* play_box = nullptr;
    BCheckBox* double_box = nullptr;
    BCheckBox* peak_box = nullptr;
    BCheckBox* follow_box = nullptr;
    BCheckBox* drag_drop_box = nullptr;
    SpinControl* peak_spin = nullptr;
    SpinControl* keep_free_spin = nullptr;
    BTextControl* temp_dir_text = nullptr;
    BMenuItem* samples_item = nullptr;
    BMenuItem* time_item = nullptr;
};
