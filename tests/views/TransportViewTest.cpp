/*
 * Shows the transport panel in a recording window on a headless display and checks its tape
 * recorder and zoom buttons through clicks, values, tips and pixels. One table reaches the tape
 * recorder buttons through members of the view, while the zoom buttons are looked up by their
 * corner on the panel. Show must come first in a test, as it creates the window and view that the
 * helpers read. Drawn faces are compared with the image files the panel itself loads, and a last
 * test covers folders where those images are absent or do not fit.
 */
#include "views/TransportView.h"

#include "app/CommonPool.h"
#include "views/RunTimeImage.h"
#include "widgets/ToolTip.h"

#include <RecordingWindow.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <Bitmap.h>
#include <PictureButton.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

const char* const kImages = VEXO_SOURCE_DIR "/Bitmaps";

std::unique_ptr<BBitmap> Image(const char* name) {
    return std::unique_ptr<BBitmap>(LoadRunTimeImage(name, kImages));
}

// Tape recorder buttons carry no tip, so the image name also labels a failing row. The member
// pointer is applied to whichever view Show created last.
struct TransportCase {
    BPictureButton* TransportView::*button;
    BPoint where;
    const char* image;
    uint32 code;
    uint32 behaviour;
};

// Columns are 25 pixels apart, starting at 9, in two rows. The toggles have B_TWO_STATE_BUTTON;
// the others spring back after a click.
const TransportCase kTransport[] = {
    {&TransportView::stop_button, BPoint(9, 9), "StopButton.png", 'Tstp', B_TWO_STATE_BUTTON},
    {&TransportView::play_selection_button, BPoint(34, 9), "PlaySelectionButton.png", 'Tply',
     B_TWO_STATE_BUTTON},
    {&TransportView::play_button, BPoint(59, 9), "PlayButton.png", 'Tpls', B_TWO_STATE_BUTTON},
    {&TransportView::pause_button, BPoint(84, 9), "PauseButton.png", 'Tpse', B_TWO_STATE_BUTTON},
    {&TransportView::rec_button, BPoint(109, 9), "RecButton.png", 'Trec', B_ONE_STATE_BUTTON},
    {&TransportView::begin_button, BPoint(9, 32), "BeginButton.png", 'Trwa', B_ONE_STATE_BUTTON},
    {&TransportView::rewind_button, BPoint(34, 32), "RewButton.png", 'Trew', B_ONE_STATE_BUTTON},
    {&TransportView::forward_button, BPoint(59, 32), "FwdButton.png", 'Tfwd', B_ONE_STATE_BUTTON},
    {&TransportView::end_button, BPoint(84, 32), "EndButton.png", 'Tfwa', B_ONE_STATE_BUTTON},
    {&TransportView::loop_button, BPoint(109, 32), "LoopButton.png", 'Tlop', B_TWO_STATE_BUTTON},
};

// Has no pointer to a member: the test finds these buttons with ButtonAt, so the position must
// match the button's corner exactly.
struct ZoomCase {
    BPoint where;
    const char* tip;
    uint32 code;
};

// The first column, 144, leaves a gap after the tape recorder buttons, which end at 133. Other
// tests read the bare panel in that gap at x = 139.
const ZoomCase kZoom[] = {
    {BPoint(144, 9), "ZOOM_IN", 'zmIn'},    {BPoint(169, 9), "ZOOM_SELECTION", 'zmSl'},
    {BPoint(194, 9), "ZOOM_LEFT", 'zmLf'},  {BPoint(144, 32), "ZOOM_OUT", 'zmOt'},
    {BPoint(169, 32), "ZOOM_FULL", 'zmFl'}, {BPoint(194, 32), "ZOOM_RIGHT", 'zmRg'},
};

// Half of the 24 by 22 extent of a button frame: the corner (9, 9) gives (21, 20).
BPoint Middle(BPoint corner) {
    return corner + BPoint(12, 11);
}

class TransportViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        // Set before a test creates the panel, so that the tips of its buttons arrive in this
        // fixture's object.
        Pool.tool_tip = &tips;
    }
    // The window is destroyed while the tips still exist, and only then is the global pointer
    // cleared, since Pool outlives the fixture.
    void TearDown() override {
        driver.reset();
        Pool.tool_tip = nullptr;
    }

    // The window measures 229 by 63 pixels, exactly the panel's size. A second call replaces the
    // window, so message counts and button values start afresh.
    void Show(const char* images = kImages) {
        window = new RecordingWindow(BRect(100, 100, 328, 162));
        driver = std::make_unique<WindowDriver>(window);
        transport = new TransportView(BRect(0, 0, 228, 62), images);
        driver->Show({transport});
    }

    // The button of the panel whose top left corner is at the point.
    BPictureButton* ButtonAt(BPoint corner) const {
        // Gives null when no child has that corner, and also when the child found there is not a
        // picture button.
        for (int32 index = 0; index < transport->CountChildren(); index++) {
            BView* child = transport->ChildAt(index);
            if (child->Frame().LeftTop() == corner)
                return dynamic_cast<BPictureButton*>(child);
        }
        return nullptr;
    }

    // Whether the window shows, at the corner of a button of the top row, the face from columns
    // `left` … `left` + 24 of the image. Its last row lies under the top row of the buttons
    // below, which are added later.
    bool ShowsFace(BPoint corner, const BBitmap* image, int32 left) const {
        // Stops at the first pixel that differs. A button image holds two faces side by side, so
        // left is 0 for the released face and 25 for the pressed one.
        for (int32 y = 0; y < 22; y++) {
            for (int32 x = 0; x < 25; x++) {
                if (PixelAt(driver->Pixels(), int32(corner.x) + x, int32(corner.y) + y) !=
                    PixelAt(image, left + x, y))
                    return false;
            }
        }
        return true;
    }

    ToolTip tips;
    std::unique_ptr<WindowDriver> driver;
    // Not owned here: this pointer and the view's are valid only until the driver is replaced or
    // reset.
    RecordingWindow* window = nullptr;
    TransportView* transport = nullptr;
};

TEST_F(TransportViewTest, TapeRecorderButtonsSendTheirCommandsAndTogglesKeepTheirState) {
    Show();
    for (const TransportCase& entry : kTransport) {
        SCOPED_TRACE(entry.image);
        BPictureButton* button = transport->*entry.button;
        // Ties the member to its place on the panel, so two buttons with swapped positions fail
        // even if each sends the right code.
        ASSERT_EQ(ButtonAt(entry.where), button);
        EXPECT_EQ(button->Frame(), BRect(entry.where, entry.where + BPoint(24, 22)));
        EXPECT_EQ(button->Behavior(), entry.behaviour);
        EXPECT_EQ(tips.GetTip(button), nullptr);
        // Read before the click because the toggles do not all start alike: stop begins at 1 and
        // goes to 0, while the other toggles go from 0 to 1.
        const int32 before = button->Value();
        driver->Click(Middle(entry.where));
        EXPECT_EQ(window->CountReceived(entry.code), 1);
        const int32 after = entry.behaviour == B_TWO_STATE_BUTTON ? 1 - before : B_CONTROL_OFF;
        EXPECT_EQ(button->Value(), after);
    }
}

TEST_F(TransportViewTest, OnlyStopStartsPressed) {
    Show();
    for (const TransportCase& entry : kTransport) {
        SCOPED_TRACE(entry.image);
        // The code serves to recognise the stop row; the remaining rows must start released.
        EXPECT_EQ((transport->*entry.button)->Value(),
                  entry.code == 'Tstp' ? B_CONTROL_ON : B_CONTROL_OFF);
    }
}

