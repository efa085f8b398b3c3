/*
 * Checks a panel of six number fields by its pixels and by typed input. PoolDocument and direct
 * writes to Pool set the visible range and the selection, Redraw makes the panel draw them, and
 * the result is compared with the digit strip and the background image. Clicks and keys go through
 * WindowDriver to a single entry field, which moves from number to number and writes its result
 * back to Pool. Prefs.display_time chooses between samples and time and is global, so the fixture
 * sets it before a test and resets it afterwards. Fields count from 1, the place tables from 0.
 */
#include "views/PointersView.h"
#include "views/EntryView.h"

#include "app/CommonPool.h"
#include "settings/Preferences.h"

#include <CountingView.h>
#include <MenuWindow.h>
#include <PoolDocument.h>
#include <OpenMenus.h>
#include <WindowDriver.h>

#include <Bitmap.h>
#include <LooperRegistry.h>
#include <OS.h>
#include <TranslationUtils.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32 kSetTimeDisplay = 'setT';
constexpr int32 kSamples = 0;
constexpr int32 kTime = 1;

// Glyphs of the digit strip by their left column and width.
struct Glyph {
    int32 left;
    int32 width;
};
// A digit cell is 8 pixels wide, colon and point are 4, so a time of seven cells and two marks
// fills 7 × 8 + 2 × 4 = 64 pixels, the same as eight sample digits.
constexpr Glyph kBlank = {0, 8};
constexpr Glyph kColon = {92, 4};
constexpr Glyph kPoint = {100, 4};
constexpr Glyph Digit(int32 d) {
    return {8 * (d + 1), 8};
}

// Where the fields' digits stand and where a click opens them.
const BPoint kDigits[] = {{34, 18}, {109, 18}, {184, 18}, {34, 41}, {109, 41}, {184, 41}};
const BPoint kClick[] = {{60, 25}, {140, 23}, {215, 23}, {60, 46}, {140, 46}, {215, 46}};
// The entry's corner lies 3 pixels left of and 4 above the digits it covers: 34 - 3 = 31 and 18 -
// 4 = 14.
const BPoint kEntryPlace[] = {{31, 14}, {106, 14}, {181, 14}, {31, 37}, {106, 37}, {181, 37}};

// The caller owns the bitmap. An image that cannot be read gives null, which SetUp turns into a
// failure before a pixel is compared.
std::unique_ptr<BBitmap> LoadImage(const char* name) {
    const std::string path = std::string(VEXO_SOURCE_DIR) + "/Bitmaps/" + name;
    return std::unique_ptr<BBitmap>(BTranslationUtils::GetBitmapFile(path.c_str()));
}

// A view the pointers display invalidates by its name: counts how often it is
// drawn.
// Stands for the main window: keeps the display mode of the last "setT" it
// received.
class ModeWindow : public BWindow {
public:
    ModeWindow() : BWindow(BRect(100, 100, 359, 179), "Pointers", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override {
        int32 mode = -1;
        // A 'setT' without a readable "time" goes to BWindow like other messages, so chosen_mode
        // keeps its last value.
        if (message->what == kSetTimeDisplay && message->FindInt32("time", &mode) == B_OK)
            chosen_mode = mode;
        else
            BWindow::MessageReceived(message);
    }
    // Written by the window's thread and polled by the test's, hence atomic. It is -1 until a mode
    // arrives.
    std::atomic<int32> chosen_mode{-1};
};

class PointersViewTest : public ::testing::Test, public WindowDriver {
protected:
    PointersViewTest()
        : WindowDriver(new ModeWindow), mode_window(static_cast<ModeWindow*>(window)),
          digits(LoadImage("SmallDigits.png")), background(LoadImage("PointerView.png")) {}

    void SetUp() override {
        ASSERT_TRUE(kHeadlessDisplay);
        ASSERT_NE(digits, nullptr);
        ASSERT_NE(background, nullptr);
        Prefs.display_time = kSamples;
    }
    void TearDown() override { Prefs.display_time = 1; }

