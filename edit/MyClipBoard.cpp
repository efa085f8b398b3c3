#include "edit/MyClipBoard.h"

#include "app/AudioLoader.h"
#include "app/CommonPool.h"
#include "common/StaticOrder.h"
#include "edit/EditSupport.h"
#include "edit/History.h"
#include "common/SemaphoreHold.h"
#include "edit/TransferProgress.h"
#include "settings/Preferences.h"

#include <Application.h>
#include <File.h>
#include <List.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

MyClipBoard ClipBoard __attribute__((init_priority(VEXO_ORDER_CLIPBOARD)));

namespace {

constexpr const char* kClipFileName = "VexoClipBoard";
constexpr uint32 UPDATE_MENUS = '_udm';
constexpr off_t kHeaderBytes = 20;
// One channel of a stereo document is gathered into pieces of this size; copies of more bytes
// than kLargeChannelClip show their progress.
constexpr size_t kGatherFloats = 65536 / sizeof(float);
constexpr int64 kLargeChannelClip = 131071;

// Any resolution the resample window makes, as the undo file takes.
bool IsKnownSampleBits(int32 bits) {
    return bits >= 4 && bits <= 32;
}

// The clipboard file is outside the document: another instance, or anyone, may have written
// values into it that no sum can take.
void MakeFinite(float* samples, int64 count) {
    for (int64 index = 0; index < count; index++)
        samples[index] = AudioLoader::FiniteSample(samples[index]);
}

} // namespace

struct MyClipBoard::ClipHeader {
    int32 has_clip = 0;
    int32 byte_count = 0;
    int32 channels = 0;
    float frequency = 0;
    int32 sample_bits = 0;
};

MyClipBoard::~MyClipBoard() {
    Close();
}

void MyClipBoard::Close() {
    delete file;
    file = nullptr;
    if (lock >= B_OK)
        delete_sem(lock);
    lock = -1;
}

void MyClipBoard::Init() {
    Close();
    folder.SetTo(Prefs.temp_dir);
    const bool existed = folder.Contains(kClipFileName);
    file = new BFile();
    const status_t result = folder.OpenFile(kClipFileName, B_READ_WRITE | B_CREATE_FILE, file);
    if (result != B_OK) {
        printf("Cannot open the clipboard file in %s: %s\n", folder.Path(), status_text(result));
    } else if (!existed) {
        const int32 empty = 0;
        file->WriteAt(0, &empty, sizeof(empty));
    }
    get_ref_for_path(folder.FilePath(kClipFileName).String(), &file_ref);
    HasClip();
    lock = create_sem(1, "MyClipBoard Sem");
    if (lock < B_OK)
        debugger("Create MyClipBoard Sem failed");
}

bool MyClipBoard::HasClip() {
    int32 flag = 0;
    if (file == nullptr || file->ReadAt(0, &flag, sizeof(flag)) != ssize_t(sizeof(flag)))
        flag = 0;
    has_clip = flag;
    return has_clip != 0;
}

bool MyClipBoard::Copy() {
    if (!HasSelection() || file == nullptr)
        return false;
    const int32 channels = Pool.channels;
    const int32 clip_channels = channels == 1 || Pool.selection == BOTH ? channels : 1;
    const int64 frames = Pool.r_sel_pointer - Pool.pointer + 1;
    const int64 byte_count = frames * clip_channels * int64(sizeof(float));
    {
        SemaphoreHold hold(lock);
        if (!CanTake(byte_count))
            return false;
        if (!WriteClipSamples(byte_count, clip_channels)) {
            ShowEditAlert("CLIP_ERROR");
            return false;
        }
        has_clip = 1;
    }
    Update();
    return true;
}

bool MyClipBoard::CanTake(int64 byte_count) {
    if (folder.InitCheck() != B_OK) {
        ShowEditAlert("CLIP_FOLDER_ERROR", folder.InitCheck(), {Prefs.temp_dir});
        return false;
    }
    if (file->InitCheck() != B_OK) {
        ShowEditAlert("CLIP_FILE_ERROR", file->InitCheck());
        return false;
    }
    // The file's header has 32 bits for the byte count.
    if (byte_count > INT32_MAX) {
        ShowEditAlert("CLIP_TOO_LONG");
        return false;
    }
    if (!folder.HasRoomFor(byte_count, Prefs.KeepFreeBytes())) {
        ShowEditAlert("CLIP_ERROR");
        return false;
    }
    return true;
}

