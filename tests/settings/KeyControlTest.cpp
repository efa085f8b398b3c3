/*
 * Drives two KeyControls in a real window, one in menu mode and one that takes every key, and
 * checks both the binding they store and the pixels they draw. The fixture clicks a control to
 * give it the focus, sends it a key, and the tests then read GetKey and GetMod or sample the
 * window's bitmap at places computed from the frame, the divider and the string widths. A last
 * test needs no window: it compares the static cap texts with the shortcut text of a menu item.
 */
#include "settings/KeyControl.h"

#include <WindowDriver.h>

#include <InterfaceDefs.h>
#include <MenuLook.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A cap is drawn as a raised key: the light colour on its left and top edges, the shade on its
// right and bottom, the face inside. The pixel tests compare these exactly.
const rgb_color kCapLight = make_color(240, 240, 240);
const rgb_color kCapShade = make_color(128, 128, 128);
const rgb_color kCapFace = make_color(192, 192, 192);
const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kBlack = make_color(0, 0, 0);
// The distance from a control's left edge to its field. With frames starting at 8, the field's
// border is in column 78 and the first cap starts in column 81.
constexpr float kDivider = 70;
// The controls' frames in the window.
const BRect kMenuFrame(8, 38, 204, 57);
const BRect kPlainFrame(8, 68, 204, 87);

// A window with a shortcut control in menu mode above one that takes every key.
class KeyControlTest : public ::testing::Test {
protected:
    // The driver shows the panel with both controls already in it. The test keeps plain pointers
    // to them, since a view belongs to its parent once added.
    void SetUp() override {
        auto* panel = new BView(window->Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
        panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
        menu_control = new KeyControl(kMenuFrame, "Primary:", 'Q', 0, true, B_FOLLOW_LEFT,
                                      B_WILL_DRAW | B_NAVIGABLE);
        plain_control = new KeyControl(kPlainFrame, "Alternate:", 'Q', 0, false, B_FOLLOW_LEFT,
                                       B_WILL_DRAW | B_NAVIGABLE);
        for (KeyControl* control : {menu_control, plain_control}) {
            control->SetDivider(kDivider);
            panel->AddChild(control);
        }
        driver.Show({panel});
    }

    KeyControl* ControlFor(bool menu_mode) const {
        return menu_mode ? menu_control : plain_control;
    }

    // Focuses the control with a click and presses a key in it.
    void Press(KeyControl* control, char raw_char, uint32 modifier_keys, int32 key_number = 0) {
        // The panel fills the window from its origin, so a control's frame in the panel is also
        // its place in the window. The click lands 20 pixels inside the field and must come first,
        // because keys go to the focused view.
        BRect frame = control->Frame();
        driver.Click(BPoint(frame.left + kDivider + 20, frame.top + 5));
        driver.Key(raw_char, modifier_keys, key_number);
    }

    // The field's first inner column, where the first cap starts, in window coordinates.
    static float CapLeft(BRect frame) { return frame.left + kDivider + 3; }

    // Members are initialised in the order of their declaration, so the window must stay above the
    // driver that is built from it.
    BWindow* window = new BWindow(BRect(100, 100, 399, 249), "Keys", B_TITLED_WINDOW, 0);
    WindowDriver driver{window};
    KeyControl* menu_control = nullptr;
    KeyControl* plain_control = nullptr;
};

} // namespace

// The lower control is clicked first and the upper one second, so the focus is seen to move and
// not just to rest where it started.
TEST_F(KeyControlTest, AClickTakesTheFocus) {
    driver.Click(BPoint(kPlainFrame.left + 100, kPlainFrame.top + 5));
    EXPECT_EQ(window->CurrentFocus(), plain_control);
    driver.Click(BPoint(kMenuFrame.left + 100, kMenuFrame.top + 5));
    EXPECT_EQ(window->CurrentFocus(), menu_control);
}

