/*
 * Shows the key-binding page in a window and compares it with the global KeyBind table, by list
 * lines, by column frames and by drawn pixels. The fixture installs the default bindings, builds
 * the page and finds its list by name. A test that needs another language, width or shortcut
 * changes the global first and then calls BuildPage, or lets Pulse refresh the list. Lines inside
 * closed groups can be found through the full list, but must be opened before their frames or
 * pixels mean anything.
 */
#include "settings/PrefKeys.h"

#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/KeyItem.h"

#include <TempFolder.h>
#include <WindowDriver.h>

#include <InterfaceDefs.h>
#include <OutlineListView.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

const rgb_color kSelected = make_color(150, 190, 230);
const rgb_color kWhite = make_color(255, 255, 255);
// The three cap colours are told apart by position: light on the left edge, face just inside it,
// shade on the right edge.
const rgb_color kCapLight = make_color(240, 240, 240);
const rgb_color kCapShade = make_color(128, 128, 128);
const rgb_color kCapFace = make_color(192, 192, 192);
const BRect kPageFrame(5, 15, 344, 304);
// Must equal the number of section entries in the default bindings, because with all groups closed
// these are the lines that show.
constexpr int32 kHeadings = 9;

// The shipped language files, for the time of a test.
class ShippedLanguage {
public:
    // Language is global, so the tests create this object before BuildPage and keep it until their
    // checks are done.
    explicit ShippedLanguage(const char* name) {
        Language.SetLanguageFolder(VEXO_SOURCE_DIR "/Languages");
        Language.SetName(name);
    }
    ~ShippedLanguage() {
        Language.SetLanguageFolder(nullptr);
        Language.SetName("UN_SET");
    }
    // A copy's destructor would also reset the global language, while the first object still
    // counts on it.
    ShippedLanguage(const ShippedLanguage&) = delete;
    ShippedLanguage& operator=(const ShippedLanguage&) = delete;
};

std::string IdentifierAt(int32 index) {
    // GetID hands over an array that the caller must free, which the array form of unique_ptr does
    // with delete[]. A null result becomes an empty string.
    std::unique_ptr<char[]> id(KeyBind.GetID(index));
    return id != nullptr ? id.get() : "";
}

// Searches the table from the start and gives -1 for an unknown identifier.
int32 IndexOf(const char* id) {
    for (int32 index = 0; index < KeyBind.CountBindings(); index++) {
        if (IdentifierAt(index) == id)
            return index;
    }
    return -1;
}

// The key-binding page in a window, over the default bindings.
class PrefKeysTest : public ::testing::Test {
protected:
    // The defaults go in before the page is made, since the page takes its lines from KeyBind. If
    // the list is not found, the fatal failure here keeps the test body from running.
    void SetUp() override {
        KeyBind.InstallDefaults();
        page = new PrefKeys(kPageFrame);
        driver.Show({page});
        list = dynamic_cast<BOutlineListView*>(window->FindView("key list"));
        ASSERT_NE(list, nullptr);
    }
    // A new page in place of the old one, with the language and bindings as they are now.
    void BuildPage(BRect frame = kPageFrame) {
        // The old page is detached before it is deleted, and the list pointer is fetched again
        // because the old one belonged to that page. Tests look up their lines after this call,
        // not before it.
        driver.InWindow([&] {
            window->RemoveChild(page);
            delete page;
            page = new PrefKeys(frame);
            window->AddChild(page);
            list = dynamic_cast<BOutlineListView*>(window->FindView("key list"));
        });
        ASSERT_NE(list, nullptr);
    }
    // A column heading's frame in the window.
    BRect HeadingFrame(const char* name) const {
        BView* heading = window->FindView(name);
        // Without such a view the result is the invalid default rectangle, so a wrong name shows
        // up as failed comparisons and not as a null access.
        return heading != nullptr ? heading->ConvertToWindow(heading->Bounds()) : BRect();
    }
    // The bindings outlive the fixture, so a shortcut installed by one test would otherwise reach
    // the next.
    void TearDown() override { KeyBind.InstallDefaults(); }

