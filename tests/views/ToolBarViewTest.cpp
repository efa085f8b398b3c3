/*
 * Shows a tool bar in a recording window on a headless display and checks its buttons by three
 * means: the messages that clicks send, the enabled and pressed state, and the pixels drawn. A
 * test calls Show to build the window, usually Open to set up a document in the global Pool, then
 * Update to let the bar read that state. The table of buttons supplies positions, icons and codes
 * to several tests, and expected faces are composed from the same image files the bar loads. Pool,
 * Prefs, Hist and ClipBoard are shared by the whole process, so the fixture prepares them before
 * each test.
 */
#include "views/ToolBarView.h"

#include "app/CommonPool.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "settings/Preferences.h"
#include "views/MyMenuBar.h"
#include "views/RunTimeImage.h"
#include "widgets/ToolTip.h"

#include <PoolDocument.h>
#include <RecordingWindow.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <Bitmap.h>
#include <Menu.h>
#include <MenuItem.h>
#include <PictureButton.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kImages = VEXO_SOURCE_DIR "/Bitmaps";

// The sample view stand-in is 400 pixels wide (bounds right - left), so 25600 visible frames
// are 64 frames a pixel, too many to draw.
constexpr int64 kDrawableRange = 25599;
// Open makes the document twice this long, 51200 frames, so that a right pointer of 100 + 25600 =
// 25700 still lies inside it.
constexpr int64 kUndrawableRange = 25600;
// FaceAt reads its 23 rows from here, so this must agree with the top of the button frames, which
// run from 5 to 27.
constexpr float kButtonTop = 5;

// The caller owns the bitmap.
std::unique_ptr<BBitmap> Image(const char* name) {
    return std::unique_ptr<BBitmap>(LoadRunTimeImage(name, kImages));
}

// Binary mode keeps the image bytes unchanged for writing under another name. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Only exact green counts, so (0, 254, 0) would be drawn as part of the icon. Alpha is not looked
// at.
bool IsTransparent(rgb_color colour) {
    return colour.red == 0 && colour.green == 255 && colour.blue == 0;
}

// The weights add up to 0.5, so the result stays between 100 for black and 227 for white (127.5 +
// 100, cut to a whole number) and cannot overflow a byte.
rgb_color Grey(rgb_color colour) {
    const auto grey = uint8(0.15 * colour.blue + 0.25 * colour.green + 0.1 * colour.red + 100);
    return make_color(grey, grey, grey);
}

// The button is a pointer to member, so the table can exist before any tool bar does; a test
// applies it to the bar that Show has just made.
struct ButtonCase {
    BPictureButton* ToolBarView::*button;
    const char* name;
    float x;
    // The index of a 25 pixel wide cell in the icon strip: icon 2 starts at column 50.
    int32 icon;
    const char* tip;
    uint32 code;
    uint32 behaviour;
};

// Buttons stand 25 pixels apart, with 8 more between groups, as from 104 to 137. The face test
// picks rows 0, 12 and 13 by index, so a row inserted before those changes which buttons it
// checks.
const ButtonCase kButtons[] = {
    {&ToolBarView::new_button, "new", 4, 0, "TIP_NEW", 'Bnew', B_ONE_STATE_BUTTON},
    {&ToolBarView::open_button, "open", 29, 1, "TIP_OPEN", 'Bopn', B_ONE_STATE_BUTTON},
    {&ToolBarView::insert_button, "insert", 54, 22, "TIP_INSERT", 'Bins', B_ONE_STATE_BUTTON},
    {&ToolBarView::save_button, "save", 79, 2, "TIP_SAVE", 'Bsav', B_ONE_STATE_BUTTON},
    {&ToolBarView::save_selection_button, "save selection", 104, 3, "TIP_SAVE_SELECTION", 'Bsva',
     B_ONE_STATE_BUTTON},
    {&ToolBarView::left_button, "left", 137, 5, "EDIT_L", 'EdiL', B_ONE_STATE_BUTTON},
    {&ToolBarView::right_button, "right", 162, 6, "EDIT_R", 'EdiR', B_ONE_STATE_BUTTON},
    {&ToolBarView::both_button, "both", 187, 7, "EDIT_B", 'EdiB', B_ONE_STATE_BUTTON},
    {&ToolBarView::undo_button, "undo", 220, 8, "UNDO", 'undo', B_ONE_STATE_BUTTON},
    {&ToolBarView::cut_button, "cut", 245, 10, "CUT", 'CCUT', B_ONE_STATE_BUTTON},
    {&ToolBarView::copy_button, "copy", 270, 11, "COPY", 'COPY', B_ONE_STATE_BUTTON},
    {&ToolBarView::paste_button, "paste", 295, 12, "PASTE", 'PSTE', B_ONE_STATE_BUTTON},
    {&ToolBarView::select_tool_button, "select tool", 328, 23, "TOOL_SELECT", 'Tsel',
     B_TWO_STATE_BUTTON},
    {&ToolBarView::draw_tool_button, "draw tool", 353, 24, "TOOL_DRAW", 'Tdrw', B_TWO_STATE_BUTTON},
    {&ToolBarView::play_tool_button, "play tool", 378, 25, "TOOL_PLAY", 'TLpl', B_TWO_STATE_BUTTON},
    {&ToolBarView::scrub_tool_button, "scrub tool", 403, 26, "TOOL_JOGG", 'Tsrb',
     B_TWO_STATE_BUTTON},
};

