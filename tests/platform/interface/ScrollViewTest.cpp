/*
 * Tests a scroll view with its bars through real mouse and wheel input in a shown window. The
 * fixture is itself the window driver: SetUp wraps a content view in a scroll view, shows it and
 * clears the window's message log. Tests then act on the bars and compare the bar's value with the
 * origin of the content's bounds, which should move together. Views are read and changed inside
 * InWindow. The border test needs no window and uses scroll views of its own.
 */
#include <Bitmap.h>
#include <Message.h>
#include <ScrollView.h>
#include <Window.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Content larger than its frame, recording the messages that reach it.
class ContentView : public BView {
public:
    explicit ContentView(BRect frame) : BView(frame, "content", B_FOLLOW_NONE, B_WILL_DRAW) {}

    // The scroll ranges come from this size, so a test changes the two fields below to simulate
    // content that grows or shrinks.
    void GetPreferredSize(float* width, float* height) override {
        *width = preferred_width;
        *height = preferred_height;
    }
    void MessageReceived(BMessage* message) override {
        received.push_back(message->what);
        // Recording does not consume the message; the base class still gets it.
        BView::MessageReceived(message);
    }

    float preferred_width = 300;
    float preferred_height = 400;
    std::vector<uint32> received;
};

class MessageWindow : public BWindow {
public:
    MessageWindow() : BWindow(BRect(100, 100, 299, 199), "Scroll", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        received.push_back(message->what);
        BWindow::MessageReceived(message);
    }

    std::vector<uint32> received;
};

// A 100 x 70 pixel content in a scroll view with both bars, in a shown window. The vertical
// range is 400 - 69 = 331; its track runs from 14 to 55 in the bar, with a thumb of 10.
class ScrollViewFixture : public ::testing::Test, public WindowDriver {
protected:
    ScrollViewFixture()
        : WindowDriver(new MessageWindow),
          window(static_cast<MessageWindow*>(WindowDriver::window)) {}

    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        content = new ContentView(kContentFrame);
        scroll_view = new BScrollView("scroll", content, B_FOLLOW_ALL, 0, true, true);
        vertical = scroll_view->ScrollBar(B_VERTICAL);
        horizontal = scroll_view->ScrollBar(B_HORIZONTAL);
        Show({scroll_view});
        // Drops whatever arrived while the window was being shown, so that tests see just the
        // messages they cause.
        window->received.clear();
    }

    rgb_color PixelOf(BPoint point) const {
        return PixelAt(Pixels(), int32(point.x), int32(point.y));
    }

    void Wheel(BPoint where, float delta) {
        // The wheel message carries deltas and no position, so the pointer is first moved over the
        // view that should get it.
        Mouse(B_MOUSE_MOVED, where, 0);
        BMessage message(B_MOUSE_WHEEL_CHANGED);
        message.AddFloat("be:wheel_delta_x", 0);
        message.AddFloat("be:wheel_delta_y", delta);
        Post(message);
    }

    // A point of the vertical bar, in window coordinates.
    BPoint OnVerticalBar(float y) {
        BPoint point;
        // An x of 7 is the middle of the 14 pixel wide bar, and y counts from the top of the bar.
        InWindow([&] { point = vertical->ConvertToWindow(BPoint(7, y)); });
        return point;
    }

    float VerticalValue() {
        float value = -1;
        InWindow([&] { value = vertical->Value(); });
        return value;
    }

    BPoint ContentOffset() {
        BPoint offset;
        // Scrolling moves the origin of the view's own coordinates, so the left top of its bounds
        // is the scroll offset.
        InWindow([&] { offset = content->Bounds().LeftTop(); });
        return offset;
    }

    // Edges are inclusive: 100 by 70 pixels, but Width() is 99 and Height() is 69, and the ranges
    // are computed from those.
    static constexpr BRect kContentFrame = BRect(10, 10, 109, 79);
    MessageWindow* const window;
    ContentView* content = nullptr;
    BScrollView* scroll_view = nullptr;
    BScrollBar* vertical = nullptr;
    BScrollBar* horizontal = nullptr;
};