    // The test binary lives apart from the copied images: the view finds them in
    // the working folder while it is made and attached.
    void ShowPanel() {
        char previous[PATH_MAX];
        ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
        ASSERT_EQ(chdir(VEXO_SOURCE_DIR), 0);
        pointers = new PointersView(BRect(0, 0, 259, 62));
        // The entry field is a child that exists as soon as the panel is constructed, so it can be
        // found by name before the panel is attached.
        entry = static_cast<EntryView*>(pointers->FindView("pointer"));
        float left = 0;
        // The names matter, because the panel invalidates these views by name. They lie at rows 70
        // to 79, below the panel's last row 62, so they do not cover its pixels.
        for (const char* name : {"Index view", "Sample view", "TimeBar view"}) {
            others.push_back(new CountingView(BRect(left, 70, left + 9, 79), name));
            left += 20;
        }
        std::vector<BView*> views = {pointers};
        views.insert(views.end(), others.begin(), others.end());
        Show(views);
        ASSERT_EQ(chdir(previous), 0);
    }
    void ShowDocument(int64 frames, float frequency = 44100) {
        document = std::make_unique<PoolDocument>(1, frames, frequency);
        ShowPanel();
    }
    // Tests write Pool directly, which does not ask for a new drawing, so the panel has to be
    // invalidated here.
    void Redraw() {
        InWindow([&] { pointers->Invalidate(); });
    }

    // Compares the glyphs placed side by side from (x, y) with the digit strip's.
    void ExpectGlyphs(BPoint at, const std::vector<Glyph>& glyphs) const {
        int32 x = int32(at.x);
        for (size_t index = 0; index < glyphs.size(); index++) {
            const Glyph& glyph = glyphs[index];
            for (int32 row = 0; row < 13; row++) {
                for (int32 column = 0; column < glyph.width; column++) {
                    ASSERT_EQ(PixelAt(Pixels(), x + column, int32(at.y) + row),
                              PixelAt(digits.get(), glyph.left + column, row))
                        << "glyph " << index << " at " << column << ", " << row;
                }
            }
            x += glyph.width;
        }
    }
    // Whether a rectangle of the panel shows the background image alone.
    bool ShowsBackground(BRect rect) const {
        for (int32 y = int32(rect.top); y <= int32(rect.bottom); y++) {
            for (int32 x = int32(rect.left); x <= int32(rect.right); x++) {
                if (PixelAt(Pixels(), x, y) != PixelAt(background.get(), x, y))
                    return false;
            }
        }
        return true;
    }
    std::string EntryText() {
        std::string text;
        InWindow([&] { text = entry->Text(); });
        return text;
    }
    BPoint EntryPlace() {
        BPoint place;
        InWindow([&] { place = entry->Frame().LeftTop(); });
        return place;
    }
    bool EntryShown() {
        bool shown = false;
        InWindow([&] { shown = !entry->IsHidden(); });
        return shown;
    }
    void Enter(int32 field, const char* typed) {
        Click(kClick[field - 1]);
        Type(typed);
    }

