/*
 * Drives drags through a headless display and checks where the dropped message ends up. The driver
 * sends mouse events to the source window, a DragView turns its first move after a press into a
 * drag, and the release brings the message to the view under the pointer, which records it. The
 * tests read those records through InWindow, after waiting for any other window that has to act
 * first. The last test uses the same views to record focus changes.
 */
#include <WindowDriver.h>

#include <Bitmap.h>
#include <DragSession.h>
#include <HeadlessDisplay.h>
#include <LooperRegistry.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32 kDragged = 'drgT';

// Starts a drag when the pointer moves with a button held, as the editor's views do, and keeps
// every message dropped on it and every drag message it saw pass.
class DragView : public BView {
public:
    DragView(BRect frame, const char* name, bool with_bitmap = false)
        : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW), with_bitmap(with_bitmap) {}

    void MouseDown(BPoint) override {
        pressed = true;
        // The mask keeps pointer events coming to this view after the pointer has left it, so it
        // still sees the release when the drop lands elsewhere.
        SetMouseEventMask(B_POINTER_EVENTS);
    }
    void MouseMoved(BPoint where, uint32, const BMessage* drag_message) override {
        if (drag_message != nullptr)
            seen_dragging.push_back(drag_message->what);
        if (!pressed)
            return;
        // Cleared before the drag starts, so that the later moves of the same press don't start a
        // second one.
        pressed = false;
        BMessage message(kDragged);
        message.AddInt32("payload", 42);
        // The bitmap is 13 by 13 pixels, since a BRect includes both edges, and (6, 6) holds it at
        // its centre. The outline is a strip two pixels wide and as high as the view, with its
        // left edge at the pointer.
        if (with_bitmap)
            DragMessage(&message, new BBitmap(BRect(0, 0, 12, 12), B_RGB32), BPoint(6, 6));
        else
            DragMessage(&message, BRect(where.x, 0, where.x + 1, Bounds().bottom));
    }
    void MouseUp(BPoint) override {
        pressed = false;
        mouse_ups++;
    }
    void MessageReceived(BMessage* message) override {
        if (message->what == kDragged) {
            Drop drop;
            drop.was_dropped = message->WasDropped();
            drop.point = message->DropPoint(&drop.offset);
            message->FindInt32("payload", &drop.payload);
            drops.push_back(drop);
            return;
        }
        BView::MessageReceived(message);
    }
    // Records the call before passing it on, so calls that change nothing are kept too, as are
    // those BView makes on the view that loses the focus.
    void MakeFocus(bool focus) override {
        focus_calls.push_back(focus);
        BView::MakeFocus(focus);
    }

    // Values copied out of a dropped message, which the looper deletes once it has been handled.
    struct Drop {
        bool was_dropped = false;
        BPoint point;
        BPoint offset;
        int32 payload = 0;
    };
    bool with_bitmap;
    bool pressed = false;
    int32 mouse_ups = 0;
    std::vector<Drop> drops;
    std::vector<uint32> seen_dragging;
    std::vector<bool> focus_calls;
};

BWindow* MakeWindow(BRect frame) {
    return new BWindow(frame, "Drag", B_TITLED_WINDOW, 0);
}

// The source window's corner is at (100, 100) on the screen, so window point (200, 50) is screen
// point (300, 150). The left view covers x from 0 to 99 and the right one from 150 to 249, which
// puts (200, 50) inside the right view.
class DragMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        source.Show({left, right});
    }

    // Press on the left view, move to start the drag, move on, release at `release` (window
    // coordinates of the source window).
    void DragTo(BPoint release) {
        source.Mouse(B_MOUSE_DOWN, BPoint(20, 20));
        source.Mouse(B_MOUSE_MOVED, BPoint(30, 20));
        source.Mouse(B_MOUSE_MOVED, release);
        source.Mouse(B_MOUSE_UP, release);
    }

    WindowDriver source{MakeWindow(BRect(100, 100, 399, 299))};
    DragView* left = new DragView(BRect(0, 0, 99, 99), "left");
    DragView* right = new DragView(BRect(150, 0, 249, 99), "right");
};

