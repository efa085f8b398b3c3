#pragma once

#include <Window.h>

class BCheckBox;
class BView;

// Sent by a filter's parameter controls; the filter copies them into the preferences.
inline constexpr uint32 VALUES_CHANGED = 'chgd';
// Floats per chunk when a filter is applied to the selection.
inline constexpr int32 CHUNK_FLOATS = 2048;
inline constexpr int32 MAX_OPEN_FILTERS = 32;

// Every effect of the Transform menu: a small floating window with the filter's parameters, a
// live preview installed as a play hook while the sound plays, and the processing that rewrites
// the selection when the filter is applied. A buffer is always interleaved floats and a count
// always a number of floats (frames × channels), never frames.
//
// The window never closes by itself: its APPLY and CANCEL buttons and its close box ask the main
// window, which applies or cancels the filter and quits the window.
class RealtimeFilter : public BWindow {
public:
    RealtimeFilter(const char* name, bool realtime);

    // Sets up for a run over `size` floats (0 for the preview) at this rate and channel count.
    virtual bool InitFilter(float frequency, long channels, long pass, long size);
    // Releases what InitFilter allocated; harmless when repeated or without InitFilter.
    virtual void DeAllocate();
    // Processes `count` interleaved floats in place. Runs in the sound player's thread during
    // the preview: it must not block or allocate.
    virtual void FilterBuffer(float* buffer, unsigned long count) = 0;
    // Copies the controls' values into the preferences.
    virtual void UpdateValues();
    // The parameter view, or null when the filter has none and is applied at once.
    virtual BView* ConfigView();

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

    // Installs the preview's play hook in the first free slot; -1 when none was free.
    int32 Start();
    // Removes the preview's hook. Once it returns no call of the hook is running any more, so
    // the preview's buffers may be released. Harmless when repeated.
    void Stop();
    void SetPasses(long passes);
    long Passes() const { return passes; }

    // The preview's play hook; the cookie is the filter.
    static void _FilterBuffer(float* buffer, uint32 count, void* cookie);

    int32 hook_index = -1;
    int32 passes = 1;
    float frequency = 0;
    int32 channels = 0;
    int32 pass = 0;
    // Floats of the whole run; 64 bits, as a long selection may hold more than an int32 counts.
    int64 size = 0;
    BCheckBox* bypass = nullptr;
    // The registry row the filter was made from; what a repeat of it runs.
    int32 row = 0;
    // Opened by RunFilter, so counted in __FilterCount until it is applied or cancelled.
    bool counted = false;

private:
    // Asks the main window to apply or cancel the filter, once: a second click on APPLY or the
    // close box must not send a filter that is already gone.
    void PostAnswer(uint32 code);

    bool answered = false;
};

// The filter of a registry row, or null for a separator, the end row or an unknown name.
RealtimeFilter* CreateFilter(long index);
// Opens the filter of a row: shows its window with the preview running, or applies it at once
// when it has no parameters.
void RunFilter(long index);
void RunFilter(const char* name);
// Applies the filter to the selection (the whole document when nothing is selected), records it
// as the one to repeat and quits its window.
void ExecuteFilter(RealtimeFilter* filter);
// Closes the filter's window without touching the document.
void CancelFilter(RealtimeFilter* filter);
// Applies the last applied filter again with its stored parameters, without a window.
void RunLastFilter();
// Restores the filter to repeat from the preferences.
void FiltersInit();
// Stores `count` filtered floats of `source` in `destination`, only the selected channel's.
void WriteBack(float* source, float* destination, long count);

extern int32 __FilterCount;
extern int32 __Last_FilterTmp;
extern int32 __Last_Filter;

// The filters without parameters; each is applied at once in one pass and never previews.
class SilenceFilter : public RealtimeFilter {
public:
    SilenceFilter();
    void FilterBuffer(float* buffer, unsigned long count) override;
};

class FadeInFilter : public RealtimeFilter {
public:
    FadeInFilter();
    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void FilterBuffer(float* buffer, unsigned long count) override;

private:
    int64 position = 0;
};

class FadeOutFilter : public RealtimeFilter {
public:
    FadeOutFilter();
    bool InitFilter(float frequency, long channels, long pass, long size) override;
    void FilterBuffer(float* buffer, unsigned long count) override;

private:
    int64 position = 0;
};

class InvertFilter : public RealtimeFilter {
public:
    InvertFilter();
    void FilterBuffer(float* buffer, unsigned long count) override;
};

class SwapFilter : public RealtimeFilter {
public:
    SwapFilter();
    void FilterBuffer(float* buffer, unsigned long count) override;
};