    ModeWindow* const mode_window;
    const std::unique_ptr<BBitmap> digits;
    const std::unique_ptr<BBitmap> background;
    std::unique_ptr<PoolDocument> document;
    PointersView* pointers = nullptr;
    EntryView* entry = nullptr;
    std::vector<CountingView*> others;
};

std::vector<Glyph> SampleGlyphs(const char* shown) {
    std::vector<Glyph> glyphs;
    for (const char* c = shown; *c != '\0'; c++)
        glyphs.push_back(*c == ' ' ? kBlank : Digit(*c - '0'));
    return glyphs;
}

TEST_F(PointersViewTest, NoDocumentShowsOnlyTheBackgroundAndIgnoresClicks) {
    ShowPanel();
    EXPECT_TRUE(ShowsBackground(BRect(0, 0, 259, 62)));
    Click(kClick[0]);
    EXPECT_FALSE(EntryShown());
}

TEST_F(PointersViewTest, SamplesModeDrawsEightPlacesWithLeadingBlanks) {
    ShowDocument(1000);
    Pool.l_pointer = 1234;
    // Lengths count both ends: 12345677 - 1234 + 1 = 12344444 in the third field and 99 - 0 + 1 =
    // 100 in the sixth.
    Pool.r_pointer = 12345677;
    PoolDocument::Select(0, 99, BOTH);
    Redraw();
    ExpectGlyphs(kDigits[0], SampleGlyphs("    1234"));
    ExpectGlyphs(kDigits[1], SampleGlyphs("12345677"));
    ExpectGlyphs(kDigits[2], SampleGlyphs("12344444"));
    ExpectGlyphs(kDigits[3], SampleGlyphs("       0"));
    ExpectGlyphs(kDigits[4], SampleGlyphs("      99"));
    ExpectGlyphs(kDigits[5], SampleGlyphs("     100"));
}

TEST_F(PointersViewTest, WithoutSelectionTheEndIsLeftOutAndTheLengthIsZero) {
    ShowDocument(1000);
    // An end left in the pool without a selection must not be drawn. The rectangle checked below
    // holds the field's 64 × 13 digit pixels, from (109, 41) to (172, 53), with a margin.
    Pool.r_sel_pointer = 500;
    Redraw();
    EXPECT_TRUE(ShowsBackground(BRect(106, 37, 177, 55)));
    ExpectGlyphs(kDigits[5], SampleGlyphs("       0"));
}

TEST_F(PointersViewTest, TimeModeDrawsMinutesColonSecondsPointMilliseconds) {
    Prefs.display_time = kTime;
    ShowDocument(1000);
    Pool.l_pointer = 88200;                           // 2 s
    Pool.r_pointer = 2877525;                         // 65.25 s
    const int64 eleven_minutes = 44100 * 660 + 11025; // and 0.25 s
    PoolDocument::Select(eleven_minutes, eleven_minutes, BOTH);
    Redraw();
    // The drawing pads seconds to two places and leaves unused tens of minutes blank: 2877525 /
    // 44100 = 65.25 s is drawn as 1:05.250.
    ExpectGlyphs(kDigits[0], {kBlank, Digit(0), kColon, Digit(0), Digit(2), kPoint, Digit(0),
                              Digit(0), Digit(0)});
    ExpectGlyphs(kDigits[1], {kBlank, Digit(1), kColon, Digit(0), Digit(5), kPoint, Digit(2),
                              Digit(5), Digit(0)});
    ExpectGlyphs(kDigits[3], {Digit(1), Digit(1), kColon, Digit(0), Digit(0), kPoint, Digit(2),
                              Digit(5), Digit(0)});
}

TEST_F(PointersViewTest, AnotherModeDrawsNoNumbers) {
    // 2 is neither kSamples nor kTime, and the fields stay empty although a document is open.
    Prefs.display_time = 2;
    ShowDocument(1000);
    EXPECT_TRUE(ShowsBackground(BRect(0, 0, 259, 62)));
}

TEST_F(PointersViewTest, TextFormatsOfBothModes) {
    struct Case {
        int32 mode;
        int64 frames;
        const char* text;
    };
    // Unlike the drawn digits, the text does not pad seconds: 65.25 s is 1:5.250. 5000000000 does
    // not fit in 32 bits, and 4000 s shows that minutes run past 59 instead of turning into hours.
    const Case cases[] = {
        {kSamples, 0, "0"},          {kSamples, 1234, "1234"}, {kSamples, 5000000000, "5000000000"},
        {kTime, 2877525, "1:5.250"}, {kTime, 2205, "0:0.050"}, {kTime, 44100 * 4000, "66:40.000"},
    };
    PoolDocument document(1, 10);
    for (const Case& c : cases) {
        Prefs.display_time = c.mode;
        char text[64];
        PointersView::FormatValue(c.frames, text, sizeof(text));
        EXPECT_STREQ(text, c.text) << c.frames;
    }
}

TEST_F(PointersViewTest, ClickingANumberOpensTheFieldOverItWithItsTextSelected) {
    ShowDocument(10000);
    Pool.l_pointer = 10;
    Pool.r_pointer = 209;
    PoolDocument::Select(50, 59, BOTH);
    const char* texts[] = {"10", "209", "200", "50", "59", "10"};
    for (int32 field = 1; field <= 6; field++) {
        Click(kClick[field - 1]);
        EXPECT_EQ(EntryPlace(), kEntryPlace[field - 1]) << field;
        EXPECT_EQ(EntryText(), texts[field - 1]) << field;
        InWindow([&] {
            int32 start, end;
            entry->GetSelection(&start, &end);
            EXPECT_TRUE(entry->IsFocus());
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, entry->TextLength());
            EXPECT_EQ(entry->value, int64(atoll(texts[field - 1])));
        });
    }
    Click(BPoint(5, 5));
    EXPECT_FALSE(EntryShown());
}