// What a button shows: enabled, and pressed.
struct ButtonState {
    bool enabled;
    bool pressed;
    // Lets one EXPECT_EQ compare both flags together.
    bool operator==(const ButtonState& other) const = default;
};

// Keeps the window, the document and the tips of one test, and puts the global tip pointer and
// tool mode back afterwards.
class ToolBarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, though TearDown still runs.
        ASSERT_TRUE(kHeadlessDisplay);
        // The preferences are set before the clipboard and the history are initialised, so that
        // both start with the test's own temporary folder in place.
        Prefs.SetString(Prefs.temp_dir, temp.Path().c_str());
        Prefs.keep_free = 0;
        Prefs.save_undo = true;
        ClipBoard.Init();
        Hist.Init();
        // Has to be set before Show builds the bar, so that the tips of its buttons end up in the
        // object the test asks.
        Pool.tool_tip = &tips;
        Pool.tool_mode = 0;
    }
    // The window goes first, while the document and the tips its views may use still exist. The
    // tip pointer is cleared because Pool outlives the fixture and would otherwise keep the
    // address of a destroyed member.
    void TearDown() override {
        driver.reset();
        document.reset();
        Pool.tool_tip = nullptr;
        Pool.tool_mode = 0;
        Hist.Reset();
        ClipBoard.Init();
    }

    // May be called repeatedly in one test: assigning the driver destroys the previous one, and
    // the raw window and tool bar pointers then refer to the new objects. Message counts therefore
    // start again with each call.
    void Show(const char* images = kImages, bool with_sample_view = true) {
        // Both edges are inclusive, so the window is 500 pixels wide and x = 499 is its last
        // column. The much wider tool bar is clipped there.
        window = new RecordingWindow(BRect(100, 100, 599, 199));
        driver = std::make_unique<WindowDriver>(window);
        toolbar = new ToolBarView(BRect(0, 0, 3000, 32), images);
        std::vector<BView*> views = {toolbar};
        if (with_sample_view)
            views.push_back(new BView(BRect(0, 40, 400, 99), "Sample view", B_FOLLOW_NONE, 0));
        driver->Show(views);
    }

    // Replaces the document and sets the visible range. Passing NONE makes no selection; otherwise
    // frames 10 to 20 are selected on the given channels.
    void Open(int32 channels, int32 selection, int64 visible_frames = kDrawableRange) {
        // Without this reset the new document would be constructed before the old one's destructor
        // ran, and that destructor could then disturb the new state in Pool.
        document.reset();
        document = std::make_unique<PoolDocument>(2, kUndrawableRange * 2);
        // The document is created with two channels even for the mono cases; only the count in
        // Pool changes.
        Pool.channels = channels;
        Pool.l_pointer = 100;
        Pool.r_pointer = 100 + visible_frames;
        if (selection != NONE)
            PoolDocument::Select(10, 20, selection);
    }

    // Tests change Pool or the menu first and then call this, because the expected states are
    // those after an update. It goes through the driver because views belong to their window's
    // thread.
    void Update() {
        driver->InWindow([&] { toolbar->Update(); });
    }

    // Any value other than B_CONTROL_ON counts as released.
    ButtonState StateOf(BPictureButton* ToolBarView::*button) const {
        BPictureButton* shown = toolbar->*button;
        return {shown->IsEnabled(), shown->Value() == B_CONTROL_ON};
    }

    // The colours of a button's 25 x 23 face as the window shows it.
    std::vector<rgb_color> FaceAt(float x) const {
        // Row by row, in the same order as ExpectedFace, so the two vectors compare pixel for
        // pixel: column 3 of row 2 is element 2 * 25 + 3 = 53.
        std::vector<rgb_color> face;
        for (int32 y = 0; y < 23; y++) {
            for (int32 column = 0; column < 25; column++)
                face.push_back(PixelAt(driver->Pixels(), int32(x) + column, int32(kButtonTop) + y));
        }
        return face;
    }

    // The face the images give for an icon: the blank button's half, with the icon's pixels that
    // are not pure green on top, pushed one pixel right and down on the pressed face, and greyed
    // on the disabled faces.
    static std::vector<rgb_color> ExpectedFace(int32 icon, bool pressed, bool enabled) {
        const std::unique_ptr<BBitmap> strip = Image("ToolIcons.png");
        const std::unique_ptr<BBitmap> blank = Image("EmptyButton.png");
        const int32 shift = pressed ? 1 : 0;
        std::vector<rgb_color> face;
        for (int32 y = 0; y < 23; y++) {
            for (int32 x = 0; x < 25; x++) {
                // The blank image holds the released face in columns 0 to 24 and the pressed one
                // in columns 25 to 49.
                rgb_color colour = PixelAt(blank.get(), x + (pressed ? 25 : 0), y);
                const int32 icon_x = x - shift;
                const int32 icon_y = y - shift;
                // An icon has 22 rows on a face of 23, so the last released row shows only the
                // blank button. On a pressed face column 0 gives icon_x = -1, which would read the
                // neighbouring icon's last column if it were not excluded. For icon 2 pressed,
                // face pixel (1, 1) comes from strip pixel (50, 0).
                if (icon_x >= 0 && icon_y >= 0 && icon_y < 22) {
                    const rgb_color pixel = PixelAt(strip.get(), 25 * icon + icon_x, icon_y);
                    // Greying applies to icon pixels alone; the blank button keeps its colours
                    // when disabled.
                    if (!IsTransparent(pixel))
                        colour = enabled ? pixel : Grey(pixel);
                }
                face.push_back(colour);
            }
        }
        return face;
    }

    SettingsHome home;
    TempFolder temp;
    ToolTip tips;
    std::unique_ptr<PoolDocument> document;
    std::unique_ptr<WindowDriver> driver;
    // Neither this nor the tool bar pointer owns its object; both are stale once the driver is
    // reset or replaced.
    RecordingWindow* window = nullptr;
    ToolBarView* toolbar = nullptr;
};

