#pragma once

#include <Application.h>
#include <Messenger.h>

#include <memory>

class MainWindow;
class OpenPanel;
class RecoveryOffers;
class SavePanel;

// The application object: it builds the document window and the two file panels, turns file
// references into the document (AudioLoader) and writes the document when the save panel asks
// (AudioSaver). Loading and saving run in the application's thread, so the window keeps
// drawing meanwhile.
class MyApplication : public BApplication {
public:
    static constexpr const char* kSignature = "application/x-vnd.Vexo-Vexo";

    MyApplication();
    ~MyApplication() override;
    MyApplication(const MyApplication&) = delete;
    MyApplication& operator=(const MyApplication&) = delete;

    void MessageReceived(BMessage* message) override;
    // Opens the arguments that name plain files and tells why the others (but options, which
    // begin with a dash) were not opened.
    void ArgvReceived(int32 argc, char** argv) override;
    void RefsReceived(BMessage* message) override;
    // Offers the documents that earlier runs kept when a signal ended them.
    void ReadyToRun() override;
    bool QuitRequested() override;
    // Writes frames save_start … save_end to the folder "directory" under the string "name", in
    // the format and codec chosen in the save panel.
    void Save(BMessage* message);

    OpenPanel* open_panel = nullptr;
    SavePanel* save_panel = nullptr;
    MainWindow* window = nullptr;
    int64 save_start = 0;
    int64 save_end = 0;

private:
    void SaveRequested(BMessage* message);
    void DataDropped(BMessage* message);
    // Asks the locked window whether it may quit, and prepares it when it may.
    bool WindowAgrees(MainWindow* locked) const;
    // Keeps unsaved changes in a recovery file before a quit that nobody was asked about.
    static void KeepChanges();
    // The window locked, or null when it is gone (its close box quits it on its own).
    MainWindow* LockWindow() const;
    void ForgetWindow();

    BMessenger window_messenger;
    std::unique_ptr<RecoveryOffers> recovery_offers;
};