TEST_F(DragMessageTest, ADropReachesTheViewUnderThePointerWithItsScreenPoint) {
    DragTo(BPoint(200, 50));
    source.InWindow([&] {
        ASSERT_EQ(right->drops.size(), 1u);
        EXPECT_TRUE(right->drops[0].was_dropped);
        EXPECT_EQ(right->drops[0].point, BPoint(300, 150)) << "screen coordinates";
        EXPECT_EQ(right->drops[0].payload, 42) << "the dragged message's fields arrive";
        EXPECT_TRUE(left->drops.empty());
        EXPECT_EQ(left->mouse_ups, 1) << "the view that started the drag still sees the release";
        EXPECT_FALSE(left->seen_dragging.empty()) << "moves during the drag carry the message";
    });
    source.Mouse(B_MOUSE_DOWN, BPoint(200, 50));
    source.Mouse(B_MOUSE_UP, BPoint(200, 50));
    source.InWindow([&] { EXPECT_EQ(right->drops.size(), 1u) << "the drag ended at the drop"; });
}

TEST_F(DragMessageTest, ADropOnAnotherWindowGoesToThatWindowsView) {
    WindowDriver other(MakeWindow(BRect(500, 100, 699, 299)));
    auto* target = new DragView(BRect(0, 0, 199, 199), "target");
    other.Show({target});
    DragTo(BPoint(450, 50)); // the screen point (550, 150)
    // The other window handles the drop in its own thread, so it has to finish before its view's
    // records are read.
    ASSERT_TRUE(other.window->WaitUntilIdle(WindowDriver::kTimeout));
    other.InWindow([&] {
        ASSERT_EQ(target->drops.size(), 1u);
        EXPECT_EQ(target->drops[0].point, BPoint(550, 150));
    });
    source.InWindow([&] { EXPECT_TRUE(right->drops.empty()); });
}

TEST_F(DragMessageTest, ADropWhereNoWindowIsIsLost) {
    // Screen point (1100, 1000), far outside the source window's frame, which ends at (399, 299).
    DragTo(BPoint(1000, 900));
    source.InWindow([&] {
        EXPECT_TRUE(left->drops.empty());
        EXPECT_TRUE(right->drops.empty());
    });
}

TEST_F(DragMessageTest, ADraggedBitmapIsHeldAtItsOffset) {
    // Lies below the left view, so the press at (20, 150) reaches this one, which drags a bitmap
    // instead of an outline.
    auto* holder = new DragView(BRect(0, 120, 99, 199), "holder", true);
    source.InWindow([&] { source.window->AddChild(holder); });
    source.Mouse(B_MOUSE_DOWN, BPoint(20, 150));
    source.Mouse(B_MOUSE_MOVED, BPoint(30, 150));
    source.Mouse(B_MOUSE_UP, BPoint(200, 50));
    source.InWindow([&] {
        ASSERT_EQ(right->drops.size(), 1u);
        EXPECT_EQ(right->drops[0].offset, BPoint(6, 6));
    });
}

