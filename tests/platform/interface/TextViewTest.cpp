/*
 * Puts a BTextView in a window on the headless display, feeds it key and mouse messages or direct
 * calls, and checks its text, selection, focus, scrolling and pixels. A test shows its views,
 * sends input, then reads the state back through InWindow. Keys that the view leaves alone end up
 * in the window's passed_keys, so a test can tell a key that was swallowed from one that went up
 * the chain. Offsets are byte positions in UTF-8 text, which is why many tests use characters of
 * two or three bytes.
 */
#include <TextView.h>

#include <DisplayServer.h>
#include <Window.h>

#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Compared with pixels read back from the window, so the values must match what is drawn exactly.
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kBlack = {0, 0, 0, 255};

// Keeps the bytes of every key that reaches the window.
class KeyWindow : public BWindow {
public:
    // Both edges of a BRect count, so the content is 300 × 200 pixels. Points such as (290, 150)
    // are inside the window but outside a view placed at kFrame.
    KeyWindow() : BWindow(BRect(100, 100, 399, 299), "Text", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        const char* bytes = nullptr;
        // A recorded key is not handed on to BWindow as well. A key message without a "bytes"
        // string takes the other branch, like any other message.
        if (message->what == B_KEY_DOWN && message->FindString("bytes", &bytes) == B_OK)
            passed_keys += bytes;
        else
            BWindow::MessageReceived(message);
    }

    // Grows in order of arrival and is not cleared between steps, so a later check in the same
    // test sees the earlier keys too.
    std::string passed_keys;
};

// Upper-cases what comes in and counts what goes, to show that every change passes the hooks.
class ShoutingView : public BTextView {
public:
    using BTextView::BTextView;
    // Counts calls, not bytes: removing four bytes at once adds one.
    int32 deletions = 0;

protected:
    // Copies exactly length bytes, so text need not end there. Upper-casing byte by byte keeps the
    // length, so length can go on to the base class unchanged.
    void InsertText(const char* text, int32 length, int32 offset) override {
        std::string loud(text, size_t(length));
        // The cast to uint8 matters where char is signed: toupper is undefined for negative values
        // other than EOF, and the bytes of a character such as é would be negative.
        for (char& byte : loud)
            byte = char(std::toupper(uint8(byte)));
        BTextView::InsertText(loud.c_str(), length, offset);
    }
    void DeleteText(int32 from, int32 to) override {
        deletions++;
        BTextView::DeleteText(from, to);
    }
};

// Selects everything when it takes the focus, as an entry field does.
class SelectingView : public BTextView {
public:
    using BTextView::BTextView;
    // The base class takes the focus first and the selection follows. A click that focuses this
    // view therefore has to place its caret after MakeFocus returns, or SelectAll would overwrite
    // it.
    void MakeFocus(bool focus) override {
        BTextView::MakeFocus(focus);
        if (focus)
            SelectAll();
    }
};

// Byte offsets with the end left out: in "aé€b", {1, 3} covers é. Equal offsets stand for a caret.
struct Selection {
    int32 start = 0;
    int32 end = 0;
    bool operator==(const Selection& other) const {
        return start == other.start && end == other.end;
    }
};

// Lets a failed comparison print the offsets as "1…3"; without it the test library would dump the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& stream, const Selection& selection) {
    return stream << selection.start << "…" << selection.end;
}

// kFrame is in window coordinates and kTextRect in the view's own, so the text starts at (12, 12)
// in the window. The text rectangle runs from 2 to 197, a width of 195; the alignment and pixel
// tests count on these numbers.
const BRect kFrame(10, 10, 209, 69);
const BRect kTextRect(2, 2, 197, 57);

class TextViewTest : public ::testing::Test, public WindowDriver {
protected:
    // The base class is built before the member, so its window is already set when it is read
    // here. The qualified name is needed because the member hides it, and the cast holds because
    // the object was created as a KeyWindow one step earlier.
    TextViewTest()
        : WindowDriver(new KeyWindow), window(static_cast<KeyWindow*>(WindowDriver::window)) {}

    // A fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(kHeadlessDisplay); }

