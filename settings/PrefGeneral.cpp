#include "settings/PrefGeneral.h"

#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefView.h"
#include "settings/PrefWindow.h"
#include "settings/Preferences.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinControl.h"

#include <Alert.h>
#include <Application.h>
#include <CheckBox.h>
#include <Directory.h>
#include <Entry.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <TextControl.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const uint32 SHOW_CHANGED = 'shwG';
const uint32 PEAK_CHANGED = 'peak';
const uint32 TIME_CHANGED = 'setT';
const uint32 KEEP_FREE_CHANGED = 'spnC';
const uint32 TEMP_DIR_CHANGED = 'stTP';

constexpr int32 kSamplesDisplay = 0;
constexpr int32 kTimeDisplay = 1;

// Room left free at the page's sides, between a label and its field, and around a number in
// its field (the field's frame and inset).
constexpr float kMargin = 5;
constexpr float kLabelGap = 10;
constexpr float kFieldRoom = 12;

// The peak level is a fraction; the spin control shows whole percent. A fraction made from a
// percent, such as 0.29, lies a hair below it in binary: the slack keeps it from showing one
// percent less, and is far too small to round 0.855 up to 86.
constexpr double kPercentSlack = 1e-3;

int32 PeakPercent(float peak) {
    return int32(double(peak) * 100 + kPercentSlack);
}

BMenuItem* NewTimeItem(const char* label_key, int32 mode) {
    auto* message = new BMessage(TIME_CHANGED);
    message->AddInt32("time", mode);
    return new BMenuItem(Language.get(label_key), message);
}

// The loader of the preferences refuses any other temporary folder at the next start.
bool IsUsableTempDir(const char* path) {
    return path != nullptr && path[0] == '/';
}

void ShowTempDirAlert() {
    auto* alert = new BAlert("", Language.get("TEMP_CHANGED"), Language.get("OK"), nullptr, nullptr,
                             B_WIDTH_AS_USUAL, B_INFO_ALERT);
    alert->Go();
}

} // namespace

// Rows run from the top of the page down, each moved down by the gap before it, inside the
// page's margin. A check box row is as high as a check box of the font needs, so that the boxes
// stand one below the other; a number field's label gets the width it measures.
PrefGeneral::PrefGeneral(BRect frame) : BView(frame, kName, B_FOLLOW_ALL, B_WILL_DRAW) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    const BRect bounds = Bounds().InsetByCopy(kMargin, 0);
    const float left = bounds.left;
    const float right = bounds.right;
    BRect row(left, 5, right, 25);

    language_menu = new BPopUpMenu(Language.Name());
    AddChild(PrefView::NewMenuField(BRect(left, row.top, 0.75f * right, row.bottom), "LANGUAGE",
                                    language_menu));

    row.OffsetBy(0, 30);
    grid_box = AddCheckBox(&row, "grid", "SHOWGRID", Prefs.show_grid);
    peak_box = AddCheckBox(&row, "peak", "SHOWPEAK", Prefs.show_peak);
    peak_spin = new SpinControl(row, "PEAKLEVEL", Language.get("PEAKLEVEL"),
                                new BMessage(PEAK_CHANGED), 1, 100, PeakPercent(Prefs.peak), 2);
    FitSpinControl(peak_spin, 0.4f * (right - left), "100", 0.6f * right);
    AddChild(peak_spin);

    row.OffsetBy(0, 28);
    paste_box = AddCheckBox(&row, "paste", "SELECT_PASTE", Prefs.select_paste);
    follow_box = AddCheckBox(&row, "follow", "FOLLOW_PLAYING", Prefs.follow_playing);
    play_box = AddCheckBox(&row, "play", "PLAYONLOAD", Prefs.play_on_load);
    double_box = AddCheckBox(&row, "double", "SELECT_DOUBLE", Prefs.select_all);
    drag_drop_box = AddCheckBox(&row, "dragndrop", "DRAG_DROP", Prefs.drag_drop);

    row.OffsetBy(0, 10);
    time_menu = new BPopUpMenu(Language.get("TIMEDISPLAY"));
    samples_item = NewTimeItem("SAMPLES", kSamplesDisplay);
    time_item = NewTimeItem("TIME", kTimeDisplay);
    time_menu->AddItem(samples_item);
    time_menu->AddItem(time_item);
    AddChild(PrefView::NewMenuField(row, "TIMEDISPLAY", time_menu));

    row.OffsetBy(0, 28);
    temp_dir_text = new BTextControl(row, "TEMP_DIR", Language.get("TEMP_DIR"), Prefs.temp_dir,
                                     new BMessage(TEMP_DIR_CHANGED));
    temp_dir_text->SetDivider(std::max(0.4f * (right - left),
                                       std::ceil(StringWidth(temp_dir_text->Label())) + kLabelGap));
    AddChild(temp_dir_text);

    row.OffsetBy(0, 24);
    keep_free_spin =
        new SpinControl(row, "KEEP_FREE", Language.get("KEEP_FREE"),
                        new BMessage(KEEP_FREE_CHANGED), 10, 10000, Prefs.keep_free, 10);
    FitSpinControl(keep_free_spin, 0.74f * (right - left), "10000", right);
    AddChild(keep_free_spin);
}