// Each case starts from the visible range 100 … 199 and the selection 120 … 129
// of a document whose last frame is 999, types into one field and expects the
// range and selection after it.
struct EntryCase {
    // Becomes the test's name, so it must stay unique once other characters have turned into
    // underscores.
    const char* what;
    int32 field;
    const char* typed;
    int64 left, right, pointer, sel_end;
    int32 selection;
};

// A length keeps the start and moves the end: 100 + 10 - 1 = 109. When that passes the last frame,
// the end stops at 999 and the start moves back to keep the length: 999 - 950 + 1 = 50. A
// selection end before the cursor swaps the two, giving 110 … 120, while a cursor after the
// selection drops it.
const EntryCase kEntryCases[] = {
    {"start", 1, "50\n", 50, 199, 120, 129, BOTH},
    {"start not before the end", 1, "199\n", 100, 199, 120, 129, BOTH},
    {"end with Tab", 2, "500\t", 100, 500, 120, 129, BOTH},
    {"end not after the start", 2, "100\n", 100, 199, 120, 129, BOTH},
    {"end above the last frame", 2, "5000\n", 100, 999, 120, 129, BOTH},
    {"length", 3, "10\n", 100, 109, 120, 129, BOTH},
    {"length past the end", 3, "950\n", 50, 999, 120, 129, BOTH},
    {"length 0", 3, "0\n", 100, 199, 120, 129, BOTH},
    {"cursor", 4, "125\n", 100, 199, 125, 129, BOTH},
    {"cursor after the selection", 4, "300\n", 100, 199, 300, 0, NONE},
    {"selection end", 5, "140\n", 100, 199, 120, 140, BOTH},
    {"selection end before the cursor", 5, "110\n", 100, 199, 110, 120, BOTH},
    {"selection length", 6, "30\n", 100, 199, 120, 149, BOTH},
    {"selection length past the end", 6, "990\n", 100, 199, 10, 999, BOTH},
    {"letters are ignored", 1, "1x2\n", 12, 199, 120, 129, BOTH},
    {"editing keys", 1, "789\b\b\n", 7, 199, 120, 129, BOTH},
    {"escape", 1, "5\x1b", 100, 199, 120, 129, BOTH},
};

class PointersEntryTest : public PointersViewTest,
                          public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PointersEntryTest, TypedValueAppliesWithTheFieldsRules) {
    const EntryCase& c = GetParam();
    ShowDocument(1000);
    Pool.l_pointer = 100;
    Pool.r_pointer = 199;
    PoolDocument::Select(120, 129, BOTH);
    Pool.update_index = false;
    Redraw();
    std::vector<int32> draws_before;
    for (CountingView* view : others)
        draws_before.push_back(view->draws);
    Enter(c.field, c.typed);
    EXPECT_EQ(Pool.l_pointer, c.left);
    EXPECT_EQ(Pool.r_pointer, c.right);
    EXPECT_EQ(int64(Pool.pointer), c.pointer);
    EXPECT_EQ(int64(Pool.r_sel_pointer), c.sel_end);
    EXPECT_EQ(int32(Pool.selection), c.selection);
    EXPECT_FALSE(EntryShown());
    // A value that the field's rules turn down, such as start 199, still sets update_index and
    // redraws the other views; escape does neither.
    const bool applied = std::string(c.typed).back() != '\x1b';
    EXPECT_EQ(Pool.update_index, applied);
    for (size_t index = 0; index < others.size(); index++)
        EXPECT_EQ(others[index]->draws > draws_before[index], applied) << others[index]->Name();
}

INSTANTIATE_TEST_SUITE_P(Fields, PointersEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores here:
                             // "length 0" becomes length_0.
                             for (const char* c = info.param.what; *c != '\0'; c++)
                                 name += isalnum(*c) ? *c : '_';
                             return name;
                         });

