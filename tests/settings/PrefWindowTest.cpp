/*
 * Checks the preferences window as a user meets it: its first layout, the switching of pages,
 * hiding in place of closing, and the factory reset behind its alert. The reset tests first move
 * the global preferences and a binding away from their defaults, then press the button, answer the
 * alert, and compare the globals, the pool's update flags, the shown page and the number of menu
 * rebuilds asked of the application. That button must be pressed with a posted click, because the
 * window waits inside the alert until it is answered.
 */
#include "PrefWindowFixture.h"
#include "ShownAlert.h"

#include "app/CommonPool.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefColors.h"
#include "settings/PrefGeneral.h"
#include "settings/KeyItem.h"
#include "settings/PrefKeys.h"
#include "settings/Preferences.h"
#include "widgets/SwatchView.h"

#include <Alert.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ListView.h>
#include <LooperRegistry.h>
#include <OutlineListView.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

// Opaque, so that it can be compared directly with the swatch, which is expected to show colours
// with alpha 255.
const rgb_color kEdited = make_color(1, 2, 3, 255);

class PrefWindowTest : public PrefWindowFixture {
protected:
    // Preferences and a binding away from their factory values.
    void EditSettings() {
        Prefs.show_grid = false;
        Prefs.keep_free = 77;
        Prefs.left_color = kEdited;
        Prefs.SetString(Prefs.temp_dir, "/var/tmp");
        // The binding's own message is read and passed back in, so just its shortcut changes.
        KeyBind.Install(true, "FILE_SAVE", 'W', 0x02, 0, 0, KeyBind.GetMessage("FILE_SAVE"));
    }
    // Returns without waiting for the click to be handled, so each use must be followed by an
    // answer to the alert.
    void PressFactory() { PostClick(MiddleOf(Find<BButton>("FACTORY"))); }
    bool ShowsPage(const char* name) { return Find<BView>(name) != nullptr; }
    // The primary key shown by the key-binding page's line of "FILE_SAVE", or 0 without one.
    char SaveLineKey(BOutlineListView* keys) {
        int32 save_index = -1;
        // The page's lines carry table indexes and not identifiers, so the index of "FILE_SAVE" is
        // found first. The loop stops at the first match, and each identifier is freed here
        // because GetID gives it to the caller.
        for (int32 index = 0; index < KeyBind.CountBindings() && save_index < 0; index++) {
            char* id = KeyBind.GetID(index);
            if (id != nullptr && strcmp(id, "FILE_SAVE") == 0)
                save_index = index;
            delete[] id;
        }
        char key = 0;
        driver->InWindow([&] {
            for (int32 row = 0; row < keys->FullListCountItems(); row++) {
                auto* line = dynamic_cast<KeyItem*>(keys->FullListItemAt(row));
                if (line != nullptr && line->GetID() == save_index)
                    key = line->Key();
            }
        });
        return key;
    }
    std::string BoxLabel() {
        auto* box = Find<BBox>("configbox");
        std::string label;
        // The text is copied while inside the window, so the result does not depend on a later
        // change of the label.
        driver->InWindow([&] { label = box->Label(); });
        return label;
    }
};

TEST_F(PrefWindowTest, StartsHiddenWithTheGeneralPageInTheBoxAndNoPageSelected) {
    // Made by hand because OpenWindow would also show it, and the hidden state is part of what is
    // tested.
    window = new PrefWindow();
    driver = std::make_unique<WindowDriver>(window);
    EXPECT_EQ(ItemLabels(Find<BListView>("Prefs list")), PageLabels());
    driver->InWindow([&] {
        EXPECT_TRUE(window->IsHidden());
        EXPECT_STREQ(window->Title(), Language.get("PREFS"));
        // At least this wide; wider where the key-binding page's labels need it.
        EXPECT_EQ(window->Frame().LeftTop(), BPoint(100, 100));
        EXPECT_GE(window->Frame().Width(), 500);
        EXPECT_EQ(window->Frame().Height(), 350);
        EXPECT_TRUE(window->Flags() & B_NOT_RESIZABLE);
        EXPECT_TRUE(window->Flags() & B_NOT_ZOOMABLE);

        BView* view = window->FindView("Prefs view");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Frame(), window->Bounds());
        auto* list = dynamic_cast<BListView*>(window->FindView("Prefs list"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->CurrentSelection(), -1);
        // The list's frame is carried through its parent, so the expected rectangle is in the
        // coordinates of the view around that parent.
        EXPECT_EQ(list->Parent()->ConvertToParent(list->Frame()), BRect(8, 8, 130, 310));

        auto* box = dynamic_cast<BBox*>(window->FindView("configbox"));
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->Label(), Language.get("GENERAL"));
        EXPECT_EQ(box->Frame().left, list->Parent()->Frame().Width() + 15);
        EXPECT_EQ(box->Frame().right, window->Bounds().right - 8);
        ASSERT_EQ(box->CountChildren(), 1);
        BView* page = box->ChildAt(0);
        EXPECT_STREQ(page->Name(), PrefGeneral::kName);
        // The page is inset by 5 on each side and by 10 more at the top, below the box's label. A
        // box of 300 by 200 would give a page from (5, 15) to (295, 195).
        BRect page_frame = box->Bounds().InsetByCopy(5, 5);
        page_frame.top += 10;
        EXPECT_EQ(page->Frame(), page_frame);

        // The buttons keep 8 pixels from the bottom of the 350 high window. Their places are fixed
        // and do not move when the labels make the window wider than 500.
        EXPECT_EQ(window->FindView("FACTORY")->Frame(), BRect(8, 318, 146, 342));
        EXPECT_EQ(window->FindView("OK")->Frame(), BRect(380, 318, 492, 342));
    });
}

