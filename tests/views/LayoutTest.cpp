// Every window of the editor, in each shipped language, checked for views that do not fit: a
// view outside its parent, visible siblings on top of each other, and label texts wider or
// taller than the room their control gives them.

#include "MainWindowFixture.h"

#include "analysis/SampleScopeWindow.h"
#include "analysis/SpectrumWindow.h"
#include "app/CommonPool.h"
#include "app/OpenPanel.h"
#include "app/ProgressWindow.h"
#include "app/SavePanel.h"
#include "filters/FilterList.h"
#include "filters/FreqWindow.h"
#include "filters/RealtimeFilter.h"
#include "filters/ResampleWindow.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefView.h"
#include "settings/PrefWindow.h"
#include "settings/Preferences.h"
#include "settings/SetKeyWindow.h"
#include "views/AboutBox.h"
#include "views/MainWindow.h"
#include "views/ValuesView.h"
#include "widgets/SpinControl.h"
#include "widgets/SpinSlider.h"

#include <PoolDocument.h>
#include <WindowDriver.h>

#include <Alert.h>
#include <FilePanel.h>
#include <Button.h>
#include <CheckBox.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <RadioButton.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Slider.h>
#include <StringView.h>
#include <TextControl.h>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// What can be wrong with a view.
enum class FaultKind { kOutsideParent, kOverlap, kLabelCut, kTextAtEdge };

const char* KindName(FaultKind kind) {
    switch (kind) {
    case FaultKind::kOutsideParent:
        return "outside its parent";
    case FaultKind::kOverlap:
        return "overlaps";
    case FaultKind::kLabelCut:
        return "label cut";
    case FaultKind::kTextAtEdge:
        return "text at its edge";
    }
    return "";
}

// One fault of a window: the view's path from the window down (names, or class names with the
// index among the siblings for views without a name), the other view's path for an overlap, and
// the frames involved.
struct Fault {
    FaultKind kind;
    std::string path;
    std::string other;
    std::string detail;
};

// Faults the layout has on purpose. `path` and `other` are parts of the views' paths.
struct Intended {
    const char* window;
    FaultKind kind;
    const char* path;
    const char* other;
    const char* reason;
};

const std::vector<Intended> kIntended = {
    {"Progress", FaultKind::kOutsideParent, "status bar", "",
     "the bar is raised so that the line of text it would show above itself lies outside the "
     "window"},
};

std::string ClassName(const BView* view) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*view).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : typeid(*view).name();
    std::free(demangled);
    return name;
}

std::string FrameText(BRect rect) {
    std::ostringstream text;
    text << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
         << ")";
    return text.str();
}

std::string ColourText(rgb_color colour) {
    return "rgb(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
           std::to_string(colour.blue) + ")";
}

std::string StepName(const BView* view, int32 index) {
    if (view->Name() != nullptr && view->Name()[0] != '\0')
        return view->Name();
    return ClassName(view) + "#" + std::to_string(index);
}

// The rows a line of text in the view's font takes when centred between top and bottom, as the
// controls draw their labels.
BRect CentredText(const BView* view, float left, float width, BRect area) {
    font_height height;
    view->GetFontHeight(&height);
    const float ascent = std::ceil(height.ascent);
    const float descent = std::ceil(height.descent);
    const float baseline = area.top +
                           std::floor((area.Height() + 1 - height.ascent - height.descent) / 2) +
                           ascent - 1;
    return BRect(left, baseline - ascent + 1, left + std::ceil(width) - 1, baseline + descent);
}

float Left(float width, BRect area, alignment align) {
    if (align == B_ALIGN_RIGHT)
        return area.right - std::ceil(width) + 1;
    if (align == B_ALIGN_CENTER)
        return area.left + std::floor((area.Width() + 1 - width) / 2);
    return area.left;
}

bool IsSpinField(const BTextView* field) {
    const BView* text_control = field->Parent();
    return text_control != nullptr && dynamic_cast<SpinControl*>(text_control->Parent()) != nullptr;
}