// The samples beyond the file's end need new space on the disk, the others overwrite the
// clip there: the new bytes go first, so that a full disk stops the copy before anything of the
// clip already there is touched, and the header goes last. Should the disk still fail later,
// the clipboard is marked empty rather than left to hold a damaged clip.
bool MyClipBoard::WriteClipSamples(int64 byte_count, int32 clip_channels) {
    const bool whole_frames = clip_channels == Pool.channels;
    TransferProgress progress("SAVE_CLIP", byte_count,
                              whole_frames ? TransferProgress::kLargeTransfer : kLargeChannelClip);
    off_t file_size = 0;
    if (file->GetSize(&file_size) != B_OK)
        return false;
    const int64 in_place = std::clamp<int64>((file_size - kHeaderBytes) / 4 * 4, 0, byte_count);
    if (!WriteSampleRange(in_place, byte_count, whole_frames, &progress))
        return false;
    const ClipHeader header{1, int32(byte_count), clip_channels, Pool.frequency, Pool.sample_bits};
    if (WriteSampleRange(0, in_place, whole_frames, &progress) &&
        file->WriteAt(0, &header, sizeof(header)) == ssize_t(sizeof(header)))
        return true;
    const int32 empty = 0;
    file->WriteAt(0, &empty, sizeof(empty));
    has_clip = 0;
    return false;
}

// Writes the clip's bytes from `from` to `to`: whole frames straight from the sample memory,
// one channel of a stereo document gathered piece by piece.
bool MyClipBoard::WriteSampleRange(int64 from, int64 to, bool whole_frames,
                                   TransferProgress* progress) {
    const float* selected = Pool.sample_memory + Pool.pointer * Pool.channels;
    if (whole_frames) {
        return WriteInPieces(file, kHeaderBytes + from,
                             reinterpret_cast<const char*>(selected) + from, size_t(to - from),
                             progress);
    }
    const int32 channel = Pool.selection == RIGHT ? 1 : 0;
    std::vector<float> gathered(kGatherFloats);
    for (int64 sample = from / 4; sample < to / 4;) {
        const int64 count = std::min<int64>(int64(kGatherFloats), to / 4 - sample);
        for (int64 index = 0; index < count; index++)
            gathered[index] = selected[(sample + index) * 2 + channel];
        const size_t bytes = size_t(count) * sizeof(float);
        if (file->WriteAt(kHeaderBytes + sample * 4, gathered.data(), bytes) != ssize_t(bytes))
            return false;
        progress->Advance(int64(bytes));
        sample += count;
    }
    return true;
}

void MyClipBoard::Cut(bool remove) {
    if (Pool.selection == NONE)
        return;
    StopForEdit();
    if (!Copy())
        return;
    if (remove)
        DoCut();
    else
        DoSilence();
    Pool.selection = NONE;
    Pool.changed = true;
    Pool.ResetIndexView();
    Update();
    Pool.RedrawWindow();
}

void MyClipBoard::DoSilence() {
    if (!HasSelection())
        return;
    SemaphoreHold hold(lock);
    Pool.SaveUndo();
    const int32 channels = Pool.channels;
    const bool every_channel = channels == 1 || Pool.selection == BOTH;
    const int32 first_channel = every_channel ? 0 : Pool.selection - 1;
    const int32 last_channel = every_channel ? channels - 1 : first_channel;
    const int64 frames = Pool.r_sel_pointer - Pool.pointer + 1;
    TransferProgress progress("WORKING", frames * (last_channel - first_channel + 1),
                              TransferProgress::kAlways);
    float* memory = Pool.sample_memory;
    int64 since_update = 0;
    for (int64 frame = Pool.pointer; frame <= Pool.r_sel_pointer; frame++) {
        for (int32 channel = first_channel; channel <= last_channel; channel++) {
            memory[frame * channels + channel] = 0.0f;
            if (++since_update == 10001) {
                progress.Advance(10000);
                since_update = 0;
            }
        }
    }
}

void MyClipBoard::DoCut() {
    RemoveSelection(CUT_ALONE);
}

void MyClipBoard::RemoveSelection(CutMode mode) {
    if (!HasSelection())
        return;
    SemaphoreHold hold(lock);
    const bool save_undo = mode == CUT_ALONE && Prefs.save_undo;
    const int32 channels = Pool.channels;
    const int64 pointer = Pool.pointer;
    const int64 last = Pool.r_sel_pointer;
    const int64 size = Pool.size;
    const int64 removed = last - pointer + 1;
    float* memory = Pool.sample_memory;

    if (channels == 2 && (Pool.selection == LEFT || Pool.selection == RIGHT)) {
        if (save_undo)
            Hist.Save(History::OVERWRITE, uint32(pointer), uint32(size));
        const int32 channel = Pool.selection - 1;
        MoveChannel(memory, channels, channel, last + 1, pointer, size - last);
        for (int64 frame = size - removed + 1; frame <= size; frame++)
            memory[frame * channels + channel] = 0.0f;
        return;
    }

    if (save_undo)
        Hist.Save(History::REMOVAL, uint32(pointer), uint32(last));
    memmove(memory + pointer * channels, memory + (last + 1) * channels,
            size_t(size - last) * channels * sizeof(float));
    const int64 old_width = Pool.r_pointer - Pool.l_pointer;
    Pool.size = std::max<int64>(size - removed, 0);
    if (Pool.r_pointer > Pool.size)
        Pool.r_pointer = Pool.size;
    if (Pool.l_pointer > Pool.size)
        Pool.l_pointer = std::max<int64>(Pool.r_pointer - old_width, 0);
    // A shrinking block always fits; should the system refuse anyway, the larger one stays.
    if (mode == CUT_ALONE)
        ResizeSampleMemory(channels, Pool.size);
}