// In menu mode Command is always part of the binding, and a key that cannot be a menu shortcut
// leaves the old binding alone. The refused cases therefore expect 'Q' with 0x02, although the
// binding was set with no modifiers.
TEST_F(KeyControlTest, TakesThePressedKeyAsItsShortcut) {
    struct Case {
        const char* what;
        bool menu_mode;
        char raw_char;
        int32 key_number;
        uint32 modifier_keys;
        char key;
        int32 mod;
    };
    // The modifiers are bits: x with Option (0x40) and Control (0x04) gives 0x46 once menu mode
    // adds Command (0x02). Lock keys are masked out. Function keys share one raw character, so
    // only the key number tells F5 from the others.
    const Case cases[] = {
        {"Shift+Command+S in menu mode", true, 's', 0, B_SHIFT_KEY | B_COMMAND_KEY, 'S', 0x03},
        {"plain S in menu mode gets Command", true, 's', 0, 0, 'S', 0x02},
        {"Option and Control stay in menu mode", true, 'x', 0, B_OPTION_KEY | B_CONTROL_KEY, 'X',
         0x46},
        {"Delete is no menu shortcut", true, B_DELETE, 0, 0, 'Q', 0x02},
        {"Delete is an alternate shortcut", false, B_DELETE, 0, 0, B_DELETE, 0},
        {"F5 is code 18", false, B_FUNCTION_KEY, B_F5_KEY, 0, 18, 0},
        {"a function key is no menu shortcut", true, B_FUNCTION_KEY, B_F5_KEY, 0, 'Q', 0x02},
        {"Return is no menu shortcut", true, B_RETURN, 0, 0, 'Q', 0x02},
        {"Return is an alternate shortcut", false, B_RETURN, 0, B_SHIFT_KEY, B_RETURN, 0x01},
        {"Tab is an alternate shortcut", false, B_TAB, 0, 0, B_TAB, 0},
        {"'{' lies beyond the menu keys", true, '{', 0, 0, 'Q', 0x02},
        {"'y' is the last menu key", true, 'y', 0, 0, 'Y', 0x02},
        {"Caps Lock and Num Lock are no modifiers", false, 'a', 0,
         B_CAPS_LOCK | B_NUM_LOCK | B_COMMAND_KEY, 'A', 0x02},
        {"Space with every modifier", false, B_SPACE, 0,
         B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY, B_SPACE, 0x47},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        KeyControl* control = ControlFor(test.menu_mode);
        // Every case starts from the same binding, so a result left by the case before cannot pass
        // for a new one.
        driver.InWindow([&] { control->SetBinding('Q', 0); });
        Press(control, test.raw_char, test.modifier_keys, test.key_number);
        EXPECT_EQ(control->GetKey(), test.key);
        EXPECT_EQ(control->GetMod(), test.mod);
    }
}

// The message is built by hand because Press sends a single character, while this key carries a
// character of two bytes. A binding holds one char, so the key is ignored and 'Q' stays.
TEST_F(KeyControlTest, IgnoresAKeyOfSeveralBytes) {
    driver.Click(BPoint(kPlainFrame.left + 100, kPlainFrame.top + 5));
    BMessage message(B_KEY_DOWN);
    message.AddInt32("key", 0);
    message.AddInt32("modifiers", 0);
    message.AddInt32("raw_char", 0xc3);
    message.AddString("bytes", "\xc3\xa9");
    driver.Post(message);
    EXPECT_EQ(plain_control->GetKey(), 'Q');
}

TEST_F(KeyControlTest, ClearingInMenuModeKeepsCommand) {
    driver.InWindow([&] {
        menu_control->SetBinding(0, 0);
        plain_control->SetBinding(0, 0);
    });
    EXPECT_EQ(menu_control->GetKey(), 0);
    EXPECT_EQ(menu_control->GetMod(), B_COMMAND_KEY);
    EXPECT_EQ(plain_control->GetMod(), 0);
}

// If "F5" is 14 pixels wide, the cap runs from column 81 to 98, the width plus 3 added to the left
// edge. It stands 3 pixels inside the control's top and bottom, in rows 71 to 84.
TEST_F(KeyControlTest, AFunctionKeyShowsACapWithItsName) {
    Press(plain_control, B_FUNCTION_KEY, 0, B_F5_KEY);
    const BBitmap* pixels = driver.Pixels();
    float left = CapLeft(kPlainFrame);
    float right = left + plain_control->StringWidth("F5") + 3;
    float top = kPlainFrame.top + 3;
    float bottom = kPlainFrame.bottom - 3;
    EXPECT_EQ(PixelAt(pixels, left, top + 5), kCapLight) << "left edge";
    EXPECT_EQ(PixelAt(pixels, left + 3, top), kCapLight) << "top edge";
    EXPECT_EQ(PixelAt(pixels, right, top + 5), kCapShade) << "right edge";
    EXPECT_EQ(PixelAt(pixels, left + 3, bottom), kCapShade) << "bottom edge";
    EXPECT_EQ(PixelAt(pixels, left + 1, top + 1), kCapFace) << "inside";
    EXPECT_EQ(PixelAt(pixels, right + 1, top + 5), kWhite) << "the cap is as wide as its name";
    // The cap's own colours go no darker than 128, so a value below 64 can only come from the
    // lettering.
    EXPECT_LT(DarkestIn(pixels, BRect(left + 2, top + 1, right - 1, bottom - 1)), 64)
        << "the name is written on the cap";
}