// A text of a view, where it is drawn and the room it may take, in the view's coordinates.
struct TextPlace {
    std::string text;
    BRect drawn;
    BRect room;
};

// Each control's texts, placed as the control draws them; the room ends where the control
// draws something else (a mark, a bevel, an arrow, a field).
std::vector<TextPlace> TextsOf(BView* view) {
    std::vector<TextPlace> texts;
    const BRect bounds = view->Bounds();
    auto add = [&](const char* text, BRect drawn, BRect room) {
        if (text != nullptr && text[0] != '\0')
            texts.push_back({text, drawn, room});
    };
    if (auto* string_view = dynamic_cast<BStringView*>(view)) {
        const float width = view->StringWidth(string_view->Text());
        add(string_view->Text(),
            CentredText(view, Left(width, bounds, string_view->Alignment()), width, bounds),
            bounds);
    } else if (auto* button = dynamic_cast<BButton*>(view)) {
        // Inside the outer frame (two with the default button's) and the bevel.
        const BRect face =
            bounds.InsetByCopy(button->IsDefault() ? 2 : 1, button->IsDefault() ? 2 : 1);
        const float width = view->StringWidth(button->Label());
        add(button->Label(), CentredText(view, Left(width, face, B_ALIGN_CENTER), width, face),
            face.InsetByCopy(1, 1));
    } else if (dynamic_cast<BCheckBox*>(view) != nullptr ||
               dynamic_cast<BRadioButton*>(view) != nullptr) {
        // The preferred width ends one pixel past the label, right of the mark.
        auto* control = static_cast<BControl*>(view);
        float preferred = 0;
        control->GetPreferredSize(&preferred, nullptr);
        const float width = std::ceil(view->StringWidth(control->Label()));
        add(control->Label(), CentredText(view, bounds.left + preferred - 1 - width, width, bounds),
            bounds);
    } else if (auto* field = dynamic_cast<BMenuField*>(view)) {
        // The label ends before the divider; the button, as high as its preferred size, shows
        // the widest of the menu's labels left of its arrow.
        float preferred_width = 0;
        float preferred_height = 0;
        field->GetPreferredSize(&preferred_width, &preferred_height);
        BRect button(bounds.left + field->Divider(), bounds.top, bounds.right,
                     bounds.top + preferred_height);
        BRect label_room(bounds.left, button.top, button.left - 1, button.bottom);
        const float label_width = view->StringWidth(field->Label());
        add(field->Label(), CentredText(view, bounds.left, label_width + 1, label_room),
            BRect(bounds.left, bounds.top, button.left - 1, bounds.bottom));
        const float widest = preferred_width - field->Divider();
        const char* shown = field->MenuItem()->Label();
        add(shown, BRect(button.left, button.top, button.left + widest - 1, button.bottom), bounds);
    } else if (auto* text_control = dynamic_cast<BTextControl*>(view)) {
        const float width = view->StringWidth(text_control->Label());
        BRect room = bounds;
        room.right = text_control->Divider() - 1;
        add(text_control->Label(), CentredText(view, bounds.left, width + 1, bounds), room);
    } else if (auto* field = dynamic_cast<BTextView*>(view);
               field != nullptr && IsSpinField(field)) {
        // A spin control's number must show whole; only its width is measured, the field keeps
        // its own line height.
        const float width = std::ceil(view->StringWidth(field->Text()));
        add(field->Text(), BRect(bounds.left, bounds.top, bounds.left + width - 1, bounds.bottom),
            bounds);
    } else if (dynamic_cast<ValuesView*>(view) != nullptr) {
        // The scale's widest label, in the plain font, with its margin and the marks.
        float width = 0;
        view->GetPreferredSize(&width, nullptr);
        add("-100", BRect(bounds.left, bounds.top, bounds.left + width - 1, bounds.bottom), bounds);
    } else if (auto* slider = dynamic_cast<BSlider*>(view)) {
        // The label stands above the bar, in rows the slider's children must leave free.
        font_height height;
        view->GetFontHeight(&height);
        const float rows = std::ceil(height.ascent + height.descent + height.leading);
        const float width = std::ceil(view->StringWidth(slider->Label()));
        add(slider->Label(), BRect(bounds.left, bounds.top, bounds.left + width - 1, rows - 1),
            bounds);
    }
    return texts;
}

