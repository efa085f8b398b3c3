/*
 * Shows the key bindings as an outline of groups and lets the user open an editing window for one
 * of them. Each line holds a copy of its shortcuts, while the binding table stays the source, so
 * every change reaches the list by reading the table again. An invoked line posts a message to the
 * page, which notes the row in editing_row and opens the window. That window later calls Pulse,
 * where editing_row decides between refreshing the lines and building them anew. Both ways end in
 * LayOutColumns, which measures all lines before it places any column.
 */
#include "settings/PrefKeys.h"

#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/KeyItem.h"
#include "settings/SetKeyWindow.h"

#include <Application.h>
#include <InterfaceDefs.h>
#include <OutlineListView.h>
#include <Screen.h>
#include <ScrollView.h>
#include <StringView.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kListInsetX = 4;
constexpr float kListInsetY = 8;
// Room for the vertical scroll bar.
constexpr float kScrollBarRoom = 14;
// The first binding, which is always the first heading, is not editable.
constexpr int32 kFirstEditableBinding = 1;
// The column headings take a line of this much more than the font's height above the list.
constexpr float kHeadingLeading = 4;
// Between the two shortcut columns, and between the alternate one and the list's right edge.
constexpr float kColumnGap = 10;
constexpr float kRightMargin = 6;

float HeadingHeight() {
    font_height height;
    be_plain_font->GetHeight(&height);
    return std::ceil(height.ascent + height.descent) + kHeadingLeading;
}

BStringView* NewHeading(const char* name, const char* key) {
    // The width is a placeholder until LayOutColumns sizes the view. The height loses 1 because a
    // frame covers both its edge pixels.
    return new BStringView(BRect(0, 0, 1, HeadingHeight() - 1), name, Language.get(key),
                           B_FOLLOW_RIGHT | B_FOLLOW_TOP);
}

float TextWidth(const BStringView* view) {
    return std::ceil(view->StringWidth(view->Text()));
}

} // namespace

PrefKeys::PrefKeys(BRect frame) : BView(frame, kName, B_FOLLOW_ALL, B_WILL_DRAW) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    BRect list_frame = Bounds();
    list_frame.InsetBy(kListInsetX, kListInsetY);
    list_frame.right -= kScrollBarRoom;
    // Leaves a strip above the list, into which LayOutColumns moves the two headings.
    list_frame.top += HeadingHeight();
    key_list = new BOutlineListView(list_frame, "key list", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL);
    AddChild(new BScrollView("scroll", key_list, B_FOLLOW_ALL, 0, false, true, B_PLAIN_BORDER));
    primary_heading = NewHeading("primary heading", "KEYS_PRIMARY_COLUMN");
    alternate_heading = NewHeading("alternate heading", "KEYS_ALTERNATE_COLUMN");
    AddChild(primary_heading);
    AddChild(alternate_heading);
    // Has to come last: filling ends in LayOutColumns, which measures both headings and asks the
    // list for its scroll view.
    FillList();
}

PrefKeys::~PrefKeys() {
    // The list is a child view and is deleted later, by the base destructor, so it can still be
    // asked for its lines here.
    EmptyList();
}

void PrefKeys::AttachedToWindow() {
    BView::AttachedToWindow();
    // Without a target of its own the list would send its invocation to the window instead of this
    // page.
    key_list->SetTarget(this);
    key_list->SetInvocationMessage(new BMessage(kSelectKey));
}

void PrefKeys::MessageReceived(BMessage* message) {
    if (message->what == kSelectKey)
        OpenSetKeyWindow();
    else
        BView::MessageReceived(message);
}

// Each heading holds the bindings after it up to the next heading.
void PrefKeys::FillList() {
    KeyItem* heading = nullptr;
    for (int32 index = 0; index < KeyBind.CountBindings(); index++) {
        KeyItem* item = KeyItem::ForBinding(index);
        if (item == nullptr)
            continue;
        if (item->IsHeading()) {
            // A group is collapsed once the next heading shows that it is complete.
            if (heading != nullptr)
                key_list->Collapse(heading);
            key_list->AddItem(item);
            heading = item;
        } else if (heading != nullptr) {
            key_list->AddUnder(item, heading);
        } else {
            // A binding that comes before any heading stands at the top level.
            key_list->AddItem(item);
        }
    }
    // The last group has no heading after it to trigger its collapse.
    if (heading != nullptr)
        key_list->Collapse(heading);
    // The lines are new, so a row remembered from the old ones means nothing.
    editing_row = -1;
    LayOutColumns();
}

