/*
 * Drives the general page of the preferences window with mouse and keyboard input and checks what
 * that leaves in Prefs, in the update flags of Pool and in the language table. The page takes its
 * values from Prefs as it is built, so a test sets its starting values before OpenWindow. Input
 * then goes to the window through the fixture, and views are found by name and read inside
 * InWindow. The language tests first point the global Language at a folder of their own, because
 * the menu is filled from that folder.
 */
#include "PrefWindowFixture.h"
#include "TempFolder.h"

#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefGeneral.h"
#include "settings/Preferences.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinControl.h"

#include <Alert.h>
#include <Box.h>
#include <CheckBox.h>
#include <ListView.h>
#include <LooperRegistry.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Path.h>
#include <TextControl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A language folder of the test's own, with the shipped English and German files and a
// sub-folder, used by the language table for the life of the object.
class TestLanguageFolder {
public:
    // Lies beside the language files, so a menu that took every directory entry instead of the
    // regular files would show one label too many.
    static constexpr const char* kSubFolder = "Not a language";

    TestLanguageFolder() {
        std::error_code error;
        fs::create_directories(fs::path(folder.Path()) / kSubFolder, error);
        for (const char* language : {"English", "Deutsch"})
            fs::copy_file(fs::path(VEXO_SOURCE_DIR) / "Languages" / language,
                          fs::path(folder.Path()) / language, error);
        made = !error;
        Language.SetLanguageFolder(folder.Path().c_str());
    }
    // This body runs before the folder member is destroyed, so the language table no longer points
    // at the folder when it goes.
    ~TestLanguageFolder() {
        Language.SetLanguageFolder(nullptr);
        Language.SetName("UN_SET");
    }

    bool made = false;

private:
    TempFolder folder;
};

// An alert is a window and so a looper, which is why the registry finds it whichever window raised
// it. The scan ends at the first index without a looper.
bool AnAlertIsShown() {
    const LooperRegistry& registry = LooperRegistry::Default();
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        if (dynamic_cast<BAlert*>(looper) != nullptr)
            return true;
    }
    return false;
}

class PrefGeneralTest : public PrefWindowFixture {
protected:
    // The name must belong to a control of the open window, since the result of Find is used
    // untested. Find goes through InWindow itself, so it is finished before the value is read in a
    // second call.
    int32 Value(const char* name) {
        auto* control = Find<BControl>(name);
        int32 value = -1;
        driver->InWindow([&] { value = control->Value(); });
        return value;
    }
    // Arrow 1 raises the value and arrow 2 lowers it. ButtonFrame is in the button's own
    // coordinates, which MiddleOf turns into window coordinates for the click.
    void ClickArrow(const char* spin_name, int32 arrow) {
        SpinButton* button = Find<SpinControl>(spin_name)->Button();
        BRect frame;
        driver->InWindow([&] { frame = button->ButtonFrame(arrow); });
        driver->Click(MiddleOf(button, frame));
    }
    // Types into a number field and commits it.
    void TypeNumber(const char* spin_name, const char* text) {
        TypeInto(Find<SpinControl>(spin_name)->TextControl(), text);
        // TypeInto only posts the final Return, so without this wait a test could read Prefs
        // before the number has been taken over.
        ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    }
    std::string MarkedLabel(const char* field_name) {
        auto* field = Find<BMenuField>(field_name);
        std::string label;
        // The label belongs to the menu item, so it is copied into the string while still inside
        // InWindow.
        driver->InWindow([&] { label = field->MenuItem()->Label(); });
        return label;
    }
};

TEST_F(PrefGeneralTest, TheControlsShowThePreferencesInRowsDownThePage) {
    Prefs.show_grid = false;
    Prefs.select_paste = false;
    Prefs.play_on_load = false;
    Prefs.drag_drop = false;
    Prefs.display_time = 0;
    Prefs.keep_free = 1234;
    Prefs.SetString(Prefs.temp_dir, "/var/tmp");
    OpenWindow();
    struct Row {
        const char* name;
        float top;
        int32 value;
    };
    // Rows not set above, such as "peak" and "PEAKLEVEL", show their factory values. The tops are
    // relative to the page; neighbouring check boxes are 18 pixels apart, as 99, 117 and 135 show.
    const Row rows[] = {{"grid", 35, 0},    {"peak", 53, 1},       {"PEAKLEVEL", 71, 85},
                        {"paste", 99, 0},   {"follow", 117, 1},    {"play", 135, 0},
                        {"double", 153, 1}, {"dragndrop", 171, 0}, {"KEEP_FREE", 251, 1234}};
    for (const Row& row : rows) {
        EXPECT_EQ(Value(row.name), row.value) << row.name;
        BView* view = Find<BView>(row.name);
        driver->InWindow([&] {
            EXPECT_EQ(view->Frame().top, row.top) << row.name;
            EXPECT_EQ(view->Frame().left, 5) << row.name;
        });
    }
    auto* temp_dir = Find<BTextControl>("TEMP_DIR");
    driver->InWindow([&] {
        EXPECT_STREQ(temp_dir->Text(), "/var/tmp");
        EXPECT_EQ(temp_dir->Frame().top, 227);
        EXPECT_EQ(window->FindView("LANGUAGE")->Frame().top, 5);
        EXPECT_EQ(window->FindView("TIMEDISPLAY")->Frame().top, 199);
    });
    EXPECT_EQ(MarkedLabel("TIMEDISPLAY"), Language.get("SAMPLES"));
}