// Widths are rounded up to put the cap edges on whole pixels. If "Ctrl" takes 20 and "Shift" 24,
// the first cap covers columns 81 to 104 and the second 107 to 134, and the key's own place starts
// at 139. Command is shown as "Ctrl" and stands before Shift.
TEST_F(KeyControlTest, ModifierCapsComeBeforeTheKeyEachAsWideAsItsName) {
    Press(menu_control, 's', B_SHIFT_KEY | B_COMMAND_KEY);
    const BBitmap* pixels = driver.Pixels();
    float left = CapLeft(kMenuFrame);
    float middle = kMenuFrame.top + 8;
    float ctrl_right = left + std::ceil(menu_control->StringWidth("Ctrl")) + 3;
    float shift_left = ctrl_right + 3;
    float shift_right = shift_left + std::ceil(menu_control->StringWidth("Shift")) + 3;
    EXPECT_EQ(PixelAt(pixels, left, middle), kCapLight);
    EXPECT_EQ(PixelAt(pixels, ctrl_right, middle), kCapShade);
    EXPECT_EQ(PixelAt(pixels, ctrl_right + 1, middle), kWhite) << "caps stand 2 pixels apart";
    EXPECT_EQ(PixelAt(pixels, shift_left, middle), kCapLight);
    EXPECT_EQ(PixelAt(pixels, shift_right, middle), kCapShade);
    EXPECT_LT(DarkestIn(pixels,
                        BRect(left + 2, kMenuFrame.top + 4, ctrl_right - 2, kMenuFrame.bottom - 4)),
              64)
        << "the name on the first cap";
    // The key follows 5 columns after the last cap. The gap must be pure white, as a single darker
    // pixel would bring the result below 255.
    float key_left = shift_right + 5;
    EXPECT_EQ(DarkestIn(pixels, BRect(shift_right + 1, kMenuFrame.top + 2, key_left + 1,
                                      kMenuFrame.bottom - 2)),
              255)
        << "the gap before the key";
    EXPECT_LT(DarkestIn(pixels, BRect(key_left + 2, kMenuFrame.top + 2, key_left + 12,
                                      kMenuFrame.bottom - 2)),
              64)
        << "the letter S";
}

TEST_F(KeyControlTest, TheFocusedFieldIsFramedInTheNavigationColour) {
    driver.Click(BPoint(kMenuFrame.left + 100, kMenuFrame.top + 5));
    const BBitmap* pixels = driver.Pixels();
    // The column at the divider is the field's border. The second control is sampled at the same
    // place to show that only the focused one changes colour.
    EXPECT_EQ(PixelAt(pixels, kMenuFrame.left + kDivider, kMenuFrame.top + 5),
              ui_color(B_KEYBOARD_NAVIGATION_COLOR));
    EXPECT_EQ(PixelAt(pixels, kPlainFrame.left + kDivider, kPlainFrame.top + 5), kBlack);
    EXPECT_LT(DarkestIn(pixels, BRect(kMenuFrame.left, kMenuFrame.top,
                                      kMenuFrame.left + kDivider - 1, kMenuFrame.bottom)),
              64)
        << "the label";
}

// The caps name the modifiers as the menus do, in the menus' order, and end with the key.
TEST(KeyCaps, NameTheModifiersAsTheMenusDo) {
    struct Case {
        char key;
        int32 mod;
        std::vector<std::string> caps;
    };
    // The names differ from the constants: Command reads "Ctrl", Control "Alt" and Option "Super",
    // in the fixed order Ctrl, Alt, Shift, Super whatever the order of the bits. Code 18 is the
    // one the control stores for F5. With no key there are no caps at all, even with Command set.
    const Case cases[] = {
        {'S', B_COMMAND_KEY | B_CONTROL_KEY, {"Ctrl", "Alt", "S"}},
        {B_HOME, B_SHIFT_KEY, {"Shift", "Home"}},
        {'S', B_COMMAND_KEY | B_SHIFT_KEY, {"Ctrl", "Shift", "S"}},
        {18, 0, {"F5"}},
        {B_PAGE_DOWN, B_COMMAND_KEY, {"Ctrl", "PgDn"}},
        {B_RETURN, 0, {"Enter"}},
        {B_SPACE, B_CONTROL_KEY, {"Alt", "Space"}},
        {'X',
         B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY,
         {"Ctrl", "Alt", "Shift", "Super", "X"}},
        {0, B_COMMAND_KEY, {}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> caps = KeyControl::CapTexts(test.key, test.mod);
        // The caps are joined with "+", as in "Ctrl+Alt+S", to give one string that serves as the
        // trace and is then compared with the menu's text.
        std::string shown;
        for (const std::string& cap : caps)
            shown += (shown.empty() ? "" : "+") + cap;
        SCOPED_TRACE(shown);
        EXPECT_EQ(caps, test.caps);
        if (caps.empty())
            continue;
        EXPECT_EQ(shown, MenuLook::ShortcutText(test.key, uint32(test.mod)))
            << "the shortcut reads as a menu item shows it";
    }
}