TEST_F(PrefWindowTest, PickingAPageReplacesThePageInTheBoxAndItsLabel) {
    OpenWindow();
    auto* list = Find<BListView>("Prefs list");
    struct Case {
        int32 row;
        const char* page;
        const char* label_key;
    };
    // The window opens on the General page, so that one is picked last; this way each pick has to
    // replace a different page.
    for (Case pick :
         {Case{1, PrefColors::kName, "COLORSET"}, Case{2, PrefKeys::kName, "KEYBINDINGS"},
          Case{0, PrefGeneral::kName, "GENERAL"}}) {
        ClickListItem(list, pick.row);
        EXPECT_TRUE(ShowsPage(pick.page)) << pick.page;
        // Looking for all three names shows that the earlier page has left the window, not merely
        // that the new one has come.
        int32 pages = 0;
        for (const char* name : {PrefGeneral::kName, PrefColors::kName, PrefKeys::kName})
            pages += ShowsPage(name) ? 1 : 0;
        EXPECT_EQ(pages, 1) << "the box holds one page";
        EXPECT_EQ(BoxLabel(), Language.get(pick.label_key));
    }
}

TEST_F(PrefWindowTest, OkAndClosingOnlyHideTheWindow) {
    OpenWindow();
    ClickView(Find<BButton>("OK"));
    driver->InWindow([&] { EXPECT_TRUE(window->IsHidden()); });
    // The window is already hidden here. Hide and Show calls nest in a BWindow, so a second Hide
    // passed on unchecked would leave the window hidden after the single Show below.
    driver->Post(BMessage(PrefWindow::kHide));
    driver->InWindow([&] { window->Show(); });
    driver->InWindow(
        [&] { EXPECT_FALSE(window->IsHidden()) << "hiding twice needs no second Show"; });

    driver->Post(BMessage(B_QUIT_REQUESTED));
    // The registry is asked by pointer value, which would still work if the window had been
    // destroyed.
    EXPECT_NE(LooperRegistry::Default().PortOf(window), nullptr) << "the window stays";
    driver->InWindow([&] {
        EXPECT_TRUE(window->IsHidden());
        window->Show();
    });
    driver->InWindow([&] { EXPECT_FALSE(window->IsHidden()); });
}

TEST_F(PrefWindowTest, CancelInTheFactoryAlertChangesNothing) {
    EditSettings();
    OpenWindow();
    // Cleared after the window is open, so the flags checked below can come only from the alert's
    // outcome.
    ClearUpdateFlags();
    PressFactory();
    // Button 1 is Cancel. The expected list is the alert's text followed by its button labels in
    // order.
    EXPECT_EQ(AnswerAlert(1),
              (std::vector<std::string>{Language.get("FACTORY_SURE"), Language.get("APPLY"),
                                        Language.get("CANCEL")}));
    EXPECT_FALSE(Prefs.show_grid);
    EXPECT_EQ(Prefs.keep_free, 77);
    EXPECT_EQ(Prefs.left_color, kEdited);
    EXPECT_STREQ(Prefs.temp_dir, "/var/tmp");
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'W');
    EXPECT_FALSE(Pool.update_cache || Pool.update_index || Pool.update_draw);
    // A request still in the application's queue would be missed, so it is left to finish before
    // zero is taken as the answer.
    ASSERT_TRUE(application->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(LanguageChanges(), 0);
}

