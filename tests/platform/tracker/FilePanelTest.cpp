/*
 * Drives a file panel as a user would, with clicks, keys and window messages, and checks what
 * reaches its target. A test opens the panel through the fixture, acts on rows or named views, and
 * then reads the messages gathered by the recorder, which add up over the whole test. Views are
 * mostly looked at inside driver->InWindow, so that the access happens on the window's side. The
 * expectations rest on the fixture's listing, in which the folders Delta and zeta come before the
 * files alpha.wav, Beta.txt and gamma.
 */
#include "ShownAlert.h"
#include "PanelFixture.h"

#include <Alert.h>
#include <Button.h>
#include <LooperRegistry.h>
#include <ScrollBar.h>
#include <StringView.h>
#include <TextControl.h>

#include <filesystem>
#include <functional>

namespace {

using NameList = std::vector<std::string>;
using Paths = std::vector<std::string>;

// The alert on show, once there is one; null when none came.
bool AnyAlert() {
    // Looks once through the registered loopers, up to the null that ends them, and answers at
    // once without waiting for an alert to appear.
    const LooperRegistry& registry = LooperRegistry::Default();
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        if (dynamic_cast<BAlert*>(looper) != nullptr)
            return true;
    }
    return false;
}

// Clicks a button of the alert and waits until the alert has gone.
void ChooseInAlert(BAlert* alert, int32 button) {
    // The pointer is not used after the click, because the alert may be gone by then; the loop
    // asks the registry instead.
    ClickAlertButton(alert, button);
    // The wait is limited to 500 naps of 10 ms, about five seconds, so an alert that stays cannot
    // hang the tests.
    for (int attempt = 0; attempt < 500 && AnyAlert(); attempt++)
        snooze(10000);
}

TEST_F(PanelTest, ChoosingAFileSendsItsRefAndHidesThePanel) {
    Open();
    EXPECT_STREQ(Window()->Title(), "Open");
    EXPECT_FALSE(DefaultButtonEnabled()) << "nothing to open yet";
    ClickRow("gamma");
    EXPECT_TRUE(DefaultButtonEnabled());
    // The 2 makes it a double click, the first of three ways to choose a file; Return and the
    // default button follow below.
    ClickRow("gamma", 2);
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].what, B_REFS_RECEIVED);
    EXPECT_EQ(RefPaths(received[0]), Paths{folder_path + "/gamma"});
    EXPECT_FALSE(IsShowing());
    EXPECT_EQ(panel->hidings, 1);

    // Choosing has hidden the panel, so it must be shown again before the next click.
    panel->Show();
    ClickRow("alpha.wav");
    Key(B_RETURN);
    panel->Show();
    ClickRow("Beta.txt");
    ClickView("default button");
    received = recorder->Received();
    // The recorder still holds the first message, so the two new ones are at index 1 and 2.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(RefPaths(received[1]), Paths{folder_path + "/alpha.wav"});
    EXPECT_EQ(RefPaths(received[2]), Paths{folder_path + "/Beta.txt"});
}

TEST_F(PanelTest, TheGivenMessageIsSentAndThePanelMayStayShown) {
    BMessage message('lodF');
    // The extra field shows that the caller's message is sent with its contents and with the refs
    // added to it.
    message.AddInt32("kept", 7);
    Open({.message = &message});
    // With this off, a choice is still sent, but the panel stays and no hiding is counted.
    panel->SetHideWhenDone(false);
    EXPECT_FALSE(panel->HidesWhenDone());
    ClickRow("gamma", 2);
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].what, uint32('lodF'));
    EXPECT_EQ(Int32Of(received[0], "kept"), 7);
    EXPECT_TRUE(IsShowing());
    EXPECT_EQ(panel->hidings, 0);
}

TEST_F(PanelTest, SeveralSelectedFilesAreChosenTogetherWithoutTheFolders) {
    Open();
    ClickRow("zeta");
    // The shift click extends the selection from zeta down to gamma. It therefore holds one folder
    // and three files, and the folder is left out of the message.
    ClickRow("gamma", 1, B_SHIFT_KEY);
    ClickView("default button");
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 1u);
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(RefPaths(received[0]), (Paths{folder_path + "/alpha.wav", folder_path + "/Beta.txt",
                                            folder_path + "/gamma"}));
}

