/*
 * Puts the key-binding page into a plain window and compares its outline list with the global
 * KeyBind table, and its drawn lines with expected pixel colours. Lines of the full list stand in
 * the order of the bindings, section headings included, so one index serves for both. KeyBind
 * outlives a test, so the defaults are installed before the page is made and again afterwards. A
 * pulse builds the list anew, so lines must be looked up again after it.
 */
#include "settings/PrefKeys.h"

#include "keys/Shortcut.h"
#include "settings/KeyItem.h"

#include <TempFolder.h>
#include <WindowDriver.h>

#include <InterfaceDefs.h>
#include <OutlineListView.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

const rgb_color kSelected = make_color(150, 190, 230);
const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kCapLight = make_color(240, 240, 240);
const rgb_color kCapShade = make_color(128, 128, 128);
const rgb_color kCapFace = make_color(192, 192, 192);
const BRect kPageFrame(5, 15, 344, 304);
constexpr int32 kHeadings = 9;

// GetID hands over an array that the caller must free, which the unique_ptr does. A null result
// becomes an empty string.
std::string IdentifierAt(int32 index) {
    std::unique_ptr<char[]> id(KeyBind.GetID(index));
    return id != nullptr ? id.get() : "";
}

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
    void SetUp() override {
        // The defaults come first because the page fills its list from KeyBind when it is made.
        KeyBind.InstallDefaults();
        page = new PrefKeys(kPageFrame);
        driver.Show({page});
        list = dynamic_cast<BOutlineListView*>(window->FindView("key list"));
        ASSERT_NE(list, nullptr);
    }
    // One test changes the "UNDO" binding; without this the change would reach whatever runs next
    // in the process.
    void TearDown() override { KeyBind.InstallDefaults(); }

    // The index counts lines inside closed groups too, unlike IndexOf and ItemFrame of the list,
    // which know only the lines that show.
    KeyItem* LineAt(int32 full_list_index) const {
        return dynamic_cast<KeyItem*>(list->FullListItemAt(full_list_index));
    }
    // The line of a binding, by its identifier.
    KeyItem* LineOf(const char* id) const {
        for (int32 row = 0; row < list->FullListCountItems(); row++) {
            // A heading carries kHeading instead of its index, so this finds bindings and not
            // section headings.
            if (LineAt(row)->GetID() == IndexOf(id))
                return LineAt(row);
        }
        return nullptr;
    }
    // Opens the line's group with a click on its triangle.
    void ExpandGroupOf(KeyItem* line) {
        auto* heading = static_cast<KeyItem*>(list->Superitem(line));
        BRect frame = list->ConvertToWindow(list->ItemFrame(list->IndexOf(heading)));
        // 6 pixels from the left edge lies on the triangle; a click further right would select the
        // heading instead of opening it.
        driver.Click(BPoint(frame.left + 6, (frame.top + frame.bottom) / 2));
        ASSERT_TRUE(heading->IsExpanded());
    }
    // The line's group must be open: a line in a closed group has no visible index, and so no
    // frame.
    BRect WindowFrameOf(KeyItem* line) const {
        return list->ConvertToWindow(list->ItemFrame(list->IndexOf(line)));
    }

    // Members are made in this order and destroyed in reverse: the settings folder is there before
    // the window, and the driver is built from the window above it.
    SettingsHome home;
    BWindow* window = new BWindow(BRect(100, 100, 449, 419), "Prefs", B_TITLED_WINDOW, 0);
    WindowDriver driver{window};
    PrefKeys* page = nullptr;
    BOutlineListView* list = nullptr;
};

} // namespace

TEST_F(PrefKeysTest, ListsEveryBindingUnderItsHeadingWithEveryGroupClosed) {
    EXPECT_STREQ(page->Name(), "Prefs keys");
    ASSERT_EQ(list->FullListCountItems(), KeyBind.CountBindings());
    ASSERT_EQ(list->CountItems(), kHeadings) << "only the headings show";
    KeyItem* heading = nullptr;
    // The row doubles as binding index. The last heading met is remembered, and the bindings after
    // it must have it as their parent until the next section begins.
    for (int32 row = 0; row < list->FullListCountItems(); row++) {
        KeyItem* line = LineAt(row);
        std::string id = IdentifierAt(row);
        SCOPED_TRACE(id);
        EXPECT_STREQ(line->Label(), id.c_str()) << "no language loaded: labels are the keys";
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
    // An open group makes more than kHeadings lines show, so the count after the pulse can only be
    // right if the list was rebuilt.
    ExpandGroupOf(LineOf("UNDO"));
    KeyBind.Install(true, "UNDO", 'Y', B_COMMAND_KEY, B_BACKSPACE, 0, 'undo');
    driver.InWindow([&] { page->Pulse(); });
    EXPECT_EQ(list->CountItems(), kHeadings) << "every group is closed again";
    KeyItem* undo = LineOf("UNDO");
    EXPECT_EQ(undo->Key(), 'Y');
    EXPECT_EQ(undo->KeyAlt(), B_BACKSPACE);
}

TEST_F(PrefKeysTest, AHeadingIsItsBoldLabelOnWhiteOrOnBlueWhenSelected) {
    BRect frame = list->ConvertToWindow(list->ItemFrame(1));
    // Close to the right edge there is no label text, so the pixel shows the background alone.
    BPoint past_label(frame.right - 4, frame.top + 3);
    EXPECT_EQ(PixelAt(driver.Pixels(), past_label.x, past_label.y), kWhite);
    // 30 pixels in is past the triangle, so the click selects the heading and leaves its group
    // closed.
    driver.Click(BPoint(frame.left + 30, frame.top + 3));
    ASSERT_EQ(list->CurrentSelection(), 1);
    EXPECT_EQ(PixelAt(driver.Pixels(), past_label.x, past_label.y), kSelected);
}

TEST_F(PrefKeysTest, ALineShowsItsShortcutsAsKeyCaps) {
    // FILE_INSERT: Command+I, and Shift+Insert as its alternate.
    KeyItem* line = LineOf("FILE_INSERT");
    ExpandGroupOf(line);
    BRect frame = WindowFrameOf(line);
    const BBitmap* pixels = driver.Pixels();
    float size = be_plain_font->Size();
    float middle = frame.top + 5;
    float x2 = frame.right - 32;
    // The Shift cap, as wide as the font size + 2, ends 4 pixels left of the key.
    EXPECT_EQ(PixelAt(pixels, x2 - 4, middle), kCapShade);
    // With a font size of 12 the cap is 14 pixels wide, from x2 - 17 to x2 - 4, with a light left
    // edge and a dark right one.
    EXPECT_EQ(PixelAt(pixels, x2 - 4 - (size + 1), middle), kCapLight);
    EXPECT_EQ(PixelAt(pixels, x2 - 4 - (size + 1), frame.top), kWhite)
        << "caps start below the top";
    // The Insert cap starts 2 pixels left of the key.
    float insert_right = x2 - 2 + list->StringWidth("Ins") + 3;
    EXPECT_EQ(PixelAt(pixels, x2 - 2, middle), kCapLight);
    EXPECT_EQ(PixelAt(pixels, x2 - 1, frame.top + 2), kCapFace);
    EXPECT_EQ(PixelAt(pixels, insert_right, middle), kCapShade);
    EXPECT_EQ(PixelAt(pixels, insert_right, frame.bottom - 1), kCapShade);
    // Two pixels beyond the cap's right edge only the line's own bottom rule is left to see.
    EXPECT_EQ(PixelAt(pixels, insert_right + 2, frame.bottom), kCapLight)
        << "the line along the bottom";
}
