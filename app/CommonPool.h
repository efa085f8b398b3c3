#pragma once

#include "common/Relaxed.h"

#include <EntryRef.h>
#include <MediaDefs.h>
#include <MediaFormats.h>
#include <SupportDefs.h>

#include <atomic>
#include <mutex>
#include <string>

class BCursor;
class BMenu;
class BMenuItem;
class BSoundPlayer;
class BView;
class BWindow;
class ProgressWindow;
class SampleView;
class ToolTip;
class VUView;

// Selection states: which channels of the frames pointer … r_sel_pointer are selected.
enum : int32 {
    NONE = 0,
    LEFT = 1,
    RIGHT = 2,
    BOTH = 3,
};

// A play hook gets the output buffer (stereo floats), the number of floats in it and its cookie.
typedef void (*PlayHook)(float* buffer, uint32 count, void* cookie);

constexpr int32 kPlayHookSlots = 64;

// The one document and everything around it: the sample memory, the cursor and selection, the
// visible range, the format, the modified flag, the play hooks, and the windows, views and menu
// items that follow the document. Every part of the editor reads and writes these fields
// directly; the operations keep menus and views in step with them.
//
// Positions are frame indices; `size` is the index of the last frame (0 with no document). The
// fields the sound player's callback reads or writes are Relaxed, so that the callback and the
// other threads share them without a lock.
class CommonPool {
public:
    CommonPool();
    ~CommonPool();
    CommonPool(const CommonPool&) = delete;
    CommonPool& operator=(const CommonPool&) = delete;

    void Init();

    // Playback. The player is made, replaced, started, stopped and deleted only here, under
    // one lock: the application thread replaces it after a load while the window thread and the
    // mouse tools' thread start and stop it, and none of them may reach a player being deleted.
    void InitBufferPlayer(float frame_rate);
    // Makes the player anew unless the one there already plays at the rate: making one takes long.
    void MatchPlayerTo(float frame_rate);
    void StartPlaying(int64 start_sample, bool to_end);
    void StopPlaying();
    // Stops the player and waits for a fill call in flight, leaving `playing` as it is.
    void StopPlayer();
    void DeletePlayer();
    bool IsPlaying() const { return playing; }
    bool SetLoop(bool loop);
    int32 SetPlayHook(PlayHook hook, int32 first_slot, void* cookie);
    // A slot of -1 (what a full table gave) removes nothing. Once it returns, no hook call that
    // could still be using the removed hook or its cookie is running.
    void RemovePlayHook(PlayHook hook, int32 slot);

    // For the sound player's fill function: the frame where the play range ends, and the calls
    // of every installed hook in slot order.
    int64 PlayEndFrame(bool to_end) const;
    void CallPlayHooks(float* buffer, uint32 count);
    // Posts a bare code, as the sound player's thread may.
    void PostToMainWindow(uint32 code);

    // The document's windows and menus.
    void RedrawWindow();
    // The menus, the toolbar and the title follow the document, its selection and `changed`.
    void UpdateMenu();
    // The cursor, the selection or the visible range moved: the views of `window` (the
    // document's, locked by the caller) that show them are drawn anew and the commands follow.
    void SelectionChanged(BWindow* window);
    // The main window's title: "Vexo - " and the document's name, with "*" before the name
    // while it has unsaved changes.
    std::string Title() const;
    bool IsChanged(int32 after_save_action);
    void Undo();
    void ResetIndexView();
    bool PrepareFilter();
    void SelectAll();
    void DeSelectAll();
    void SaveUndo();
    // Opens the about box over the middle of the main window.
    void DoAbout();
    // Registers the editor with the desktop (DesktopEntry) when it is not yet, or again when
    // `replace` is set.
    void InstallMimeType(bool replace);

    // Progress of long operations; the texts are translated already.
    void StartProgress(const char* text, int32 maximum);
    void ProgressUpdate(int32 delta);
    void SetProgressName(const char* text);
    void HideProgress();