// The field starts at the share of the row it had, or past the label where that is longer, and
// the control reaches as far right as the widest number and the arrows need, at least to
// `right` and never out of the page.
void PrefGeneral::FitSpinControl(SpinControl* control, float divider, const char* widest,
                                 float right) {
    divider = std::max(divider, std::ceil(StringWidth(control->Label())) + kLabelGap);
    control->SetDivider(divider);
    float arrows = 0;
    control->Button()->GetPreferredSize(&arrows, nullptr);
    const float needed = divider + std::ceil(StringWidth(widest)) + kFieldRoom + arrows;
    const float left = control->Frame().left;
    const float width = std::min(std::max(right - left, needed), Bounds().right - kMargin - left);
    control->ResizeTo(width, control->Bounds().Height());
}

BCheckBox* PrefGeneral::AddCheckBox(BRect* row, const char* name, const char* label_key, bool on) {
    auto* box = new BCheckBox(*row, name, Language.get(label_key), new BMessage(SHOW_CHANGED));
    box->SetValue(on ? B_CONTROL_ON : B_CONTROL_OFF);
    float height = 0;
    box->GetPreferredSize(nullptr, &height);
    box->ResizeTo(row->Width(), height - 1);
    row->OffsetBy(0, height);
    AddChild(box);
    return box;
}

void PrefGeneral::AttachedToWindow() {
    FillLanguageMenu();
    for (BCheckBox* box :
         {grid_box, paste_box, play_box, double_box, peak_box, follow_box, drag_drop_box})
        box->SetTarget(this);
    peak_spin->SetTarget(this);
    keep_free_spin->SetTarget(this);
    temp_dir_text->SetTarget(this);
    language_menu->SetTargetForItems(this);
    time_menu->SetTargetForItems(this);
    (Prefs.display_time != kSamplesDisplay ? time_item : samples_item)->SetMarked(true);
}

// One item for every regular file of the language folder, in the order the folder lists them.
void PrefGeneral::FillLanguageMenu() {
    language_menu->RemoveItems(0, language_menu->CountItems(), true);
    BPath folder;
    if (Language.GetLanguageFolder(&folder) != B_OK)
        return;
    BDirectory directory(folder.Path());
    BEntry entry;
    while (directory.GetNextEntry(&entry) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        if (!entry.IsFile() || entry.GetName(name) != B_OK)
            continue;
        auto* message = new BMessage(PrefWindow::kLanguageChanged);
        message->AddString("language", name);
        auto* item = new BMenuItem(name, message);
        language_menu->AddItem(item);
        if (strcmp(name, Language.Name()) == 0)
            item->SetMarked(true);
    }
}

void PrefGeneral::MessageReceived(BMessage* message) {
    switch (message->what) {
    case PrefWindow::kLanguageChanged:
        ChangeLanguage(message);
        break;
    case SHOW_CHANGED:
        TakeCheckBoxes();
        break;
    case PEAK_CHANGED:
        Prefs.peak = float(peak_spin->Value()) / 100;
        PrefView::RedrawDocument(PrefView::kSampleViews);
        break;
    case TIME_CHANGED: {
        int32 mode = 0;
        if (message->FindInt32("time", &mode) == B_OK) {
            Prefs.display_time = mode;
            Pool.RedrawWindow();
        }
        break;
    }
    case KEEP_FREE_CHANGED:
        Prefs.keep_free = keep_free_spin->Value();
        break;
    case TEMP_DIR_CHANGED:
        TakeTempDir();
        break;
    default:
        BView::MessageReceived(message);
        break;
    }
}

// The window rebuilds its views in the new language, the application its menus.
void PrefGeneral::ChangeLanguage(BMessage* message) {
    const char* name = nullptr;
    if (message->FindString("language", &name) != B_OK)
        return;
    Language.SetName(name);
    Window()->PostMessage(message);
    if (be_app != nullptr)
        be_app->PostMessage(PrefWindow::kLanguageChanged);
}

void PrefGeneral::TakeCheckBoxes() {
    auto on = [](const BCheckBox* box) { return box->Value() == B_CONTROL_ON; };
    Prefs.show_grid = on(grid_box);
    Prefs.select_paste = on(paste_box);
    Prefs.select_all = on(double_box);
    Prefs.play_on_load = on(play_box);
    Prefs.show_peak = on(peak_box);
    Prefs.follow_playing = on(follow_box);
    Prefs.drag_drop = on(drag_drop_box);
    PrefView::RedrawDocument(PrefView::kSampleViews);
}

// A folder that could not be used at the next start is not taken: the field shows the folder
// kept. Either way the alert says that the folder is used from the next start on.
void PrefGeneral::TakeTempDir() {
    const char* typed = temp_dir_text->Text();
    if (IsUsableTempDir(typed))
        Prefs.SetString(Prefs.temp_dir, typed);
    else
        temp_dir_text->SetText(Prefs.temp_dir);
    ShowTempDirAlert();
}
