/*
 * Checks BTextControl as a label with an editable BTextView inside it: layout, focus, disabling,
 * and when edits turn into messages. Tests show one or two controls in a RecordingWindow, send
 * keys and clicks through WindowDriver, and compare the recorded messages, the focus or single
 * pixels. A modification message follows each edit, while a commit follows Return or the loss of
 * focus after an uncommitted edit. Tests therefore clear the recorded list before the step they
 * examine, to drop the messages that typing produced.
 */
#include <TextControl.h>

#include <Button.h>
#include <Window.h>

#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32 kCommitCode = 'cmit';
constexpr uint32 kModifiedCode = 'modf';
constexpr uint32 kButtonCode = 'bttn';

// What reached the window: the code, the text control's text then, and the source.
struct Sent {
    uint32 what = 0;
    std::string text;
    // Holds the address of the control's BInvoker part. With several base classes that can differ
    // from the control's own address, so tests convert to BInvoker* before comparing.
    void* source = nullptr;
    bool has_value = false;
};

class RecordingWindow : public BWindow {
public:
    RecordingWindow() : BWindow(BRect(100, 100, 399, 249), "Fields", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        void* source = nullptr;
        // Messages without a source didn't come from a control and keep the base class's handling.
        if (message->FindPointer("source", &source) != B_OK) {
            BWindow::MessageReceived(message);
            return;
        }
        // A void pointer has to be cast back to the type it was stored as, here BInvoker, before
        // the dynamic cast can look for a text control. That second cast gives null for a button,
        // whose text is then recorded as empty.
        auto* invoker = static_cast<BInvoker*>(source);
        auto* control = dynamic_cast<BTextControl*>(invoker);
        // The text is copied on arrival, so later edits don't alter what a test sees for this
        // message.
        sent.push_back({message->what, control != nullptr ? control->Text() : "", source,
                        message->HasInt32("be:value")});
    }

    std::vector<Sent> sent;
};

// Reduces the record to the codes, for tests that care about the order and number of messages but
// not their content.
std::vector<uint32> Codes(const std::vector<Sent>& sent) {
    std::vector<uint32> codes;
    for (const Sent& message : sent)
        codes.push_back(message.what);
    return codes;
}

class TextControlTest : public ::testing::Test, public WindowDriver {
protected:
    // The base class is initialised first, so its window pointer is ready for the cast, which
    // narrows it to the type created here.
    TextControlTest()
        : WindowDriver(new RecordingWindow),
          window(static_cast<RecordingWindow*>(WindowDriver::window)) {}

    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    // Controls start with the text "tmp" and carry different codes for commits and modifications,
    // so a test can tell which of the two was sent.
    static BTextControl* MakeControl(float top, const char* label = "Folder") {
        auto* control = new BTextControl(BRect(10, top, 209, top + 22), "field", label, "tmp",
                                         new BMessage(kCommitCode));
        control->SetModificationMessage(new BMessage(kModifiedCode));
        return control;
    }

    // Returns the inner text view, not the control, when a field has the focus, and null when no
    // view has it.
    BView* Focus() {
        BView* focus = nullptr;
        InWindow([&] { focus = window->CurrentFocus(); });
        return focus;
    }

    std::string TextOf(const BTextControl* control) {
        std::string text;
        InWindow([&] { text = control->Text(); });
        return text;
    }

    // The middle of the control's field, in window coordinates.
    BPoint FieldMiddle(const BTextControl* control) {
        BRect frame;
        InWindow(
            [&] { frame = control->TextView()->ConvertToWindow(control->TextView()->Bounds()); });
        // Rounding down gives whole pixel coordinates, which serve both for clicks and for reading
        // a pixel.
        return BPoint(std::floor((frame.left + frame.right) / 2),
                      std::floor((frame.top + frame.bottom) / 2));
    }

    RecordingWindow* const window;
};

using Codes_ = std::vector<uint32>;

} // namespace

