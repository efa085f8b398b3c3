/*
 * Tests the colour page of the preferences window: a scheme menu, a list of colours and two
 * editors, a swatch and a colour control, that work on the selected row. The fixture opens the
 * window, switches to the page and looks up its views; tests then click, choose from the menu or
 * post messages and wait for the window to go idle before looking. They compare the global Prefs
 * with the editors, and the update flags in Pool show whether a redraw was asked for. Views are
 * read inside the window through the driver.
 */
#include "PrefWindowFixture.h"

#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefColors.h"
#include "settings/Preferences.h"
#include "widgets/StringItem.h"
#include "widgets/SwatchView.h"

#include <AppDefs.h>
#include <ColorControl.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <TypeConstants.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The editors show a scheme's colours with full alpha, while Prefs keeps the alpha of the scheme,
// so expected editor colours pass through here.
rgb_color Opaque(rgb_color color) {
    color.alpha = 255;
    return color;
}

// Evens out the alpha on both sides where only red, green and blue are to be compared.
rgb_color WithoutAlpha(rgb_color color) {
    color.alpha = 0;
    return color;
}

// The colour page is shown.
class PrefColorsTest : public PrefWindowFixture {
protected:
    void SetUp() override {
        OpenWindow();
        // Row 1 is the colour page. The click comes before the lookups, which expect that page to
        // be showing.
        ClickListItem(Find<BListView>("Prefs list"), 1);
        page = Find<BView>(PrefColors::kName);
        // A fatal failure in SetUp also keeps the test body from running with null views.
        ASSERT_NE(page, nullptr);
        list = Find<BListView>("color list");
        swatch = Find<SwatchView>("swatch");
        control = Find<BColorControl>("colorControl");
    }

    // Reads both states in one visit to the window, so nothing can change between them, and fails
    // the test if they differ.
    bool EditorsEnabled() {
        bool swatch_enabled = false;
        bool control_enabled = false;
        driver->InWindow([&] {
            swatch_enabled = swatch->IsEnabled();
            control_enabled = control->IsEnabled();
        });
        EXPECT_EQ(swatch_enabled, control_enabled) << "the two editors go together";
        return swatch_enabled;
    }
    rgb_color SwatchColor() {
        rgb_color color;
        driver->InWindow([&] { color = swatch->Color(); });
        return color;
    }
    rgb_color ControlColor() {
        rgb_color color;
        driver->InWindow([&] { color = control->ValueAsColor(); });
        return color;
    }
    void PostTo(BHandler* handler, BMessage message) {
        window->PostMessage(&message, handler);
        // Posting returns at once, so the wait lets the window handle the message before a test
        // looks at the result. A failure here ends only this helper, not the test that called it.
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    }
    // A colour dropped on the swatch, as the window hands a drop to the view under it.
    void DropOnSwatch(rgb_color color) {
        // The colour travels as raw bytes under the name RGBColor; the drop test below also sends
        // a message without that field.
        BMessage drop(B_PASTE);
        drop.AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
        PostTo(swatch, drop);
    }

    BView* page = nullptr;
    BListView* list = nullptr;
    SwatchView* swatch = nullptr;
    BColorControl* control = nullptr;
};

TEST_F(PrefColorsTest, StartsWithTheEditorsDisabledBelowTheSchemeAndTheColourList) {
    EXPECT_FALSE(EditorsEnabled());
    auto* scheme_field = Find<BMenuField>("COLORSCHEME");
    driver->InWindow([&] {
        ASSERT_EQ(list->CountItems(), PrefColors::kColorCount);
        for (int32 row = 0; row < PrefColors::kColorCount; row++) {
            char key[16];
            // Rows count from 0 and the language keys from 1, so row 0 is COLOR1.
            snprintf(key, sizeof(key), "COLOR%d", int(row + 1));
            EXPECT_STREQ(static_cast<StringItem*>(list->ItemAt(row))->Label(), Language.get(key));
        }
        // Nothing is selected at first, which is why the editors start disabled.
        EXPECT_EQ(list->CurrentSelection(), -1);
        EXPECT_STREQ(scheme_field->MenuItem()->Label(), Language.get("SCHEME1"));
        ASSERT_EQ(scheme_field->Menu()->CountItems(), 5);
        EXPECT_STREQ(scheme_field->Menu()->ItemAt(4)->Label(), Language.get("SCHEME5"));

        const BRect bounds = page->Bounds();
        // The swatch is 8 pixels from the page's right edge, and the scheme menu ends 8 pixels
        // before the swatch begins.
        EXPECT_EQ(swatch->Frame(), BRect(bounds.right - 32, 4, bounds.right - 8, 28));
        EXPECT_EQ(scheme_field->Frame(), BRect(8, 4, bounds.right - 40, 28));
        // The list sits inside another view, so its frame is converted before it is compared with
        // positions on the page.
        const BRect list_frame = list->Parent()->ConvertToParent(list->Frame());
        EXPECT_EQ(list_frame.LeftTop(), BPoint(4, 38));
        EXPECT_EQ(list_frame.right, bounds.right - 18);
        EXPECT_EQ(control->Frame().LeftTop(), BPoint(list_frame.left + 8, list_frame.bottom + 16));
        EXPECT_LE(control->Frame().bottom, bounds.bottom) << "the colour control fits the page";
    });
}