// The list owns no items: they are taken out first and deleted after.
void PrefKeys::EmptyList() {
    std::vector<BListItem*> lines;
    // The full list also counts the lines inside collapsed groups, which the plain item count
    // leaves out; those would otherwise leak.
    for (int32 index = 0; index < key_list->FullListCountItems(); index++)
        lines.push_back(key_list->FullListItemAt(index));
    key_list->MakeEmpty();
    for (BListItem* line : lines)
        delete line;
}

void PrefKeys::Pulse() {
    if (editing_row == -1) {
        EmptyList();
        FillList();
    } else {
        RefreshLines();
    }
    // The row serves one call only: unless another line is opened first, the next call builds the
    // list anew.
    editing_row = -1;
    key_list->Invalidate();
    be_app_messenger.SendMessage(kMenusChanged);
}

// Every line is refreshed, not only the one at editing_row: several set-key windows may have
// applied in turn, and the factory reset changes every binding.
void PrefKeys::RefreshLines() {
    for (int32 row = 0; row < key_list->FullListCountItems(); row++) {
        auto* item = dynamic_cast<KeyItem*>(key_list->FullListItemAt(row));
        std::string id;
        KeyBinding binding;
        // Heading lines carry the index -1 and drop out here with the other uneditable ones.
        if (item == nullptr || item->GetID() < kFirstEditableBinding ||
            !KeyItem::ReadBinding(item->GetID(), &id, &binding))
            continue;
        item->SetKey(binding.key);
        item->SetMod(binding.mod);
        item->SetKeyAlt(binding.key_alt);
        item->SetModAlt(binding.mod_alt);
    }
    LayOutColumns();
}

void PrefKeys::LayOutColumns() {
    float primary_width = TextWidth(primary_heading);
    float alternate_width = TextWidth(alternate_heading);
    for (int32 row = 0; row < key_list->FullListCountItems(); row++) {
        auto* item = dynamic_cast<KeyItem*>(key_list->FullListItemAt(row));
        if (item == nullptr || item->IsHeading())
            continue;
        primary_width = std::max(primary_width, item->PrimaryWidth(key_list));
        alternate_width = std::max(alternate_width, item->AlternateWidth(key_list));
    }
    // Both distances count leftwards from the list's right edge. With an alternate width of 80 and
    // a primary width of 90, the alternate column starts 6 + 80 = 86 from the edge and the primary
    // one 86 + 10 + 90 = 186.
    columns.alternate = kRightMargin + alternate_width;
    columns.primary = columns.alternate + kColumnGap + primary_width;
    for (int32 row = 0; row < key_list->FullListCountItems(); row++) {
        if (auto* item = dynamic_cast<KeyItem*>(key_list->FullListItemAt(row)))
            item->SetColumns(columns);
    }
    // The list lies in its scroll view, which lies in this page.
    float list_right = key_list->Parent()->ConvertToParent(key_list->Frame()).right;
    float top = key_list->Parent()->Frame().top - HeadingHeight();
    primary_heading->MoveTo(list_right - columns.primary, top);
    primary_heading->ResizeTo(primary_width, HeadingHeight() - 1);
    alternate_heading->MoveTo(list_right - columns.alternate, top);
    alternate_heading->ResizeTo(alternate_width, HeadingHeight() - 1);
}

// Relies on the columns set by the constructor, so it also works on a page that was never put in a
// window, as PrefWindow uses it.
float PrefKeys::WidthForWholeLabels() const {
    float list_width = 0;
    for (int32 row = 0; row < key_list->FullListCountItems(); row++) {
        auto* item = dynamic_cast<KeyItem*>(key_list->FullListItemAt(row));
        if (item != nullptr && !item->IsHeading())
            list_width =
                std::max(list_width, key_list->ItemIndent(item) + item->WholeLabelWidth(key_list) +
                                         columns.primary);
    }
    // Adds what the page needs beside the list. The insets and the scroll bar take 4 + 4 + 14, so
    // a page 400 wide has a list of 378 and the difference is 22.
    return list_width + Bounds().Width() - key_list->Bounds().Width();
}

void PrefKeys::OpenSetKeyWindow() {
    // A position in the full list does not shift when groups are opened or collapsed. With nothing
    // selected it is negative, and the item below is null.
    int32 row = key_list->FullListCurrentSelection();
    auto* item = dynamic_cast<KeyItem*>(key_list->FullListItemAt(row));
    if (item == nullptr || item->GetID() < kFirstEditableBinding)
        return;
    // Set only once the line is known to be editable, so invoking a heading does not change how
    // the next Pulse works.
    editing_row = row;
    BRect screen = BScreen().Frame();
    BPoint centre((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
    new SetKeyWindow(centre, item->GetID(), this);
}