// Open() without flavors gives a panel in which folders cannot be chosen, so the button enters the
// selected folder and sends nothing.
TEST_F(PanelTest, TheDefaultButtonOpensAFolderThatCannotBeChosen) {
    Open();
    ClickRow("Delta");
    ClickView("default button");
    EXPECT_EQ(PanelFolder(), folder_path + "/Delta");
    EXPECT_TRUE(recorder->Received().empty());
    EXPECT_TRUE(IsShowing());
}

TEST_F(PanelTest, APanelForFoldersChoosesTheSelectedOneOrTheListedOne) {
    // With folders as the allowed kind, the button sends a selected folder instead of entering it.
    Open({.flavors = B_DIRECTORY_NODE});
    ClickRow("gamma");
    ClickView("default button");
    EXPECT_TRUE(recorder->Received().empty()) << "files may not be chosen";
    ClickRow("Delta");
    ClickView("default button");
    panel->Show();
    ClickRow("zeta", 2);
    EXPECT_EQ(PanelFolder(), folder_path + "/zeta") << "a double click still opens it";
    // Nothing is selected after zeta was entered, so the button chooses the folder being listed,
    // zeta itself.
    ClickView("default button");
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(RefPaths(received[0]), Paths{folder_path + "/Delta"});
    EXPECT_EQ(RefPaths(received[1]), Paths{folder_path + "/zeta"});
}

TEST_F(PanelTest, SavingSendsTheFolderAndTheName) {
    BMessage message('sveA');
    Open({.mode = B_SAVE_PANEL, .message = &message});
    EXPECT_STREQ(Window()->Title(), "Save");
    panel->SetSaveText("");
    EXPECT_FALSE(DefaultButtonEnabled());
    // Both ways of confirming are tried, since Return might get through where the disabled button
    // does not.
    ClickView("default button");
    Key(B_RETURN);
    EXPECT_TRUE(recorder->Received().empty()) << "an empty name saves nothing";
    panel->SetSaveText("take two.wav");
    EXPECT_TRUE(DefaultButtonEnabled());
    ClickView("default button");
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].what, uint32('sveA'));
    // The target gets the folder as a ref and the name as text, and has to join the two itself.
    EXPECT_EQ(RefPaths(received[0], "directory"), Paths{folder_path});
    EXPECT_EQ(StringOf(received[0], "name"), "take two.wav");
    EXPECT_FALSE(IsShowing());
}

TEST_F(PanelTest, SavingOverAFileAsksFirst) {
    Open({.mode = B_SAVE_PANEL});
    panel->SetSaveText("gamma");
    // The same panel is asked twice: button 0 cancels and leaves it open for the second round,
    // where button 1 replaces and hides it.
    for (int32 button : {0, 1}) {
        ClickView("default button");
        BAlert* alert = ShownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_NE(std::string(alert->Text()).find("\"gamma\" already exists"), std::string::npos);
        EXPECT_STREQ(alert->ButtonLabel(0), "Cancel");
        EXPECT_STREQ(alert->ButtonLabel(1), "Replace");
        ChooseInAlert(alert, button);
        // The panel acts on the answer in its own thread, so the window must come to rest before
        // its state is checked.
        ASSERT_TRUE(Window()->WaitUntilIdle(WindowDriver::kTimeout));
        EXPECT_EQ(IsShowing(), button == 0);
    }
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 1u) << "only once replacing was agreed";
    EXPECT_EQ(received[0].what, B_SAVE_REQUESTED);
    EXPECT_EQ(StringOf(received[0], "name"), "gamma");
}

TEST_F(PanelTest, TheNameFieldTakesASelectedFilesNameAndReturnInItSaves) {
    Open({.mode = B_SAVE_PANEL});
    auto* field = Find<BTextControl>("text view");
    ClickRow("Beta.txt");
    driver->InWindow([&] { EXPECT_STREQ(field->Text(), "Beta.txt"); });
    ClickRow("Delta");
    driver->InWindow([&] { EXPECT_STREQ(field->Text(), "Beta.txt") << "folders give none"; });
    // The field is emptied first, so that the typed text becomes the whole name.
    panel->SetSaveText("");
    driver->InWindow([&] { field->MakeFocus(true); });
    driver->Type("mix.wav");
    EXPECT_TRUE(DefaultButtonEnabled()) << "typing gave it a name";
    // A BTextControl can invoke itself when it loses the focus after a change, so this click
    // checks that doing so is not taken for a request to save.
    ClickRow("gamma");
    EXPECT_TRUE(recorder->Received().empty()) << "leaving the field saves nothing";
    // The click has put "gamma" into the field. Going back to a name that does not exist avoids
    // the question about replacing.
    panel->SetSaveText("mix.wav");
    // The field must have the focus, so that Return goes to it and not to the list.
    driver->InWindow([&] { field->MakeFocus(true); });
    driver->Key(B_RETURN);
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(StringOf(received[0], "name"), "mix.wav");
}

