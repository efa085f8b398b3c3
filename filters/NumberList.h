#pragma once

#include <ListView.h>

#include <initializer_list>

class BScrollView;

// A single-selection list of numbers, one StringItem each, that sends one message both when the
// user selects an item and when the user invokes one. It deletes its items.
class NumberList : public BListView {
public:
    NumberList(BRect frame, const char* name, std::initializer_list<const char*> numbers,
               uint32 code);
    ~NumberList() override;
    NumberList(const NumberList&) = delete;
    NumberList& operator=(const NumberList&) = delete;

    // A scroll view "scroll" with a vertical bar around the list.
    BScrollView* NewScrollView();

    // The item's text read as a number.
    float NumberAt(int32 index) const;
    // Whether an item is selected, and then its number.
    bool SelectedNumber(float* number) const;
    // Deselect every item, then select the one whose number equals `number`, or the first whose
    // number is at least `number`; false when none does. Nothing is sent.
    bool SelectEqual(float number);
    bool SelectFirstAtLeast(float number);

private:
    template <typename Matches> bool SelectFirst(Matches matches);
};