TEST_F(ScrollViewFixture, WrapsTheTargetInPlaceWithBarsBesideIt) {
    InWindow([&] {
        EXPECT_EQ(content->ConvertToWindow(content->Bounds()), kContentFrame)
            << "the content stays where it was";
        // The border takes 2 pixels on each side and the bars 14: left is 10 - 2 = 8, right is 109
        // + 14 + 2 = 125, bottom is 79 + 14 + 2 = 95.
        EXPECT_EQ(scroll_view->Frame(), BRect(8, 8, 125, 95));
        // In the scroll view's coordinates the content covers 2 to 101 across and 2 to 71 down, so
        // the bars begin at 102 and 72.
        EXPECT_EQ(vertical->Frame(), BRect(102, 2, 115, 71));
        EXPECT_EQ(horizontal->Frame(), BRect(2, 72, 101, 85));
        EXPECT_EQ(scroll_view->FindView("_VSB_"), vertical);
        EXPECT_EQ(scroll_view->FindView("_HSB_"), horizontal);
        EXPECT_EQ(scroll_view->Target(), content);
        EXPECT_EQ(vertical->Orientation(), B_VERTICAL);
        EXPECT_EQ(horizontal->Orientation(), B_HORIZONTAL);
        float min = -1;
        float max = -1;
        vertical->GetRange(&min, &max);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 331);
        EXPECT_FLOAT_EQ(vertical->Proportion(), 69.0f / 400);
        horizontal->GetRange(&min, &max);
        // The preferred width less the visible width, 300 - 99.
        EXPECT_EQ(max, 201);
        float small = 0;
        float large = 0;
        vertical->GetSteps(&small, &large);
        EXPECT_EQ(small, 1);
        EXPECT_EQ(large, 10);
    });
}

TEST_F(ScrollViewFixture, SetValueScrollsOnlyItsAxisWithinTheRangeAndSendsNothing) {
    // A horizontal offset other than 0 shows that vertical scrolling leaves it alone.
    InWindow([&] { horizontal->SetValue(5); });
    struct Case {
        float value;
        float expected;
    };
    for (Case test : {Case{30, 30}, Case{1000, 331}, Case{-5, 0}}) {
        InWindow([&] { vertical->SetValue(test.value); });
        EXPECT_EQ(VerticalValue(), test.expected) << test.value;
        EXPECT_EQ(ContentOffset(), BPoint(5, test.expected)) << test.value;
    }
    EXPECT_TRUE(window->received.empty());
    EXPECT_TRUE(content->received.empty());
}

TEST_F(ScrollViewFixture, ClicksOnArrowsStepAndClicksInTheTrackPage) {
    struct Case {
        const char* name;
        float start;
        float y;
        float expected;
    };
    // The arrows take the 14 pixels at either end of the bar, so 3 and 66 hit them. At value 0 the
    // thumb starts at 14, well above 50; at 200 it starts near 14 + 31 * 200 / 331, about 33, so
    // 15 is above it.
    const Case cases[] = {
        {"down arrow", 0, 66, 1},
        {"up arrow", 5, 3, 4},
        {"up arrow at the top", 0, 3, 0},
        {"down arrow at the bottom", 331, 66, 331},
        {"track below the thumb", 0, 50, 10},
        {"track above the thumb", 200, 15, 190},
    };
    for (const Case& test : cases) {
        InWindow([&] { vertical->SetValue(test.start); });
        Click(OnVerticalBar(test.y));
        EXPECT_EQ(VerticalValue(), test.expected) << test.name;
        EXPECT_EQ(ContentOffset().y, test.expected) << test.name;
    }
}

TEST_F(ScrollViewFixture, HoldingAnArrowRepeatsItsStepUntilRelease) {
    Mouse(B_MOUSE_DOWN, OnVerticalBar(66));
    // The press itself accounts for one step, so reaching 3 needs repeats. Polling ends as soon as
    // that happens and gives up after about two seconds.
    for (int32 wait = 0; wait < 100 && VerticalValue() < 3; wait++)
        snooze(20000);
    EXPECT_GE(VerticalValue(), 3) << "the held arrow keeps stepping";
    Mouse(B_MOUSE_UP, OnVerticalBar(66));
    float released = VerticalValue();
    // Leaves time for a step that wrongly follows the release to show itself.
    snooze(300000);
    EXPECT_EQ(VerticalValue(), released) << "the release ends the steps";
}

TEST_F(ScrollViewFixture, WheelOverTheTargetOrTheBarScrollsThreeSmallSteps) {
    const BPoint over_content(50, 40);
    Wheel(over_content, 1.0f);
    EXPECT_EQ(VerticalValue(), 3);
    Wheel(OnVerticalBar(30), 1.0f);
    EXPECT_EQ(VerticalValue(), 6);
    InWindow([&] { vertical->SetSteps(5, 20); });
    // One notch back is now 3 * 5 = 15, which would take 6 to -9; two notches forward then give
    // 30.
    Wheel(over_content, -1.0f);
    EXPECT_EQ(VerticalValue(), 0) << "clamped at the top";
    Wheel(over_content, 2.0f);
    EXPECT_EQ(VerticalValue(), 30);
    EXPECT_EQ(ContentOffset(), BPoint(0, 30));
    // Three of the four wheel messages went to the content; the one over the bar did not pass
    // through it.
    EXPECT_EQ(content->received, std::vector<uint32>(3, B_MOUSE_WHEEL_CHANGED));
}