    // B_NAVIGABLE makes the view a stop for the Tab key, which the focus tests need.
    static BTextView* MakeView(BRect frame = kFrame, BRect text_rect = kTextRect) {
        return new BTextView(frame, "text", text_rect, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
    }

    // Shows the views with the first one focused and holding the text.
    void ShowFocused(const std::vector<BView*>& views, const char* text = "") {
        // The views are shown first because a view can take the focus only once it belongs to a
        // window. The first one must be a BTextView, as the cast does not check. SetText leaves
        // the caret at the start, so tests that want to append press End first.
        Show(views);
        auto* view = static_cast<BTextView*>(views.front());
        InWindow([&] {
            view->SetText(text);
            view->MakeFocus(true);
        });
    }

    // The first view focused and holding the text, and below it a view that holds "second"
    // and selects all when it takes the focus.
    SelectingView* ShowWithSelectingView(BTextView* first, const char* text) {
        // The top at 80 lies below kFrame's bottom at 69, so the two views do not overlap and a
        // click hits just one of them.
        auto* second = new SelectingView(BRect(10, 80, 209, 139), "second", kTextRect,
                                         B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
        ShowFocused({first, second}, text);
        // Set without giving this view the focus, so a later selection of {0, 6} can come only
        // from its MakeFocus.
        InWindow([&] { second->SetText("second"); });
        return second;
    }

    // A key message with bytes of any length, as the display sends one for a character.
    void TypeBytes(const char* bytes, uint32 modifier_keys = 0) {
        BMessage message(B_KEY_DOWN);
        message.AddInt32("modifiers", int32(modifier_keys));
        // The first byte goes through uint8 so that a lead byte stays positive: é starts with 0xC3
        // and is sent as 195, not as -61.
        message.AddInt32("raw_char", uint8(bytes[0]));
        message.AddString("bytes", bytes);
        Post(message);
    }

    // The text is copied inside the lambda because Text returns a pointer into the view's own
    // storage, which a later edit may move or change.
    std::string TextOf(const BTextView* view) {
        std::string text;
        InWindow([&] { text = view->Text(); });
        return text;
    }

    Selection SelectionOf(const BTextView* view) {
        Selection selection;
        InWindow([&] { view->GetSelection(&selection.start, &selection.end); });
        return selection;
    }

    void Select(BTextView* view, int32 start, int32 end) {
        InWindow([&] { view->Select(start, end); });
    }

    // Just right of the left edge of the character at offset, halfway down its line, in window
    // coordinates.
    BPoint WindowPointOf(const BTextView* view, int32 offset) {
        BPoint point;
        InWindow([&] {
            float height = 0;
            point = view->ConvertToWindow(view->PointAt(offset, &height));
            // One pixel to the right stays on the left half of the character, so a click there
            // gives this offset and not the next. Half the line height keeps the point clear of
            // the neighbouring lines.
            point += BPoint(1, height / 2);
        });
        return point;
    }

    // The clipboard belongs to the display and not to the window, so it may still hold text from
    // an earlier test. A test has to fill it, by this call or by a copy, before it relies on the
    // contents.
    static void SetClipboard(const char* text) { DisplayServer::Get()->SetClipboardText(text); }
    static std::string Clipboard() { return DisplayServer::Get()->ClipboardText(); }

    // Hides the base class's member of the same name with the narrower type, so that tests can
    // reach passed_keys without a cast.
    KeyWindow* const window;
};

} // namespace

TEST_F(TextViewTest, TypedCharactersGoInAtTheCaret) {
    BTextView* view = MakeView();
    ShowFocused({view});
    Type("helo");
    Key(B_LEFT_ARROW);
    Type("l");
    EXPECT_EQ(TextOf(view), "hello");
    // Left moves the caret from 4 to 3, and the typed l brings it back to 4. Then é adds two bytes
    // and € three, which gives 9.
    EXPECT_EQ(SelectionOf(view), (Selection{4, 4}));
    TypeBytes("é");
    TypeBytes("€");
    EXPECT_EQ(TextOf(view), "hellé€o") << "a key of several bytes is one character";
    EXPECT_EQ(SelectionOf(view), (Selection{9, 9}));
    EXPECT_TRUE(window->passed_keys.empty());
}

// "aé€b": a at 0, é at 1–2, € at 3–5, b at 6.
TEST_F(TextViewTest, EditingAndMovingKeysTakeWholeCharacters) {
    const char* const text = "aé€b";
    // With the default modifier a plain key can be written as {B_LEFT_ARROW}.
    struct Press {
        char key;
        uint32 modifier_keys = 0;
    };
    // The selection before is set by code, the presses follow in order, and the text and selection
    // after are compared once, after the last press.
    struct Case {
        const char* name;
        Selection before;
        std::vector<Press> presses;
        const char* text_after;
        Selection after;
    };
    // The expected offsets follow from the byte lengths. Backspace at 6 removes € (3 to 5) and
    // leaves the caret at 3. Shift+Right twice from 1 moves the free end to 3 and then 6, while
    // the anchor stays at 1, so Shift+Left brings the free end back to 3.
    const Case cases[] = {
        {"Left steps over two bytes", {3, 3}, {{B_LEFT_ARROW}}, text, {1, 1}},
        {"Right steps over three bytes", {3, 3}, {{B_RIGHT_ARROW}}, text, {6, 6}},
        {"Backspace deletes the character before", {6, 6}, {{B_BACKSPACE}}, "aéb", {3, 3}},
        {"Delete deletes the character after", {1, 1}, {{B_DELETE}}, "a€b", {1, 1}},
        {"Backspace at the start does nothing", {0, 0}, {{B_BACKSPACE}}, text, {0, 0}},
        {"Delete at the end does nothing", {7, 7}, {{B_DELETE}}, text, {7, 7}},
        {"Shift+Right extends from the anchor",
         {1, 1},
         {{B_RIGHT_ARROW, B_SHIFT_KEY}, {B_RIGHT_ARROW, B_SHIFT_KEY}},
         text,
         {1, 6}},
        {"Shift+Left takes back what Shift+Right added",
         {1, 1},
         {{B_RIGHT_ARROW, B_SHIFT_KEY}, {B_RIGHT_ARROW, B_SHIFT_KEY}, {B_LEFT_ARROW, B_SHIFT_KEY}},
         text,
         {1, 3}},
        {"Shift+Left extends backwards", {3, 3}, {{B_LEFT_ARROW, B_SHIFT_KEY}}, text, {1, 3}},
        {"Left collapses a selection to its start", {1, 6}, {{B_LEFT_ARROW}}, text, {1, 1}},
        {"Right collapses a selection to its end", {1, 6}, {{B_RIGHT_ARROW}}, text, {6, 6}},
        {"End and Home go to the line's ends", {3, 3}, {{B_END}}, text, {7, 7}},
        {"Home", {3, 3}, {{B_HOME}}, text, {0, 0}},
        {"Shift+End selects to the end", {3, 3}, {{B_END, B_SHIFT_KEY}}, text, {3, 7}},
        {"Typing replaces the selection", {1, 6}, {{'x'}}, "axb", {2, 2}},
        {"Backspace deletes the selection", {0, 3}, {{B_BACKSPACE}}, "€b", {0, 0}},
        {"Delete deletes the selection", {1, 6}, {{B_DELETE}}, "ab", {1, 1}},
    };
    BTextView* view = MakeView();
    ShowFocused({view});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Many cases change the text, so each one starts from a fresh copy; the selection is set
        // after it because SetText moves the caret.
        InWindow([&] {
            view->SetText(text);
            view->Select(test.before.start, test.before.end);
        });
        for (const Press& press : test.presses)
            Key(press.key, press.modifier_keys);
        EXPECT_EQ(TextOf(view), test.text_after);
        EXPECT_EQ(SelectionOf(view), test.after);
    }
    // This includes Backspace at the start and Delete at the end: they change nothing but still
    // count as used.
    EXPECT_TRUE(window->passed_keys.empty()) << "the view used every key";
}

