#include "app/MyApplication.h"

#include "app/AudioLoader.h"
#include "app/AudioSaver.h"
#include "app/CommonPool.h"
#include "app/LeftoverFiles.h"
#include "app/OpenPanel.h"
#include "app/RecoveryFile.h"
#include "app/RecoveryOffers.h"
#include "app/SavePanel.h"
#include "app/UserDataFolder.h"
#include "common/UserTempFolder.h"
#include "keys/Shortcut.h"
#include "lang/FailureText.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "settings/SettingsDamage.h"
#include "views/MainWindow.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Message.h>
#include <ReplacementFile.h>
#include <Roster.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

const uint32 DROPPED_DATA = 'DATA';
const uint32 DROPPED_MIME = 'MIME';
const uint32 PASTE_NEW = 'PSTE';
const uint32 CHANGE_LANGUAGE = 'chgL';
const uint32 DROP_PASTE = 'drpP';
const uint32 UPDATE_MENU = '_udm';

const BRect kWindowFrame(50, 50, 800, 600);
// Where the saves in progress are recorded, in the editor's data folder.
constexpr const char* kSaveRecordsFolder = "Saving";

// Each panel leaves its window under the window's lock as it goes.
template <typename Panel> void DeletePanel(Panel*& panel) {
    delete panel;
    panel = nullptr;
}

// An alert that the application goes on beside; none for an empty text.
void ShowNotice(const std::string& text) {
    if (!text.empty())
        (new BAlert("", text.c_str(), Language.get("OK")))->Go(nullptr);
}

} // namespace

// What earlier runs left behind goes once the window has read the preferences, which name the
// temporary folder; this run's own files, made by then, belong to a running process.
MyApplication::MyApplication() : BApplication(kSignature) {
    ReplacementFile::KeepRecordsIn(UserDataFolder::Subfolder(kSaveRecordsFolder));
    window = new MainWindow(kWindowFrame);
    window_messenger = BMessenger(window);
    LeftoverFiles::Remove(UserTempFolder(Prefs.temp_dir));
    // After the window, which loads the language the entry's comment is given in.
    Pool.InstallMimeType(false);
    open_panel = new OpenPanel(this);
    save_panel = new SavePanel(this);
    Pool.UpdateMenu();
    window->Show();
    // The settings and key bindings were read with the window: damage found there is told once.
    ShowNotice(SettingsDamage::Notice(Prefs.Damage(), KeyBind.Damage()));
}

MyApplication::~MyApplication() {
    DeletePanel(open_panel);
    DeletePanel(save_panel);
    ReplacementFile::KeepRecordsIn(std::string());
}

void MyApplication::ReadyToRun() {
    recovery_offers = std::make_unique<RecoveryOffers>(BMessenger(this));
    recovery_offers->OfferNext();
}

void MyApplication::MessageReceived(BMessage* message) {
    switch (message->what) {
    case DROPPED_DATA:
    case DROPPED_MIME:
        DataDropped(message);
        break;
    case PASTE_NEW:
    case CHANGE_LANGUAGE:
    case DROP_PASTE:
        window_messenger.SendMessage(message);
        break;
    case UPDATE_MENU:
        Pool.UpdateMenu();
        break;
    case SavePanel::kSaveRequested:
        SaveRequested(message);
        break;
    case RecoveryOffers::kAnswered:
        if (recovery_offers != nullptr)
            recovery_offers->Answered(message);
        break;
    default:
        BApplication::MessageReceived(message);
        break;
    }
}

// With a document open, a dropped file opens in an instance of its own.
void MyApplication::DataDropped(BMessage* message) {
    if (Pool.size != 0)
        be_roster->Launch(kSignature, message);
    else
        RefsReceived(message);
}

void MyApplication::ArgvReceived(int32 argc, char** argv) {
    std::string refused;
    for (int32 index = 1; index < argc; index++) {
        entry_ref ref;
        const status_t status = ArgumentRef(argv[index], &ref);
        // Options are not files; the editor has none of its own yet and passes over them.
        if (status == B_OK || argv[index][0] == '\0' || argv[index][0] == '-')
            continue;
        if (!refused.empty())
            refused += "\n";
        refused += FailureText::Of("ARGUMENT_NOT_OPENED", status, {argv[index]});
    }
    BApplication::ArgvReceived(argc, argv);
    ShowNotice(refused);
}

void MyApplication::RefsReceived(BMessage* message) {
    AudioLoader::Load(message, IsLaunching() ? AudioLoader::AT_LAUNCH : AudioLoader::LATER);
    if (MainWindow* locked = LockWindow()) {
        locked->UpdateRecent();
        locked->Unlock();
    }
}

void MyApplication::SaveRequested(BMessage* message) {
    bool selection_only = Pool.save_selection;
    message->FindBool("selection", &selection_only);
    if (selection_only && Pool.selection != NONE) {
        save_start = Pool.pointer;
        save_end = Pool.r_sel_pointer;
    } else {
        save_start = 0;
        save_end = Pool.size;
    }
    Save(message);
}

void MyApplication::Save(BMessage* message) {
    // The panel's choices are copied at once: its menus may be rebuilt while the file is written.
    std::optional<media_file_format> file_format;
    std::optional<media_codec_info> codec;
    if (save_panel != nullptr) {
        media_file_format* chosen_format = nullptr;
        media_codec_info* chosen_codec = nullptr;
        save_panel->GetSelectedFormatInfo(&chosen_format, &chosen_codec);
        if (chosen_format != nullptr)
            file_format = *chosen_format;
        if (chosen_codec != nullptr)
            codec = *chosen_codec;
    }
    AudioSaver::Save(message, save_start, save_end, file_format ? &*file_format : nullptr,
                     codec ? &*codec : nullptr);
    Pool.UpdateMenu();
}

// The window agrees to quit after asking about unsaved changes. A window that its close box
// quit already has agreed.
bool MyApplication::QuitRequested() {
    if (window == nullptr)
        return false;
    MainWindow* locked = LockWindow();
    if (locked != nullptr && !WindowAgrees(locked)) {
        locked->Unlock();
        return false;
    }
    if (locked != nullptr)
        locked->Quit();
    ForgetWindow();
    return true;
}

// A quit request sent by a signal (SIGTERM at logout, Ctrl+C in a terminal) asks nothing, since
// nobody may be there to answer: unsaved changes are kept for the next start instead.
bool MyApplication::WindowAgrees(MainWindow* locked) const {
    const BMessage* request = CurrentMessage();
    if (request == nullptr || request->what != B_QUIT_REQUESTED || !request->HasInt32("signal"))
        return locked->QuitRequested();
    if (Pool.changed)
        KeepChanges();
    locked->PrepareToQuit();
    return true;
}

// The quit goes on whatever happens: the signal asked for it.
void MyApplication::KeepChanges() {
    const status_t result = RecoveryFile::Keep();
    if (result != B_OK)
        fprintf(stderr, "The unsaved changes could not be kept for the next start: %s\n",
                status_text(result));
}

MainWindow* MyApplication::LockWindow() const {
    return window != nullptr && window_messenger.LockTarget() ? window : nullptr;
}

void MyApplication::ForgetWindow() {
    window = nullptr;
    window_messenger = BMessenger();
    DeletePanel(open_panel);
    DeletePanel(save_panel);
}
