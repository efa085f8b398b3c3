/*
 * Checks a list view in two stages. The first test takes a bare list with items on the stack and
 * looks at order, geometry and preferred size. The others share a fixture that puts five heap
 * items in a list in a live window, plays clicks and keys through a WindowDriver, and compares the
 * selection, the number of calls to the change hook and the messages the window recorded. The
 * fixture has to delete the items itself.
 */
#include <WindowDriver.h>

#include <ListView.h>
#include <StringItem.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32 kSelectionCode = 'slct';
constexpr uint32 kInvocationCode = 'invk';
const char* const kNames[] = {"zero", "one", "two", "three", "four"};

// Keeps the messages a list sends it: a code and the indices it carried.
class ListWindow : public BWindow {
public:
    ListWindow() : BWindow(BRect(100, 100, 299, 249), "Test", B_TITLED_WINDOW, 0) {}

    // Turns a message into one line of text, so a test can compare a whole history at once:
    // indices 1, 2 and 3 in a selection message become "selection 1 2 3". The loop asks for one
    // more index until FindInt32 fails, so without any index just the word is left.
    void MessageReceived(BMessage* message) override {
        if (message->what != kSelectionCode && message->what != kInvocationCode) {
            BWindow::MessageReceived(message);
            return;
        }
        std::string record = message->what == kSelectionCode ? "selection" : "invocation";
        int32 index = 0;
        for (int32 n = 0; message->FindInt32("index", n, &index) == B_OK; n++)
            record += " " + std::to_string(index);
        received.push_back(record);
    }

    std::vector<std::string> received;
};

class CountingListView : public BListView {
public:
    using BListView::BListView;
    // Also counts changes made from code, which send no message; the tests rely on that
    // difference.
    void SelectionChanged() override { changes++; }
    int changes = 0;
};

void AddNamedItems(BListView* list) {
    for (const char* name : kNames)
        list->AddItem(new BStringItem(name));
}

void DeleteItems(BListView* list) {
    // Removing an item only hands it back, so it is deleted here. The cast makes the argument an
    // index, as a bare 0 could also stand for a null item pointer.
    while (!list->IsEmpty())
        delete list->RemoveItem(int32(0));
}

TEST(ListView, ItemsLieOneBelowTheOtherAtTheFontsHeight) {
    BListView list(BRect(0, 0, 99, 99), "list");
    // The items die before the list, which is declared first, so MakeEmpty further down has to
    // take them out, and without deleting them.
    BStringItem first("first");
    BStringItem last("last");
    BStringItem middle("middle");
    EXPECT_TRUE(list.AddItem(&first));
    EXPECT_TRUE(list.AddItem(&last));
    EXPECT_TRUE(list.AddItem(&middle, 1));
    EXPECT_FALSE(list.AddItem(&middle, 5)) << "beyond the end";
    EXPECT_FALSE(list.AddItem(nullptr));
    ASSERT_EQ(list.CountItems(), 3);
    EXPECT_EQ(list.ItemAt(1), &middle);
    EXPECT_EQ(list.ItemAt(3), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    EXPECT_EQ(list.IndexOf(&last), 2);

    font_height metrics;
    be_plain_font->GetHeight(&metrics);
    float height = first.Height();
    EXPECT_GT(height, metrics.ascent + metrics.descent) << "text and padding";
    EXPECT_GT(middle.Width(), be_plain_font->StringWidth("middle")) << "text and margins";
    EXPECT_GT(middle.Width(), first.Width());
    // A BRect includes its right and bottom edges, hence the minus 1. With a height of 16 the
    // frames span rows 0 to 15, 16 to 31 and 32 to 47, so row 15 hits item 0, row 16 item 1 and
    // row 48 nothing.
    EXPECT_EQ(list.ItemFrame(0), BRect(0, 0, 99, height - 1));
    EXPECT_EQ(list.ItemFrame(2), BRect(0, 2 * height, 99, 3 * height - 1));
    EXPECT_EQ(list.IndexOf(BPoint(50, height - 1)), 0);
    EXPECT_EQ(list.IndexOf(BPoint(50, height)), 1);
    EXPECT_EQ(list.IndexOf(BPoint(50, 3 * height)), -1) << "below the last item";

    float width = 0;
    float total = 0;
    list.GetPreferredSize(&width, &total);
    EXPECT_FLOAT_EQ(width, middle.Width()) << "the widest item";
    EXPECT_FLOAT_EQ(total, 3 * height - 1) << "all items, as a frame's height";
    list.ResizeToPreferred();
    EXPECT_EQ(list.Bounds(), BRect(0, 0, middle.Width(), 3 * height - 1));

    list.Select(1);
    list.MakeEmpty();
    EXPECT_EQ(list.CountItems(), 0);
    EXPECT_FALSE(middle.IsSelected()) << "an item out of the list is not selected";
    list.GetPreferredSize(&width, &total);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(total, 0);
}

// A list of five items in a running window, with both messages set and the window as target.
class ListViewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        Create(B_SINGLE_SELECTION_LIST);
        driver.InWindow([&] { window->Show(); });
    }
    void TearDown() override {
        driver.InWindow([&] { DeleteItems(list); });
    }

    void Create(list_view_type type) {
        driver.InWindow([&] {
            // On a second call the old list goes first: its items, its place in the window, then
            // the view. The new one starts with no selection and changes at 0, but the window
            // keeps the messages it recorded.
            if (list != nullptr) {
                DeleteItems(list);
                list->RemoveSelf();
                delete list;
            }
            list = new CountingListView(BRect(10, 10, 109, 139), "list", type);
            AddNamedItems(list);
            list->SetSelectionMessage(new BMessage(kSelectionCode));
            list->SetInvocationMessage(new BMessage(kInvocationCode));
            window->AddChild(list);
        });
    }

    void Click(int32 index, int32 clicks = 1, uint32 modifier_keys = 0) {
        BPoint where;
        // The corner is converted because driver.Click takes window coordinates. With the list at
        // (10, 10) and items 16 high, item 2 is clicked at (30, 44).
        driver.InWindow([&] { where = list->ConvertToWindow(list->ItemFrame(index).LeftTop()); });
        driver.Click(where + BPoint(20, 2), clicks, modifier_keys);
    }

    std::vector<int32> Selection() {
        std::vector<int32> selection;
        driver.InWindow([&] {
            // CurrentSelection(n) gives the n-th selected index and a negative number past the
            // last one, which ends the loop.
            for (int32 n = 0; list->CurrentSelection(n) >= 0; n++)
                selection.push_back(list->CurrentSelection(n));
        });
        return selection;
    }

    ListWindow* window = new ListWindow;
    WindowDriver driver{window};
    CountingListView* list = nullptr;
};

