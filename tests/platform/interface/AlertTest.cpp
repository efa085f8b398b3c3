/*
 * Checks how BAlert lays out its buttons and how the choice gets back to whoever asked. Go() with
 * an invoker returns at once and the choice arrives as a message; without one it blocks until a
 * button is chosen, so those tests ask from a second thread and send keys from their own. Results
 * start at -100, which is no button's index, so a missing answer cannot pass for a choice.
 */
#include "ShownAlert.h"
#include <Alert.h>
#include <WindowDriver.h>
#include <HeadlessDisplay.h>
#include <LooperRegistry.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// Receives the choices of alerts shown with an invoker.
class ChoiceLooper : public BLooper {
public:
    ChoiceLooper() : BLooper("choices") {}
    void MessageReceived(BMessage* message) override {
        int32 chosen = -100;
        if (message->what == 'chos' && message->FindInt32("which", &chosen) == B_OK)
            which = chosen;
    }
    // Atomic because the looper's thread writes it while the test polls it without a lock.
    std::atomic<int32> which{-100};
};

} // namespace

TEST(Alert, LaysOutItsButtonsRightToLeftWithTheDefaultLast) {
    ASSERT_TRUE(kHeadlessDisplay);
    auto* alert = new BAlert("", "Save changes to the document before quitting?", "Save", "Discard",
                             "Cancel");
    EXPECT_EQ(alert->CountButtons(), 3);
    BRect save = alert->ButtonFrame(0);
    BRect cancel = alert->ButtonFrame(2);
    EXPECT_LT(save.right, alert->ButtonFrame(1).left);
    EXPECT_EQ(cancel.right, alert->Bounds().right - 10);
    EXPECT_TRUE(alert->Bounds().Contains(save));
    EXPECT_EQ(alert->Feel(), B_MODAL_APP_WINDOW_FEEL);
    // This alert was not shown with Go(), so the test has to end it itself.
    alert->Quit();
}

TEST(Alert, AnInvokerReceivesTheClickedButton) {
    ASSERT_TRUE(kHeadlessDisplay);
    // On the heap, since a looper deletes itself in Quit().
    auto* choices = new ChoiceLooper;
    choices->Run();
    auto* alert = new BAlert("", "The file could not be saved.", "OK", "Retry");
    alert->Go(new BInvoker(new BMessage('chos'), choices));
    ASSERT_EQ(ShownAlert(), alert);
    ClickAlertButton(alert, 0);
    // Waits at most 500 × 10 ms, 5 s, for the choice.
    for (int attempt = 0; attempt < 500 && choices->which == -100; attempt++)
        snooze(10000);
    // Quit() needs the looper locked by its caller.
    choices->Lock();
    EXPECT_EQ(choices->which, 0);
    choices->Quit();
}

TEST(Alert, GoWaitsForTheChoiceAndReturnPressesTheDefault) {
    ASSERT_TRUE(kHeadlessDisplay);
    int32 result = -100;
    std::thread asker([&] {
        auto* alert = new BAlert("", "Out of memory.", "Cancel", "OK");
        result = alert->Go();
    });
    BAlert* alert = ShownAlert();
    ASSERT_NE(alert, nullptr);
    // A pixel's first byte is its blue, hence the comparison with one component.
    const uint8* pixels = static_cast<const uint8*>(alert->BackBuffer()->Bits());
    EXPECT_EQ(pixels[0], tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_1_TINT).blue)
        << "the stripe is drawn";
    BMessage key(B_KEY_DOWN);
    key.AddString("bytes", "\n");
    key.AddInt32("raw_char", B_RETURN);
    alert->PostMessage(&key);
    // Joining first makes sure that the other thread has stored the result.
    asker.join();
    EXPECT_EQ(result, 1);
}

TEST(Alert, AButtonsOwnShortcutComesBeforeEscapeAndReturn) {
    ASSERT_TRUE(kHeadlessDisplay);
    struct Case {
        char key;
        int32 expected;
    };
    // The first button is the dangerous one, so Escape is given to the second.
    for (const Case& test : {Case{B_ESCAPE, 1}, Case{'r', 0}, Case{B_RETURN, 1}}) {
        SCOPED_TRACE(int(test.key));
        int32 result = -100;
        std::thread asker([&] {
            auto* alert = new BAlert("", "Reset everything?", "Reset", "Cancel");
            // The shortcuts have to be set before Go(), which does not return until the choice is
            // made.
            alert->SetShortcut(1, B_ESCAPE);
            alert->SetShortcut(0, 'r');
            result = alert->Go();
        });
        BAlert* alert = ShownAlert();
        ASSERT_NE(alert, nullptr);
        // The second byte ends the string, as AddString() needs.
        const char bytes[2] = {test.key, 0};
        BMessage key(B_KEY_DOWN);
        key.AddString("bytes", bytes);
        key.AddInt32("raw_char", test.key);
        alert->PostMessage(&key);
        asker.join();
        EXPECT_EQ(result, test.expected);
    }
}