// The name of an existing folder is taken as a wish to go there, so no alert and no message
// follow.
TEST_F(PanelTest, SavingUnderAFoldersNameOpensIt) {
    Open({.mode = B_SAVE_PANEL});
    panel->SetSaveText("Delta");
    ClickView("default button");
    EXPECT_EQ(PanelFolder(), folder_path + "/Delta");
    EXPECT_TRUE(recorder->Received().empty());
    EXPECT_TRUE(IsShowing());
}

TEST_F(PanelTest, CancellingHidesAndSendsOnlyTheCancelMessage) {
    Open();
    // The three ways are the button, the window's close request and the Escape key; each must hide
    // the panel once and send one message.
    const std::function<void()> ways[] = {
        [&] { ClickView("cancel button"); },
        [&] { driver->Post(BMessage(B_QUIT_REQUESTED)); },
        [&] { Key(B_ESCAPE); },
    };
    int hidings = 0;
    for (const auto& cancel : ways) {
        ClickRow("gamma");
        cancel();
        EXPECT_FALSE(IsShowing());
        EXPECT_EQ(panel->hidings, ++hidings);
        // The panel must be on show again for the next way and for the Hide calls after the loop.
        panel->Show();
    }
    std::vector<BMessage> received = recorder->Received();
    ASSERT_EQ(received.size(), 3u);
    for (const BMessage& message : received) {
        EXPECT_EQ(message.what, B_CANCEL);
        // The cancel message carries in "old_what" the code of the message that a choice would
        // have sent.
        EXPECT_EQ(Int32Of(message, "old_what"), int32(B_REFS_RECEIVED));
    }
    // The first call hides the panel and brings the count from 3 to 4; the second finds it hidden
    // already.
    panel->Hide();
    panel->Hide();
    EXPECT_EQ(panel->hidings, hidings + 1) << "hiding a hidden panel is no hiding";
    EXPECT_EQ(recorder->Received().size(), 3u) << "Hide sends nothing";
}

TEST_F(PanelTest, SelectedRefsAreWalkedInTheOrderShown) {
    Open();
    ClickRow("gamma");
    // Delta is added to the selection after gamma, yet it comes first in the walk, because the
    // order is that of the list and not of the clicks.
    ClickRow("Delta", 1, B_COMMAND_KEY);
    entry_ref ref;
    EXPECT_EQ(panel->GetNextSelectedRef(nullptr), B_BAD_VALUE);
    // The second pass shows that Rewind starts the same walk over.
    for (int pass = 0; pass < 2; pass++) {
        panel->Rewind();
        Paths walked;
        while (panel->GetNextSelectedRef(&ref) == B_OK)
            walked.push_back(PathOf(ref));
        EXPECT_EQ(walked, (Paths{folder_path + "/Delta", folder_path + "/gamma"}));
        EXPECT_EQ(panel->GetNextSelectedRef(&ref), B_ENTRY_NOT_FOUND);
    }
    ClickRow("alpha.wav");
    ASSERT_EQ(panel->GetNextSelectedRef(&ref), B_OK) << "a new selection starts a new walk";
    EXPECT_EQ(PathOf(ref), folder_path + "/alpha.wav");
}

