/*
 * Holds the state of the open document and keeps the sound player, the menus and the views in step
 * with it. Playback calls take player_lock and leave the work to their Locked counterparts, while
 * the fill function gets its range through play_cookie. Hooks sit in a table that CallPlayHooks
 * reads without a lock, and two counters tell a removal when running calls are over. Selection and
 * undo operations change the state first and then refresh menus and views under the main window's
 * lock.
 */
#include "app/CommonPool.h"

#include "app/BufferPlayer.h"
#include "app/CPeakFile.h"
#include "app/DesktopEntry.h"
#include "app/PlayCookie.h"
#include "app/ProgressWindow.h"
#include "common/StaticOrder.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "filters/FilterList.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/AboutBox.h"
#include "views/ToolBarView.h"
#include "widgets/ToolTip.h"

#include <Alert.h>
#include <Menu.h>
#include <MenuItem.h>
#include <SoundPlayer.h>
#include <Window.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

CommonPool Pool __attribute__((init_priority(VEXO_ORDER_POOL)));

namespace {

const uint32 SAVE_AS = 'ssam';
const uint32 TRANSPORT_STOP = 'Tstp';
const uint32 REPEAT_ACTION = 'FXlt';
const uint32 RUN_FILTER = 'FXrn';
const uint32 SPECTRUM_ANALYZER = 'spct';
const uint32 SAMPLE_SCOPE = 'spls';

constexpr float kNoDocumentFrequency = 41400;
constexpr int32 kNoDocumentBits = 16;
constexpr bigtime_t kHookWaitInterval = 1000;

// BAlert::Go returns the index of the pressed button from the left, so these values follow the
// order of the labels in IsChanged; Cancel, index 2, falls to the default case.
enum SaveAnswer : int32 {
    ANSWER_SAVE = 0,
    ANSWER_DISCARD = 1,
};

// The progress and preferences windows may be gone, quit with the application, when the pool
// uses them; at exit they usually are. They are locked through the looper registry, which then
// fails without touching the window.
bool LockPossiblyGone(BWindow* window) {
    return window != nullptr && lock_looper(window) == B_OK;
}

// Quit must be called with the window locked and destroys it, so there is no Unlock afterwards.
void QuitWindow(BWindow* window) {
    if (LockPossiblyGone(window))
        window->Quit();
}

template <typename Action> void WithLockedProgress(ProgressWindow* window, Action action) {
    if (!LockPossiblyGone(window))
        return;
    action(window);
    window->Unlock();
}

void InvalidateViews(BWindow* window, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (BView* view = window->FindView(name))
            view->Invalidate();
    }
}

// An item labelled with a translated text and the shortcut bound to the key.
BMenuItem* BoundItem(const char* key, const char* label, BMessage* message) {
    return new BMenuItem(label, message, KeyBind.GetKey(key), uint32(KeyBind.GetMod(key)));
}

void DeleteItems(BMenu* menu) {
    menu->RemoveItems(0, menu->CountItems(), true);
}

void FillTransformMenu(BMenu* menu, int32 channels) {
    if (menu == nullptr)
        return;
    DeleteItems(menu);
    if (Prefs.repeat_message != 0) {
        const char* tag = Prefs.repeat_tag != nullptr ? Prefs.repeat_tag : "";
        menu->AddItem(BoundItem("REPEAT_ACTION", Language.get(tag), new BMessage(REPEAT_ACTION)));
    }
    for (int32 index = 0; __FilterList[index].name != nullptr; index++) {
        const FilterEntry& entry = __FilterList[index];
        if (strcmp(entry.name, FILTER_SEPARATOR) == 0) {
            menu->AddSeparatorItem();
            continue;
        }
        auto* message = new BMessage(RUN_FILTER);
        message->AddInt32("filter", index);
        std::string label = Language.get(entry.name);
        if (entry.flags & FILTER_DIALOG)
            label += "...";
        BMenuItem* item = BoundItem(entry.name, label.c_str(), message);
        // The channel count doubles as a flag bit: 1 tests bit value 1 and 2 tests bit value 2.
        // With no document the count is 0, the test gives 0 and the item is disabled.
        item->SetEnabled((entry.flags & uint32(channels)) != 0);
        menu->AddItem(item);
    }
}

void FillAnalyzeMenu(BMenu* menu) {
    if (menu == nullptr)
        return;
    DeleteItems(menu);
    for (auto [key, code] : {std::pair{"SPECTRUM_ANALYZER", SPECTRUM_ANALYZER},
                             std::pair{"SAMPLE_SCOPE", SAMPLE_SCOPE}})
        menu->AddItem(BoundItem(key, Language.get(key), new BMessage(code)));
}

