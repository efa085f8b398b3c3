/*
 * Tests an outline list, which keeps every item in a full list and shows only the lines whose
 * headings are open. Most checks turn one of these two views into a vector of texts and compare it
 * with an expected one. The earlier tests call the list directly and need no window. The later
 * ones click and type through a driver into a running window, then read back the list's state, the
 * messages that arrived and the drawn pixels, reaching the list through driver.InWindow once the
 * window is shown. Removing a line hands its item back to the caller, so both fixtures empty the
 * list and delete the items in TearDown.
 */
#include <WindowDriver.h>

#include <OutlineListView.h>
#include <StringItem.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32 kSelectionCode = 'olSl';
constexpr uint32 kInvocationCode = 'olIv';
// The column of the disclosure triangle left of an item, as wide as one outline level.
constexpr float kLatchWidth = 14;

using Texts = std::vector<std::string>;

// Gives an empty text for null as well as for an item of another class, because dynamic_cast
// returns null for both. A wrong index therefore shows up as a mismatch in a comparison instead of
// a crash.
std::string TextOf(const BListItem* item) {
    auto* string_item = dynamic_cast<const BStringItem*>(item);
    return string_item != nullptr ? string_item->Text() : "";
}

// The texts of what the list shows, and of its full list.
Texts Shown(const BOutlineListView* list) {
    Texts texts;
    for (int32 index = 0; index < list->CountItems(); index++)
        texts.push_back(TextOf(list->ItemAt(index)));
    return texts;
}

Texts Full(const BOutlineListView* list) {
    Texts texts;
    for (int32 index = 0; index < list->FullListCountItems(); index++)
        texts.push_back(TextOf(list->FullListItemAt(index)));
    return texts;
}

// Searches the full list, so it finds lines hidden in collapsed branches too. The first match
// wins, which means texts must be unique within a list. The result is null once the item has been
// removed.
BListItem* ItemWithText(const BOutlineListView* list, const char* text) {
    for (int32 index = 0; index < list->FullListCountItems(); index++) {
        if (TextOf(list->FullListItemAt(index)) == text)
            return list->FullListItemAt(index);
    }
    return nullptr;
}

// Deletes every line the way the editor does: from the end of the full list, so that no
// heading is removed before its subitems.
void RemoveAndDeleteEveryLine(BOutlineListView* list) {
    // RemoveItem takes a full-list index here and returns the removed item. Removing a heading
    // also takes out the lines under it without returning them, so going forward would lose their
    // pointers: index 0 of the test tree would return alpha alone and leak one, two and deep.
    for (int32 index = list->FullListCountItems() - 1; index >= 0; index--)
        delete list->RemoveItem(index);
}

// The tree of every test:
//   alpha         (level 0)
//     one         (level 1)
//     two
//       deep      (level 2)
//   beta
//     three
//   gamma         (no subitems)
void BuildTree(BOutlineListView* list) {
    auto* alpha = new BStringItem("alpha");
    auto* two = new BStringItem("two");
    auto* beta = new BStringItem("beta");
    // AddItem appends at level 0 and AddUnder places an item after the last line already under its
    // superitem, so the order of calls fixes the order of lines. A superitem must be in the list
    // before anything is added under it.
    list->AddItem(alpha);
    list->AddUnder(new BStringItem("one"), alpha);
    list->AddUnder(two, alpha);
    list->AddUnder(new BStringItem("deep"), two);
    list->AddItem(beta);
    list->AddUnder(new BStringItem("three"), beta);
    list->AddItem(new BStringItem("gamma"));
}

// Full-list order, each heading followed by its branch. The numbers in the tests come from here:
// alpha 0, one 1, two 2, deep 3, beta 4, three 5, gamma 6.
const Texts kEverything = {"alpha", "one", "two", "deep", "beta", "three", "gamma"};

class OutlineTree : public ::testing::Test {
protected:
    void SetUp() override { BuildTree(&list); }
    void TearDown() override { RemoveAndDeleteEveryLine(&list); }

    BListItem* Item(const char* text) const { return ItemWithText(&list, text); }

