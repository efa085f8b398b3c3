/*
 * Shows numbers as text items and turns the selected text back into a number. Both searches share
 * SelectFirst, which differs only in the test it is given.
 */
#include "filters/NumberList.h"

#include "widgets/StringItem.h"

#include <ScrollView.h>

#include <cstdlib>

NumberList::NumberList(BRect frame, const char* name, std::initializer_list<const char*> numbers,
                       uint32 code)
    : BListView(frame, name, B_SINGLE_SELECTION_LIST) {
    for (const char* number : numbers)
        AddItem(new StringItem(number));
    SetSelectionMessage(new BMessage(code));
    SetInvocationMessage(new BMessage(code));
}

NumberList::~NumberList() {
    // Goes from the last item down, so that removing one does not shift the indexes still to come.
    for (int32 index = CountItems() - 1; index >= 0; index--)
        delete RemoveItem(index);
}

BScrollView* NumberList::NewScrollView() {
    return new BScrollView("scroll", this, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true);
}

float NumberList::NumberAt(int32 index) const {
    const auto* item = static_cast<const StringItem*>(ItemAt(index));
    // An index outside the list, or text that does not start with a number, gives 0.
    return item != nullptr ? float(atof(item->Label())) : 0;
}

bool NumberList::SelectedNumber(float* number) const {
    const int32 selected = CurrentSelection();
    if (selected < 0)
        return false;
    *number = NumberAt(selected);
    return true;
}

bool NumberList::SelectEqual(float number) {
    return SelectFirst([number](float item) { return item == number; });
}

bool NumberList::SelectFirstAtLeast(float number) {
    // The order of the list decides: in a descending list, 44100 would select a leading 96000, so
    // the nearest rate needs ascending items.
    return SelectFirst([number](float item) { return item >= number; });
}

template <typename Matches> bool NumberList::SelectFirst(Matches matches) {
    // Done first, so a failed search leaves nothing selected.
    DeselectAll();
    for (int32 index = 0; index < CountItems(); index++) {
        if (matches(NumberAt(index))) {
            Select(index);
            return true;
        }
    }
    return false;
}