void Enable(BMenu* menu, bool enabled) {
    if (menu != nullptr)
        menu->SetEnabled(enabled);
}

void Enable(BMenuItem* item, bool enabled) {
    if (item != nullptr)
        item->SetEnabled(enabled);
}

void EnableMenus(const CommonPool& pool) {
    const bool document = pool.channels != 0;
    const bool selection = pool.selection != NONE;
    for (BMenu* menu : {pool.transform_menu, pool.analyze_menu, pool.zero_cross_menu})
        Enable(menu, document);
    for (BMenuItem* item :
         {pool.save_as_item, pool.set_freq_item, pool.resample_item, pool.select_all_item})
        Enable(item, document);
    Enable(pool.save_item, document && pool.changed);
    for (BMenuItem* item : {pool.trim_item, pool.save_selection_item, pool.unselect_all_item,
                            pool.cut_item, pool.copy_item, pool.copy_silence_item, pool.clear_item})
        Enable(item, selection);
    if (pool.undo_enable_item != nullptr)
        pool.undo_enable_item->SetMarked(Prefs.save_undo);
    Enable(pool.undo_item, Hist.HasUndo());
    const bool clip = ClipBoard.HasClip();
    Enable(pool.paste_item, clip);
    Enable(pool.paste_new_item, clip);
}

void ShowTitle(BWindow* window, const CommonPool& pool) {
    const std::string title = pool.Title();
    if (title != window->Title())
        window->SetTitle(title.c_str());
}

} // namespace

CommonPool::CommonPool() = default;

// play_cookie holds pointers into sample_memory, so the player is stopped and deleted before the
// block is freed. The block must come from the malloc family, because it is released with free.
CommonPool::~CommonPool() {
    QuitWindow(progress);
    if (playing)
        StopPlaying();
    DeletePlayer();
    free(sample_memory);
    sample_memory = nullptr;
    QuitWindow(prefs_window);
}

// Resets to the state without a document. sample_memory, document_name and changed are left alone,
// so a caller closing a document deals with those itself.
void CommonPool::Init() {
    frequency = kNoDocumentFrequency;
    pointer = 0;
    size = 0;
    l_pointer = 0;
    r_pointer = 0;
    r_sel_pointer = 0;
    selection = NONE;
    channels = 0;
    sample_bits = kNoDocumentBits;
    file_ref = entry_ref();
    file_format = media_file_format();
    file_channels = 0;
}

// Playback.

void CommonPool::InitBufferPlayer(float frame_rate) {
    std::lock_guard lock(player_lock);
    InitBufferPlayerLocked(frame_rate);
}

void CommonPool::MatchPlayerTo(float frame_rate) {
    std::lock_guard lock(player_lock);
    if (player == nullptr || float(player_frequency) != frame_rate)
        InitBufferPlayerLocked(frame_rate);
}

// The Locked methods expect the caller to hold player_lock. std::mutex is not recursive, so
// calling DeletePlayer here instead of DeletePlayerLocked would deadlock.
void CommonPool::InitBufferPlayerLocked(float frame_rate) {
    play_cookie.pause = false;
    DeletePlayerLocked();
    media_raw_audio_format output;
    output.frame_rate = frame_rate;
    output.channel_count = 2;
    output.format = media_raw_audio_format::B_AUDIO_FLOAT;
    output.byte_order = B_MEDIA_LITTLE_ENDIAN;
    // A negative preference becomes 0; converted directly to size_t, -1 would turn into an
    // enormous buffer size.
    output.buffer_size = size_t(std::max(int32(Prefs.buffer_size), int32(0)));
    player = new BSoundPlayer(&output, "Vexo", BufferPlayer, nullptr, &play_cookie);
    // Keeps the rate the player reports, which may differ from the requested one. When set-up
    // failed, the requested rate is stored and the player object stays, non-null.
    player_frequency = player->InitCheck() == B_OK ? player->Format().frame_rate : frame_rate;
}

void CommonPool::StartPlaying(int64 start_sample, bool to_end) {
    std::lock_guard lock(player_lock);
    // No fill call may run while the record is set up for the new start.
    StopPlayerLocked();
    playing = true;
    float* memory = sample_memory;
    play_cookie.current = memory;
    play_cookie.end = memory;
    if (memory != nullptr) {
        // start_sample counts single floats, not frames, while PlayEndFrame gives a frame that has
        // to be multiplied by the channels. For stereo with size 999, a start of 5000 is clamped
        // to 1998, the first sample of the last frame.
        play_cookie.current = memory + std::clamp(start_sample, int64(0), int64(channels * size));
        play_cookie.end = memory + channels * PlayEndFrame(to_end);
    }
    play_cookie.start = play_cookie.current;
    play_cookie.to_end = to_end;
    play_cookie.fraction = 0;
    play_pointer = 0;
    if (player != nullptr) {
        player->Start();
        player->SetHasData(true);
    }
}