    BOutlineListView list{BRect(0, 0, 149, 199), "outline"};
};

TEST_F(OutlineTree, AddUnderPlacesItemsOneLevelBelowTheirSuperitem) {
    EXPECT_EQ(Full(&list), kEverything);
    EXPECT_EQ(Shown(&list), kEverything) << "new items are expanded";
    // The count in under covers all deeper levels, directly_under only the next one. Alpha has 3
    // and 2, because deep lies under two.
    struct Expected {
        const char* text;
        uint32 level;
        const char* superitem;
        int32 under;
        int32 directly_under;
    };
    const Expected table[] = {
        {"alpha", 0, nullptr, 3, 2}, {"one", 1, "alpha", 0, 0},  {"two", 1, "alpha", 1, 1},
        {"deep", 2, "two", 0, 0},    {"beta", 0, nullptr, 1, 1}, {"gamma", 0, nullptr, 0, 0},
    };
    for (const Expected& expected : table) {
        BListItem* item = Item(expected.text);
        // The assertion ends the test on a missing item, since the next lines dereference it.
        ASSERT_NE(item, nullptr) << expected.text;
        EXPECT_EQ(item->OutlineLevel(), expected.level) << expected.text;
        EXPECT_EQ(list.Superitem(item),
                  expected.superitem != nullptr ? Item(expected.superitem) : nullptr)
            << expected.text;
        EXPECT_EQ(list.CountItemsUnder(item, false), expected.under) << expected.text;
        EXPECT_EQ(list.CountItemsUnder(item, true), expected.directly_under) << expected.text;
    }
    // This item lives on the stack, so every attempt to add it has to be refused: TearDown deletes
    // whatever is still in the list.
    BStringItem stranger("stranger");
    EXPECT_FALSE(list.AddUnder(&stranger, nullptr));
    EXPECT_FALSE(list.AddUnder(&stranger, &stranger)) << "the superitem is not in the list";
    EXPECT_FALSE(list.AddItem(Item("two"))) << "already in the list";
    EXPECT_FALSE(list.AddItem(&stranger, 99));
    EXPECT_EQ(list.Superitem(&stranger), nullptr);
    EXPECT_EQ(list.CountItemsUnder(&stranger, false), 0);
    EXPECT_EQ(list.FullListIndexOf(&stranger), -1);
    // Seven items have the indexes 0 to 6, so 7 is the first one past the end.
    EXPECT_EQ(list.FullListItemAt(7), nullptr);
    EXPECT_EQ(list.FullListItemAt(-1), nullptr);
    EXPECT_FALSE(list.IsExpanded(-1));
}

TEST_F(OutlineTree, TheListShowsOnlyTheLinesOfExpandedBranches) {
    list.Collapse(Item("two"));
    EXPECT_EQ(Shown(&list), (Texts{"alpha", "one", "two", "beta", "three", "gamma"}));
    list.Collapse(Item("alpha"));
    EXPECT_EQ(Shown(&list), (Texts{"alpha", "beta", "three", "gamma"}));
    list.Expand(Item("alpha"));
    EXPECT_EQ(Shown(&list), (Texts{"alpha", "one", "two", "beta", "three", "gamma"}))
        << "a branch collapsed inside stays collapsed";
    list.Collapse(Item("alpha"));
    // Two is hidden under the closed alpha here. Expanding it only changes its own state, which
    // takes effect when alpha opens further down and deep appears with it.
    list.Expand(Item("two"));
    EXPECT_EQ(Shown(&list), (Texts{"alpha", "beta", "three", "gamma"}))
        << "expanding a hidden item shows nothing yet";
    // IsExpanded takes an index of the full list, as the hidden two has none in the visible one.
    EXPECT_TRUE(list.IsExpanded(list.FullListIndexOf(Item("two"))));
    EXPECT_FALSE(list.IsExpanded(0));

    // Visible-list calls count what is shown, full-list calls everything.
    EXPECT_EQ(list.CountItems(), 4);
    EXPECT_EQ(list.FullListCountItems(), 7);
    EXPECT_EQ(list.ItemAt(1), Item("beta"));
    EXPECT_EQ(list.FullListItemAt(1), Item("one"));
    EXPECT_EQ(list.IndexOf(Item("beta")), 1);
    EXPECT_EQ(list.FullListIndexOf(Item("beta")), 4);
    EXPECT_EQ(list.IndexOf(Item("deep")), -1) << "hidden";
    EXPECT_EQ(list.FullListIndexOf(Item("deep")), 3);

    // Select takes a visible index. With alpha closed, 1 is beta, whose full-list index is 4. The
    // argument 1 below asks for a second selected line, and there is none.
    list.Select(1);
    EXPECT_EQ(list.CurrentSelection(), 1);
    EXPECT_EQ(list.FullListCurrentSelection(), 4);
    EXPECT_EQ(list.FullListCurrentSelection(1), -1);

    // A line added under a collapsed heading stays hidden until the heading opens.
    auto* four = new BStringItem("four");
    list.AddUnder(four, Item("alpha"));
    EXPECT_EQ(list.FullListIndexOf(four), 4) << "the last line under alpha";
    EXPECT_EQ(list.CountItems(), 4);
    list.Expand(Item("alpha"));
    EXPECT_EQ(Shown(&list),
              (Texts{"alpha", "one", "two", "deep", "four", "beta", "three", "gamma"}));
    // Beta was at visible index 1 when selected. Four lines under alpha now precede it, so the
    // same item is found at 5.
    EXPECT_EQ(list.CurrentSelection(), 5) << "the selection stays on its item";
}