TEST_F(TextViewTest, OffsetsFromCodeMoveToTheStartOfTheirCharacter) {
    BTextView* view = MakeView();
    ShowFocused({view}, "a€b");
    // In "a€b" the euro sign takes bytes 1 to 3 and the text is 5 bytes long. Offsets 3 and 2 both
    // fall inside it and move back to 1, which leaves a caret.
    Select(view, 3, 2);
    EXPECT_EQ(SelectionOf(view), (Selection{1, 1})) << "both ends inside the euro sign";
    // Ends given in the wrong order are swapped, and values outside the text are held to its
    // range: -3 becomes 0, and 99 further down becomes 5.
    Select(view, 5, -3);
    EXPECT_EQ(SelectionOf(view), (Selection{0, 5}));
    Select(view, 0, 99);
    EXPECT_EQ(SelectionOf(view), (Selection{0, 5}));
    // Offset 2 moves back to 1, so the x lands in front of the euro sign. That is inside the
    // selection {0, 5}, which grows by the one byte to {0, 6}.
    InWindow([&] {
        view->SelectAll();
        view->Insert(2, "x", 1);
    });
    EXPECT_EQ(TextOf(view), "ax€b") << "an offset inside a character inserts before it";
    EXPECT_EQ(SelectionOf(view), (Selection{0, 6}));
}