// A fraction made from a percent, such as 0.29, lies a hair below it in binary.
TEST(PrefGeneral, ThePeakLevelShowsTheWholePercentOfThePreference) {
    // This test has no fixture to reset Prefs, so it puts the peak back by hand at the end.
    const float saved = Prefs.peak;
    for (int32 percent = 1; percent <= 100; percent++) {
        Prefs.peak = float(percent) / 100;
        // A new page for each percent, made after the preference is set, since it is the
        // constructor's conversion that is tested. No window is needed to read the control.
        PrefGeneral page(BRect(5, 15, 329, 282));
        EXPECT_EQ(static_cast<SpinControl*>(page.FindView("PEAKLEVEL"))->Value(), percent);
    }
    Prefs.peak = 0.855f;
    PrefGeneral page(BRect(5, 15, 329, 282));
    // 0.855 is 85.5 percent. Rounding to the nearest would show 86, so 85 pins down that the part
    // below a whole percent is dropped.
    EXPECT_EQ(static_cast<SpinControl*>(page.FindView("PEAKLEVEL"))->Value(), 85);
    Prefs.peak = saved;
}

TEST_F(PrefGeneralTest, EachCheckBoxWritesAllSevenSwitchesAndRedraws) {
    OpenWindow();
    struct Box {
        const char* name;
        // A pointer to member lets the loops below read the switch that belongs to a box, for
        // example select_all for "double".
        Relaxed<bool> Preferences::*field;
    };
    const Box boxes[] = {
        {"grid", &Preferences::show_grid},     {"peak", &Preferences::show_peak},
        {"paste", &Preferences::select_paste}, {"follow", &Preferences::follow_playing},
        {"play", &Preferences::play_on_load},  {"double", &Preferences::select_all},
        {"dragndrop", &Preferences::drag_drop}};
    for (const Box& clicked : boxes) {
        ClearUpdateFlags();
        ClickView(Find<BCheckBox>(clicked.name));
        for (const Box& box : boxes)
            EXPECT_EQ(bool(Prefs.*box.field), box.name != clicked.name) << box.name;
        EXPECT_TRUE(Pool.update_cache && Pool.update_draw) << clicked.name;
        EXPECT_FALSE(Pool.update_index);
        // The second click turns the switch on again, so the next pass also starts with all seven
        // on.
        ClickView(Find<BCheckBox>(clicked.name));
        EXPECT_TRUE(Prefs.*clicked.field) << clicked.name;
    }
    // A switch changed elsewhere is written back as the page shows it.
    Prefs.show_grid = false;
    ClickView(Find<BCheckBox>("peak"));
    EXPECT_TRUE(Prefs.show_grid);
}

TEST_F(PrefGeneralTest, ThePeakLevelIsTheSpinValueAsAFractionOfFullScale) {
    Prefs.peak = 0.855f;
    OpenWindow();
    EXPECT_EQ(Value("PEAKLEVEL"), 85);
    ClearUpdateFlags();
    // The step starts from the shown 85, not from the stored 85.5, so the result is 0.86 and not
    // 0.865.
    ClickArrow("PEAKLEVEL", 1);
    EXPECT_FLOAT_EQ(Prefs.peak, 0.86f);
    EXPECT_TRUE(Pool.update_cache && Pool.update_draw);
    ClickArrow("PEAKLEVEL", 2);
    EXPECT_FLOAT_EQ(Prefs.peak, 0.85f);
    TypeNumber("PEAKLEVEL", "100");
    EXPECT_FLOAT_EQ(Prefs.peak, 1.0f);
}

TEST_F(PrefGeneralTest, TheTimeMenuSetsTheDisplayMode) {
    OpenWindow();
    EXPECT_EQ(MarkedLabel("TIMEDISPLAY"), Language.get("TIME"));
    ClearUpdateFlags();
    // The factory setting is item 1, so item 0 is chosen first to make a real change. The position
    // in the menu is the value stored in display_time.
    ChooseFromMenu("TIMEDISPLAY", 0);
    EXPECT_EQ(Prefs.display_time, 0);
    EXPECT_TRUE(Pool.update_draw) << "the main window is redrawn";
    EXPECT_FALSE(Pool.update_cache);
    EXPECT_EQ(MarkedLabel("TIMEDISPLAY"), Language.get("SAMPLES"));
    ChooseFromMenu("TIMEDISPLAY", 1);
    EXPECT_EQ(Prefs.display_time, 1);
}