TEST_F(OutlineTree, CollapsingHidesTheSelectionOnTheCollapsedItem) {
    // Everything is open, so deep is visible at index 3. Closing alpha hides it, and the selection
    // passes to alpha at 0.
    list.Select(list.IndexOf(Item("deep")));
    list.Collapse(Item("alpha"));
    EXPECT_FALSE(Item("deep")->IsSelected()) << "hidden lines are never selected";
    EXPECT_EQ(list.CurrentSelection(), 0);
    EXPECT_EQ(list.FullListCurrentSelection(), 0);
    list.Expand(Item("alpha"));
    EXPECT_EQ(list.CurrentSelection(), 0) << "expanding leaves the selection where it is";

    list.Select(list.IndexOf(Item("one")));
    list.Collapse(Item("two"));
    EXPECT_EQ(list.CurrentSelection(), list.IndexOf(Item("one")))
        << "a selection outside the branch is not touched";
}

TEST_F(OutlineTree, RemovingALineRemovesTheLinesUnderIt) {
    list.Collapse(Item("two"));
    std::vector<std::unique_ptr<BListItem>> removed;
    // The pointers are collected before the removal because Item can only find what is still in
    // the list. They then own the four items, which TearDown no longer sees. Two is collapsed
    // first so that the removal also has to take out a line that is not shown.
    for (const char* text : {"alpha", "one", "two", "deep"})
        removed.emplace_back(Item(text));
    list.Select(list.IndexOf(Item("one")));
    // The cast selects the overload that takes an index; a plain 0 can also be read as a null
    // pointer.
    EXPECT_EQ(list.RemoveItem(int32(0)), removed[0].get());
    EXPECT_EQ(Full(&list), (Texts{"beta", "three", "gamma"}));
    EXPECT_EQ(Shown(&list), (Texts{"beta", "three", "gamma"}));
    EXPECT_EQ(list.CurrentSelection(), -1);
    EXPECT_FALSE(removed[1]->IsSelected());
    EXPECT_FALSE(list.RemoveItem(removed[0].get())) << "already gone";
    EXPECT_EQ(list.RemoveItem(int32(3)), nullptr);

    BListItem* three = Item("three");
    // Removal by pointer returns only success or failure and leaves the item alive, so it is
    // deleted separately.
    EXPECT_TRUE(list.RemoveItem(three));
    delete three;
    EXPECT_EQ(Shown(&list), (Texts{"beta", "gamma"}));
    EXPECT_EQ(list.CountItemsUnder(Item("beta"), false), 0);
}