    void AddTip(BView* view, const char* text);

    Relaxed<float> player_frequency = 44100;
    bool samples_changed = false;
    ToolTip* tool_tip = nullptr;
    // Replaced and used only under the player lock, through the playback operations above.
    BSoundPlayer* player = nullptr;
    // The preferences window, held as a window so that the pool can quit it at exit.
    BWindow* prefs_window = nullptr;
    BCursor* cursor_arrow = nullptr;
    BCursor* cursor_pencil = nullptr;
    BCursor* cursor_left_right = nullptr;
    BCursor* cursor_move = nullptr;
    BCursor* cursor_move_arrow = nullptr;
    BCursor* cursor_arrow_left = nullptr;
    BCursor* cursor_arrow_right = nullptr;
    media_format format = {};
    bool save_selection = false;
    Relaxed<float*> sample_memory = nullptr;
    int32 tool_mode = 0;
    Relaxed<int64> pointer = 0;
    Relaxed<int64> play_pointer = 0;
    Relaxed<int64> size = 0;
    int64 l_pointer = 0;
    int64 r_pointer = 0;
    Relaxed<int64> r_sel_pointer = 0;
    Relaxed<int32> selection = NONE;
    Relaxed<int32> channels = 0;
    int32 sample_bits = 16;
    Relaxed<float> frequency = 41400;
    Relaxed<PlayHook> play_hooks[kPlayHookSlots] = {};
    Relaxed<void*> play_hook_cookies[kPlayHookSlots] = {};
    bool changed = false;
    // The name the title shows: the file's, or the text for a new document.
    std::string document_name;
    // The file the document was opened from or last saved as (unset for a new document), its
    // file format, and its channel count, which is more than `channels` when the document kept
    // only the first two of a file's channels.
    entry_ref file_ref;
    media_file_format file_format = {};
    int32 file_channels = 0;
    int32 after_save = 0;
    ProgressWindow* progress = nullptr;
    SampleView* sample_view = nullptr;
    VUView* vu_view = nullptr;
    // Read by the sound player's thread, which posts to the window, while the window goes.
    Relaxed<BWindow*> main_window = nullptr;
    BMenu* edit_menu = nullptr;
    BMenu* transform_menu = nullptr;
    BMenu* zero_cross_menu = nullptr;
    BMenu* analyze_menu = nullptr;
    BMenuItem* save_item = nullptr;
    BMenuItem* save_as_item = nullptr;
    BMenuItem* save_selection_item = nullptr;
    BMenuItem* undo_enable_item = nullptr;
    BMenuItem* undo_item = nullptr;
    BMenuItem* cut_item = nullptr;
    BMenuItem* copy_item = nullptr;
    BMenuItem* paste_item = nullptr;
    BMenuItem* select_all_item = nullptr;
    BMenuItem* trim_item = nullptr;
    BMenuItem* set_freq_item = nullptr;
    BMenuItem* resample_item = nullptr;
    BMenuItem* clear_item = nullptr;
    BMenuItem* unselect_all_item = nullptr;
    BMenuItem* copy_silence_item = nullptr;
    BMenuItem* paste_new_item = nullptr;
    bool update_draw = true;
    bool update_cache = true;
    bool update_index = true;
    Relaxed<bool> playing{false};

private:
    void WaitForRunningHookCalls();
    void InitBufferPlayerLocked(float frame_rate);
    void StopPlayerLocked();
    void DeletePlayerLocked();

    // Held while the player is made, replaced, started, stopped or deleted. The fill function
    // never takes it, so stopping under it cannot wait on itself.
    std::mutex player_lock;

    // Hooks are installed and removed under this lock; the fill function never takes it.
    std::mutex hook_table_lock;
    // Calls of the hooks begun and finished, counted by the fill function, so that a removal can
    // wait for the call that may still be running the removed hook.
    std::atomic<uint32> hook_calls_started{0};
    std::atomic<uint32> hook_calls_finished{0};
};

extern CommonPool Pool;