// Whether the fault is meant, with the reason.
const Intended* IntendedFor(const std::string& window, const Fault& fault) {
    for (const Intended& intended : kIntended) {
        if (window == intended.window && fault.kind == intended.kind &&
            fault.path.find(intended.path) != std::string::npos &&
            fault.other.find(intended.other) != std::string::npos)
            return &intended;
    }
    return nullptr;
}

// Checks a window's views, recursively, and collects what does not fit.
class LayoutChecker {
public:
    explicit LayoutChecker(BWindow* window) : window(window) {}

    std::vector<Fault> Check() {
        CheckChildren(nullptr, window->Bounds(), window->Name() != nullptr ? window->Name() : "");
        return faults;
    }

private:
    std::vector<BView*> Children(BView* parent) const {
        std::vector<BView*> children;
        const int32 count = parent != nullptr ? parent->CountChildren() : window->CountChildren();
        for (int32 index = 0; index < count; index++)
            children.push_back(parent != nullptr ? parent->ChildAt(index) : window->ChildAt(index));
        return children;
    }

    void CheckChildren(BView* parent, BRect parent_bounds, const std::string& parent_path) {
        const std::vector<BView*> children = Children(parent);
        std::vector<std::string> paths;
        for (size_t index = 0; index < children.size(); index++)
            paths.push_back(parent_path + "/" + StepName(children[index], int32(index)));
        for (size_t index = 0; index < children.size(); index++) {
            BView* child = children[index];
            if (child->IsHidden())
                continue;
            const BRect frame = child->Frame();
            if (!parent_bounds.Contains(frame)) {
                Add({FaultKind::kOutsideParent, paths[index], "",
                     "frame " + FrameText(frame) + " in bounds " + FrameText(parent_bounds)});
            }
            for (size_t later = index + 1; later < children.size(); later++) {
                BView* sibling = children[later];
                if (sibling->IsHidden() || !frame.Intersects(sibling->Frame()) ||
                    ScrollBarOfScrollView(parent, child, sibling))
                    continue;
                Add({FaultKind::kOverlap, paths[index], paths[later],
                     FrameText(frame) + " and " + FrameText(sibling->Frame())});
            }
            CheckTexts(child, paths[index]);
            if (dynamic_cast<ValuesView*>(child) != nullptr)
                CheckLeftEdge(child, paths[index], Prefs.time_back_color);
            CheckChildren(child, child->Bounds(), paths[index]);
        }
    }

    // A scroll view's bars lie along its target by design.
    static bool ScrollBarOfScrollView(BView* parent, BView* child, BView* sibling) {
        return dynamic_cast<BScrollView*>(parent) != nullptr &&
               (dynamic_cast<BScrollBar*>(child) != nullptr ||
                dynamic_cast<BScrollBar*>(sibling) != nullptr);
    }

    void CheckTexts(BView* view, const std::string& path) {
        for (const TextPlace& place : TextsOf(view)) {
            std::string cover;
            for (BView* child : Children(view)) {
                if (!child->IsHidden() && child->Frame().Intersects(place.drawn))
                    cover = " under " + StepName(child, 0) + " " + FrameText(child->Frame());
            }
            if (place.room.Contains(place.drawn) && cover.empty())
                continue;
            Add({FaultKind::kLabelCut, path, "",
                 "\"" + place.text + "\" needs " + FrameText(place.drawn) + ", room " +
                     FrameText(place.room) + cover});
        }
    }