// The image lies under the pointer, so a pause before the release can let the release land on
// the image's own window. The drag once ignored it and went on following the pointer.
TEST_F(DragMessageTest, AReleaseOverTheImageEndsTheDragThere) {
    auto* display = static_cast<HeadlessDisplay*>(DisplayServer::Get());
    // Screen point (130, 120) is window point (30, 20), where the move below starts the drag.
    display->SetMouse(BPoint(130, 120), B_PRIMARY_MOUSE_BUTTON);
    source.Mouse(B_MOUSE_DOWN, BPoint(20, 20));
    source.Mouse(B_MOUSE_MOVED, BPoint(30, 20));
    display->SetMouse(BPoint(0, 0), 0);
    // The outline's window, reached through a messenger: it goes when the drag ends.
    BMessenger image_window;
    const LooperRegistry& registry = LooperRegistry::Default();
    // Looks through the running loopers for the window that has a "drag image" view. Each
    // candidate is locked while its views are searched, and one that can't be locked is skipped.
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        auto* window = dynamic_cast<BWindow*>(looper);
        if (window == nullptr || window == source.window || !window->Lock())
            continue;
        if (window->FindView("drag image") != nullptr)
            image_window = BMessenger(window);
        window->Unlock();
    }
    ASSERT_TRUE(image_window.IsValid()) << "the outline's window";
    // The outline follows the pointer to the screen's (300, 150), 20 pixels below its top.
    source.Mouse(B_MOUSE_MOVED, BPoint(200, 50));
    // The outline's left edge is at the pointer and its top 20 pixels above, here at (300, 130),
    // so its own point (0, 20) is screen point (300, 150).
    BMessage release = MouseMessage(B_MOUSE_UP, BPoint(0, 20), 0);
    release.AddPoint("screen_where", BPoint(300, 150));
    ASSERT_EQ(image_window.SendMessage(&release), B_OK);
    // The messenger turns invalid once the outline's window is gone. Only then is it worth waiting
    // for the source window, which still has the drop and the release to handle.
    ASSERT_TRUE(WaitFor([&] { return !image_window.IsValid(); })) << "the drag ended";
    ASSERT_TRUE(source.window->WaitUntilIdle(WindowDriver::kTimeout));
    source.InWindow([&] {
        ASSERT_EQ(right->drops.size(), 1u) << "dropped where the release was";
        EXPECT_EQ(right->drops[0].point, BPoint(300, 150));
        EXPECT_EQ(left->mouse_ups, 1) << "the view that started the drag sees the release";
    });
    source.Mouse(B_MOUSE_DOWN, BPoint(200, 50));
    source.Mouse(B_MOUSE_UP, BPoint(200, 50));
    source.InWindow([&] {
        EXPECT_EQ(right->drops.size(), 1u) << "the next click is a click";
        // One release, from this click: the one that ended the drag went to the left view.
        EXPECT_EQ(right->mouse_ups, 1);
    });
}

TEST_F(DragMessageTest, EscapeCancelsADrag) {
    source.Mouse(B_MOUSE_DOWN, BPoint(20, 20));
    source.Mouse(B_MOUSE_MOVED, BPoint(30, 20));
    source.Key(B_ESCAPE);
    source.InWindow(
        [&] { EXPECT_EQ(DragSession::MessageFor(source.window), nullptr) << "the drag is over"; });
    // The left view cleared its pressed flag when the drag began, so this move can't start
    // another.
    source.Mouse(B_MOUSE_MOVED, BPoint(200, 50));
    source.Mouse(B_MOUSE_UP, BPoint(200, 50));
    source.InWindow([&] {
        EXPECT_TRUE(right->drops.empty()) << "nothing is dropped";
        EXPECT_EQ(left->mouse_ups, 1) << "the release still reaches the view that pressed";
    });
}

TEST(FocusTest, TheViewLosingTheFocusIsTold) {
    ASSERT_TRUE(kHeadlessDisplay);
    WindowDriver driver(MakeWindow(BRect(100, 100, 399, 299)));
    auto* first = new DragView(BRect(0, 0, 99, 99), "first");
    auto* second = new DragView(BRect(100, 0, 199, 99), "second");
    driver.Show({first, second});
    driver.InWindow([&] {
        first->MakeFocus(true);
        second->MakeFocus(true);
        // The second view's MakeFocus(true) led to a MakeFocus(false) on the first, which the test
        // never calls itself.
        EXPECT_EQ(first->focus_calls, (std::vector<bool>{true, false}));
        EXPECT_TRUE(second->IsFocus());
        second->MakeFocus(true);
        // The repeated call shows up in the second view's own record, while the first view's stays
        // at two entries.
        EXPECT_EQ(second->focus_calls, (std::vector<bool>{true, true}))
            << "taking the focus again tells no one";
        EXPECT_EQ(first->focus_calls.size(), 2u);
    });
}

} // namespace