TEST_F(ToolBarViewTest, EveryButtonSendsItsCommandToTheWindowAndHasItsTip) {
    Show();
    // No document is open, so buttons are enabled by hand; a disabled control would ignore the
    // click.
    driver->InWindow([&] {
        for (const ButtonCase& entry : kButtons)
            (toolbar->*entry.button)->SetEnabled(true);
    });
    for (const ButtonCase& entry : kButtons) {
        SCOPED_TRACE(entry.name);
        BPictureButton* button = toolbar->*entry.button;
        EXPECT_EQ(button->Frame(), BRect(entry.x, 5, entry.x + 24, 27));
        EXPECT_EQ(button->Behavior(), entry.behaviour);
        EXPECT_STREQ(tips.GetTip(button), entry.tip);
        // The middle of the face: 12 pixels right of its left edge and 11 below its top at 5.
        driver->Click(BPoint(entry.x + 12, 16));
        EXPECT_EQ(window->CountReceived(entry.code), 1);
        EXPECT_EQ(button->Value(),
                  entry.behaviour == B_TWO_STATE_BUTTON ? B_CONTROL_ON : B_CONTROL_OFF)
            << "a tool button stays pressed after a click, a push button springs back";
    }
}

// The buttons of commands with a menu item follow the item (checked with the real menus in
// MainWindowCommandsTest); the channel and tool buttons follow the document themselves.
TEST_F(ToolBarViewTest, ChannelAndToolButtonsFollowTheDocumentAtEveryUpdate) {
    using Field = BPictureButton* ToolBarView::*;
    struct Case {
        const char* name;
        int32 channels;
        int32 selection;
        // Enabled left, right, both.
        bool left;
        bool right;
        bool both;
    };
    // With a stereo selection, the one button disabled is that of the channels already selected.
    // Mono, or no selection, disables all three.
    const Case cases[] = {
        {"no document", 0, NONE, false, false, false},
        {"mono, nothing selected", 1, NONE, false, false, false},
        {"mono, selected", 1, BOTH, false, false, false},
        {"stereo, nothing selected", 2, NONE, false, false, false},
        {"stereo, left selected", 2, LEFT, false, true, true},
        {"stereo, right selected", 2, RIGHT, true, false, true},
        {"stereo, both selected", 2, BOTH, true, true, false},
    };
    Show();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.channels == 0)
            document.reset();
        else
            Open(test.channels, test.selection);
        Update();
        EXPECT_EQ(StateOf(&ToolBarView::left_button).enabled, test.left);
        EXPECT_EQ(StateOf(&ToolBarView::right_button).enabled, test.right);
        EXPECT_EQ(StateOf(&ToolBarView::both_button).enabled, test.both);
        // The tool mode stays 0 from SetUp, so select is the pressed tool, but without a document
        // even that button is released.
        EXPECT_EQ(StateOf(&ToolBarView::select_tool_button),
                  (ButtonState{test.channels != 0, test.channels != 0}));
        for (Field tool : {&ToolBarView::draw_tool_button, &ToolBarView::play_tool_button,
                           &ToolBarView::scrub_tool_button})
            EXPECT_EQ(StateOf(tool), (ButtonState{test.channels != 0, false}));
    }
}