void CommonPool::StopPlaying() {
    std::lock_guard lock(player_lock);
    playing = false;
    StopPlayerLocked();
}

void CommonPool::StopPlayer() {
    std::lock_guard lock(player_lock);
    StopPlayerLocked();
}

void CommonPool::StopPlayerLocked() {
    // Blocking here is what lets callers rewrite play_cookie or delete the player straight
    // afterwards.
    if (player != nullptr)
        player->Stop(true, true);
}

void CommonPool::DeletePlayer() {
    std::lock_guard lock(player_lock);
    DeletePlayerLocked();
}

void CommonPool::DeletePlayerLocked() {
    StopPlayerLocked();
    delete player;
    player = nullptr;
}

bool CommonPool::SetLoop(bool loop) {
    const bool was_looping = play_cookie.loop;
    play_cookie.loop = loop;
    return was_looping;
}

int64 CommonPool::PlayEndFrame(bool to_end) const {
    // A negative size becomes 0, since std::clamp needs a lower bound that does not exceed the
    // upper one. With size 999, a selection end of 1500 gives 999.
    const int64 last = std::max(int64(size), int64(0));
    const int64 end = selection == NONE || to_end ? last : int64(r_sel_pointer);
    return std::clamp(end, int64(0), last);
}

int32 CommonPool::SetPlayHook(PlayHook hook, int32 first_slot, void* cookie) {
    if (hook == nullptr)
        return -1;
    std::lock_guard lock(hook_table_lock);
    // Hooks run in slot order, so a higher first_slot places a hook behind those in lower slots.
    // The caller keeps the returned slot for RemovePlayHook.
    for (int32 slot = std::max(first_slot, int32(0)); slot < kPlayHookSlots; slot++) {
        if (play_hooks[slot] != nullptr)
            continue;
        play_hook_cookies[slot] = cookie;
        // A fill call that finds the hook finds its cookie, and all its window set up, too.
        play_hooks[slot].store_release(hook);
        return slot;
    }
    return -1;
}

void CommonPool::RemovePlayHook(PlayHook hook, int32 slot) {
    if (slot < 0 || slot >= kPlayHookSlots)
        return;
    std::lock_guard lock(hook_table_lock);
    if (play_hooks[slot] != hook)
        return;
    play_hooks[slot] = nullptr;
    // The caller frees the cookie next: a call that still found the hook must be over first.
    WaitForRunningHookCalls();
    play_hook_cookies[slot] = nullptr;
}

// The hooks get the same buffer one after another, so a later one sees what earlier ones left
// there. A hook must not remove itself through RemovePlayHook: the wait would include the very
// call it runs in and never end.
void CommonPool::CallPlayHooks(float* buffer, uint32 count) {
    hook_calls_started.fetch_add(1, std::memory_order_relaxed);
    // Pairs with the fence of WaitForRunningHookCalls: either this call sees a slot emptied, or
    // the removal sees this call begun and waits for it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int32 slot = 0; slot < kPlayHookSlots; slot++) {
        const PlayHook hook = play_hooks[slot].load_acquire();
        if (hook == nullptr)
            continue;
        hook(buffer, count, play_hook_cookies[slot]);
    }
    // Counted after the last hook has returned. The release pairs with the acquire load in the
    // wait, so what the hooks wrote is visible to the remover before it frees a cookie.
    hook_calls_finished.fetch_add(1, std::memory_order_release);
}

void CommonPool::WaitForRunningHookCalls() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Only calls begun by now are waited for; later ones find the slot empty, so steady playback
    // cannot prolong the wait.
    const uint32 started = hook_calls_started.load(std::memory_order_relaxed);
    // The counters wrap, so their difference is read as signed. With started at 2 and finished at
    // 4294967295, the difference is -3 and the loop waits for three calls; comparing the values
    // directly would end it at once.
    while (int32(hook_calls_finished.load(std::memory_order_acquire) - started) < 0)
        snooze(kHookWaitInterval);
}

void CommonPool::PostToMainWindow(uint32 code) {
    if (BWindow* window = main_window)
        window->PostMessage(code);
}

// The document's windows and menus.

void CommonPool::RedrawWindow() {
    if (main_window == nullptr || !main_window->Lock()) {
        update_draw = true;
        return;
    }
    InvalidateViews(main_window, {"Pointers view", "Index view", "Big view"});
    update_draw = true;
    InvalidateViews(main_window, {"Sample view", "TimeBar view", "Values view"});
    main_window->Unlock();
}