// The key-binding page's way of filling its list: headings at the top level, lines under the
// current heading, and each heading collapsed when the next one begins.
TEST(OutlineListView, AListBuiltHeadingByHeadingEndsAllClosed) {
    BOutlineListView list(BRect(0, 0, 149, 199), "key list");
    const char* const lines[] = {"#File", "Open", "Save", "#Edit", "Cut", "#Play", "Loop"};
    BListItem* heading = nullptr;
    for (const char* line : lines) {
        // A leading # marks a heading and is skipped when its item is made. The first line must be
        // a heading, because AddUnder refuses a null superitem.
        if (line[0] != '#') {
            list.AddUnder(new BStringItem(line), heading);
            continue;
        }
        if (heading != nullptr)
            list.Collapse(heading);
        heading = new BStringItem(line + 1);
        list.AddItem(heading);
    }
    // The loop closes a heading only when it meets the next one, so the last is closed here.
    list.Collapse(heading);
    EXPECT_EQ(Shown(&list), (Texts{"File", "Edit", "Play"}));
    EXPECT_EQ(list.FullListCountItems(), 7);
    // Full order: File 0, Open 1, Save 2, Edit 3, Cut 4, Play 5, Loop 6.
    EXPECT_EQ(TextOf(list.FullListItemAt(4)), "Cut");
    EXPECT_EQ(list.FullListItemAt(4)->OutlineLevel(), 1u);

    RemoveAndDeleteEveryLine(&list);
    EXPECT_EQ(list.FullListCountItems(), 0);
    EXPECT_EQ(list.CountItems(), 0);

    // Emptying leaves the items to the caller.
    BStringItem top("top");
    BStringItem under("under");
    list.AddItem(&top);
    list.AddUnder(&under, &top);
    list.Select(1);
    list.MakeEmpty();
    EXPECT_EQ(list.FullListCountItems(), 0);
    EXPECT_EQ(list.CountItems(), 0);
    EXPECT_FALSE(under.IsSelected());
}

// Keeps the selection and invocation messages the list sends, with the full-list index of the
// selection at the moment each arrived.
class OutlineWindow : public BWindow {
public:
    OutlineWindow() : BWindow(BRect(100, 100, 299, 299), "Outline", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
        case kSelectionCode:
            Record("selected ");
            break;
        case kInvocationCode:
            Record("invoked ");
            break;
        default:
            BWindow::MessageReceived(message);
            break;
        }
    }

    void Record(const std::string& kind) {
        // Selecting beta in the test tree records "selected 4", whether or not alpha is open. The
        // list pointer must be set before the first message arrives.
        received.push_back(kind + std::to_string(list->FullListCurrentSelection()));
    }

    BOutlineListView* list = nullptr;
    Texts received;
};

// The tree in a running window, with both messages set.
class OutlineListWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        // The handler reads this pointer, so it is set before the window is shown. The tree and
        // both messages are also set up before that, while the list can still be called directly.
        window->list = list;
        BuildTree(list);
        list->SetSelectionMessage(new BMessage(kSelectionCode));
        list->SetInvocationMessage(new BMessage(kInvocationCode));
        driver.Show({list});
    }
    void TearDown() override {
        driver.InWindow([&] { RemoveAndDeleteEveryLine(list); });
    }

    BListItem* Item(const char* text) const { return ItemWithText(list, text); }

    // A point of the window on a shown line: on its text, or on the triangle left of it.
    BPoint TextPoint(const char* text) { return LinePoint(text, 10); }
    BPoint LatchPoint(const char* text) { return LinePoint(text, -kLatchWidth / 2); }
    // The line must be shown, as a hidden item has no visible index to take a frame from. For two,
    // at level 1, the indent is (1 + 1) * 14 = 28: its text point lies 38 right of the frame's
    // left edge, and its latch point 21, the middle of the column from 14 to 28.
    BPoint LinePoint(const char* text, float right_of_indent) {
        BPoint where;
        driver.InWindow([&] {
            BListItem* item = Item(text);
            BRect frame = list->ItemFrame(list->IndexOf(item));
            float indent = (float(item->OutlineLevel()) + 1) * kLatchWidth;
            where = list->ConvertToWindow(
                BPoint(frame.left + indent + right_of_indent, std::floor(frame.top + 4)));
        });
        return where;
    }

    Texts ShownNow() {
        Texts texts;
        driver.InWindow([&] { texts = Shown(list); });
        return texts;
    }

    int32 FullSelection() {
        int32 index = -1;
        driver.InWindow([&] { index = list->FullListCurrentSelection(); });
        return index;
    }

    // Members are initialised in the order of declaration, and the driver is built from the
    // window, so the window has to come first.
    OutlineWindow* window = new OutlineWindow;
    WindowDriver driver{window};
    BOutlineListView* list = new BOutlineListView(BRect(10, 10, 159, 189), "outline");
};

