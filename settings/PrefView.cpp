/*
 * Builds the contents of the preferences window and swaps the page shown in its box. A selection
 * in the list sends kPageSelected to this view, which reads the selected row and has ShowPage
 * delete the old page and put a new one in its place. The list rows, the label keys and the Page
 * values share one numbering, so a new page needs its place in all three, in kPageCount and in
 * NewPage.
 */
#include "settings/PrefView.h"

#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefColors.h"
#include "settings/PrefGeneral.h"
#include "settings/PrefKeys.h"
#include "settings/PrefWindow.h"
#include "widgets/StringItem.h"

#include <Box.h>
#include <Button.h>
#include <ListView.h>
#include <MenuField.h>
#include <ScrollView.h>

namespace {

// The label keys of the pages, in the order of the list.
const char* const kPageLabels[] = {"GENERAL", "COLORSET", "KEYBINDINGS"};
constexpr int32 kPageCount = 3;

constexpr float kMargin = 8;
constexpr float kMenuFieldGap = 10;

BView* NewPage(int32 index, BRect frame) {
    switch (index) {
    case PrefView::kColorsPage:
        return new PrefColors(frame);
    case PrefView::kKeysPage:
        return new PrefKeys(frame);
    default:
        return new PrefGeneral(frame);
    }
}

BButton* NewButton(BRect frame, const char* label_key, uint32 command) {
    return new BButton(frame, label_key, Language.get(label_key), new BMessage(command));
}

} // namespace

PrefView::PrefView(BRect frame) : BView(frame, "Prefs view", B_FOLLOW_ALL, B_WILL_DRAW) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    const float width = Bounds().right;
    const float height = Bounds().bottom;

    // In a view 350 high the list ends at 310 and the buttons below it run from 318 to 342.
    page_list = new BListView(BRect(kMargin, kMargin, 130, height - 40), "Prefs list",
                              B_SINGLE_SELECTION_LIST);
    for (const char* label : kPageLabels)
        page_list->AddItem(new StringItem(Language.get(label)));
    auto* scroll = new BScrollView("scroll", page_list, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false,
                                   true, B_PLAIN_BORDER);
    AddChild(scroll);

    page_box = new BBox(BRect(scroll->Frame().Width() + 15, kMargin, width - kMargin, height - 40),
                        "configbox", B_FOLLOW_ALL);
    page_box->SetLabel(Language.get(kPageLabels[kGeneralPage]));
    AddChild(page_box);
    page = new PrefGeneral(PageFrame());
    page_box->AddChild(page);

    // The buttons are given no target, so their messages go to the window, where PrefWindow
    // handles them.
    AddChild(NewButton(BRect(kMargin, height - 32, 146, height - kMargin), "FACTORY",
                       PrefWindow::kFactorySettings));
    AddChild(NewButton(BRect(width - 120, height - 32, width - kMargin, height - kMargin), "OK",
                       PrefWindow::kHide));
}

PrefView::~PrefView() {
    page_box->RemoveChild(page);
    delete page;
    // A BListView does not delete its items, so the lines made in the constructor are freed here.
    while (!page_list->IsEmpty())
        delete page_list->RemoveItem(int32(0));
}

BRect PrefView::PageFrame() const {
    BRect frame = page_box->Bounds().InsetByCopy(5, 5);
    // The extra 10 at the top clears the box's label: bounds of 340 by 300 give a page frame of
    // (5, 15, 335, 295).
    frame.top += 10;
    return frame;
}

// The target must already belong to a window, which is not yet so in the constructor.
void PrefView::AttachedToWindow() {
    page_list->SetTarget(this);
    page_list->SetSelectionMessage(new BMessage(kPageSelected));
    page_list->SetInvocationMessage(new BMessage(kPageSelected));
}

void PrefView::MessageReceived(BMessage* message) {
    if (message->what != kPageSelected) {
        BView::MessageReceived(message);
        return;
    }
    const int32 selected = page_list->CurrentSelection();
    // With no row selected the index is negative and the page shown stays.
    if (selected >= 0)
        ShowPage(selected);
}

void PrefView::ShowPage(int32 index) {
    // The index is settled first because it picks both the page and the label.
    if (index < 0 || index >= kPageCount)
        index = kGeneralPage;
    page_box->RemoveChild(page);
    delete page;
    page = NewPage(index, PageFrame());
    page_box->AddChild(page);
    page_box->SetLabel(Language.get(kPageLabels[index]));
}

BMenuField* PrefView::NewMenuField(BRect frame, const char* label_key, BMenu* menu) {
    const char* label = Language.get(label_key);
    auto* field = new BMenuField(frame, label_key, label, menu);
    // A label 60 wide puts the divider at 70.
    field->SetDivider(be_plain_font->StringWidth(label) + kMenuFieldGap);
    return field;
}

void PrefView::RedrawDocument(Rebuilt rebuilt) {
    Pool.update_draw = true;
    Pool.update_cache = true;
    if (rebuilt == kSampleAndIndexViews)
        Pool.update_index = true;
    Pool.RedrawWindow();
}