// The editor finds these views by name and moves them to make room for its own: in the open
// panel a play button where the cancel button is but at the left edge, with two lines of text
// beside it; in the save panel two menu fields below the name field.
std::vector<BRect> EditorOpenPanelViews(BView* background) {
    BRect play = background->FindView("cancel button")->Frame();
    // OffsetTo keeps the size, so the play button is as large as the cancel button and on the same
    // height. No view is moved here; the rectangles are just worked out.
    play.OffsetTo(10, play.top);
    // The lines reach the cancel button's left edge; they stop a pixel short here, so as to
    // test the panel's layout and not the editor's numbers.
    BRect cancel = background->FindView("cancel button")->Frame();
    BRect line(play.right + 8, play.top - 1, cancel.left - 1, play.top + 12);
    // The first line covers top - 1 to top + 12 and the second, 14 lower, top + 13 to top + 26.
    // BRect edges belong to the rectangle, so the two are next to each other without sharing a
    // row.
    return {play, line, line.OffsetByCopy(0, 14)};
}

// Unlike the open panel's version, this one really moves and resizes the panel's views, and
// nothing puts them back.
std::vector<BRect> EditorSavePanelViews(BView* background) {
    auto move = [&](const char* name, float dx, float dy, float dw, float dh) {
        BView* view = background->FindView(name);
        view->MoveBy(dx, dy);
        view->ResizeBy(dw, dh);
    };
    // The list gives up 40 units of height. The scroll bars, the count and the name field follow
    // it, which frees the space below them for the two menu fields.
    move("PoseView", 0, 0, 0, -40);
    move("default button", 0, -35, 0, 0);
    move("HScrollBar", 0, -40, 0, 0);
    move("VScrollBar", 0, 0, 0, -40);
    move("CountVw", 0, -40, 0, 0);
    move("text view", 0, -40, 50, 0);
    BRect default_frame = background->FindView("default button")->Frame();
    BView* cancel = background->FindView("cancel button");
    cancel->ResizeTo(default_frame.Width(), default_frame.Height() - 5);
    // The cancel button goes 7 below the default button, whose frame was read after its own move.
    cancel->MoveTo(default_frame.left, default_frame.bottom + 7);
    BRect format = background->FindView("text view")->Frame().OffsetByCopy(0, 26);
    // The menu fields sit 26 and 26 + 24 = 50 below the moved name field.
    return {format, format.OffsetByCopy(0, 24)};
}

// Every view inside the window, and none over another.
void ExpectApart(BView* background, const std::vector<BRect>& added) {
    // The added rectangles come first, so in failure messages the numbers below added.size() are
    // the editor's and the rest are the children in order.
    std::vector<BRect> frames = added;
    for (int32 index = 0; index < background->CountChildren(); index++)
        frames.push_back(background->ChildAt(index)->Frame());
    for (size_t first = 0; first < frames.size(); first++) {
        EXPECT_TRUE(background->Bounds().Contains(frames[first])) << "view " << first;
        // Starting after the first index compares each pair once and no view with itself.
        for (size_t second = first + 1; second < frames.size(); second++)
            EXPECT_FALSE(frames[first].Intersects(frames[second]))
                << "views " << first << " and " << second;
    }
}

TEST_F(PanelTest, TheNamedViewsStandApartInTheFirstChildAndLeaveRoomForTheEditors) {
    for (file_panel_mode mode : {B_OPEN_PANEL, B_SAVE_PANEL}) {
        Open({.mode = mode});
        driver->InWindow([&] {
            // The views are looked up by name but must also be direct children of this one,
            // because moving them by their frames needs a common parent.
            BView* background = Window()->ChildAt(0);
            std::vector<const char*> names = {"folder menu",  "PoseView", "VScrollBar",
                                              "HScrollBar",   "CountVw",  "default button",
                                              "cancel button"};
            if (mode == B_SAVE_PANEL)
                names.push_back("text view");
            else
                EXPECT_EQ(Find("text view"), nullptr);
            for (const char* name : names) {
                BView* view = Find(name);
                // An ASSERT leaves just this lambda; the test itself goes on with the lines after
                // InWindow.
                ASSERT_NE(view, nullptr) << name;
                EXPECT_EQ(view->Parent(), background) << name;
            }
            // The count makes sure that no further view, unknown to the list of names, takes up
            // room.
            EXPECT_EQ(background->CountChildren(), int32(names.size()));
            EXPECT_NE(Find<BScrollBar>("VScrollBar"), nullptr);
            EXPECT_NE(Find<BScrollBar>("HScrollBar"), nullptr);
            EXPECT_NE(Find<BStringView>("CountVw"), nullptr);
            EXPECT_NE(Find<BButton>("cancel button"), nullptr);
            float min_width = 0;
            Window()->GetSizeLimits(&min_width, nullptr, nullptr, nullptr);
            EXPECT_LT(min_width, 350);
            // The untouched layout must be checked first, since EditorSavePanelViews changes the
            // frames.
            ExpectApart(background, {});
            ExpectApart(background, mode == B_OPEN_PANEL ? EditorOpenPanelViews(background)
                                                         : EditorSavePanelViews(background));
        });
        // The driver goes before the panel whose window it works on, and both are gone before the
        // next mode opens a new one.
        driver.reset();
        panel.reset();
    }
}