using Received = std::vector<std::string>;
using Indices = std::vector<int32>;

TEST_F(ListViewWindow, AClickSelectsAndSendsTheSelectionMessage) {
    Click(2);
    EXPECT_EQ(Selection(), Indices{2});
    EXPECT_EQ(window->received, Received{"selection 2"});
    EXPECT_EQ(list->changes, 1);
    Click(0);
    EXPECT_EQ(Selection(), Indices{0}) << "a single-selection list keeps one";
    Click(0);
    EXPECT_EQ(window->received, (Received{"selection 2", "selection 0"}))
        << "clicking the selected item changes nothing and sends nothing";
    driver.InWindow([&] { EXPECT_TRUE(list->IsFocus()); });
}

TEST_F(ListViewWindow, SelectionsMadeFromCodeSendNothing) {
    // The first five calls change the selection to 1, 3, nothing, 4 and nothing; moving from 1 to
    // 3 counts once, not twice.
    driver.InWindow([&] {
        list->Select(1);
        list->Select(3);
        list->Deselect(3);
        list->Select(4);
        list->DeselectAll();
        list->DeselectAll();
    });
    EXPECT_TRUE(window->received.empty());
    EXPECT_EQ(list->changes, 5) << "every change but the last, which changed nothing";
    EXPECT_EQ(Selection(), Indices{});
    driver.InWindow([&] { EXPECT_EQ(list->CurrentSelection(), -1); });
}

TEST_F(ListViewWindow, ADoubleClickOrReturnInvokes) {
    Click(1);
    Click(1, 2);
    EXPECT_EQ(window->received, (Received{"selection 1", "invocation 1"}));
    window->received.clear();
    // Item 3 is not selected yet, so both messages come, the selection first. Item 1 above was
    // selected already, and its double click added only the invocation.
    Click(3, 2);
    EXPECT_EQ(window->received, (Received{"selection 3", "invocation 3"}))
        << "a double click on an unselected item selects it first";
    window->received.clear();
    driver.Key(B_RETURN);
    EXPECT_EQ(window->received, Received{"invocation 3"});
    window->received.clear();
    driver.InWindow([&] { list->DeselectAll(); });
    driver.Key(B_RETURN);
    EXPECT_TRUE(window->received.empty()) << "nothing to invoke";
}

TEST_F(ListViewWindow, ArrowKeysMoveTheSelection) {
    struct Step {
        char key;
        int32 expected;
        bool sends;
    };
    // Each step starts where the one before ended, the first from no selection. Up at item 0 and
    // Down at item 4 stay put and send nothing, so the list does not wrap round.
    const Step steps[] = {
        {B_DOWN_ARROW, 0, true}, {B_DOWN_ARROW, 1, true}, {B_UP_ARROW, 0, true},
        {B_UP_ARROW, 0, false},  {B_END, 4, true},        {B_DOWN_ARROW, 4, false},
        {B_HOME, 0, true},
    };
    driver.InWindow([&] { list->MakeFocus(); });
    for (const Step& step : steps) {
        window->received.clear();
        driver.Key(step.key);
        EXPECT_EQ(Selection(), Indices{step.expected}) << "key " << int(step.key);
        Received expected;
        if (step.sends)
            expected.push_back("selection " + std::to_string(step.expected));
        EXPECT_EQ(window->received, expected) << "key " << int(step.key);
    }
    driver.InWindow([&] { list->DeselectAll(); });
    driver.Key(B_UP_ARROW);
    EXPECT_EQ(Selection(), Indices{4}) << "from nothing, Up starts at the bottom";
}