bool MyClipBoard::ReadClipHeader(ClipHeader* header) {
    static_assert(sizeof(ClipHeader) == kHeaderBytes);
    off_t file_size = 0;
    if (file == nullptr || file->ReadAt(0, header, sizeof(*header)) != ssize_t(sizeof(*header)) ||
        file->GetSize(&file_size) != B_OK)
        return false;
    const bool known_channels = header->channels == 1 || header->channels == 2;
    return header->has_clip == 1 && known_channels && header->byte_count > 0 &&
           header->byte_count % (header->channels * int32(sizeof(float))) == 0 &&
           kHeaderBytes + header->byte_count <= file_size && std::isfinite(header->frequency) &&
           header->frequency > 0 && IsKnownSampleBits(header->sample_bits);
}

// Room for the pasted document is made before anything changes, so that a paste that does not
// fit in memory leaves the document as it was.
void MyClipBoard::Paste() {
    if (!HasClip())
        return;
    const bool into_empty = Pool.size == 0;
    const bool cursor_inside = Pool.sample_memory != nullptr && Pool.pointer >= 0 &&
                               Pool.pointer <= Pool.size &&
                               (Pool.selection == NONE || HasSelection());
    if (!into_empty && !cursor_inside)
        return;
    ClipHeader header;
    if (!ReadClipHeader(&header)) {
        ShowEditAlert("CLIP_DAMAGED");
        return;
    }
    StopForEdit();
    const int64 clip_frames = header.byte_count / (header.channels * int64(sizeof(float)));
    const int32 channels = into_empty ? header.channels : int32(Pool.channels);
    const int32 selection = into_empty ? int32(NONE) : int32(Pool.selection);
    const bool one_channel = channels == 2 && (selection == LEFT || selection == RIGHT);
    const int64 removed = selection == NONE ? 0 : Pool.r_sel_pointer - Pool.pointer + 1;
    const int64 pasted_size = into_empty    ? clip_frames - 1
                              : one_channel ? Pool.size + std::max<int64>(clip_frames - removed, 0)
                                            : Pool.size - removed + clip_frames;
    if (!ResizeSampleMemory(channels, std::max<int64>(pasted_size, Pool.size))) {
        ShowEditAlert("MEM_ERROR");
        return;
    }

    // A paste over a selection and a paste into an empty document save no state, so the one
    // kept from before would no longer fit the document.
    if (into_empty) {
        Pool.channels = header.channels;
        Pool.frequency = header.frequency;
        Pool.sample_bits = header.sample_bits;
        Pool.selection = NONE;
        Pool.size = Pool.l_pointer = Pool.pointer = Pool.r_pointer = 0;
        Pool.update_draw = Pool.update_index = true;
        Hist.Reset();
    } else if (selection == NONE) {
        if (Prefs.save_undo)
            Hist.Save(History::INSERTION, uint32(Pool.pointer),
                      uint32(Pool.pointer + clip_frames - 1));
    } else {
        RemoveSelection(CUT_FOR_PASTE);
        Hist.Reset();
        if (!one_channel)
            Pool.selection = NONE;
    }

    const int64 start = Pool.pointer;
    if (one_channel)
        InsertIntoChannel(header, clip_frames, removed);
    else
        InsertFrames(header, clip_frames, into_empty);
    ResizeSampleMemory(channels, Pool.size);
    Pool.pointer = start;
    if (Prefs.select_paste) {
        Pool.r_sel_pointer = start + clip_frames - 1;
        if (!one_channel)
            Pool.selection = BOTH;
    }
    Pool.changed = true;
    Pool.ResetIndexView();
    Update();
    Pool.RedrawWindow();
}