// Escape would press the alert's first button, which here is the reset.
TEST_F(PrefWindowTest, EscapeInTheFactoryAlertCancels) {
    EditSettings();
    OpenWindow();
    PressFactory();
    BAlert* alert = ShownAlert();
    ASSERT_NE(alert, nullptr);
    // Kept just to look the alert up in the registry, since the alert may be destroyed once Escape
    // is handled.
    const BLooper* answered = alert;
    BMessage escape(B_KEY_DOWN);
    escape.AddString("bytes", "\x1b");
    escape.AddInt32("raw_char", B_ESCAPE);
    alert->PostMessage(&escape);
    // Polls every 10 milliseconds, up to 500 times, so it gives up after about 5 seconds.
    for (int attempt = 0; attempt < 500 && LooperRegistry::Default().PortOf(answered); attempt++)
        snooze(10000);
    // The alert being gone does not mean the window has acted on the answer, so it is left to
    // become idle first.
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_FALSE(Prefs.show_grid);
    EXPECT_EQ(Prefs.keep_free, 77);
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), 'W');
}

// The General page shown at the time is built again from the reset values; the colour page
// shows the reset colour of its row.
TEST_F(PrefWindowTest, ApplyInTheFactoryAlertResetsPreferencesKeyBindingsAndThePagesShown) {
    // A newly made Preferences object supplies the factory values to compare with.
    const Preferences factory;
    // Read while the defaults from the fixture are still installed, before EditSettings replaces
    // the shortcut.
    const char default_save_key = KeyBind.GetKey("FILE_SAVE");
    EditSettings();
    OpenWindow();
    EXPECT_EQ(Find<BCheckBox>("grid")->Value(), B_CONTROL_OFF);
    ClearUpdateFlags();
    PressFactory();
    // An empty answer means that no alert came, and nothing after it would make sense.
    ASSERT_FALSE(AnswerAlert(0).empty());
    EXPECT_TRUE(Prefs.show_grid);
    EXPECT_EQ(Prefs.keep_free, 500);
    EXPECT_EQ(Prefs.left_color, factory.left_color);
    EXPECT_STREQ(Prefs.temp_dir, factory.temp_dir);
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), default_save_key);
    EXPECT_TRUE(Pool.update_cache && Pool.update_index && Pool.update_draw);
    EXPECT_TRUE(WaitForLanguageChanges(1)) << "the menus get the default shortcuts";
    // The check box is looked up again because the reset replaced the General page, and the
    // earlier box went with it.
    EXPECT_EQ(Find<BCheckBox>("grid")->Value(), B_CONTROL_ON);

    // The second round edits one colour and shows the colour page. It is set before the page is
    // opened, so the swatch has the edited value to begin with.
    Prefs.left_color = kEdited;
    ClickListItem(Find<BListView>("Prefs list"), 1);
    // Row 15 is the row of left_color.
    ClickListItem(Find<BListView>("color list"), 15);
    auto* swatch = Find<SwatchView>("swatch");
    driver->InWindow([&] { EXPECT_EQ(swatch->Color(), kEdited); });
    PressFactory();
    ASSERT_FALSE(AnswerAlert(0).empty());
    driver->InWindow([&] {
        // The swatch shows colours as opaque, so the alpha of the factory value is set to 255
        // before comparing.
        rgb_color opaque = factory.left_color;
        opaque.alpha = 255;
        EXPECT_EQ(swatch->Color(), opaque);
    });
    // The counter runs on from the first reset, so the second one brings it to 2. Waiting for idle
    // next lets any third request arrive and be caught by the exact comparison.
    EXPECT_TRUE(WaitForLanguageChanges(2));
    ASSERT_TRUE(application->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(LanguageChanges(), 2);
}

TEST_F(PrefWindowTest, WithTheKeyBindingPageShownThePageListsTheDefaultsAndRefreshesTheMenus) {
    const char default_save_key = KeyBind.GetKey("FILE_SAVE");
    EditSettings();
    OpenWindow();
    ClickListItem(Find<BListView>("Prefs list"), 2);
    ASSERT_TRUE(ShowsPage(PrefKeys::kName));
    auto* keys = Find<BOutlineListView>("key list");
    ASSERT_NE(keys, nullptr);
    // Shows that the page took up the edited shortcut, so the default seen after the reset is a
    // real change.
    EXPECT_EQ(SaveLineKey(keys), 'W');
    PressFactory();
    ASSERT_FALSE(AnswerAlert(0).empty());
    EXPECT_EQ(KeyBind.GetKey("FILE_SAVE"), default_save_key);
    // The list is fetched again by name, so the check does not rely on the old one surviving the
    // reset.
    EXPECT_EQ(SaveLineKey(Find<BOutlineListView>("key list")), default_save_key);
    EXPECT_TRUE(WaitForLanguageChanges(1));
    // The wait above already ends at the first request; letting the application go idle gives a
    // duplicate the time to be counted.
    ASSERT_TRUE(application->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(LanguageChanges(), 1) << "once, from the page";
}

} // namespace