TEST_F(PrefColorsTest, ASchemeRecoloursEveryViewAndTheEditorsFollowTheSelection) {
    // The expected colours come from a separate Preferences object given the same scheme, so no
    // colour values are repeated in the test.
    Preferences scheme_3;
    scheme_3.SetColorScheme(3);
    // Cleared first, so that flags found set afterwards come from the menu choice.
    ClearUpdateFlags();
    ChooseFromMenu("COLORSCHEME", 3);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    // Pointers to members let one loop compare the same field in both objects, for a sample of
    // five colours.
    for (rgb_color Preferences::*field :
         {&Preferences::back_color, &Preferences::index_left_color2, &Preferences::left_color,
          &Preferences::pointer_color, &Preferences::time_text_color})
        EXPECT_EQ(Prefs.*field, scheme_3.*field);
    EXPECT_TRUE(Pool.update_draw && Pool.update_cache && Pool.update_index);
    EXPECT_FALSE(EditorsEnabled()) << "with no colour selected";

    // Row 15 stands for left_color, the field that the checks after it follow.
    ClickListItem(list, 15);
    EXPECT_TRUE(EditorsEnabled());
    EXPECT_EQ(SwatchColor(), Opaque(scheme_3.left_color));
    EXPECT_EQ(ControlColor(), Opaque(scheme_3.left_color));
    Preferences scheme_1;
    scheme_1.SetColorScheme(1);
    // The row stays selected, so the editors have to pick up the new scheme without another click.
    ChooseFromMenu("COLORSCHEME", 1);
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(SwatchColor(), Opaque(scheme_1.left_color));
    EXPECT_EQ(Prefs.left_color, scheme_1.left_color) << "a scheme's colours keep their alpha";
}

TEST_F(PrefColorsTest, AColourDroppedOnTheSwatchBecomesTheSelectedColourOpaque) {
    ClickListItem(list, 15);
    ClearUpdateFlags();
    // Dropped with alpha 100 on purpose: the stored colour has to come out at 255.
    DropOnSwatch(make_color(10, 20, 30, 100));
    EXPECT_EQ(Prefs.left_color, make_color(10, 20, 30, 255));
    EXPECT_EQ(ControlColor(), make_color(10, 20, 30, 255)) << "the colour control follows";
    EXPECT_EQ(SwatchColor(), make_color(10, 20, 30, 255));
    EXPECT_TRUE(Pool.update_draw && Pool.update_cache && Pool.update_index);

    // A paste without a colour in it has to leave the colour from the first drop alone.
    BMessage without(B_PASTE);
    without.AddString("text/plain", "#FF0000");
    PostTo(swatch, without);
    EXPECT_EQ(Prefs.left_color, make_color(10, 20, 30, 255));
}

TEST_F(PrefColorsTest, TheColourControlEditsTheSelectedColourAndTheSwatchShowsIt) {
    ClickListItem(list, 0);
    const rgb_color before = Prefs.back_color;
    BRect frame;
    driver->InWindow([&] { frame = control->Bounds(); });
    // A press on the red ramp, at the top, half way along.
    driver->Click(MiddleOf(control, BRect(frame.Width() / 2, 4, frame.Width() / 2, 4)));
    const rgb_color chosen = ControlColor();
    // Shows that the press did reach the ramp; the comparisons after it would also hold if nothing
    // had happened.
    EXPECT_NE(chosen.red, before.red);
    EXPECT_EQ(WithoutAlpha(chosen), WithoutAlpha(Prefs.back_color));
    EXPECT_EQ(Prefs.back_color.alpha, 255);
    EXPECT_EQ(SwatchColor(), Prefs.back_color);
}

TEST_F(PrefColorsTest, WithNothingSelectedTheEditorsChangeNothing) {
    const rgb_color left = Prefs.left_color;
    const rgb_color back = Prefs.back_color;
    // The codes go to the page directly, so its own handling with no selection is tested even
    // though the editors are disabled.
    for (uint32 code : {uint32('colC'), uint32('swtc')}) {
        PostTo(page, BMessage(code));
        EXPECT_FALSE(EditorsEnabled());
    }
    DropOnSwatch(make_color(10, 20, 30));
    EXPECT_EQ(Prefs.left_color, left);
    EXPECT_EQ(Prefs.back_color, back);
    // Looks at the swatch itself, since Prefs could stay the same while the swatch still took on
    // the dropped colour.
    EXPECT_NE(SwatchColor(), make_color(10, 20, 30)) << "a disabled swatch takes no drop";
}

} // namespace