    // A view that draws its own labels leaves its left edge to its background: text there is
    // cut or touches the edge.
    void CheckLeftEdge(BView* view, const std::string& path, rgb_color background) {
        const BBitmap* pixels = window->BackBuffer();
        const BRect bounds = view->Bounds();
        for (float y = bounds.top; y <= bounds.bottom; y++) {
            const BPoint point = view->ConvertToWindow(BPoint(bounds.left, y));
            const rgb_color pixel = PixelAt(pixels, int32(point.x), int32(point.y));
            if (pixel.red != background.red || pixel.green != background.green ||
                pixel.blue != background.blue) {
                Add({FaultKind::kTextAtEdge, path, "",
                     "left edge, row " + std::to_string(int32(y)) + " of " +
                         FrameText(view->Frame()) + ": " + ColourText(pixel) + " on " +
                         ColourText(background)});
                return;
            }
        }
    }

    void Add(Fault fault) { faults.push_back(std::move(fault)); }

    BWindow* const window;
    std::vector<Fault> faults;
};

// Opens one window for the test; the test checks it and quits it.
using Opener = std::function<BWindow*(class LayoutTest&)>;

struct LayoutCase {
    std::string window;
    Opener open;
};

// Test names and messages show a case by its window.
void PrintTo(const LayoutCase& layout_case, std::ostream* stream) {
    *stream << layout_case.window;
}

class LayoutTest : public MainWindowFixture,
                   public testing::WithParamInterface<std::tuple<const char*, LayoutCase>> {
protected:
    LayoutTest() {
        Language.SetName(std::get<0>(GetParam()));
        KeyBind.InstallDefaults();
        // The preferences keep the language in use, which the main window takes from them.
        StorePreferences();
    }
    ~LayoutTest() override {
        if (closing)
            closing();
        other_driver.reset();
        if (log != nullptr && log->Lock())
            log->Quit();
        panel.reset();
        Pool.main_window = nullptr;
    }

public:
    // A window opened by the test, quit when the test ends.
    BWindow* Drive(BWindow* opened, WindowDriver::Ending ending = WindowDriver::QUIT_WINDOW) {
        other_driver = std::make_unique<WindowDriver>(opened, ending);
        return opened;
    }
    // A stereo document in the pool, for the windows that show its rate and format.
    void PutDocument() { document = std::make_unique<PoolDocument>(2, 100); }
    // Helpers of the openers below.
    BWindow* MainWindowAt(bool smallest);
    BWindow* Filter(const char* name);
    BWindow* Preferences(int32 page);
    BWindow* Panel(std::unique_ptr<BFilePanel> new_panel);
    BLooper* Log();

    std::function<void()> closing;
    std::unique_ptr<WindowDriver> other_driver;
    std::unique_ptr<BFilePanel> panel;
    BLooper* log = nullptr;
};

BWindow* LayoutTest::MainWindowAt(bool smallest) {
    OpenWindow();
    OpenDocument(44100);
    if (smallest) {
        InWindow([&] {
            float min_width = 0;
            float max_width = 0;
            float min_height = 0;
            float max_height = 0;
            window->GetSizeLimits(&min_width, &max_width, &min_height, &max_height);
            window->ResizeTo(min_width, min_height);
        });
    }
    return window;
}

// Opened from the menu as the main window opens it: the parameter view above the buttons.
BWindow* LayoutTest::Filter(const char* name) {
    RunFilter(name);
    auto* filter = static_cast<RealtimeFilter*>(Pool.play_hook_cookies[0].load());
    closing = [filter] { CancelFilter(filter); };
    return Drive(filter, WindowDriver::LEAVE_WINDOW);
}

BWindow* LayoutTest::Preferences(int32 page) {
    auto* preferences = new PrefWindow();
    Drive(preferences);
    other_driver->InWindow([&] {
        static_cast<PrefView*>(preferences->FindView("Prefs view"))->ShowPage(page);
        preferences->Show();
    });
    return preferences;
}

BLooper* LayoutTest::Log() {
    log = new BLooper("panel target");
    log->Run();
    return log;
}

BWindow* LayoutTest::Panel(std::unique_ptr<BFilePanel> new_panel) {
    panel = std::move(new_panel);
    panel->SetPanelDirectory(temp.Path().c_str());
    panel->Show();
    // The panel quits its window itself.
    return Drive(panel->Window(), WindowDriver::LEAVE_WINDOW);
}

