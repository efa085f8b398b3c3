/*
 * Drives an open panel with clicks, keys and wheel turns and checks the list, selection, folder,
 * scroll bars and colours that result. Each test opens its own panel on the fixture's folder, acts
 * through the fixture's helpers, and reads the state back from the window. Several tests also
 * count the SelectionChanged hook, so that both a missing and a needless notice fail.
 */
#include "PanelFixture.h"

#include <RefFilter.h>

#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Node.h>
#include <Path.h>
#include <ScrollBar.h>
#include <StringView.h>

namespace {

using NameList = std::vector<std::string>;

TEST_F(PanelTest, ListsFoldersFirstThenNamesWithoutRegardToCaseAndNoDotFiles) {
    Open();
    EXPECT_EQ(Names(), (NameList{"Delta", "zeta", "alpha.wav", "Beta.txt", "gamma"}));
    driver->InWindow([&] { EXPECT_STREQ(Find<BStringView>("CountVw")->Text(), "5 items"); });
    EXPECT_EQ(PanelFolder(), folder_path);
}

TEST_F(PanelTest, AHeaderClickSortsByItsColumnAndASecondOneReverses) {
    Open();
    struct Case {
        PoseColumn column;
        NameList expected;
    };
    // The cases run in order on one panel and each depends on the column clicked before it: the
    // first click on a new column sorts upwards, the next one downwards. Folders stay ahead of
    // files both ways, though their own order turns round too.
    const Case cases[] = {
        {PoseColumn::Size, {"Delta", "zeta", "Beta.txt", "gamma", "alpha.wav"}},
        {PoseColumn::Size, {"zeta", "Delta", "alpha.wav", "gamma", "Beta.txt"}},
        {PoseColumn::Modified, {"zeta", "Delta", "Beta.txt", "gamma", "alpha.wav"}},
        {PoseColumn::Modified, {"Delta", "zeta", "alpha.wav", "gamma", "Beta.txt"}},
        {PoseColumn::Name, {"Delta", "zeta", "alpha.wav", "Beta.txt", "gamma"}},
        {PoseColumn::Name, {"zeta", "Delta", "gamma", "Beta.txt", "alpha.wav"}},
    };
    for (const Case& test : cases) {
        BPoint where;
        driver->InWindow([&] {
            BRect header = Poses()->ConvertToWindow(Poses()->HeaderFrame(test.column));
            where = BPoint(header.left + 10, header.top + 5);
        });
        driver->Click(where);
        EXPECT_EQ(Names(), test.expected) << "column " << int(test.column);
    }
}

// Refuses text files, and notes what it was shown of the folders.
class NoTextFilter : public BRefFilter {
public:
    bool Filter(const entry_ref* ref, BNode* node, struct stat* info,
                const char* mime_type) override {
        std::string name = ref->name;
        if (S_ISDIR(info->st_mode))
            folder_types.push_back(mime_type);
        // Once false this stays false, so a single node that was not open is still seen at the
        // end.
        nodes_open = nodes_open && node->InitCheck() == B_OK;
        // The length is tested first because size() - 4 would wrap round for a shorter name.
        // "Beta.txt" is compared from index 4, matches, and is refused.
        return name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0;
    }
    std::vector<std::string> folder_types;
    bool nodes_open = true;
};

TEST_F(PanelTest, TheRefFilterLeavesOutWhatItRefuses) {
    NoTextFilter filter;
    Open({.filter = &filter});
    EXPECT_EQ(Names(), (NameList{"Delta", "zeta", "alpha.wav", "gamma"}));
    EXPECT_TRUE(filter.nodes_open);
    EXPECT_EQ(filter.folder_types.front(), "application/x-vnd.Be-directory");
    EXPECT_EQ(panel->RefFilter(), &filter);
    // The filter is a local that ends before TearDown destroys the panel, so clearing it also
    // keeps the panel from holding a stale address.
    panel->SetRefFilter(nullptr);
    EXPECT_EQ(Names().size(), 5u) << "the list is read again without it";
}

TEST_F(PanelTest, ClicksSelectAndAClickBelowTheRowsDeselects) {
    Open();
    ClickRow("gamma");
    EXPECT_EQ(Selected(), NameList{"gamma"});
    EXPECT_EQ(panel->selection_changes, 1);
    ClickRow("gamma");
    EXPECT_EQ(panel->selection_changes, 1) << "clicking the selected row changes nothing";
    ClickRow("alpha.wav");
    EXPECT_EQ(Selected(), NameList{"alpha.wav"});
    // With gamma as the last row, 60 below its middle is past the end of the list.
    BPoint below = RowPoint("gamma") + BPoint(0, 60);
    driver->Click(below);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(panel->selection_changes, 3);
}

TEST_F(PanelTest, ShiftSelectsARangeAndCommandOneMoreWhereSeveralAreAllowed) {
    Open();
    ClickRow("zeta");
    ClickRow("Beta.txt", 1, B_SHIFT_KEY);
    EXPECT_EQ(Selected(), (NameList{"zeta", "alpha.wav", "Beta.txt"}));
    ClickRow("alpha.wav", 1, B_COMMAND_KEY);
    EXPECT_EQ(Selected(), (NameList{"zeta", "Beta.txt"}));
    ClickRow("Delta", 1, B_COMMAND_KEY);
    EXPECT_EQ(Selected(), (NameList{"Delta", "zeta", "Beta.txt"}));
    // One change for each of the four clicks: the shift click adds two rows but counts once.
    // Selected() follows the order of the list, not of the clicks, which is why Delta, added last,
    // comes first.
    EXPECT_EQ(panel->selection_changes, 4);
}

// Shift and command act here as plain clicks, each replacing the row selected before.
TEST_F(PanelTest, ASingleSelectionPanelKeepsOne) {
    Open({.multiple = false});
    ClickRow("zeta");
    ClickRow("Beta.txt", 1, B_SHIFT_KEY);
    ClickRow("gamma", 1, B_COMMAND_KEY);
    EXPECT_EQ(Selected(), NameList{"gamma"});
}

// With nothing selected, the first down arrow takes the first row. Of the seven keys, down on the
// last row and up on the first move nothing, which leaves five changes.
TEST_F(PanelTest, ArrowsHomeAndEndMoveTheSelection) {
    Open();
    const struct {
        char key;
        const char* selected;
    } steps[] = {
        {B_DOWN_ARROW, "Delta"}, {B_DOWN_ARROW, "zeta"},   {B_END, "gamma"},
        {B_DOWN_ARROW, "gamma"}, {B_UP_ARROW, "Beta.txt"}, {B_HOME, "Delta"},
        {B_UP_ARROW, "Delta"},
    };
    for (const auto& step : steps) {
        Key(step.key);
        EXPECT_EQ(Selected(), NameList{step.selected}) << "after key " << int(step.key);
    }
    EXPECT_EQ(panel->selection_changes, 5) << "keys that move nothing change nothing";
}

TEST_F(PanelTest, TypingSelectsTheFirstNameStartingWithWhatWasTypedUntilAPause) {
    Open();
    bigtime_t now = system_time();
    // Times are in microseconds. "b" and "be" both find Beta.txt; "bez" finds nothing and leaves
    // the selection alone. The g comes 1.4 seconds after the z and so starts a new word, as do the
    // D and the A. Four of the six keys change the selection.
    const struct {
        char key;
        bigtime_t when;
        const char* selected;
    } steps[] = {
        {'b', now, "Beta.txt"},          {'e', now + 300000, "Beta.txt"},
        {'z', now + 600000, "Beta.txt"}, {'g', now + 2000000, "gamma"},
        {'D', now + 4000000, "Delta"},   {'A', now + 6000000, "alpha.wav"},
    };
    for (const auto& step : steps) {
        Key(step.key, 0, step.when);
        EXPECT_EQ(Selected(), NameList{step.selected}) << "after typing " << step.key;
    }
    EXPECT_EQ(panel->selection_changes, 4);
}

TEST_F(PanelTest, ADoubleClickOrReturnOpensAFolderAndBackspaceGoesBackUp) {
    Open();
    ClickRow("Delta", 2);
    EXPECT_EQ(PanelFolder(), folder_path + "/Delta");
    EXPECT_EQ(Names(), NameList{"inner.txt"});
    EXPECT_TRUE(Selected().empty());
    Key(B_BACKSPACE);
    EXPECT_EQ(PanelFolder(), folder_path);
    EXPECT_EQ(Selected(), NameList{"Delta"}) << "the folder we came from";
    ClickRow("zeta");
    Key(B_RETURN);
    EXPECT_EQ(PanelFolder(), folder_path + "/zeta");
    EXPECT_TRUE(Names().empty());
    driver->InWindow([&] { EXPECT_STREQ(Find<BStringView>("CountVw")->Text(), "0 items"); });
    for (uint32 modifier_keys : {B_COMMAND_KEY, B_CONTROL_KEY}) {
        Key(B_UP_ARROW, modifier_keys);
        EXPECT_EQ(PanelFolder(), folder_path);
        // Goes back into zeta so that the next modifier starts from the same place.
        panel->SetPanelDirectory((folder_path + "/zeta").c_str());
    }
    EXPECT_TRUE(recorder->Received().empty()) << "opening folders chooses nothing";
}

TEST_F(PanelTest, TheFolderMenuListsTheFolderAndThoseAboveItAndGoesThere) {
    folder.WriteFile("Delta/Deeper/deepest.txt", "");
    Open();
    panel->SetPanelDirectory((folder_path + "/Delta/Deeper").c_str());
    BPath above(folder_path.c_str());
    NameList expected = {"Deeper", "Delta"};
    // Walks from the test folder up to the root, whose empty leaf is listed as "/". A folder
    // /tmp/x would give Deeper, Delta, x, tmp and /.
    for (BPath parent; above.InitCheck() == B_OK; above = parent) {
        expected.push_back(above.Leaf()[0] != '\0' ? above.Leaf() : "/");
        if (above.GetParent(&parent) != B_OK)
            break;
    }
    NameList labels;
    driver->InWindow([&] {
        BMenu* menu = Find<BMenuField>("folder menu")->Menu();
        for (int32 index = 0; BMenuItem* item = menu->ItemAt(index); index++)
            labels.push_back(item->Label());
        EXPECT_EQ(menu->FindMarked(), menu->ItemAt(0));
        EXPECT_STREQ(Find<BMenuField>("folder menu")->MenuItem()->Label(), "Deeper");
        // Items 0 and 1 are Deeper and Delta, so item 2 is the test folder. Invoke only sends a
        // message, which the window handles after this block; hence the wait before the folder is
        // read.
        menu->ItemAt(2)->Invoke();
    });
    EXPECT_EQ(labels, expected);
    ASSERT_TRUE(Window()->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(PanelFolder(), folder_path);
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(PanelTest, TheScrollBarsFollowTheList) {
    for (int index = 0; index < 60; index++)
        folder.WriteFile("many/file" + std::to_string(index), "");
    Open();
    panel->SetPanelDirectory((folder_path + "/many").c_str());
    auto* vertical = Find<BScrollBar>("VScrollBar");
    float top = 0;
    float bottom = 0;
    driver->InWindow([&] { vertical->GetRange(&top, &bottom); });
    EXPECT_GT(bottom, 0) << "sixty rows do not fit";
    BPoint inside = ViewPoint("PoseView");
    // The wheel message carries no position, so the pointer is first moved over the list that
    // should scroll.
    driver->Mouse(B_MOUSE_MOVED, inside, 0);
    BMessage wheel(B_MOUSE_WHEEL_CHANGED);
    wheel.AddFloat("be:wheel_delta_y", 1);
    driver->Post(wheel);
    driver->InWindow([&] {
        EXPECT_GT(Poses()->Bounds().top, 0) << "the wheel scrolls the list";
        EXPECT_EQ(vertical->Value(), Poses()->Bounds().top);
    });
    // The range read before the wheel turn still holds, so its bottom is where the list must stand
    // once the last row is in view.
    Key(B_END);
    driver->InWindow([&] {
        EXPECT_EQ(vertical->Value(), bottom) << "the last row is shown";
        EXPECT_EQ(Poses()->Bounds().top, bottom);
    });
    // Going back to five rows has to undo the scrolling as well as shrink the range, or the list
    // would stay scrolled past its end.
    panel->SetPanelDirectory(folder_path.c_str());
    driver->InWindow([&] {
        vertical->GetRange(&top, &bottom);
        EXPECT_EQ(bottom, 0);
        EXPECT_EQ(Poses()->Bounds().top, 0);
    });
}

TEST_F(PanelTest, TheHeaderIsPanelGreyAndTheSelectedRowHighlighted) {
    Open();
    ClickRow("gamma");
    BPoint header;
    driver->InWindow([&] {
        header = Poses()->ConvertToWindow(Poses()->HeaderFrame(PoseColumn::Name).LeftTop());
    });
    rgb_color grey = ui_color(B_PANEL_BACKGROUND_COLOR);
    rgb_color highlight =
        tint_color(ui_color(B_DOCUMENT_BACKGROUND_COLOR), B_HIGHLIGHT_BACKGROUND_TINT);
    BPoint selected = RowPoint("gamma");
    BPoint plain = RowPoint("Beta.txt");
    // Rows are sampled at mid height, where the letters are, so x has to lie to the right of these
    // short names to hit plain background.
    int32 x = int32(header.x) + 140;
    EXPECT_EQ(PixelAt(driver->Pixels(), x, int32(header.y) + 4), grey);
    EXPECT_EQ(PixelAt(driver->Pixels(), x, int32(selected.y)), highlight);
    EXPECT_EQ(PixelAt(driver->Pixels(), x, int32(plain.y)), ui_color(B_DOCUMENT_BACKGROUND_COLOR));
}

} // namespace
