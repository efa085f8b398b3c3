#include <ListView.h>
#include <StringItem.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every window of this program uses the headless display.
const bool kHeadless = setenv("VEXO_DISPLAY", "headless", 1) == 0;

constexpr uint32 kSelectionCode = 'slct';
constexpr uint32 kInvocationCode = 'invk';
const char* const kNames[] = {"zero", "one", "two", "three", "four"};

rgb_color PixelAt(const BBitmap* bitmap, int32 x, int32 y) {
    const uint8* pixel =
        static_cast<const uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow() + x * 4;
    return rgb_color{pixel[2], pixel[1], pixel[0], 255};
}

// Keeps the messages a list sends it: a code and the indices it carried.
class ListWindow : public BWindow {
public:
    ListWindow() : BWindow(BRect(100, 100, 299, 249), "Test", B_TITLED_WINDOW, 0) {}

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
    void SelectionChanged() override { changes++; }
    int changes = 0;
};

void AddNamedItems(BListView* list) {
    for (const char* name : kNames)
        list->AddItem(new BStringItem(name));
}

void DeleteItems(BListView* list) {
    while (!list->IsEmpty())
        delete list->RemoveItem(int32(0));
}

TEST(ListView, ItemsLieOneBelowTheOtherAtTheFontsHeight) {
    BListView list(BRect(0, 0, 99, 99), "list");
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
    EXPECT_FLOAT_EQ(first.Width(), 99);
    EXPECT_EQ(list.ItemFrame(0), BRect(0, 0, 99, height - 1));
    EXPECT_EQ(list.ItemFrame(2), BRect(0, 2 * height, 99, 3 * height - 1));
    EXPECT_EQ(list.IndexOf(BPoint(50, height - 1)), 0);
    EXPECT_EQ(list.IndexOf(BPoint(50, height)), 1);
    EXPECT_EQ(list.IndexOf(BPoint(50, 3 * height)), -1) << "below the last item";
    list.MakeEmpty();
    EXPECT_EQ(list.CountItems(), 0);
}