std::vector<LayoutCase> Cases() {
    std::vector<LayoutCase> cases = {
        {"MainWindowDefault", [](LayoutTest& test) { return test.MainWindowAt(false); }},
        {"MainWindowSmallest", [](LayoutTest& test) { return test.MainWindowAt(true); }},
        {"Resample",
         [](LayoutTest& test) {
             test.PutDocument();
             return test.Drive(new ResampleWindow(BPoint(400, 300)));
         }},
        {"SetFrequency",
         [](LayoutTest& test) {
             test.PutDocument();
             return test.Drive(new FreqWindow(BPoint(400, 300)));
         }},
        {"PreferencesGeneral",
         [](LayoutTest& test) { return test.Preferences(PrefView::kGeneralPage); }},
        {"PreferencesColours",
         [](LayoutTest& test) { return test.Preferences(PrefView::kColorsPage); }},
        {"PreferencesKeys", [](LayoutTest& test) { return test.Preferences(PrefView::kKeysPage); }},
        {"SetKey",
         [](LayoutTest& test) {
             return test.Drive(new SetKeyWindow(BPoint(400, 300), 0, nullptr));
         }},
        {"About",
         [](LayoutTest& test) {
             return test.Drive(
                 new AboutBox(BPoint(400, 300), VEXO_SOURCE_DIR "/Bitmaps/SplashBasic.png"));
         }},
        {"Progress",
         [](LayoutTest& test) {
             auto* progress = new ProgressWindow(BRect(0, 0, 300, 30));
             test.Drive(progress);
             // The window runs from the start, so it is shown as the pool shows it, locked.
             test.other_driver->InWindow([&] { progress->StartProgress("WORKING", 100); });
             return progress;
         }},
        {"OpenPanel",
         [](LayoutTest& test) { return test.Panel(std::make_unique<OpenPanel>(test.Log())); }},
        {"SavePanel",
         [](LayoutTest& test) { return test.Panel(std::make_unique<SavePanel>(test.Log())); }},
        {"Spectrum", [](LayoutTest& test) { return test.Drive(new SpectrumWindow); }},
        {"SampleScope", [](LayoutTest& test) { return test.Drive(new SampleScopeWindow); }},
        {"Alert",
         [](LayoutTest& test) {
             auto* alert =
                 new BAlert("", Language.get("FACTORY_SURE"), Language.get("APPLY"),
                            Language.get("CANCEL"), nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
             alert->Go(nullptr);
             return test.Drive(alert);
         }},
    };
    for (int32 row = 0; __FilterList[row].name != nullptr; row++) {
        const FilterEntry& entry = __FilterList[row];
        if ((entry.flags & FILTER_DIALOG) == 0 || strcmp(entry.name, FILTER_SEPARATOR) == 0)
            continue;
        const char* name = entry.name;
        cases.push_back(
            {std::string("Filter") + name, [name](LayoutTest& test) { return test.Filter(name); }});
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<LayoutTest::ParamType>& info) {
    std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).window;
    for (char& character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character)))
            character = '_';
    }
    return name;
}

} // namespace

TEST_P(LayoutTest, EveryViewFitsItsParentItsSiblingsAndItsLabel) {
    ASSERT_TRUE(kHeadlessDisplay);
    const char* language = std::get<0>(GetParam());
    const LayoutCase& layout_case = std::get<1>(GetParam());
    BWindow* shown = layout_case.open(*this);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->WaitUntilIdle(WindowDriver::kTimeout));
    std::vector<Fault> faults;
    ASSERT_TRUE(shown->Lock());
    faults = LayoutChecker(shown).Check();
    shown->Unlock();

    for (const Fault& fault : faults) {
        if (IntendedFor(layout_case.window, fault) != nullptr)
            continue;
        ADD_FAILURE() << layout_case.window << " (" << language << "): " << fault.path << " "
                      << KindName(fault.kind) << (fault.other.empty() ? "" : " ") << fault.other
                      << ": " << fault.detail;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         testing::Combine(testing::Values("English", "Deutsch"),
                                          testing::ValuesIn(Cases())),
                         CaseName);