TEST_F(ScrollViewFixture, DraggingTheThumbFollowsThePointerUntilRelease) {
    // The thumb is grabbed two pixels into it; its 31 pixels of travel span the range.
    Mouse(B_MOUSE_DOWN, OnVerticalBar(16));
    // Half of the 31 pixels of travel gives half of the range, 165.5.
    Mouse(B_MOUSE_MOVED, OnVerticalBar(16 + 31.0f / 2));
    EXPECT_FLOAT_EQ(VerticalValue(), 331.0f / 2);
    // To the right of the bar and below it, yet inside the window. The pointer is far past the end
    // of the travel, so the value stops at the maximum.
    Mouse(B_MOUSE_MOVED, BPoint(190, 98));
    EXPECT_EQ(VerticalValue(), 331) << "the bar keeps the pointer outside it";
    EXPECT_EQ(ContentOffset().y, 331);
    Mouse(B_MOUSE_UP, BPoint(190, 98), 0);
    // Back at the point where the thumb was grabbed: a drag still in progress would return the
    // value to 0.
    Mouse(B_MOUSE_MOVED, OnVerticalBar(16), 0);
    EXPECT_EQ(VerticalValue(), 331) << "released";
}

TEST_F(ScrollViewFixture, TheThumbIsDrawnWhereTheValuePutsIt) {
    const rgb_color thumb = ui_color(B_PANEL_BACKGROUND_COLOR);
    const rgb_color track = tint_color(thumb, B_DARKEN_1_TINT);
    // At value 0 the thumb covers about 14 to 24, and at 331 about 45 to 55, so the two points
    // swap colours when the value goes from one end to the other.
    const BPoint near_top = OnVerticalBar(19);
    const BPoint near_bottom = OnVerticalBar(50);
    EXPECT_EQ(PixelOf(near_top), thumb);
    EXPECT_EQ(PixelOf(near_bottom), track);
    InWindow([&] { vertical->SetValue(331); });
    EXPECT_EQ(PixelOf(near_top), track);
    EXPECT_EQ(PixelOf(near_bottom), thumb);
}

TEST_F(ScrollViewFixture, RangesFollowResizesAndContentChanges) {
    InWindow([&] {
        vertical->SetValue(331);
        scroll_view->ResizeBy(0, -20);
    });
    float max = -1;
    InWindow([&] {
        EXPECT_EQ(vertical->Frame().Height(), 49);
        vertical->GetRange(nullptr, &max);
    });
    // Twenty pixels less height leave 49 visible, so the maximum grows to 400 - 49 = 351 and the
    // value of 331 still fits.
    EXPECT_EQ(max, 351);
    EXPECT_EQ(VerticalValue(), 331);

    struct Case {
        float preferred_height;
        float expected_max;
    };
    // 100 - 49 gives 51, while 30 - 49 is negative and becomes 0, as the content fits completely.
    for (Case test : {Case{100, 51}, Case{30, 0}}) {
        InWindow([&] {
            content->preferred_height = test.preferred_height;
            // Setting the field tells nobody, so the scroll view has to be asked to measure the
            // content again.
            scroll_view->UpdateScrollRanges();
            vertical->GetRange(nullptr, &max);
        });
        EXPECT_EQ(max, test.expected_max) << test.preferred_height;
        EXPECT_EQ(ContentOffset().y, test.expected_max) << "the value is kept inside the range";
    }
}

TEST(ScrollViewBorder, BorderSetsTheFrameAroundTheTarget) {
    struct Case {
        border_style border;
        BRect frame;
    };
    // There is no horizontal bar here, so the bottom edge is 79 plus the border of 0, 1 or 2
    // pixels, while the right edge also includes the 14 pixels of the vertical bar.
    const Case cases[] = {
        {B_NO_BORDER, BRect(10, 10, 123, 79)},
        {B_PLAIN_BORDER, BRect(9, 9, 124, 80)},
        {B_FANCY_BORDER, BRect(8, 8, 125, 81)},
    };
    for (const Case& test : cases) {
        auto* content = new ContentView(BRect(10, 10, 109, 79));
        BScrollView made("scroll", content, B_FOLLOW_NONE, 0, false, true, test.border);
        EXPECT_EQ(made.Frame(), test.frame) << test.border;
        BScrollView changed("scroll", new ContentView(BRect(10, 10, 109, 79)), B_FOLLOW_NONE, 0,
                            false, true, B_PLAIN_BORDER);
        // Starts from a plain border, so the frame has to shrink, stay or grow around the target
        // and end up the same as when the border is given to the constructor.
        changed.SetBorder(test.border);
        EXPECT_EQ(changed.Frame(), test.frame) << test.border;
        EXPECT_EQ(changed.Target()->Frame().Width(), 99) << "the target keeps its size";
        EXPECT_EQ(changed.ScrollBar(B_HORIZONTAL), nullptr);
    }
}

} // namespace