TEST_F(TextViewTest, ReturnAndArrowsWorkAcrossLines) {
    BTextView* view = MakeView();
    ShowFocused({view}, "one");
    Key(B_END);
    Key(B_RETURN);
    Type("two");
    Key(B_RETURN);
    Type("three");
    EXPECT_EQ(TextOf(view), "one\ntwo\nthree");
    // The lines start at 0, 4 and 8, and the text ends at 13. Offset 1 is column 1, so Down leads
    // to 5 and, with Shift, on to 9.
    InWindow([&] {
        EXPECT_EQ(view->CountLines(), 3);
        EXPECT_EQ(view->LineAt(4), 1);
        view->Select(1, 1);
    });
    Key(B_DOWN_ARROW);
    EXPECT_EQ(SelectionOf(view), (Selection{5, 5})) << "the same column on the next line";
    Key(B_DOWN_ARROW, B_SHIFT_KEY);
    EXPECT_EQ(SelectionOf(view), (Selection{5, 9}));
    // Without Shift the move starts from the free end at 9, which is on the last line, so the
    // caret goes to 13.
    Key(B_DOWN_ARROW);
    EXPECT_EQ(SelectionOf(view), (Selection{13, 13})) << "Down on the last line goes to the end";
    Key(B_UP_ARROW);
    // Pressing End after Up makes the result independent of where on "two" the caret landed: 7 is
    // the end of that line either way.
    Key(B_END);
    EXPECT_EQ(SelectionOf(view), (Selection{7, 7}));
    Key(B_UP_ARROW);
    Key(B_UP_ARROW);
    EXPECT_EQ(SelectionOf(view), (Selection{0, 0})) << "Up on the first line goes to the start";
}

TEST_F(TextViewTest, LinesWrapAfterSpacesOrInsideLongWords) {
    BTextView* view = MakeView();
    ShowFocused({view});
    InWindow([&] {
        float width = view->StringWidth("aaa b");
        // The rectangle is exactly as wide as "aaa b", so "aaa bbb" does not fit and breaks after
        // the space at 3. The second line starts at 4, at the rectangle's left edge.
        view->SetTextRect(BRect(2, 2, 2 + width, 57));
        view->SetText("aaa bbb");
        EXPECT_EQ(view->CountLines(), 2);
        EXPECT_EQ(view->LineAt(3), 0) << "the space stays at the end of the first line";
        EXPECT_EQ(view->LineAt(4), 1);
        EXPECT_EQ(view->PointAt(4).x, 2);
        view->SetText("abcdefgh");
        // Here the text is set before the rectangle, so the new lines must come from the change of
        // rectangle. With no space to break at, the word is cut at 3 and 6.
        view->SetTextRect(BRect(2, 2, 2 + view->StringWidth("abc"), 57));
        EXPECT_EQ(view->CountLines(), 3) << "abc, def, gh";
        EXPECT_EQ(view->LineAt(6), 2);
        // With wrapping off only a newline would start a line, and this text has none.
        view->SetWordWrap(false);
        EXPECT_EQ(view->CountLines(), 1);
    });
}

TEST_F(TextViewTest, OffsetsAndPointsFollowTheFontAndAlignment) {
    BTextView* view = MakeView();
    ShowFocused({view}, "ab\tc");
    InWindow([&] {
        float line_height = 0;
        EXPECT_EQ(view->PointAt(0, &line_height), BPoint(2, 2));
        font_height metrics;
        view->GetFontHeight(&metrics);
        EXPECT_EQ(line_height, std::ceil(metrics.ascent + metrics.descent + metrics.leading));
        EXPECT_EQ(view->LineHeight(), line_height);
        // The left edge of b: the text starts at 2 and a comes before it.
        float b = 2 + view->StringWidth("a");
        EXPECT_EQ(view->PointAt(1).x, b);
        // Tab stops count from the left edge of the text rectangle, so c starts at 30 whatever the
        // exact width of "ab", as long as that is below 28.
        EXPECT_EQ(view->PointAt(3).x, 2 + 28) << "a tab goes on to the next tab stop";
        EXPECT_EQ(view->OffsetAt(BPoint(b + 1, 5)), 1) << "the left half of b";
        // One pixel short of b's right edge is nearer to the end of b than to its start, so the
        // offset after it is returned.
        EXPECT_EQ(view->OffsetAt(BPoint(b + view->StringWidth("b") - 1, 5)), 2);
        // Points outside the text go to the nearest end: 0 above and to the left, 4, the length of
        // "ab\tc", below and to the right.
        EXPECT_EQ(view->OffsetAt(BPoint(-50, -50)), 0);
        EXPECT_EQ(view->OffsetAt(BPoint(500, 500)), 4);

        // Set through the general font call of a view, so the line height has to follow without a
        // call made for text.
        view->SetFontSize(20);
        EXPECT_GT(view->LineHeight(), line_height) << "the view's font, however it was set";
        view->SetAlignment(B_ALIGN_RIGHT);
        view->SetText("ab");
        EXPECT_EQ(view->PointAt(2).x, 197) << "the caret after the text stays inside";
        view->SetAlignment(B_ALIGN_CENTER);
        float width = view->StringWidth("ab");
        // What is left of the 195 pixels is halved and rounded down to a whole pixel: a text 24
        // wide would start at 2 + 85 = 87.
        EXPECT_EQ(view->PointAt(0).x, 2 + std::floor((195 - width) / 2));
    });
}