TEST_F(ToolBarViewTest, ACommandButtonIsEnabledExactlyWhenItsMenuItemIs) {
    Show();
    Open(2, BOTH);
    auto* menu_bar = new MyMenuBar(BRect(0, 0, 400, 18), "MenuBar");
    auto* menu = new BMenu("Commands");
    // The menu gets an item for every button, yet only the items listed in commands are switched
    // and checked below.
    for (const ButtonCase& entry : kButtons)
        menu->AddItem(new BMenuItem(entry.name, new BMessage(entry.code)));
    menu_bar->AddItem(menu);
    driver->InWindow([&] { window->AddChild(menu_bar); });
    const uint32 commands[] = {'Bnew', 'Bopn', 'Bins', 'Bsav', 'Bsva',
                               'undo', 'CCUT', 'COPY', 'PSTE'};
    // A button stuck in either state fails one of the two passes.
    for (const bool enabled : {false, true}) {
        driver->InWindow([&] {
            for (uint32 code : commands)
                menu_bar->FindItem(code)->SetEnabled(enabled);
        });
        Update();
        for (const ButtonCase& entry : kButtons) {
            if (std::find(std::begin(commands), std::end(commands), entry.code) !=
                std::end(commands)) {
                EXPECT_EQ(StateOf(entry.button).enabled, enabled) << entry.name;
            }
        }
    }
}

TEST_F(ToolBarViewTest, TheToolModeButtonOfTheCurrentToolIsPressed) {
    using Field = BPictureButton* ToolBarView::*;
    // Ordered by tool mode: 0 select, 1 draw, 2 play, 3 scrub.
    const Field tools[] = {&ToolBarView::select_tool_button, &ToolBarView::draw_tool_button,
                           &ToolBarView::play_tool_button, &ToolBarView::scrub_tool_button};
    Show();
    // The default range matters here: with one more visible frame, Update would turn mode 1 back
    // into 0.
    Open(1, NONE);
    for (int32 mode = 0; mode < 4; mode++) {
        SCOPED_TRACE(mode);
        Pool.tool_mode = mode;
        Update();
        EXPECT_EQ(Pool.tool_mode, mode);
        for (int32 tool = 0; tool < 4; tool++)
            EXPECT_EQ(StateOf(tools[tool]), (ButtonState{true, tool == mode}));
    }
}