TEST_F(PanelTest, ButtonLabelsAreTheCallersToChange) {
    Open();
    panel->SetButtonLabel(B_DEFAULT_BUTTON, "Load");
    panel->SetButtonLabel(B_CANCEL_BUTTON, "Stop");
    driver->InWindow([&] {
        EXPECT_STREQ(Find<BButton>("default button")->Label(), "Load");
        EXPECT_STREQ(Find<BButton>("cancel button")->Label(), "Stop");
    });
}

TEST_F(PanelTest, TheViewsFollowTheWindowsSize) {
    Open();
    BRect list;
    BRect button;
    BRect count;
    driver->InWindow([&] {
        list = Find("PoseView")->Frame();
        button = Find("default button")->Frame();
        count = Find("CountVw")->Frame();
        // The frames are noted before the resize, as the later checks are relative to them.
        Window()->ResizeBy(100, 60);
    });
    driver->InWindow([&] {
        EXPECT_EQ(Find("PoseView")->Frame().Width(), list.Width() + 100);
        EXPECT_EQ(Find("PoseView")->Frame().Height(), list.Height() + 60);
        // The button sits at the bottom right and moves both ways, the list grows by the full
        // amount, and the count just moves down.
        EXPECT_EQ(Find("default button")->Frame(), button.OffsetByCopy(100, 60));
        EXPECT_EQ(Find("CountVw")->Frame(), count.OffsetByCopy(0, 60));
    });
}

TEST_F(PanelTest, AFolderThatCannotBeReadListsNothing) {
    Open();
    ClickRow("Delta", 2);
    // The folder is removed while the panel lists it, so Refresh meets one that can no longer be
    // read.
    std::filesystem::remove_all(folder.File("Delta"));
    panel->Refresh();
    EXPECT_TRUE(Names().empty());
    driver->InWindow([&] { EXPECT_STREQ(Find<BStringView>("CountVw")->Text(), "0 items"); });
    // Moving and confirming in an empty list must neither fail nor send anything.
    Key(B_DOWN_ARROW);
    Key(B_RETURN);
    EXPECT_TRUE(recorder->Received().empty());

    // The three refusals differ in status, for a missing path, a regular file and a null pointer,
    // but none of them may change the listed folder.
    EXPECT_EQ(panel->SetPanelDirectory(folder.File("missing").c_str()), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(panel->SetPanelDirectory(folder.File("gamma").c_str()), B_NOT_A_DIRECTORY);
    EXPECT_EQ(panel->SetPanelDirectory(static_cast<const char*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(PanelFolder(), folder_path + "/Delta") << "the panel stays where it was";
}

TEST_F(PanelTest, ANewPanelStartsWhereTheLastOneWasOrAtHome) {
    Open();
    ClickRow("Delta", 2);
    // Taking down the first panel, which last showed Delta, comes before the next one is made, so
    // that Delta is what gets remembered.
    driver.reset();
    panel.reset();
    SettingsHome home;
    BMessenger target(recorder);
    // No folder is given, so the panel has to fall back on the remembered one.
    WatchedPanel remembering(B_OPEN_PANEL, &target);
    entry_ref directory;
    ASSERT_EQ(remembering.GetPanelDirectory(&directory), B_OK);
    EXPECT_EQ(PathOf(directory), folder_path + "/Delta");

    // With the remembered folder gone, a new panel starts in the home folder, which SettingsHome
    // has pointed at a temporary one.
    std::filesystem::remove_all(folder.File("Delta"));
    WatchedPanel homing(B_OPEN_PANEL, &target);
    ASSERT_EQ(homing.GetPanelDirectory(&directory), B_OK);
    EXPECT_EQ(PathOf(directory), home.Folder().Path());
}

} // namespace