void CommonPool::UpdateMenu() {
    if (main_window == nullptr || !main_window->Lock())
        return;
    // The looper lock nests, which lets SelectionChanged get here with the window already locked
    // by its caller.
    FillTransformMenu(transform_menu, channels);
    FillAnalyzeMenu(analyze_menu);
    EnableMenus(*this);
    ShowTitle(main_window, *this);
    if (auto* toolbar = dynamic_cast<ToolBarView*>(main_window->FindView("ToolBar")))
        toolbar->Update();
    main_window->Unlock();
}

std::string CommonPool::Title() const {
    return std::string("Vexo - ") + (changed ? "*" : "") + document_name;
}

void CommonPool::SelectionChanged(BWindow* window) {
    update_index = true;
    if (window != nullptr)
        InvalidateViews(window,
                        {"Pointers view", "Index view", "Sample view", "Big view", "TimeBar view"});
    UpdateMenu();
}

// True tells the caller to hold off, because the user cancelled or a save has only been requested;
// false lets it go on. The alert deletes itself once Go has returned the answer.
bool CommonPool::IsChanged(int32 after_save_action) {
    if (!changed)
        return false;
    auto* alert =
        new BAlert("", Language.get("SAVE_NEEDED"), Language.get("SAVE"), Language.get("DISCARD"),
                   Language.get("CANCEL"), B_WIDTH_AS_USUAL, B_INFO_ALERT);
    switch (alert->Go()) {
    case ANSWER_SAVE:
        // Both fields are set before the message is posted, since the window's thread may handle
        // it right away.
        save_selection = false;
        after_save = after_save_action;
        PostToMainWindow(SAVE_AS);
        return true;
    case ANSWER_DISCARD:
        return false;
    default:
        return true;
    }
}

void CommonPool::Undo() {
    Hist.Restore();
    ResetIndexView();
    UpdateMenu();
    RedrawWindow();
}

void CommonPool::ResetIndexView() {
    if (channels == 0)
        return;
    StartProgress(Language.get("INDEXING"), int32(size));
    // size is the index of the last frame, so a size of 999 means 1000 frames.
    const int32 frames = int32(size + 1);
    Peak.Init(frames, channels == 1);
    Peak.CreatePeaks(0, frames, frames);
    update_index = true;
    HideProgress();
}

bool CommonPool::PrepareFilter() {
    if (channels == 0)
        return false;
    // Stops the sound at once; the posted message reaches the window later, and StopPlayer itself
    // leaves `playing` as it was.
    StopPlayer();
    PostToMainWindow(TRANSPORT_STOP);
    // The selection has to exist before SaveUndo, which saves nothing when it is NONE.
    if (selection == NONE)
        SelectAll();
    if (Prefs.save_undo)
        SaveUndo();
    return true;
}

void CommonPool::SelectAll() {
    if (channels == 0)
        return;
    pointer = 0;
    r_sel_pointer = int64(size);
    selection = BOTH;
    UpdateMenu();
    RedrawWindow();
}

void CommonPool::DeSelectAll() {
    if (channels == 0 || selection == NONE)
        return;
    selection = NONE;
    r_sel_pointer = 0;
    UpdateMenu();
    RedrawWindow();
}

void CommonPool::SaveUndo() {
    if (selection == NONE || !Prefs.save_undo)
        return;
    Hist.Save(History::OVERWRITE, uint32(int64(pointer)), uint32(int64(r_sel_pointer)));
    UpdateMenu();
}

void CommonPool::DoAbout() {
    BRect frame;
    if (main_window != nullptr && main_window->Lock()) {
        frame = main_window->Frame();
        main_window->Unlock();
    }
    new AboutBox(BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
}

void CommonPool::InstallMimeType(bool replace) {
    DesktopEntry::Install(replace);
}

// Progress.

void CommonPool::StartProgress(const char* text, int32 maximum) {
    WithLockedProgress(progress,
                       [&](ProgressWindow* window) { window->StartProgress(text, maximum); });
}

void CommonPool::ProgressUpdate(int32 delta) {
    WithLockedProgress(progress, [&](ProgressWindow* window) { window->SetProgress(delta); });
}

void CommonPool::SetProgressName(const char* text) {
    WithLockedProgress(progress, [&](ProgressWindow* window) { window->SetTitle(text); });
}

void CommonPool::HideProgress() {
    WithLockedProgress(progress, [](ProgressWindow* window) {
        // Hide calls add up in the interface kit: a second one would need a second Show to undo
        // it.
        if (!window->IsHidden())
            window->Hide();
    });
}

void CommonPool::AddTip(BView* view, const char* text) {
    if (tool_tip != nullptr)
        tool_tip->AddTip(view, text);
}