TEST_F(TextViewTest, TheByteLimitAndDisallowedCharactersHoldForTyping) {
    BTextView* view = MakeView();
    ShowFocused({view});
    InWindow([&] {
        view->SetMaxBytes(5);
        view->DisallowChar('x');
        // The argument is a code point and not a byte: 0x20AC is the euro sign, which arrives as
        // three bytes.
        view->DisallowChar(0x20AC);
    });
    Type("abxcdef");
    EXPECT_EQ(TextOf(view), "abcde") << "x is refused, and f does not fit";
    Key(B_BACKSPACE);
    TypeBytes("é");
    EXPECT_EQ(TextOf(view), "abcd") << "two bytes do not fit in one";
    TypeBytes("€");
    // With four bytes in the view the euro sign would not fit anyway. Two more Backspaces leave
    // "ab", where 2 + 3 bytes would just reach the limit of 5, so this time the refusal can come
    // only from the filter.
    Key(B_BACKSPACE);
    Key(B_BACKSPACE);
    TypeBytes("€");
    EXPECT_EQ(TextOf(view), "ab") << "a disallowed character of several bytes";
    EXPECT_TRUE(window->passed_keys.empty()) << "refused keys are not passed on";
    InWindow([&] { view->AllowChar('x'); });
    Type("x");
    EXPECT_EQ(TextOf(view), "abx");

    InWindow([&] {
        // The digits and x take three bytes and é two, which fills the limit of 5; the exclamation
        // mark is cut off.
        view->SetText("12xé!");
        EXPECT_STREQ(view->Text(), "12xé") << "code obeys the byte limit, not the filter";
        view->SetMaxBytes(2);
        EXPECT_STREQ(view->Text(), "12") << "a lower limit cuts the text";
        view->SetMaxBytes(3);
        view->SetText("1é");
        EXPECT_STREQ(view->Text(), "1é");
        // The text takes 3 bytes. A cut at 2 would split é, so the whole character goes and one
        // byte remains.
        view->SetMaxBytes(2);
        EXPECT_STREQ(view->Text(), "1") << "never half a character";
        EXPECT_EQ(view->MaxBytes(), 2);
    });
}

// The way a numeric field is set up: every byte value disallowed, then a few allowed again.
TEST_F(TextViewTest, AFieldForNumbersTakesItsCharactersOnlyAndEveryEditingKey) {
    BTextView* view = MakeView();
    ShowFocused({view});
    InWindow([&] {
        // The loop stops at 255, yet € and 中, whose code points are higher, are expected to be
        // refused as well. It also covers the values of Tab, Return and Backspace: the first two
        // lose their place as text, while Backspace goes on deleting.
        for (uint32 character = 0; character < 256; character++)
            view->DisallowChar(character);
        for (char character : std::string("+-0123456789"))
            view->AllowChar(uint8(character));
        view->SetMaxBytes(10);
    });
    Type("12a-.");
    TypeBytes("é");
    TypeBytes("€");
    TypeBytes("中");
    EXPECT_EQ(TextOf(view), "12-") << "characters of several bytes too";
    // Left puts the caret at 2 in "12-"; Backspace then takes the 2 and Delete the minus sign,
    // which leaves "1".
    Key(B_LEFT_ARROW);
    Key(B_BACKSPACE);
    Key(B_DELETE);
    EXPECT_EQ(TextOf(view), "1");
    Key(B_TAB);
    Key(B_RETURN);
    EXPECT_EQ(TextOf(view), "1");
    EXPECT_EQ(window->passed_keys, "\n") << "Return goes up; Tab found no other view";
    Key(B_END);
    // The filter leaves 357 of the paste, which makes "1357". The limit of ten bytes then has room
    // for six of the typed digits, 0 to 5.
    SetClipboard("3.5e7");
    Key('v', B_COMMAND_KEY);
    Type("0123456789");
    EXPECT_EQ(TextOf(view), "1357012345");
}