TEST_F(ToolBarViewTest, TooManyFramesAPixelSwitchTheDrawToolBackToSelect) {
    struct Case {
        const char* name;
        bool sample_view;
        int64 visible_frames;
        int32 tool_mode;
        int32 tool_after;
        bool draw_enabled;
    };
    // The last case shows only 10 frames, so it is the absence of the sample view, not the scale,
    // that rules out drawing. The play tool case shows that other modes are left alone.
    const Case cases[] = {
        {"just under 64 frames a pixel", true, kDrawableRange, 1, 1, true},
        {"64 frames a pixel", true, kUndrawableRange, 1, 0, false},
        {"64 frames a pixel, play tool", true, kUndrawableRange, 2, 2, false},
        {"no sample view", false, 10, 1, 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Show(kImages, test.sample_view);
        Open(2, NONE, test.visible_frames);
        Pool.tool_mode = test.tool_mode;
        Update();
        EXPECT_EQ(Pool.tool_mode, test.tool_after);
        EXPECT_EQ(StateOf(&ToolBarView::draw_tool_button),
                  (ButtonState{test.draw_enabled, test.tool_after == 1}));
        EXPECT_EQ(StateOf(&ToolBarView::select_tool_button).pressed, test.tool_after == 0);
    }
}

TEST_F(ToolBarViewTest, FacesShowTheIconOnTheBlankButtonGreyedWhenDisabled) {
    Show();
    Open(2, NONE);
    Update();
    struct Case {
        const char* name;
        const ButtonCase& button;
        bool pressed;
        bool enabled;
    };
    // With a document the select tool is pressed and the draw tool released.
    const Case cases[] = {
        {"new, released", kButtons[0], false, true},
        {"draw tool, released", kButtons[13], false, true},
        {"select tool, pressed", kButtons[12], true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(FaceAt(test.button.x),
                  ExpectedFace(test.button.icon, test.pressed, test.enabled));
    }
    // Update is not called after this, since with a document open it would enable the scrub tool
    // again and release it.
    driver->InWindow([&] {
        toolbar->save_button->SetEnabled(false);
        toolbar->scrub_tool_button->SetEnabled(false);
        toolbar->scrub_tool_button->SetValue(B_CONTROL_ON);
    });
    EXPECT_EQ(FaceAt(79), ExpectedFace(2, false, false)) << "disabled, released";
    EXPECT_EQ(FaceAt(403), ExpectedFace(26, true, false)) << "disabled, pressed";
}

TEST_F(ToolBarViewTest, DrawsALightTopAndADarkBottomLineOverPanelGrey) {
    Show();
    const BBitmap* pixels = driver->Pixels();
    // These columns lie left of the first button, at 4, or right of the last, which ends at 427,
    // so row 16 shows the panel itself.
    for (int32 x : {0, 2, 450, 499}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PixelAt(pixels, x, 0), make_color(255, 255, 255));
        EXPECT_EQ(PixelAt(pixels, x, 16), make_color(216, 216, 216));
        EXPECT_EQ(PixelAt(pixels, x, 32), make_color(64, 64, 64));
    }
}

TEST_F(ToolBarViewTest, WithoutFittingImagesTheButtonsArePlainAndStillWork) {
    // Images of the wrong size: a blank button too narrow, an icon strip too short for any
    // icon but the first.
    TempFolder wrong_sizes;
    wrong_sizes.WriteFile("EmptyButton.png", ReadFile(std::string(kImages) + "/LedsActive.png"));
    wrong_sizes.WriteFile("ToolIcons.png", ReadFile(std::string(kImages) + "/Box.png"));
    TempFolder empty;
    // The first folder has no images at all; the second has both names with unsuitable contents.
    for (const TempFolder* folder : {&empty, &wrong_sizes}) {
        Show(folder->Path().c_str());
        const BBitmap* pixels = driver->Pixels();
        // The top left corner of the open button. Its icon is number 1, which the short strip does
        // not reach, so its middle is plain grey too.
        EXPECT_EQ(PixelAt(pixels, 29, 5), make_color(255, 255, 255)) << "raised edge";
        EXPECT_EQ(PixelAt(pixels, 41, 16), make_color(216, 216, 216));
        driver->Click(BPoint(41, 16));
        EXPECT_EQ(window->CountReceived('Bopn'), 1);
    }
}

} // namespace