void MyClipBoard::InsertFrames(const ClipHeader& header, int64 clip_frames, bool into_empty) {
    const int32 channels = Pool.channels;
    const int64 start = Pool.pointer;
    const int64 old_size = Pool.size;
    const int64 old_frames = into_empty ? 0 : old_size + 1;
    Pool.size = old_frames + clip_frames - 1;
    if (Pool.r_pointer == old_size)
        Pool.r_pointer = std::min<int64>(Pool.r_pointer + clip_frames, Pool.size);
    float* memory = Pool.sample_memory;
    memmove(memory + (start + clip_frames) * channels, memory + start * channels,
            size_t(old_frames - start) * channels * sizeof(float));
    ReadClipInto(header, start, BOTH);
}

// The cut has closed the selected part of the channel already; the channel's samples from the
// cursor on move up by the clip's length, and when the clip is longer than the selection was,
// the document grows by the difference, with silence in the other channel.
void MyClipBoard::InsertIntoChannel(const ClipHeader& header, int64 clip_frames,
                                    int64 removed_frames) {
    const int32 selection = Pool.selection;
    const int32 channel = selection - 1;
    const int64 start = Pool.pointer;
    const int64 old_size = Pool.size;
    const int64 added = std::max<int64>(clip_frames - removed_frames, 0);
    float* memory = Pool.sample_memory;
    if (added > 0) {
        if (Pool.r_pointer == old_size)
            Pool.r_pointer += added;
        Pool.size = old_size + added;
        for (int64 frame = old_size + 1; frame <= Pool.size; frame++)
            memory[frame * 2 + (1 - channel)] = 0.0f;
    }
    MoveChannel(memory, 2, channel, start, start + clip_frames,
                old_size - removed_frames - start + 1);
    ReadClipInto(header, start, selection);
}

// Reads the clip into the frames from `first_frame` on: into every channel (BOTH) or one of a
// stereo document. A clip with the document's channels is read as it is; otherwise each clip
// frame becomes one value, the mean of a stereo clip's channels, written to every target channel.
bool MyClipBoard::ReadClipInto(const ClipHeader& header, int64 first_frame, int32 target) {
    const int32 channels = Pool.channels;
    float* memory = Pool.sample_memory + first_frame * channels;
    bool read = true;
    if (target == BOTH && header.channels == channels) {
        TransferProgress progress("PASTING", header.byte_count);
        read = ReadInPieces(file, kHeaderBytes, memory, size_t(header.byte_count), &progress);
        MakeFinite(memory, header.byte_count / int64(sizeof(float)));
    } else {
        const bool to_stereo = target == BOTH ? channels == 2 : header.channels == 2;
        TransferProgress progress(to_stereo ? "PASTE_STEREO" : "PASTE_MONO", header.byte_count,
                                  TransferProgress::kAlways);
        const int32 first_channel = target == BOTH ? 0 : target - 1;
        const int32 last_channel = target == BOTH ? channels - 1 : first_channel;
        const int64 clip_frames = header.byte_count / (header.channels * int64(sizeof(float)));
        const int64 piece_frames = int64(kGatherFloats) / header.channels;
        std::vector<float> piece(kGatherFloats);
        for (int64 frame = 0; frame < clip_frames && read; frame += piece_frames) {
            const int64 count = std::min(piece_frames, clip_frames - frame);
            const size_t bytes = size_t(count * header.channels) * sizeof(float);
            read = file->ReadAt(kHeaderBytes + frame * header.channels * int64(sizeof(float)),
                                piece.data(), bytes) == ssize_t(bytes);
            MakeFinite(piece.data(), count * header.channels);
            for (int64 index = 0; index < count && read; index++) {
                const float value = header.channels == 2
                                        ? (piece[index * 2] + piece[index * 2 + 1]) * 0.5f
                                        : piece[index];
                for (int32 channel = first_channel; channel <= last_channel; channel++)
                    memory[(frame + index) * channels + channel] = value;
            }
            progress.Advance(int64(bytes));
        }
    }
    if (!read)
        printf("Error reading the clipboard file %s\n", folder.FilePath(kClipFileName).String());
    return read;
}

void MyClipBoard::PasteMix() {
    if (!HasClip())
        return;
    StopForEdit();
    Pool.changed = true;
    Pool.ResetIndexView();
    Pool.UpdateMenu();
    Pool.RedrawWindow();
}

void MyClipBoard::Update() {
    if (be_app == nullptr)
        return;
    const char* signature = be_app->Signature();
    BList teams;
    if (be_roster->GetAppList(signature, &teams) != B_OK)
        return;
    BMessage message(UPDATE_MENUS);
    app_info own;
    be_app->GetAppInfo(&own);
    bool reached_own = false;
    for (int32 index = 0; index < teams.CountItems(); index++) {
        const team_id team = team_id(addr_t(teams.ItemAt(index)));
        BMessenger(signature, team).SendMessage(&message);
        reached_own = reached_own || team == own.team;
    }
    // An application that could not publish itself is not listed, and still shows a Paste item.
    if (!reached_own)
        be_app->PostMessage(&message);
}