TEST_F(ListViewWindow, ShiftExtendsAndCommandTogglesInAMultipleList) {
    Click(1);
    Click(3, 1, B_SHIFT_KEY);
    EXPECT_EQ(Selection(), Indices{3}) << "a single-selection list ignores Shift";
    EXPECT_EQ(window->received.back(), "selection 3");

    Create(B_MULTIPLE_SELECTION_LIST);
    window->received.clear();
    Click(1);
    // Extends from the item clicked before, giving 1 to 3. The Command clicks then change one item
    // each: 2 drops out and 0 joins, reported in ascending order.
    Click(3, 1, B_SHIFT_KEY);
    EXPECT_EQ(Selection(), (Indices{1, 2, 3}));
    EXPECT_EQ(window->received.back(), "selection 1 2 3");
    Click(2, 1, B_COMMAND_KEY);
    EXPECT_EQ(Selection(), (Indices{1, 3}));
    Click(0, 1, B_COMMAND_KEY);
    EXPECT_EQ(Selection(), (Indices{0, 1, 3}));
    EXPECT_EQ(window->received.back(), "selection 0 1 3");
    Click(4);
    EXPECT_EQ(Selection(), Indices{4}) << "a plain click starts again";
}

TEST_F(ListViewWindow, RemovingItemsAdjustsTheSelection) {
    driver.InWindow([&] {
        list->Select(3);
        delete list->RemoveItem(1);
    });
    EXPECT_EQ(Selection(), Indices{2}) << "the selected item moved up";
    // Taken after the first removal, so the check below counts just the removal of the selected
    // item.
    int changes_before = list->changes;
    driver.InWindow([&] {
        EXPECT_STREQ(static_cast<BStringItem*>(list->ItemAt(2))->Text(), "three");
        BListItem* selected = list->ItemAt(2);
        EXPECT_TRUE(list->RemoveItem(selected));
        EXPECT_FALSE(selected->IsSelected());
        delete selected;
        EXPECT_FALSE(list->RemoveItem(selected)) << "no longer in the list";
        EXPECT_EQ(list->RemoveItem(7), nullptr);
    });
    EXPECT_EQ(Selection(), Indices{});
    EXPECT_EQ(list->changes, changes_before + 1);
    EXPECT_TRUE(window->received.empty());
    driver.InWindow([&] { list->MakeFocus(); });
    driver.Key(B_DOWN_ARROW);
    EXPECT_EQ(Selection(), Indices{0});
}

TEST_F(ListViewWindow, SelectedItemsArePaintedHighlighted) {
    driver.InWindow([&] { list->Select(1); });
    BPoint unselected;
    BPoint selected;
    driver.InWindow([&] {
        // The right end of a line has no text on it.
        unselected = list->ConvertToWindow(list->ItemFrame(0).RightTop()) + BPoint(-2, 1);
        selected = list->ConvertToWindow(list->ItemFrame(1).RightTop()) + BPoint(-2, 1);
    });
    rgb_color white = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
    EXPECT_EQ(PixelAt(driver.Pixels(), int32(selected.x), int32(selected.y)),
              tint_color(white, B_HIGHLIGHT_BACKGROUND_TINT));
    EXPECT_EQ(PixelAt(driver.Pixels(), int32(unselected.x), int32(unselected.y)), white);
    // In a single-selection list this deselects item 1, so the pixel that was highlighted is read
    // again.
    driver.InWindow([&] { list->Select(0); });
    EXPECT_EQ(PixelAt(driver.Pixels(), int32(selected.x), int32(selected.y)), white)
        << "a deselected item is painted plain again";
}

TEST_F(ListViewWindow, ScrollToSelectionBringsTheItemIntoView) {
    driver.InWindow([&] {
        // A frame's height is one less than its number of rows: with items of 16 rows the view
        // becomes 30 high and shows 31 rows. Item 4 ends at row 79, so the view then covers 49 to
        // 79, and scrolling back to item 0 puts its top at 0.
        list->ResizeTo(99, list->ItemFrame(0).Height() * 2);
        list->Select(4);
        list->ScrollToSelection();
        EXPECT_EQ(list->Bounds().bottom, list->ItemFrame(4).bottom);
        list->Select(0);
        list->ScrollToSelection();
        EXPECT_EQ(list->Bounds().top, 0);
    });
}

} // namespace