TEST_F(TextControlTest, TheFieldLiesRightOfTheDividerInsideTheFrame) {
    BTextControl* control = MakeControl(10);
    Show({control});
    // An ASSERT that fails in here leaves only the lambda, which is enough because the whole test
    // runs inside it.
    InWindow([&] {
        BTextView* field = control->TextView();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Parent(), control);
        EXPECT_STREQ(control->Text(), "tmp");
        float divider = std::ceil(control->StringWidth("Folder")) + 6;
        EXPECT_EQ(control->Divider(), divider) << "just past the label";
        // The control is 199 wide and 22 high in its own coordinates, and the field keeps 3 free
        // on each side: right 199 - 3 = 196, bottom 22 - 3 = 19.
        EXPECT_EQ(field->Frame(), BRect(divider + 3, 3, 196, 19));
        EXPECT_FALSE(control->Flags() & B_NAVIGABLE) << "the field takes the focus";
        EXPECT_TRUE(field->Flags() & B_NAVIGABLE);

        control->SetLabel("A longer label");
        float longer = std::ceil(control->StringWidth("A longer label")) + 6;
        EXPECT_EQ(control->Divider(), longer);
        EXPECT_EQ(field->Frame().left, longer + 3);
        // Until now the divider followed the label's width. Setting it by hand ends that, so the
        // shorter label below leaves it at 40 and the field at 43.
        control->SetDivider(40);
        EXPECT_EQ(field->Frame(), BRect(43, 3, 196, 19));
        control->SetLabel("Folder");
        EXPECT_EQ(control->Divider(), 40) << "a divider set stays";

        control->ResizeBy(20, 0);
        EXPECT_EQ(field->Frame().right, 216) << "the field follows the control's width";
        field->ResizeTo(100, 16);
        float line_height = field->LineHeight();
        BRect text_rect = field->TextRect();
        EXPECT_EQ(text_rect.right, 99) << "the text rectangle follows the field";
        // A field 16 high covers 17 pixel rows, and the line is centred in them: a line height of
        // 13 would give a top of 2.
        EXPECT_EQ(text_rect.top, std::floor((17 - line_height) / 2));

        float width = 0;
        float height = 0;
        control->GetPreferredSize(&width, &height);
        font_height metrics;
        control->GetFontHeight(&metrics);
        EXPECT_EQ(height, std::ceil(metrics.ascent + metrics.descent + metrics.leading) + 8);
        EXPECT_GT(width, 40 + 6 + 5 * control->StringWidth("0"));
    });
}

TEST_F(TextControlTest, EditsSendTheModificationMessageAndReturnCommits) {
    BTextControl* control = MakeControl(10);
    auto* button = new BButton(BRect(10, 60, 109, 85), "ok", "OK", new BMessage(kButtonCode));
    Show({control, button});
    InWindow([&] {
        // A default button would normally take Return, so it is here to show that the field gets
        // the key first.
        button->MakeDefault(true);
        control->MakeFocus(true);
    });
    EXPECT_EQ(Focus(), control->TextView());
    // The text goes from "tmp" to "a" to "ab", and the backspace after the arrow removes the "a".
    // That makes three edits, so the commit below is the fourth message, at index 3.
    Type("ab");
    Key(B_LEFT_ARROW);
    Key(B_BACKSPACE);
    EXPECT_EQ(TextOf(control), "b");
    EXPECT_EQ(Codes(window->sent), (Codes_{kModifiedCode, kModifiedCode, kModifiedCode}))
        << "focusing selected all, so a replaced it; the arrow changed nothing";
    Key(B_RETURN);
    ASSERT_EQ(window->sent.size(), 4u);
    EXPECT_EQ(window->sent[3].what, kCommitCode) << "not the default button";
    EXPECT_EQ(window->sent[3].text, "b");
    EXPECT_EQ(window->sent[3].source, static_cast<BInvoker*>(control));
    EXPECT_TRUE(window->sent[3].has_value);
    EXPECT_EQ(TextOf(control), "b");
    Key(B_RETURN);
    EXPECT_EQ(Codes(window->sent).back(), kCommitCode) << "Return always commits";
    window->sent.clear();
    // Losing the focus commits only an edit that is still pending, and the Return above left none.
    InWindow([&] { control->TextView()->MakeFocus(false); });
    EXPECT_TRUE(window->sent.empty()) << "nothing changed since the last commit";
}