TEST_F(TextViewTest, CopyCutAndPasteUseTheDesktopClipboard) {
    BTextView* view = MakeView();
    ShowFocused({view}, "hello world");
    // Emptied first, so that "hello" can only have come from the copy.
    SetClipboard("");
    Select(view, 0, 5);
    Key('c', B_COMMAND_KEY);
    EXPECT_EQ(Clipboard(), "hello");
    EXPECT_EQ(TextOf(view), "hello world");
    Key('x', B_COMMAND_KEY);
    EXPECT_EQ(TextOf(view), " world");
    // The cut leaves the caret at 0. End moves it to 6, and the five pasted bytes bring it to 11.
    Key(B_END);
    Key('v', B_COMMAND_KEY);
    EXPECT_EQ(TextOf(view), " worldhello");
    EXPECT_EQ(SelectionOf(view), (Selection{11, 11}));
    Key('a', B_COMMAND_KEY);
    EXPECT_EQ(SelectionOf(view), (Selection{0, 11}));
    SetClipboard("new");
    // With Shift the letter arrives in upper case, and the shortcut has to work all the same.
    Key('V', B_COMMAND_KEY | B_SHIFT_KEY);
    EXPECT_EQ(TextOf(view), "new") << "a paste replaces the selection";

    BMessage select_all(B_SELECT_ALL);
    // PostMessage returns before the view has handled the message, so the test waits for the
    // window before it reads the selection.
    window->PostMessage(&select_all, view);
    ASSERT_TRUE(window->WaitUntilIdle(kTimeout));
    EXPECT_EQ(SelectionOf(view), (Selection{0, 3})) << "the platform's edit messages";
    // Holding just this "s" also shows that the copy, cut, paste and select-all keys before it
    // were used by the view.
    Key('s', B_COMMAND_KEY);
    EXPECT_EQ(window->passed_keys, "s") << "other shortcuts go up to the window";
    InWindow([&] { EXPECT_TRUE(view->AcceptsPaste()); });
}

TEST_F(TextViewTest, APasteLeavesOutDisallowedCharactersAndWhatDoesNotFit) {
    BTextView* view = MakeView();
    ShowFocused({view}, "0");
    InWindow([&] {
        view->DisallowChar('x');
        view->DisallowChar('\n');
        view->SetMaxBytes(6);
        view->SelectAll();
    });
    // Without both x and the newline "123é" remains: five bytes, within the limit of six.
    SetClipboard("1x2\n3éx");
    Key('v', B_COMMAND_KEY);
    EXPECT_EQ(TextOf(view), "123é");
    // All the text is selected here. A paste that removed the selection before it filtered the
    // clipboard would leave the view empty.
    InWindow([&] { view->SelectAll(); });
    SetClipboard("x\n");
    Key('v', B_COMMAND_KEY);
    EXPECT_EQ(TextOf(view), "123é") << "nothing left to paste changes nothing";
    Key(B_END);
    Key('v', B_COMMAND_KEY);
    // Five of the six bytes are taken, so only the 4 fits.
    SetClipboard("45");
    Key('v', B_COMMAND_KEY);
    EXPECT_EQ(TextOf(view), "123é4") << "what fits of the clipboard";
}

TEST_F(TextViewTest, AReadOnlyViewSelectsAndCopiesButPassesEditingKeysOn) {
    BTextView* view = MakeView();
    ShowFocused({view}, "fixed");
    InWindow([&] { view->MakeEditable(false); });
    SetClipboard("pasted");
    // The typed letters and Backspace reach the window, but the paste and cut shortcuts do not:
    // they are missing from passed_keys although they change nothing.
    Type("ab");
    Key(B_BACKSPACE);
    Key('v', B_COMMAND_KEY);
    Key('x', B_COMMAND_KEY);
    EXPECT_EQ(TextOf(view), "fixed");
    EXPECT_EQ(window->passed_keys, "ab\b");
    // The caret is still at 0, where SetText left it, so two steps select "fi".
    Key(B_RIGHT_ARROW, B_SHIFT_KEY);
    Key(B_RIGHT_ARROW, B_SHIFT_KEY);
    EXPECT_EQ(SelectionOf(view), (Selection{0, 2}));
    Key('c', B_COMMAND_KEY);
    EXPECT_EQ(Clipboard(), "fi");
    InWindow([&] { EXPECT_FALSE(view->AcceptsPaste()); });

    // The focus is dropped by hand first, so that the click would have to bring it back for the
    // check to fail.
    InWindow([&] {
        view->MakeSelectable(false);
        view->MakeFocus(false);
    });
    Click(WindowPointOf(view, 1));
    InWindow([&] { EXPECT_FALSE(view->IsFocus()) << "nothing to do there for the user"; });
}