TEST_F(TransportViewTest, ZoomButtonsSendTheirCommandsAndHaveTips) {
    Show();
    for (const ZoomCase& entry : kZoom) {
        SCOPED_TRACE(entry.tip);
        BPictureButton* button = ButtonAt(entry.where);
        // Fatal, because the next lines use the pointer.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Behavior(), uint32(B_ONE_STATE_BUTTON));
        EXPECT_STREQ(tips.GetTip(button), entry.tip);
        driver->Click(Middle(entry.where));
        EXPECT_EQ(window->CountReceived(entry.code), 1);
    }
    // Ten tape recorder buttons and six zoom buttons: any child beyond the two tables fails here.
    EXPECT_EQ(transport->CountChildren(), 16);
}

TEST_F(TransportViewTest, ValuesSetByTheWindowShowTheFacesAndSendNothing) {
    Show();
    // Stop starts pressed and play released, so this flips one button each way and makes both
    // redraw.
    driver->InWindow([&] {
        transport->stop_button->SetValue(B_CONTROL_OFF);
        transport->play_button->SetValue(B_CONTROL_ON);
    });
    // Setting a value must not invoke the button; a message here would make the window treat its
    // own update as a click.
    EXPECT_EQ(window->CountReceived('Tstp'), 0);
    EXPECT_EQ(window->CountReceived('Tpls'), 0);
    const std::unique_ptr<BBitmap> stop = Image("StopButton.png");
    const std::unique_ptr<BBitmap> play = Image("PlayButton.png");
    EXPECT_TRUE(ShowsFace(BPoint(9, 9), stop.get(), 0)) << "released";
    EXPECT_TRUE(ShowsFace(BPoint(59, 9), play.get(), 25)) << "pressed";
    // Makes sure the two halves of the play image differ; if they were equal, the pressed check
    // above would prove nothing.
    EXPECT_FALSE(ShowsFace(BPoint(59, 9), play.get(), 0));
}

TEST_F(TransportViewTest, ThePanelImageShowsAroundTheButtons) {
    Show();
    const std::unique_ptr<BBitmap> panel = Image("Transport.png");
    // Two opposite corners of the panel, a point left of the buttons and one in the gap before the
    // zoom buttons, none of them under a button.
    for (BPoint point : {BPoint(0, 0), BPoint(5, 30), BPoint(139, 20), BPoint(228, 62)}) {
        SCOPED_TRACE(point.x);
        EXPECT_EQ(PixelAt(driver->Pixels(), int32(point.x), int32(point.y)),
                  PixelAt(panel.get(), int32(point.x), int32(point.y)));
    }
}

TEST_F(TransportViewTest, WithoutFittingImagesThePanelIsGreyAndTheButtonsPlain) {
    // A button image too low for its faces.
    TempFolder wrong_sizes;
    // Opened in binary mode so the image is copied byte for byte under the name of a button image.
    std::ifstream digits(std::string(kImages) + "/SmallDigits.png", std::ios::binary);
    wrong_sizes.WriteFile("PlaySelectionButton.png",
                          std::string(std::istreambuf_iterator<char>(digits), {}));
    TempFolder empty;
    // Both folders lack the panel image, so the background is grey in either pass; the second also
    // offers a button image that exists but cannot be used.
    for (const TempFolder* folder : {&empty, &wrong_sizes}) {
        Show(folder->Path().c_str());
        EXPECT_EQ(PixelAt(driver->Pixels(), 139, 20), make_color(192, 192, 192));
        // The top left corner of the play selection button, the one whose image is unsuitable in
        // the second folder.
        EXPECT_EQ(PixelAt(driver->Pixels(), 34, 9), make_color(255, 255, 255)) << "raised edge";
        driver->Click(Middle(BPoint(34, 9)));
        EXPECT_EQ(window->CountReceived('Tply'), 1);
        // One click from the released start turns the toggle on, so it works without a face.
        EXPECT_EQ(transport->play_selection_button->Value(), B_CONTROL_ON);
    }
}

} // namespace