TEST_F(TextControlTest, LeavingTheFieldAfterAnEditCommits) {
    BTextControl* first = MakeControl(10);
    BTextControl* second = MakeControl(40);
    Show({first, second});
    InWindow([&] { first->MakeFocus(true); });
    Key(B_TAB);
    EXPECT_EQ(Focus(), second->TextView());
    EXPECT_TRUE(window->sent.empty()) << "the first field left unchanged";
    // Gaining the focus by Tab selects the text, so End is needed to drop the selection; otherwise
    // "/x" would replace "tmp" and not extend it.
    Key(B_END);
    Type("/x");
    window->sent.clear();
    Key(B_TAB, B_SHIFT_KEY);
    EXPECT_EQ(Focus(), first->TextView());
    ASSERT_EQ(window->sent.size(), 1u);
    EXPECT_EQ(window->sent[0].what, kCommitCode);
    EXPECT_EQ(window->sent[0].source, static_cast<BInvoker*>(second));
    EXPECT_EQ(window->sent[0].text, "tmp/x");

    // The first field has the focus again with its text selected, so typing replaces "tmp" and
    // leaves an edit for the click to commit.
    Type("new");
    window->sent.clear();
    Click(FieldMiddle(second));
    EXPECT_EQ(Focus(), second->TextView());
    ASSERT_EQ(window->sent.size(), 1u) << "a click in another field";
    EXPECT_EQ(window->sent[0].source, static_cast<BInvoker*>(first));
    EXPECT_EQ(window->sent[0].text, "new");
}

TEST_F(TextControlTest, SettingTheTextSendsNothing) {
    BTextControl* control = MakeControl(10);
    BTextControl* other = MakeControl(40);
    Show({control, other});
    InWindow([&] { control->MakeFocus(true); });
    Type("typed");
    window->sent.clear();
    InWindow([&] {
        // Typing has left an uncommitted edit, which moving the focus would normally commit.
        // Setting the text has to discard it, and has to send no modification message of its own.
        control->SetText("from code");
        other->MakeFocus(true);
    });
    EXPECT_EQ(TextOf(control), "from code");
    EXPECT_TRUE(window->sent.empty()) << "the text set from code replaced the edit";
}

TEST_F(TextControlTest, AClickOnTheLabelPutsTheFocusInTheField) {
    BTextControl* control = MakeControl(10);
    Show({control});
    // The control starts at (10, 10), so this point is 4 pixels into the label and halfway down,
    // left of the field.
    Click(BPoint(14, 21));
    EXPECT_EQ(Focus(), control->TextView());
}

TEST_F(TextControlTest, ADisabledFieldIsGreyedAndTakesNoInput) {
    BTextControl* control = MakeControl(10);
    BTextControl* other = MakeControl(40);
    Show({control, other});
    // Moving 60 pixels right of the middle gets clear of the short text, so the pixel shows the
    // field's background.
    BPoint inside = FieldMiddle(control) + BPoint(60, 0);
    EXPECT_EQ(PixelAt(Pixels(), int32(inside.x), int32(inside.y)), make_color(255, 255, 255));
    InWindow([&] {
        control->MakeFocus(true);
        // The control has the focus but no edit when it is disabled, so giving up the focus has
        // nothing to commit and the list stays empty to the end.
        control->SetEnabled(false);
    });
    EXPECT_EQ(Focus(), nullptr) << "a field that is disabled gives up the focus";
    rgb_color greyed = PixelAt(Pixels(), int32(inside.x), int32(inside.y));
    EXPECT_LT(greyed.red, 255);
    EXPECT_GT(greyed.red, 216);
    Click(FieldMiddle(control));
    EXPECT_EQ(Focus(), nullptr);
    InWindow([&] { other->MakeFocus(true); });
    // The other field is the only one left that can take the focus, so Tab comes back round to it.
    Key(B_TAB);
    EXPECT_EQ(Focus(), other->TextView()) << "Tab passes over the disabled field";
    InWindow([&] {
        EXPECT_FALSE(control->TextView()->IsEditable());
        control->SetEnabled(true);
        EXPECT_TRUE(control->TextView()->IsEditable());
    });
    EXPECT_EQ(PixelAt(Pixels(), int32(inside.x), int32(inside.y)), make_color(255, 255, 255));
    EXPECT_TRUE(window->sent.empty());
}

TEST_F(TextControlTest, TheFrameShowsTheFocus) {
    BTextControl* control = MakeControl(10);
    Show({control});
    // The inner frame line, halfway along the field's top edge.
    BPoint top(150, 11);
    rgb_color navigation = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
    // The colour is checked before, during and after focus, so a frame that always had it, or kept
    // it, would fail.
    EXPECT_NE(PixelAt(Pixels(), int32(top.x), int32(top.y)), navigation);
    InWindow([&] { control->MakeFocus(true); });
    EXPECT_EQ(PixelAt(Pixels(), int32(top.x), int32(top.y)), navigation);
    InWindow([&] { control->MakeFocus(false); });
    EXPECT_NE(PixelAt(Pixels(), int32(top.x), int32(top.y)), navigation);
}