    KeyItem* LineAt(int32 full_list_index) const {
        return dynamic_cast<KeyItem*>(list->FullListItemAt(full_list_index));
    }
    // The line of a binding, by its identifier.
    KeyItem* LineOf(const char* id) const {
        // Walks the full list, which includes lines in closed groups, so the group need not be
        // open.
        for (int32 row = 0; row < list->FullListCountItems(); row++) {
            if (LineAt(row)->GetID() == IndexOf(id))
                return LineAt(row);
        }
        return nullptr;
    }
    // Opens the line's group with a click on its triangle.
    void ExpandGroupOf(KeyItem* line) {
        // The line must lie under a heading. The click toggles the group, so calling this for a
        // group that is already open would close it and fail the check below.
        auto* heading = static_cast<KeyItem*>(list->Superitem(line));
        BRect frame = list->ConvertToWindow(list->ItemFrame(list->IndexOf(heading)));
        driver.Click(BPoint(frame.left + 6, (frame.top + frame.bottom) / 2));
        ASSERT_TRUE(heading->IsExpanded());
    }
    BRect WindowFrameOf(KeyItem* line) const {
        // IndexOf and ItemFrame work on the lines now showing, so open the group first. The result
        // also depends on the scroll position and must be taken again after scrolling.
        return list->ConvertToWindow(list->ItemFrame(list->IndexOf(line)));
    }

    SettingsHome home;
    // Declared before the driver, whose initializer uses it. Its bounds are 349 by 319, so
    // kPageFrame leaves 5 pixels at the left and right and 15 at the top and bottom.
    BWindow* window = new BWindow(BRect(100, 100, 449, 419), "Prefs", B_TITLED_WINDOW, 0);
    WindowDriver driver{window};
    PrefKeys* page = nullptr;
    BOutlineListView* list = nullptr;
};

} // namespace

TEST_F(PrefKeysTest, ListsEveryBindingUnderItsHeadingWithEveryGroupClosed) {
    EXPECT_STREQ(page->Name(), "Prefs keys");
    // The loop below uses one row number for both the list and the binding table, so the counts
    // have to agree before it starts.
    ASSERT_EQ(list->FullListCountItems(), KeyBind.CountBindings());
    ASSERT_EQ(list->CountItems(), kHeadings) << "only the headings show";
    KeyItem* heading = nullptr;
    for (int32 row = 0; row < list->FullListCountItems(); row++) {
        KeyItem* line = LineAt(row);
        std::string id = IdentifierAt(row);
        SCOPED_TRACE(id);
        EXPECT_STREQ(line->Label(), id.c_str()) << "no language loaded: labels are the keys";
        // A binding whose message is kSectionCode is a heading. It carries kHeading in place of a
        // table index and becomes the expected parent of the lines that follow, up to the next
        // heading.
        if (KeyBind.GetMessage(id.c_str()) == Shortcut::kSectionCode) {
            EXPECT_EQ(line->GetID(), KeyItem::kHeading);
            EXPECT_EQ(list->Superitem(line), nullptr);
            EXPECT_FALSE(list->IsExpanded(row));
            heading = line;
            continue;
        }
        EXPECT_EQ(line->GetID(), row);
        EXPECT_EQ(list->Superitem(line), heading);
        EXPECT_EQ(line->Key(), KeyBind.GetKey(id.c_str()));
        EXPECT_EQ(line->Mod(), KeyBind.GetMod(id.c_str()));
        EXPECT_EQ(line->KeyAlt(), KeyBind.GetKeyAlt(id.c_str()));
        EXPECT_EQ(line->ModAlt(), KeyBind.GetModAlt(id.c_str()));
    }
}

TEST_F(PrefKeysTest, PulseWithNoLineBeingEditedBuildsTheListAnew) {
    // Opened first, so that the closed groups after Pulse prove that the list was rebuilt.
    ExpandGroupOf(LineOf("UNDO"));
    KeyBind.Install(true, "UNDO", 'Y', B_COMMAND_KEY, B_BACKSPACE, 0, 'undo');
    driver.InWindow([&] { page->Pulse(); });
    EXPECT_EQ(list->CountItems(), kHeadings) << "every group is closed again";
    // Looked up after Pulse, since the rebuild puts new lines in the list.
    KeyItem* undo = LineOf("UNDO");
    EXPECT_EQ(undo->Key(), 'Y');
    EXPECT_EQ(undo->KeyAlt(), B_BACKSPACE);
}

TEST_F(PrefKeysTest, AHeadingIsItsBoldLabelOnWhiteOrOnBlueWhenSelected) {
    // With all groups closed, index 1 is the second heading. The probe sits 4 pixels from the
    // right edge, beyond the label, so it reads the background and not the text.
    BRect frame = list->ConvertToWindow(list->ItemFrame(1));
    BPoint past_label(frame.right - 4, frame.top + 3);
    EXPECT_EQ(PixelAt(driver.Pixels(), past_label.x, past_label.y), kWhite);
    // 30 pixels in is clear of the triangle, which ExpandGroupOf hits at 6, so this click selects
    // the heading.
    driver.Click(BPoint(frame.left + 30, frame.top + 3));
    ASSERT_EQ(list->CurrentSelection(), 1);
    EXPECT_EQ(PixelAt(driver.Pixels(), past_label.x, past_label.y), kSelected);
}

