#include "filters/RealtimeFilter.h"

#include "app/CommonPool.h"
#include "filters/AmplifierFilter.h"
#include "filters/BassBoostFilter.h"
#include "filters/CompressorFilter.h"
#include "filters/DelayWindow.h"
#include "filters/FilterList.h"
#include "filters/NormalizeFilter.h"
#include "filters/ReverbWindow.h"
#include "filters/RoomWindow.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <Button.h>
#include <CheckBox.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

// Filters started by RunFilter and not yet applied or cancelled; it limits how many may be open
// and sets where the next window appears.
int32 __FilterCount = 0;
// Set as soon as a filter is started, while __Last_Filter changes only once one is applied, so a
// cancelled filter does not become the one to repeat.
int32 __Last_FilterTmp = 0;
int32 __Last_Filter = 0;

namespace {

const uint32 SET_FILTER = 'setF';
const uint32 EXECUTE_FILTER = 'FXex';
const uint32 CANCEL_FILTER = 'FXcl';

constexpr float kMinWidth = 240;
constexpr float kMaxSize = 3000;
constexpr float kMinHeight = 40;
// Room below the parameter view for the buttons and the check box.
constexpr float kButtonRowHeight = 40;

int32 CountRows() {
    int32 count = 0;
    while (__FilterList[count].name != nullptr)
        count++;
    return count;
}

const FilterEntry* RowAt(long index) {
    return index >= 0 && index < CountRows() ? &__FilterList[index] : nullptr;
}

// Finds the first row of that name, or -1. The separator name gives row 0, for which CreateFilter
// returns null.
int32 IndexOfName(const char* name) {
    if (name == nullptr)
        return -1;
    for (int32 index = 0; __FilterList[index].name != nullptr; index++) {
        if (strcmp(__FilterList[index].name, name) == 0)
            return index;
    }
    return -1;
}

// A filter that cannot work on the open document's channels is not run: swapping a mono
// document would exchange neighbouring samples.
bool SuitsDocument(const FilterEntry& row) {
    // The channel count is itself the flag bit: 1 is FILTER_MONO and 2 is FILTER_STEREO. SWAP has
    // flags 2, so a mono document gives 2 & 1 = 0 and is refused. A count of 0 lets every row
    // through.
    return Pool.channels == 0 || (row.flags & uint32(int32(Pool.channels))) != 0;
}

// The filters with parameters take whether they may preview; the others never do.
template <typename Filter> RealtimeFilter* Make(bool realtime) {
    if constexpr (std::is_constructible_v<Filter, bool>)
        return new Filter(realtime);
    else
        return new Filter;
}

struct FilterMaker {
    const char* name;
    RealtimeFilter* (*make)(bool realtime);
};

// Looked up by name, so the order is free, but each name must be spelt as in __FilterList or the
// filter cannot be made.
const FilterMaker kMakers[] = {
    {"ROOM", Make<RoomWindow>},           {"DELAY", Make<DelayWindow>},
    {"REVERB", Make<ReverbWindow>},       {"BASSBOOST", Make<BassBoostFilter>},
    {"INVERT", Make<InvertFilter>},       {"SWAP", Make<SwapFilter>},
    {"AMPLIFIER", Make<AmplifierFilter>}, {"COMPRESSOR", Make<CompressorFilter>},
    {"SILENCE", Make<SilenceFilter>},     {"FADE_IN", Make<FadeInFilter>},
    {"FADE_OUT", Make<FadeOutFilter>},    {"NORMALIZE", Make<NormalizeFilter>},
};

RealtimeFilter* NewFilterNamed(const char* name, bool realtime) {
    for (const FilterMaker& maker : kMakers) {
        if (strcmp(maker.name, name) == 0)
            return maker.make(realtime);
    }
    return nullptr;
}

BButton* NewButton(BRect frame, const char* label_key, uint32 code) {
    return new BButton(frame, label_key, Language.get(label_key), new BMessage(code),
                       B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
}

// Each further open window is offset down and right of the previous one.
BPoint PlaceOfOpenWindow(int32 open_count) {
    BRect main_frame;
    // The frame is read under the main window's lock. Without a main window the default frame, at
    // 0, 0, serves as the origin.
    if (BWindow* main_window = Pool.main_window; main_window != nullptr && main_window->Lock()) {
        main_frame = main_window->Frame();
        main_window->Unlock();
    }
    // RunFilter has already counted the new filter, so the first window is placed with a count of
    // 1: 80 right and 100 down from the main window's corner.
    return BPoint(main_frame.left + 40 + 40 * open_count, main_frame.top + 80 + 20 * open_count);
}

// Lays the parameter view out above the buttons, centred when narrower than the window, and
// starts the window with the preview running.
void OpenWindow(RealtimeFilter* filter, BView* view) {
    const float width = view->Bounds().Width();
    const float height = view->Bounds().Height();
    filter->ResizeTo(width, height + kButtonRowHeight);
    // A view 180 wide goes to (240 - 180) / 2 = 30; one wider than 240 starts at 0.
    view->MoveTo(std::max((kMinWidth - width) * 0.5f, 0.0f), 0);
    filter->ChildAt(0)->AddChild(view);
    filter->MoveTo(PlaceOfOpenWindow(__FilterCount));
    filter->Run();
    // The preview always gets the player's stereo output.
    filter->InitFilter(Pool.player_frequency, 2, 0, 0);
    // Start installs the play hook, after which FilterBuffer can be called, so InitFilter has to
    // come before it.
    filter->Start();
    filter->Show();
}

void Uncount(RealtimeFilter* filter) {
    // The flag makes a second call harmless and keeps repeated filters, which were not counted,
    // from lowering the count.
    if (!filter->counted)
        return;
    filter->counted = false;
    __FilterCount = std::max(__FilterCount - 1, int32(0));
}

// Stops the preview with the window locked, so that its thread handles no message meanwhile;
// false when the window is gone. The hook is removed before the preview's buffers go.
bool LockAndStopPreview(RealtimeFilter* filter) {
    // On success the window is left locked, because the caller goes on to call Quit, which
    // requires the lock.
    if (!filter->Lock())
        return false;
    // Filters without a view were never shown; hiding them again would only deepen the hide count.
    if (!filter->IsHidden())
        filter->Hide();
    filter->Stop();
    filter->DeAllocate();
    return true;
}

// Feeds the selection through the filter in chunks, pass by pass, and stores the result.
void FilterSelection(RealtimeFilter* filter) {
    const int64 channels = Pool.channels;
    const int64 first = std::max(int64(Pool.pointer), int64(0));
    const int64 last = std::min(int64(Pool.r_sel_pointer), int64(Pool.size));
    float* memory = Pool.sample_memory;
    if (memory == nullptr || last < first)
        return;
    // Both ends belong to the selection: frames 100 to 199 in stereo are 100 × 2 = 200 floats,
    // starting at float 200.
    const int64 total = (last - first + 1) * channels;
    float* selection = memory + first * channels;
    // The filter works on a copy, so that WriteBack can store one channel and leave the other
    // untouched.
    std::vector<float> work(CHUNK_FLOATS);
    const int64 progress_total = total * filter->Passes();
    // The progress range is an int32, so a longer total is cut to its maximum.
    Pool.StartProgress(Language.get("WORKING"),
                       int32(std::min<int64>(progress_total, std::numeric_limits<int32>::max())));
    for (long pass = 0; pass < filter->Passes(); pass++) {
        // Called anew for every pass, with the size in floats; filters reset or carry over their
        // state here.
        filter->InitFilter(Pool.frequency, long(channels), pass, long(total));
        for (int64 done = 0; done < total; done += CHUNK_FLOATS) {
            const int64 count = std::min<int64>(CHUNK_FLOATS, total - done);
            std::copy_n(selection + done, count, work.data());
            filter->FilterBuffer(work.data(), (unsigned long)count);
            // Stored after each pass, so the next one reads the result of the last. A pass that
            // only measures writes back the same values.
            WriteBack(work.data(), selection + done, long(count));
            // A shorter last chunk is not reported; the bar is taken down after the loop anyway.
            if (count == CHUNK_FLOATS)
                Pool.ProgressUpdate(CHUNK_FLOATS);
        }
    }
    Pool.HideProgress();
    Pool.changed = true;
}

// The fades' gain is position ÷ total, the position moving by one step per float (not per
// frame) and running on across the chunks of a pass.
void Ramp(float* buffer, unsigned long count, int64& position, int64 step, int64 total) {
    // Guards the division below.
    if (total <= 0)
        return;
    const float divisor = float(total);
    // With a total of 4, a fade in has the gains 0, 0.25, 0.5, 0.75 and a fade out 1, 0.75, 0.5,
    // 0.25. The position is a reference, so the next chunk continues where this one stopped.
    for (unsigned long index = 0; index < count; index++, position += step)
        buffer[index] = float(position) * buffer[index] / divisor;
}

// Keeps the row number for this session and the name in the preferences, from which FiltersInit
// finds the row again.
void RememberForRepeat(int32 row) {
    __Last_Filter = row;
    // The preferences keep every text they were given, so a repeat stores none anew.
    const char* name = __FilterList[row].name;
    if (Prefs.repeat_tag == nullptr || strcmp(Prefs.repeat_tag, name) != 0)
        Prefs.SetString(Prefs.repeat_tag, name);
}

} // namespace

RealtimeFilter::RealtimeFilter(const char* name, bool realtime)
    : BWindow(BRect(1, 1, 240, 200), name, B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL,
              B_NOT_ZOOMABLE | B_NOT_RESIZABLE) {
    auto* base = new BView(Bounds(), nullptr, B_FOLLOW_ALL, B_WILL_DRAW);
    base->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    const BRect bounds = base->Bounds();
    const float right = bounds.right;
    const float bottom = bounds.bottom;
    base->AddChild(
        NewButton(BRect(right - 78, bottom - 30, right - 8, bottom - 8), "APPLY", SET_FILTER));
    base->AddChild(NewButton(BRect(right - 153, bottom - 30, right - 83, bottom - 8), "CANCEL",
                             B_QUIT_REQUESTED));
    bypass =
        new BCheckBox(BRect(8, bottom - 28, right - 153, bottom - 8), "BYPASS",
                      Language.get("BYPASS"), nullptr, B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
    // A filter that may not preview keeps the sound as it is, and the user cannot change that.
    if (!realtime) {
        bypass->SetValue(B_CONTROL_ON);
        bypass->SetEnabled(false);
    }
    base->AddChild(bypass);
    // The base view is added first, so that it follows the width the limits impose.
    AddChild(base);
    SetSizeLimits(kMinWidth, kMaxSize, kMinHeight, kMaxSize);
}

bool RealtimeFilter::InitFilter(float new_frequency, long new_channels, long new_pass,
                                long new_size) {
    // Only records the values; overriding filters call this first and then set up their own state
    // from the fields.
    frequency = new_frequency;
    channels = int32(new_channels);
    pass = int32(new_pass);
    size = new_size;
    return true;
}

void RealtimeFilter::DeAllocate() {}

void RealtimeFilter::UpdateValues() {}

BView* RealtimeFilter::ConfigView() {
    return nullptr;
}

void RealtimeFilter::MessageReceived(BMessage* message) {
    switch (message->what) {
    case VALUES_CHANGED:
        UpdateValues();
        break;
    case SET_FILTER:
        PostAnswer(EXECUTE_FILTER);
        break;
    case B_KEY_DOWN:
        // The window opens active; keys no control takes still reach the editor's bindings,
        // so that Space plays and stops the preview.
        if (BWindow* main_window = Pool.main_window)
            main_window->PostMessage(message);
        break;
    default:
        BWindow::MessageReceived(message);
    }
}

bool RealtimeFilter::QuitRequested() {
    PostAnswer(CANCEL_FILTER);
    // Refusing keeps the window alive until CancelFilter closes it, so the pointer in the posted
    // message still refers to an object.
    return false;
}

void RealtimeFilter::PostAnswer(uint32 code) {
    BWindow* main_window = Pool.main_window;
    // Only the first answer is sent: a second click on APPLY, or CANCEL after it, could otherwise
    // name a filter already destroyed. Without a main window nothing is marked as answered.
    if (answered || main_window == nullptr)
        return;
    answered = true;
    BMessage answer(code);
    answer.AddPointer("filter", this);
    main_window->PostMessage(&answer);
}

int32 RealtimeFilter::Start() {
    // The static _FilterBuffer is the hook and this object its cookie; the returned index is
    // needed to remove the hook again.
    hook_index = Pool.SetPlayHook(_FilterBuffer, 0, this);
    return hook_index;
}

void RealtimeFilter::Stop() {
    Pool.RemovePlayHook(_FilterBuffer, hook_index);
    hook_index = -1;
}

void RealtimeFilter::SetPasses(long new_passes) {
    passes = int32(new_passes);
}

void RealtimeFilter::_FilterBuffer(float* buffer, uint32 count, void* cookie) {
    auto* filter = static_cast<RealtimeFilter*>(cookie);
    // Checked for each buffer, so a click takes effect with the next one. FilterSelection calls
    // FilterBuffer directly, so the box affects the preview only; filters that cannot preview have
    // it switched on and still apply.
    if (filter->bypass->Value() == B_CONTROL_ON)
        return;
    filter->FilterBuffer(buffer, count);
}

RealtimeFilter* CreateFilter(long index) {
    const FilterEntry* row = RowAt(index);
    if (row == nullptr)
        return nullptr;
    RealtimeFilter* filter = NewFilterNamed(row->name, (row->flags & FILTER_REALTIME) != 0);
    if (filter == nullptr)
        return nullptr;
    // The pass count and the row come from the registry, not from the filter's class;
    // FilterSelection and RememberForRepeat rely on them.
    filter->SetPasses(row->passes);
    filter->row = int32(index);
    return filter;
}

void RunFilter(long index) {
    if (__FilterCount >= MAX_OPEN_FILTERS)
        return;
    const FilterEntry* row = RowAt(index);
    if (row == nullptr || !SuitsDocument(*row))
        return;
    RealtimeFilter* filter = CreateFilter(index);
    if (filter == nullptr)
        return;
    __Last_FilterTmp = int32(index);
    filter->counted = true;
    // Counted before the view is asked for, on both paths, because ExecuteFilter and CancelFilter
    // each take the filter off the count again.
    __FilterCount++;
    BView* view = filter->ConfigView();
    // No parameter view means there is nothing to ask, so the filter is applied right away.
    if (view == nullptr)
        ExecuteFilter(filter);
    else
        OpenWindow(filter, view);
}

void RunFilter(const char* name) {
    const int32 index = IndexOfName(name);
    if (index >= 0)
        RunFilter(index);
}

void ExecuteFilter(RealtimeFilter* filter) {
    if (filter == nullptr)
        return;
    // Comes before the lock attempt, so the count goes down even when that fails.
    Uncount(filter);
    if (!LockAndStopPreview(filter))
        return;
    // If this returns false, the samples are left alone, but the filter is still remembered and
    // closed below.
    if (Pool.PrepareFilter())
        FilterSelection(filter);
    // Must precede Quit, which destroys the filter and its row number with it.
    RememberForRepeat(filter->row);
    // InitFilter ran again for each pass after the preview's buffers were released, so this second
    // call frees what those runs allocated. Overrides must therefore bear repeated calls.
    filter->DeAllocate();
    filter->Quit();
    Pool.ResetIndexView();
    Pool.UpdateMenu();
    Pool.RedrawWindow();
}

void CancelFilter(RealtimeFilter* filter) {
    if (filter == nullptr)
        return;
    // Cancelling leaves the samples and the filter to repeat as they were.
    Uncount(filter);
    if (LockAndStopPreview(filter))
        filter->Quit();
}

void RunLastFilter() {
    const FilterEntry* row = RowAt(__Last_Filter);
    if (row == nullptr || !SuitsDocument(*row))
        return;
    // Not counted: the repeat never opens a window.
    ExecuteFilter(CreateFilter(__Last_Filter));
}

void FiltersInit() {
    // With no match __Last_Filter stays 0, a separator row, for which RunLastFilter does nothing.
    const int32 index = IndexOfName(Prefs.repeat_tag != nullptr ? Prefs.repeat_tag : "");
    if (index < 0)
        return;
    __Last_Filter = index;
    __Last_FilterTmp = index;
}

void WriteBack(float* source, float* destination, long count) {
    const int32 selection = Pool.selection;
    // Mono documents, and stereo ones with neither side singled out, take every float.
    if (Pool.channels != 2 || (selection != LEFT && selection != RIGHT)) {
        std::copy_n(source, count, destination);
        return;
    }
    // Left samples have even indexes and right ones odd, so each chunk must start on a left
    // sample; CHUNK_FLOATS has to be even for that.
    for (long index = selection == LEFT ? 0 : 1; index < count; index += 2)
        destination[index] = source[index];
}

// The filters without parameters.

SilenceFilter::SilenceFilter() : RealtimeFilter(nullptr, false) {}

void SilenceFilter::FilterBuffer(float* buffer, unsigned long count) {
    std::fill_n(buffer, count, 0.0f);
}

FadeInFilter::FadeInFilter() : RealtimeFilter(nullptr, false) {}

bool FadeInFilter::InitFilter(float new_frequency, long new_channels, long new_pass,
                              long new_size) {
    RealtimeFilter::InitFilter(new_frequency, new_channels, new_pass, new_size);
    // Restarts the ramp for each pass; FilterBuffer alone must not, as it sees only one chunk.
    position = 0;
    return true;
}

void FadeInFilter::FilterBuffer(float* buffer, unsigned long count) {
    Ramp(buffer, count, position, 1, size);
}

FadeOutFilter::FadeOutFilter() : RealtimeFilter(nullptr, false) {}

bool FadeOutFilter::InitFilter(float new_frequency, long new_channels, long new_pass,
                               long new_size) {
    RealtimeFilter::InitFilter(new_frequency, new_channels, new_pass, new_size);
    // Starting at the full size gives the first float a gain of 1; the last one gets 1 / size, not
    // quite 0.
    position = size;
    return true;
}

void FadeOutFilter::FilterBuffer(float* buffer, unsigned long count) {
    Ramp(buffer, count, position, -1, size);
}

InvertFilter::InvertFilter() : RealtimeFilter(nullptr, false) {}

void InvertFilter::FilterBuffer(float* buffer, unsigned long count) {
    for (unsigned long index = 0; index < count; index++)
        buffer[index] = -buffer[index];
}

SwapFilter::SwapFilter() : RealtimeFilter(nullptr, false) {}

// An odd float at the end has no partner and stays.
void SwapFilter::FilterBuffer(float* buffer, unsigned long count) {
    // With only LEFT selected, WriteBack stores just the left floats, so the left channel becomes
    // a copy of the right.
    for (unsigned long index = 0; index + 1 < count; index += 2)
        std::swap(buffer[index], buffer[index + 1]);
}