// A list of five items in a running window, with both messages set and the window as target.
class ListViewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadless);
        window = new ListWindow;
        Create(B_SINGLE_SELECTION_LIST);
        InWindow([&] { window->Show(); });
    }
    void TearDown() override {
        if (!window->Lock())
            return;
        DeleteItems(list);
        window->Quit();
    }

    void Create(list_view_type type) {
        InWindow([&] {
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

    template <typename Action> void InWindow(Action action) {
        ASSERT_TRUE(window->Lock());
        action();
        window->Unlock();
        ASSERT_TRUE(window->WaitUntilIdle(5000000));
    }

    void Post(BMessage message) {
        window->PostMessage(&message);
        ASSERT_TRUE(window->WaitUntilIdle(5000000));
    }

    void Click(int32 index, int32 clicks = 1, uint32 modifier_keys = 0) {
        BPoint where;
        InWindow([&] { where = list->ConvertToWindow(list->ItemFrame(index).LeftTop()); });
        where += BPoint(20, 2);
        for (uint32 what : {B_MOUSE_DOWN, B_MOUSE_UP}) {
            BMessage message(what);
            message.AddPoint("where", where);
            message.AddInt32("buttons", what == B_MOUSE_DOWN ? B_PRIMARY_MOUSE_BUTTON : 0);
            message.AddInt32("clicks", clicks);
            message.AddInt32("modifiers", int32(modifier_keys));
            Post(message);
        }
    }

    void PressKey(char key) {
        BMessage message(B_KEY_DOWN);
        message.AddString("bytes", std::string(1, key).c_str());
        message.AddInt32("raw_char", key);
        Post(message);
    }

    std::vector<int32> Selection() {
        std::vector<int32> selection;
        InWindow([&] {
            for (int32 n = 0; list->CurrentSelection(n) >= 0; n++)
                selection.push_back(list->CurrentSelection(n));
        });
        return selection;
    }

    ListWindow* window = nullptr;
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
    InWindow([&] { EXPECT_TRUE(list->IsFocus()); });
}

TEST_F(ListViewWindow, SelectionsMadeFromCodeSendNothing) {
    InWindow([&] {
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
    InWindow([&] { EXPECT_EQ(list->CurrentSelection(), -1); });
}

TEST_F(ListViewWindow, ADoubleClickOrReturnInvokes) {
    Click(1);
    Click(1, 2);
    EXPECT_EQ(window->received, (Received{"selection 1", "invocation 1"}));
    window->received.clear();
    Click(3, 2);
    EXPECT_EQ(window->received, (Received{"selection 3", "invocation 3"}))
        << "a double click on an unselected item selects it first";
    window->received.clear();
    PressKey(B_RETURN);
    EXPECT_EQ(window->received, Received{"invocation 3"});
    window->received.clear();
    InWindow([&] { list->DeselectAll(); });
    PressKey(B_RETURN);
    EXPECT_TRUE(window->received.empty()) << "nothing to invoke";
}

TEST_F(ListViewWindow, ArrowKeysMoveTheSelection) {
    struct Step {
        char key;
        int32 expected;
        bool sends;
    };
    const Step steps[] = {
        {B_DOWN_ARROW, 0, true}, {B_DOWN_ARROW, 1, true}, {B_UP_ARROW, 0, true},
        {B_UP_ARROW, 0, false},  {B_END, 4, true},        {B_DOWN_ARROW, 4, false},
        {B_HOME, 0, true},
    };
    InWindow([&] { list->MakeFocus(); });
    for (const Step& step : steps) {
        window->received.clear();
        PressKey(step.key);
        EXPECT_EQ(Selection(), Indices{step.expected}) << "key " << int(step.key);
        Received expected;
        if (step.sends)
            expected.push_back("selection " + std::to_string(step.expected));
        EXPECT_EQ(window->received, expected) << "key " << int(step.key);
    }
    InWindow([&] { list->DeselectAll(); });
    PressKey(B_UP_ARROW);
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
    InWindow([&] {
        list->Select(3);
        delete list->RemoveItem(1);
    });
    EXPECT_EQ(Selection(), Indices{2}) << "the selected item moved up";
    int changes_before = list->changes;
    InWindow([&] {
        EXPECT_STREQ(static_cast<BStringItem*>(list->ItemAt(2))->Text(), "three");
        BListItem* selected = list->ItemAt(2);
        EXPECT_TRUE(list->RemoveItem(selected));
        delete selected;
        EXPECT_FALSE(list->RemoveItem(selected)) << "no longer in the list";
        EXPECT_EQ(list->RemoveItem(7), nullptr);
    });
    EXPECT_EQ(Selection(), Indices{});
    EXPECT_EQ(list->changes, changes_before + 1);
    EXPECT_TRUE(window->received.empty());
    InWindow([&] { list->MakeFocus(); });
    PressKey(B_DOWN_ARROW);
    EXPECT_EQ(Selection(), Indices{0});
}

TEST_F(ListViewWindow, SelectedItemsArePaintedHighlighted) {
    InWindow([&] { list->Select(1); });
    BPoint unselected;
    BPoint selected;
    InWindow([&] {
        // The right end of a line has no text on it.
        unselected = list->ConvertToWindow(list->ItemFrame(0).RightTop()) + BPoint(-2, 1);
        selected = list->ConvertToWindow(list->ItemFrame(1).RightTop()) + BPoint(-2, 1);
    });
    const BBitmap* buffer = window->BackBuffer();
    rgb_color white = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
    EXPECT_EQ(PixelAt(buffer, int32(selected.x), int32(selected.y)),
              tint_color(white, B_HIGHLIGHT_BACKGROUND_TINT));
    EXPECT_EQ(PixelAt(buffer, int32(unselected.x), int32(unselected.y)), white);
    InWindow([&] { list->Select(0); });
    EXPECT_EQ(PixelAt(buffer, int32(selected.x), int32(selected.y)), white)
        << "a deselected item is painted plain again";
}

TEST_F(ListViewWindow, ScrollToSelectionBringsTheItemIntoView) {
    InWindow([&] {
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