TEST_F(PrefKeysTest, ALineShowsItsShortcutsAsKeyCapsUnderTheColumnHeadings) {
    ShippedLanguage english("English");
    BuildPage();
    // FILE_INSERT: Command+I, and Shift+Insert as its alternate.
    KeyItem* line = LineOf("FILE_INSERT");
    ExpandGroupOf(line);
    BRect frame = WindowFrameOf(line);
    const BBitmap* pixels = driver.Pixels();
    float middle = frame.top + 5;
    float ctrl_left = HeadingFrame("primary heading").left;
    // The shaded edge lies at the text width, rounded up, plus 3. A text 20.4 wide would put it 21
    // + 3 = 24 pixels right of the cap's left edge.
    float ctrl_right = ctrl_left + std::ceil(list->StringWidth("Ctrl")) + 3;
    EXPECT_EQ(PixelAt(pixels, ctrl_left, middle), kCapLight);
    EXPECT_EQ(PixelAt(pixels, ctrl_right, middle), kCapShade);
    float shift_left = HeadingFrame("alternate heading").left;
    float shift_right = shift_left + std::ceil(list->StringWidth("Shift")) + 3;
    EXPECT_EQ(PixelAt(pixels, shift_left, middle), kCapLight);
    EXPECT_EQ(PixelAt(pixels, shift_left, frame.top), kWhite) << "caps start below the top";
    EXPECT_EQ(PixelAt(pixels, shift_right, middle), kCapShade);
    // The Insert cap starts 4 pixels after the Shift cap.
    float insert_left = shift_right + 5;
    // shift_right is the last column of the Shift cap, so adding 5 leaves four blank columns. With
    // shift_right at 40, columns 41 to 44 are blank and the Insert cap begins at 45.
    float insert_right = insert_left + std::ceil(list->StringWidth("Ins")) + 3;
    EXPECT_EQ(PixelAt(pixels, insert_left, middle), kCapLight);
    // One pixel inside the left edge, the light colour gives way to the face.
    EXPECT_EQ(PixelAt(pixels, insert_left + 1, frame.top + 2), kCapFace);
    EXPECT_EQ(PixelAt(pixels, insert_right, middle), kCapShade);
    EXPECT_EQ(PixelAt(pixels, insert_right, frame.bottom - 1), kCapShade);
    EXPECT_EQ(PixelAt(pixels, insert_right + 2, frame.bottom), kCapLight)
        << "the line along the bottom";
}

// The preferences window grows to the width at which the page shows every label whole.
TEST_F(PrefKeysTest, AtItsWidthForWholeLabelsThePageCutsNoLabel) {
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        ShippedLanguage shipped(language);
        // This page, at the ordinary width, is there to be asked how much room its labels need in
        // this language.
        BuildPage();
        float width = 0;
        driver.InWindow([&] { width = page->WidthForWholeLabels(); });
        EXPECT_GT(width, kPageFrame.Width()) << "the default labels need more than the old page";
        BRect wide = kPageFrame;
        // A BRect's width is right minus left. For a needed width of 400.3 the right edge becomes
        // 5 + 401 = 406, and the window is resized to 411 to keep the 5 pixel margin.
        wide.right = wide.left + std::ceil(width);
        driver.InWindow([&] { window->ResizeTo(wide.right + 5, window->Bounds().Height()); });
        BuildPage(wide);
        driver.InWindow([&] {
            for (int32 row = 0; row < list->FullListCountItems(); row++) {
                auto* line = dynamic_cast<KeyItem*>(list->FullListItemAt(row));
                if (line == nullptr || line->IsHeading())
                    continue;
                // The room for a label runs from the line's own indent to the list's right edge,
                // in list coordinates. ShownLabel returns the text as cut for that room, so
                // equality with Label means nothing was cut.
                const BRect frame(list->ItemIndent(line), 0, list->Bounds().right, 10);
                EXPECT_EQ(line->ShownLabel(list, frame), line->Label());
            }
        });
    }
}