TEST_F(PointersViewTest, SelectionEndWithoutSelectionSelectsBothChannels) {
    ShowDocument(1000);
    // The old end, 0, lies before the cursor at 100; the typed end makes a selection from the
    // cursor over both channels.
    PoolDocument::Select(100, 0, NONE);
    Enter(5, "200\n");
    EXPECT_EQ(int64(Pool.pointer), 100);
    EXPECT_EQ(int64(Pool.r_sel_pointer), 200);
    EXPECT_EQ(int32(Pool.selection), BOTH);
}

TEST_F(PointersViewTest, TimeEntriesGiveFramesAndRewriteTheText) {
    Prefs.display_time = kTime;
    ShowDocument(44100 * 200);
    struct Case {
        const char* typed;
        int64 frame;
        const char* text;
    };
    // 90.5 s × 44100 = 3991050 frames. A single number counts as minutes: 2 gives 120 s, 5292000
    // frames. 75 in either place gives 0 and is not carried into hours or minutes.
    const Case cases[] = {
        {"1:30.5", 3991050, "1:30.500"}, {"75:00.0", 0, "0:0.000"}, {"0:75.0", 0, "0:0.000"},
        {"0:2.25", 99225, "0:2.250"},    {"2", 5292000, "2:0.000"},
    };
    for (const Case& c : cases) {
        Pool.pointer = 500;
        Click(kClick[3]);
        Type(c.typed);
        InWindow([&] {
            // Called before the newline, while the field is still open, so that the rewritten text
            // can be read.
            entry->ConvertToPointer();
            EXPECT_EQ(entry->value, c.frame) << c.typed;
            EXPECT_STREQ(entry->Text(), c.text) << c.typed;
        });
        Key('\n');
        EXPECT_EQ(int64(Pool.pointer), c.frame) << c.typed;
    }
}

TEST_F(PointersViewTest, SecondaryButtonMenuChoosesTheDisplayMode) {
    ShowDocument(1000);
    BMessage press(B_MOUSE_DOWN);
    press.AddPoint("where", kClick[0]);
    press.AddInt32("buttons", B_SECONDARY_MOUSE_BUTTON);
    press.AddInt32("clicks", 1);
    press.AddInt32("modifiers", 0);
    window->PostMessage(&press);
    // The menu opens in a window of its own, so the test waits for it and then locks it while
    // copying the entries.
    ASSERT_TRUE(WaitFor([] { return OutermostMenuWindow() != nullptr; }));
    MenuWindow* menu = OutermostMenuWindow();
    std::vector<MenuEntry> entries;
    ASSERT_TRUE(menu->Lock());
    entries = menu->Entries();
    menu->Unlock();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].marked);
    EXPECT_FALSE(entries[1].marked);
    const BRect frame = entries[1].frame;
    PostClick(menu, MiddleOf(frame));
    ASSERT_TRUE(WaitFor([&] { return mode_window->chosen_mode == kTime; }));
    EXPECT_FALSE(EntryShown());
}

// Text set from code is not filtered as typing is: signs and exponents must not get through.
TEST_F(PointersViewTest, TimeTextWithSignsOrExponentsReadsAsTheirSafeParts) {
    Prefs.display_time = kTime;
    ShowDocument(1000);
    // Only the whole second of "0:1.5e3" counts, giving 44100 frames. That lies past the
    // document's last frame 999, as the conversion alone does not limit the value.
    const std::pair<const char*, int64> cases[] = {
        {"0:1.5e3", 44100}, {"-1:-5.-5", 0}, {"0:1.5e400", 44100}, {"", 0}};
    for (const auto& [text, frames] : cases) {
        // Structured bindings cannot be captured by reference before C++20, so the lambda takes
        // copies under the same names.
        InWindow([&, text = text, frames = frames] {
            entry->SetText(text);
            entry->ConvertToPointer();
            EXPECT_EQ(entry->value, frames) << text;
        });
    }
}

TEST_F(PointersViewTest, OneFrameDocumentDrawsAndIgnoresClicks) {
    Prefs.display_time = kTime;
    ShowDocument(1, 44100);
    // One frame at 44100 Hz lasts about 0.02 ms, less than the smallest place shown, so the length
    // reads 0:00.000.
    ExpectGlyphs(kDigits[2], {kBlank, Digit(0), kColon, Digit(0), Digit(0), kPoint, Digit(0),
                              Digit(0), Digit(0)});
    Click(kClick[2]);
    EXPECT_FALSE(EntryShown());
}

} // namespace