TEST_F(OutlineListWindow, AClickOnTheTriangleTogglesItsBranch) {
    driver.Click(LatchPoint("two"));
    EXPECT_EQ(ShownNow(), (Texts{"alpha", "one", "two", "beta", "three", "gamma"}));
    driver.Click(LatchPoint("alpha"));
    EXPECT_EQ(ShownNow(), (Texts{"alpha", "beta", "three", "gamma"}));
    driver.Click(LatchPoint("alpha"));
    EXPECT_EQ(ShownNow(), (Texts{"alpha", "one", "two", "beta", "three", "gamma"}));
    EXPECT_EQ(FullSelection(), -1) << "the triangle selects nothing";
    EXPECT_TRUE(window->received.empty());

    // This click falls in the same column as a triangle would, but gamma has no subitems, so it
    // selects the line like a click on its text. The visible index is 5 while two is closed; the
    // message handler records the full-list index 6.
    driver.Click(LatchPoint("gamma"));
    EXPECT_EQ(FullSelection(), 6) << "a line without subitems has no triangle to click";
    driver.Click(TextPoint("beta"));
    EXPECT_EQ(FullSelection(), 4);
    EXPECT_EQ(window->received, (Texts{"selected 6", "selected 4"}));
}

TEST_F(OutlineListWindow, CollapsingByTheUserMovesTheSelectionUpAndSaysSo) {
    driver.Click(TextPoint("deep"));
    EXPECT_EQ(FullSelection(), 3);
    driver.Click(LatchPoint("alpha"));
    EXPECT_EQ(FullSelection(), 0);
    EXPECT_EQ(window->received, (Texts{"selected 3", "selected 0"}));

    window->received.clear();
    driver.InWindow([&] {
        list->Expand(Item("alpha"));
        list->Select(list->IndexOf(Item("three")));
        // Three is selected inside beta, so this collapse moves the selection up to beta. The
        // click on alpha's triangle above sent a message for such a move; the same move made from
        // code does not.
        list->Collapse(Item("beta"));
        list->DeselectAll();
        list->Select(0);
    });
    EXPECT_TRUE(window->received.empty()) << "changes made from code send nothing";
}

TEST_F(OutlineListWindow, LeftAndRightCollapseAndExpandTheSelectedLine) {
    driver.Click(TextPoint("two"));
    window->received.clear();
    struct Step {
        char key;
        Texts shown;
        int32 selected;
    };
    const Texts all = kEverything;
    const Texts two_closed = {"alpha", "one", "two", "beta", "three", "gamma"};
    const Texts alpha_closed = {"alpha", "beta", "three", "gamma"};
    // Left closes an open line; on a closed one it moves to the superitem, and on a closed
    // top-level line it does nothing. Right opens a closed line and leaves an open one alone,
    // without stepping into it. Two stays closed while alpha closes and reopens, until the last
    // key opens it. Three of the nine keys move the selection, which gives the three messages
    // checked below.
    const Step steps[] = {
        {B_LEFT_ARROW, two_closed, 2},   {B_LEFT_ARROW, two_closed, 0},
        {B_LEFT_ARROW, alpha_closed, 0}, {B_LEFT_ARROW, alpha_closed, 0},
        {B_RIGHT_ARROW, two_closed, 0},  {B_RIGHT_ARROW, two_closed, 0},
        {B_DOWN_ARROW, two_closed, 1},   {B_DOWN_ARROW, two_closed, 2},
        {B_RIGHT_ARROW, all, 2},
    };
    for (const Step& step : steps) {
        driver.Key(step.key);
        EXPECT_EQ(ShownNow(), step.shown) << "after key " << int(step.key);
        EXPECT_EQ(FullSelection(), step.selected) << "after key " << int(step.key);
    }
    EXPECT_EQ(window->received, (Texts{"selected 0", "selected 1", "selected 2"}))
        << "only moving the selection sends a message";
}