// The longest shortcut in both columns of the line with the longest label: the columns and
// their headings stand apart inside the list, and the label is cut short with an ellipsis before
// the primary column, in either language.
TEST_F(PrefKeysTest, TheColumnsAndHeadingsNeverOverlapTheLabelOrEachOther) {
    const int32 longest = B_COMMAND_KEY | B_CONTROL_KEY | B_SHIFT_KEY;
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        ShippedLanguage shipped(language);
        // Installed before BuildPage, so that the columns are laid out with these wide shortcuts
        // present.
        KeyBind.Install(false, "TRANSPORT_END", B_PAGE_DOWN, longest, B_PAGE_DOWN, longest, 'Tled');
        BuildPage();
        KeyItem* line = LineOf("TRANSPORT_END");
        ExpandGroupOf(line);
        // The opened line may lie below the visible part of the list. Scrolling comes before any
        // frame is taken, because the conversion to window coordinates depends on it.
        driver.InWindow(
            [&] { list->ScrollTo(BPoint(0, list->ItemFrame(list->IndexOf(line)).top)); });
        BRect frame = WindowFrameOf(line);
        BRect shown_list = list->ConvertToWindow(list->Bounds());
        ASSERT_LE(frame.bottom, shown_list.bottom) << "the line is in view";
        BRect primary = HeadingFrame("primary heading");
        BRect alternate = HeadingFrame("alternate heading");
        float primary_width = line->PrimaryWidth(list);
        float alternate_width = line->AlternateWidth(list);

        std::string label = Language.get("TRANSPORT_END");
        // The line draws its label right of its indent, in the list's coordinates.
        const float indent = list->ItemIndent(line);
        std::string shown = line->ShownLabel(list, BRect(indent, 0, list->Bounds().right, 10));
        const std::string ellipsis = "\u2026";
        // A label that fits whole, or one with no room at all, has no ellipsis to check.
        if (shown != label && !shown.empty()) {
            // Guards the subtractions below, which are unsigned and would wrap for a text shorter
            // than the ellipsis.
            ASSERT_GE(shown.size(), ellipsis.size());
            EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
            // rfind with position 0 can match only at the start, so 0 means that the label begins
            // with the shown text less its ellipsis. The ellipsis takes three bytes in UTF-8, so
            // 12 shown bytes leave 9 to compare.
            EXPECT_EQ(label.rfind(shown.substr(0, shown.size() - ellipsis.size()), 0), 0u)
                << shown << " begins the label";
        }
        // The label is drawn 5 pixels right of the indent.
        float label_right = frame.left + indent + 5 + list->StringWidth(shown.c_str());
        EXPECT_LT(label_right, primary.left) << "the label ends before the primary column";
        // Either the caps or the heading above them may be the wider, so the larger of the two
        // decides where a column ends.
        EXPECT_LT(primary.left + std::max(primary_width, primary.Width()), alternate.left);
        EXPECT_LE(alternate.left + std::max(alternate_width, alternate.Width()), frame.right);
        EXPECT_GE(primary.left, shown_list.left);
        EXPECT_EQ(primary.top, alternate.top);
        EXPECT_LT(primary.bottom, shown_list.top) << "the headings stand above the list";

        // What is drawn: background between the label and the primary caps and between the
        // columns, caps where the columns are.
        const BBitmap* pixels = driver.Pixels();
        float middle = frame.top + 5;
        // A darkest value of 255 means the whole strip is white, so neither text nor a cap reaches
        // into it.
        EXPECT_EQ(DarkestIn(pixels, BRect(label_right + 1, frame.top + 1, primary.left - 1,
                                          frame.bottom - 1)),
                  255);
        EXPECT_EQ(PixelAt(pixels, primary.left, middle), kCapLight);
        // The width counts pixel columns: caps starting at 100 and 80 wide have their shaded edge
        // at 179, and the blank strip checked next starts at 180.
        EXPECT_EQ(PixelAt(pixels, primary.left + primary_width - 1, middle), kCapShade);
        EXPECT_EQ(DarkestIn(pixels, BRect(primary.left + primary_width, frame.top + 1,
                                          alternate.left - 1, frame.bottom - 1)),
                  255);
        EXPECT_EQ(PixelAt(pixels, alternate.left, middle), kCapLight);
        EXPECT_EQ(PixelAt(pixels, alternate.left + alternate_width - 1, middle), kCapShade);
        EXPECT_EQ(
            DarkestIn(pixels, BRect(primary.left, primary.top, primary.right, primary.bottom)), 0)
            << "the primary heading is written";
    }
}