TEST_F(TextViewTest, TheMousePlacesTheCaretAndSelects) {
    BTextView* view = MakeView();
    ShowFocused({view}, "hello world");
    Click(WindowPointOf(view, 3));
    EXPECT_EQ(SelectionOf(view), (Selection{3, 3}));
    Click(WindowPointOf(view, 8), 1, B_SHIFT_KEY);
    EXPECT_EQ(SelectionOf(view), (Selection{3, 8})) << "Shift extends from the caret";
    // The word "world" covers 6 to 10, so a double click at 8 selects up to 11; the space between
    // the words is a run of its own, from 5 to 6.
    Click(WindowPointOf(view, 8), 2);
    EXPECT_EQ(SelectionOf(view), (Selection{6, 11})) << "a double click selects the word";
    Click(WindowPointOf(view, 5), 2);
    EXPECT_EQ(SelectionOf(view), (Selection{5, 6})) << "or the run of spaces";

    // The anchor stays at 2 for the whole drag. A point past the end of the text selects from
    // there to 11, and one before its start turns the selection round to {0, 2}.
    Mouse(B_MOUSE_DOWN, WindowPointOf(view, 2));
    Mouse(B_MOUSE_MOVED, WindowPointOf(view, 4));
    EXPECT_EQ(SelectionOf(view), (Selection{2, 4}));
    Mouse(B_MOUSE_MOVED, BPoint(290, 150));
    EXPECT_EQ(SelectionOf(view), (Selection{2, 11})) << "the drag goes on outside the view";
    Mouse(B_MOUSE_MOVED, BPoint(0, 0));
    EXPECT_EQ(SelectionOf(view), (Selection{0, 2})) << "and backwards from where it began";
    Mouse(B_MOUSE_UP, BPoint(0, 0));
    Mouse(B_MOUSE_MOVED, WindowPointOf(view, 6), 0);
    EXPECT_EQ(SelectionOf(view), (Selection{0, 2})) << "moves after the release select nothing";
}

TEST_F(TextViewTest, AClickTakesTheFocusFromTheViewThatHadIt) {
    BTextView* first = MakeView();
    SelectingView* second = ShowWithSelectingView(first, "one");
    Click(WindowPointOf(second, 2));
    InWindow([&] { EXPECT_TRUE(second->IsFocus()); });
    EXPECT_EQ(SelectionOf(second), (Selection{2, 2}))
        << "the subclass selects all on focus, then the click places the caret";
}

TEST_F(TextViewTest, TabMovesTheFocusUnlessTheViewTakesTabs) {
    BTextView* first = MakeView();
    SelectingView* second = ShowWithSelectingView(first, "a");
    Key(B_END);
    Key(B_TAB);
    EXPECT_EQ(TextOf(first), "a\t") << "a view that takes tabs types them";
    InWindow([&] { first->DisallowChar('\t'); });
    Key(B_TAB);
    InWindow([&] { EXPECT_TRUE(second->IsFocus()); });
    EXPECT_EQ(SelectionOf(second), (Selection{0, 6})) << "the subclass's MakeFocus ran";
    // Both views need Tab disallowed: without this, Shift+Tab back from the second view could be
    // typed there.
    InWindow([&] { second->DisallowChar('\t'); });
    Key(B_TAB, B_SHIFT_KEY);
    InWindow([&] { EXPECT_TRUE(first->IsFocus()); });
    EXPECT_EQ(TextOf(first), "a\t");
    EXPECT_EQ(TextOf(second), "second");
}

TEST_F(TextViewTest, KeysTheViewDoesNotUseGoUpTheChain) {
    BTextView* view = MakeView();
    ShowFocused({view}, "text");
    // Return would otherwise be typed as a new line, as the test across lines shows.
    InWindow([&] { view->DisallowChar('\n'); });
    Key(B_ESCAPE);
    Key(B_RETURN);
    Key(B_PAGE_DOWN);
    EXPECT_EQ(window->passed_keys, "\x1b\n\x0c");
    EXPECT_EQ(TextOf(view), "text");
}

TEST_F(TextViewTest, EveryChangePassesTheHooks) {
    // Made directly because MakeView builds a plain BTextView, on which overrides cannot run.
    auto* view = new ShoutingView(kFrame, "loud", kTextRect, B_FOLLOW_NONE, B_WILL_DRAW);
    ShowFocused({view}, "abc");
    EXPECT_EQ(TextOf(view), "ABC");
    Key(B_END);
    Type("d");
    SetClipboard("ef");
    Key('v', B_COMMAND_KEY);
    EXPECT_EQ(TextOf(view), "ABCDEF");
    EXPECT_EQ(SelectionOf(view), (Selection{6, 6}));
    // The first SetText may already have gone through DeleteText, so the test counts the
    // difference. The three calls are Backspace, Delete(0, 1), and SetText removing the old text.
    int32 deletions_before = view->deletions;
    Key(B_BACKSPACE);
    InWindow([&] {
        view->Delete(0, 1);
        view->SetText("z");
    });
    EXPECT_EQ(TextOf(view), "Z");
    EXPECT_EQ(view->deletions - deletions_before, 3);
}