TEST_F(PrefGeneralTest, TheFreeSpaceToKeepIsTheSpinValueWithinItsRange) {
    OpenWindow();
    TypeNumber("KEEP_FREE", "250");
    EXPECT_EQ(Prefs.keep_free, 250);
    TypeNumber("KEEP_FREE", "5");
    // 5 is below the range and is raised to its lower end, 10. The arrow click that follows gives
    // 11, which shows that the control itself holds the raised value too.
    EXPECT_EQ(Prefs.keep_free, 10);
    ClickArrow("KEEP_FREE", 1);
    EXPECT_EQ(Prefs.keep_free, 11);
}

TEST_F(PrefGeneralTest, ATemporaryFolderIsTakenForTheNextStartOnlyWhenItIsAbsolute) {
    OpenWindow();
    auto* field = Find<BTextControl>("TEMP_DIR");
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The cases build on each other: a refused folder leaves the one accepted before it. TypeInto
    // selects the old text first, so "\b" deletes it and commits an empty field, which is refused
    // like a relative path.
    for (Case test_case :
         {Case{"/var/tmp/vexo", "/var/tmp/vexo"}, Case{"relative/folder", "/var/tmp/vexo"},
          Case{"\b", "/var/tmp/vexo"}, Case{"/tmp", "/tmp"}}) {
        TypeInto(field, test_case.typed);
        // The alert comes for refused folders as well. It must be answered before waiting for the
        // window, which stands still until then.
        EXPECT_EQ(AnswerAlert(0),
                  (std::vector<std::string>{Language.get("TEMP_CHANGED"), Language.get("OK")}))
            << test_case.typed;
        EXPECT_STREQ(Prefs.temp_dir, test_case.kept);
        driver->InWindow([&] { EXPECT_STREQ(field->Text(), test_case.kept); });
        EXPECT_FALSE(AnAlertIsShown()) << "one alert for one change";
    }
}

TEST_F(PrefGeneralTest, TheLanguageMenuListsTheRegularFilesOfTheLanguageFolder) {
    TestLanguageFolder languages;
    ASSERT_TRUE(languages.made);
    Language.SetName("English");
    OpenWindow();
    std::vector<std::string> labels = MenuLabels("LANGUAGE");
    // A directory is read in no fixed order, so the labels are sorted before they are compared.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Deutsch", "English"}));
    EXPECT_EQ(MarkedLabel("LANGUAGE"), "English");

    // Without a language name in the message the page must keep the current language. The window
    // is waited for first and the application second, since a notice from the window would reach
    // the application's queue only after the window had handled this message.
    BMessage without_name(PrefWindow::kLanguageChanged);
    window->PostMessage(&without_name, Find<BView>(PrefGeneral::kName));
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_STREQ(Language.Name(), "English");
    ASSERT_TRUE(application->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(LanguageChanges(), 0);
}

TEST_F(PrefGeneralTest, PickingALanguageRelabelsTheWindowAndTellsTheApplication) {
    TestLanguageFolder languages;
    ASSERT_TRUE(languages.made);
    Language.SetName("English");
    OpenWindow();
    const std::vector<std::string> english = ItemLabels(Find<BListView>("Prefs list"));
    // Going to another page and back leaves row 0 selected while the general page is shown. Only
    // then does the missing selection checked below prove that the list was made anew.
    ClickListItem(Find<BListView>("Prefs list"), 1);
    ClickListItem(Find<BListView>("Prefs list"), 0);
    std::vector<std::string> labels = MenuLabels("LANGUAGE");
    // The position of "Deutsch" depends on the order in which the folder was read, so it is looked
    // up in the menu's labels.
    const auto german = std::find(labels.begin(), labels.end(), "Deutsch");
    ASSERT_NE(german, labels.end());
    ChooseFromMenu("LANGUAGE", int32(german - labels.begin()));
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));

    EXPECT_STREQ(Language.Name(), "Deutsch");
    EXPECT_TRUE(WaitForLanguageChanges(1));
    // The list and the box are looked up again, because pointers taken before the change may
    // belong to views that were replaced.
    auto* list = Find<BListView>("Prefs list");
    auto* box = Find<BBox>("configbox");
    const std::vector<std::string> relabelled = ItemLabels(list);
    EXPECT_NE(relabelled, english);
    EXPECT_EQ(relabelled, PageLabels());
    driver->InWindow([&] {
        EXPECT_EQ(list->CurrentSelection(), -1) << "a new page list";
        EXPECT_STREQ(box->Label(), Language.get("GENERAL"));
        EXPECT_STREQ(window->Title(), Language.get("PREFS"));
    });
    EXPECT_NE(Find<BView>(PrefGeneral::kName), nullptr);
    EXPECT_EQ(MarkedLabel("LANGUAGE"), "Deutsch");
}

} // namespace