TEST_F(OutlineListWindow, ADoubleClickOrReturnInvokesTheLine) {
    // With alpha closed, three is at visible index 2 but at 5 in the full list, so the recorded
    // numbers show which of the two is meant.
    driver.InWindow([&] { list->Collapse(Item("alpha")); });
    driver.Click(TextPoint("three"), 2);
    EXPECT_EQ(window->received, (Texts{"selected 5", "invoked 5"}));
    window->received.clear();
    driver.Key(B_UP_ARROW);
    driver.Key(B_RETURN);
    EXPECT_EQ(window->received, (Texts{"selected 4", "invoked 4"}));
}

TEST_F(OutlineListWindow, TrianglesPointRightWhenClosedAndDownWhenOpen) {
    driver.InWindow([&] { list->Collapse(Item("beta")); });
    rgb_color ink = ui_color(B_DOCUMENT_TEXT_COLOR);
    rgb_color paper = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
    // In the middle of the triangle's column, both shapes are inked; a little down and left
    // only the closed one (pointing right) is, a little up and left only the open one.
    auto pixel = [&](const char* text, float dx, float dy) {
        BPoint middle;
        driver.InWindow([&] {
            BListItem* item = Item(text);
            BRect frame = list->ConvertToWindow(list->ItemFrame(list->IndexOf(item)));
            float left = frame.left + float(item->OutlineLevel()) * kLatchWidth;
            middle = BPoint(std::floor(left + (kLatchWidth - 1) / 2),
                            std::floor((frame.top + frame.bottom) / 2));
        });
        return PixelAt(driver.Pixels(), int32(middle.x + dx), int32(middle.y + dy));
    };
    EXPECT_EQ(pixel("alpha", 0, 0), ink);
    EXPECT_EQ(pixel("alpha", -3, -2), ink);
    EXPECT_EQ(pixel("alpha", -2, 3), paper);
    EXPECT_EQ(pixel("beta", 0, 0), ink);
    EXPECT_EQ(pixel("beta", -3, -2), paper);
    EXPECT_EQ(pixel("beta", -2, 3), ink);
    EXPECT_EQ(pixel("gamma", 0, 0), paper) << "no subitems, no triangle";
    EXPECT_EQ(pixel("two", 0, 0), ink) << "one level in";
    EXPECT_EQ(pixel("deep", 0, 0), paper);

    // A line gains its triangle with its first subitem and loses it with its last.
    driver.InWindow([&] {
        list->AddUnder(new BStringItem("four"), Item("gamma"));
        // The pointer is taken while three is still in the list, and the item is deleted at the
        // end of the block, after its removal. Four stays in the list and is deleted by TearDown.
        std::unique_ptr<BListItem> three(Item("three"));
        list->RemoveItem(three.get());
    });
    EXPECT_EQ(pixel("gamma", 0, 0), ink);
    EXPECT_EQ(pixel("beta", 0, 0), paper);

    // A selected line is highlighted from its indent on; the triangle's column stays plain.
    driver.InWindow([&] { list->Select(list->IndexOf(Item("one"))); });
    // At level 1 the text point lies 38 from the frame's left edge. Adding 100 gives 138, still
    // inside the list and well past the indent; subtracting 12 gives 26, inside the triangle's
    // column from 14 to 28.
    BPoint text = TextPoint("one");
    rgb_color highlight = tint_color(paper, B_HIGHLIGHT_BACKGROUND_TINT);
    EXPECT_EQ(PixelAt(driver.Pixels(), int32(text.x + 100), int32(text.y)), highlight);
    EXPECT_EQ(PixelAt(driver.Pixels(), int32(text.x - 12), int32(text.y)), paper);
}

} // namespace