TEST_F(TextViewTest, AViewThatDoesNotWrapScrollsToKeepTheCaretInSight) {
    // A view of 100 × 20 pixels with its text between 2 and 97, too narrow for thirty letters on
    // one line.
    BTextView* view = MakeView(BRect(10, 10, 109, 29), BRect(2, 2, 97, 17));
    ShowFocused({view});
    InWindow([&] { view->SetWordWrap(false); });
    for (int count = 0; count < 30; count++)
        Type("m");
    BRect bounds;
    float caret_x = 0;
    // Reads the scroll position and the caret together, so the two belong to the same moment. The
    // caret has no extent, so its start is enough and the end is not asked for.
    auto read = [&] {
        InWindow([&] {
            bounds = view->Bounds();
            int32 caret = 0;
            view->GetSelection(&caret, nullptr);
            caret_x = view->PointAt(caret).x;
        });
    };
    read();
    EXPECT_GT(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0) << "only sideways";
    // PointAt counts in view coordinates, which scroll along with the content. Scrolled by 200,
    // the right edge of the text would be at 200 + 97 = 297.
    EXPECT_EQ(caret_x, bounds.left + 97) << "the caret at the end sits at the right edge";
    Key(B_HOME);
    read();
    EXPECT_EQ(bounds.left, 0);
    Key(B_END);
    read();
    float scrolled = bounds.left;
    Key(B_LEFT_ARROW);
    read();
    EXPECT_EQ(bounds.left, scrolled) << "the caret is still in sight";
    InWindow([&] { view->SetText("short"); });
    read();
    EXPECT_EQ(bounds.left, 0) << "new text starts in view";
}

TEST_F(TextViewTest, TheCaretAndSelectionShowWhileFocused) {
    BTextView* view = MakeView();
    ShowFocused({view});
    // The caret is the text rectangle's left column, (12, 12) onwards in the window.
    EXPECT_EQ(PixelAt(Pixels(), 12, 14), kBlack);
    // White one column further on shows that the caret is a single pixel wide.
    EXPECT_EQ(PixelAt(Pixels(), 13, 14), kWhite);
    InWindow([&] { view->MakeFocus(false); });
    EXPECT_EQ(PixelAt(Pixels(), 12, 14), kWhite);

    InWindow([&] {
        view->MakeFocus(true);
        view->SetText("hello");
        view->SelectAll();
    });
    // The top row of the line is clear of the letters.
    rgb_color highlight = tint_color(kWhite, B_HIGHLIGHT_BACKGROUND_TINT);
    EXPECT_EQ(PixelAt(Pixels(), 13, 12), highlight);
    EXPECT_EQ(PixelAt(Pixels(), 12, 14).red, highlight.red) << "no caret over a selection";
    InWindow([&] { view->MakeFocus(false); });
    EXPECT_EQ(PixelAt(Pixels(), 13, 12), kWhite);
    InWindow([&] {
        // The view is focused with an empty selection, so being read-only is the one reason left
        // for the caret to be missing.
        view->MakeFocus(true);
        view->MakeEditable(false);
        view->Select(0, 0);
    });
    EXPECT_EQ(PixelAt(Pixels(), 12, 14), kWhite) << "no caret in a read-only view";
}

TEST_F(TextViewTest, TheTextIsDrawnInTheViewsFontAndColour) {
    rgb_color red = make_color(255, 0, 0);
    BFont font(be_bold_font);
    font.SetSize(16);
    auto* view = new BTextView(kFrame, "text", kTextRect, &font, &red, B_FOLLOW_NONE, B_WILL_DRAW);
    // Shown without the focus, so no caret is drawn in the columns searched below.
    Show({view});
    InWindow([&] {
        view->SetText("HHHH");
        BFont used;
        view->GetFont(&used);
        EXPECT_EQ(used, font);
    });
    bool red_ink = false;
    // Row 20 crosses the upright strokes of the letters. One strongly red pixel is enough, because
    // smoothed edges blend with the white behind them.
    for (int32 x = 12; x < 40; x++) {
        rgb_color pixel = PixelAt(Pixels(), x, 20);
        red_ink = red_ink || (pixel.red == 255 && pixel.green < 100);
    }
    EXPECT_TRUE(red_ink);
}
