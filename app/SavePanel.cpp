#include "app/SavePanel.h"

#include "app/AudioSaver.h"

#include "app/CodecMenuItem.h"
#include "app/CommonPool.h"
#include "app/FileFormatMenuItem.h"
#include "app/PanelLayout.h"
#include "lang/ZuLanguageClass.h"

#include <AppDefs.h>
#include <Application.h>
#include <Autolock.h>
#include <MenuField.h>
#include <PopUpMenu.h>
#include <StorageDefs.h>
#include <Window.h>

#include <algorithm>
#include <strings.h>

namespace {

constexpr float kMinimumWidth = 350;
constexpr float kMenuRoom = 40;
constexpr float kDefaultButtonRise = 35;
constexpr float kCancelButtonGap = 7;
constexpr float kCancelButtonLower = 5;
constexpr float kNameFieldWidening = 50;
constexpr float kFirstMenuDrop = 26;
constexpr float kMenuSpacing = 24;
constexpr float kMenuDivider = 50;

bool HasShortName(const media_file_format& format, const char* short_name) {
    return strcmp(format.short_name, short_name) == 0;
}

bool HasExtension(const media_file_format& format, const char* extension) {
    return strcasecmp(format.file_extension, extension) == 0;
}

// The part of a file name after its last dot, or null when there is none.
const char* ExtensionOf(const char* name) {
    const char* dot = name != nullptr ? strrchr(name, '.') : nullptr;
    return dot != nullptr && dot != name && dot[1] != '\0' ? dot + 1 : nullptr;
}

// Empties a menu, deleting its items.
void Clear(BMenu* menu) {
    menu->RemoveItems(0, menu->CountItems(), true);
}

// The mark is set first, so that whoever handles the item's message already finds the new choice.
void MarkAndInvoke(BMenuItem* item) {
    item->SetMarked(true);
    item->Invoke();
}

// Of the codecs offered, the one that keeps every bit of the document's samples with the fewest
// bits, integers in integers and floats in floats; failing that, the one of the same kind that
// keeps the most.
struct KeepingCodec {
    const bool document_is_float =
        AudioSaver::TrackFormat().u.raw_audio.format == media_raw_audio_format::B_AUDIO_FLOAT;
    const uint32 document_bits = uint32(std::max<int32>(Pool.sample_bits, 1));
    BMenuItem* item = nullptr;
    uint32 bits = 0;

    void Consider(BMenuItem* candidate, const media_encoded_audio_format& encoded) {
        const bool is_float = encoded.output.format == media_raw_audio_format::B_AUDIO_FLOAT;
        const uint32 candidate_bits = encoded.exact_bits;
        if (is_float != document_is_float || candidate_bits == 0 || !IsBetter(candidate_bits))
            return;
        item = candidate;
        bits = candidate_bits;
    }

    bool IsBetter(uint32 candidate_bits) const {
        if (item == nullptr)
            return true;
        const bool keeps = candidate_bits >= document_bits;
        if (keeps != (bits >= document_bits))
            return keeps;
        return keeps ? candidate_bits < bits : candidate_bits > bits;
    }
};

// Null covers three cases: no field, nothing marked, and a marked item of another class, such as
// the plain one in a codec menu without codecs.
template <typename Item> Item* MarkedItem(BMenuField* field) {
    return field != nullptr ? dynamic_cast<Item*>(field->Menu()->FindMarked()) : nullptr;
}

} // namespace

SavePanel::SavePanel(BHandler* target)
    : BFilePanel(B_SAVE_PANEL, nullptr, nullptr, B_FILE_NODE, false, nullptr, nullptr, true, true),
      destination(target != nullptr ? BMessenger(target) : be_app_messenger),
      window_messenger(Window()) {
    BWindow* window = Window();
    BAutolock lock(window);
    // This comes before any messenger to the panel is made: a handler without a looper gives an
    // invalid one, and neither the panel's messages nor the menu items' would arrive.
    window->AddHandler(this);
    SetTarget(BMessenger(this));
    BMessage save_request(kSaveRequested);
    SetMessage(&save_request);
    PanelLayout::SetMinimumWidth(window, kMinimumWidth);
    window->SetTitle(Language.get("PANEL_SAVE"));
    // The fields then stay null, which the build and lookup methods accept; requests go out
    // without format and codec.
    if (!MakeRoomForMenus())
        return;
    // If the name field's top has moved from 300 to 260, the format menu starts at 286 and the
    // codec menu at 310.
    BRect frame = PanelLayout::Find(window, "text view")->Frame();
    frame.OffsetBy(0, kFirstMenuDrop);
    format_field = AddMenuField(frame, "FORMAT");
    frame.OffsetBy(0, kMenuSpacing);
    codec_field = AddMenuField(frame, "CODEC");
    BuildFormatMenu();
    BuildAudioMenu();
}

// Moves the panel's own views up and stacks its buttons, leaving two rows free below the name
// field. False when a view the menus are placed by is missing.
bool SavePanel::MakeRoomForMenus() {
    BWindow* window = Window();
    if (BView* poses = PanelLayout::Find(window, "PoseView"))
        poses->ResizeBy(0, -kMenuRoom);
    BView* default_button = PanelLayout::Find(window, "default button");
    if (default_button != nullptr)
        default_button->MoveBy(0, -kDefaultButtonRise);
    BView* cancel_button = PanelLayout::Find(window, "cancel button");
    if (cancel_button != nullptr && default_button != nullptr) {
        // With a default button from 265 to 289 after its rise, the cancel button is 24 - 5 = 19
        // high and starts at 289 + 7 = 296.
        const BRect above = default_button->Frame();
        cancel_button->ResizeTo(above.Width(), above.Height() - kCancelButtonLower);
        cancel_button->MoveTo(above.left, above.bottom + kCancelButtonGap);
    }
    BView* horizontal_bar = PanelLayout::Find(window, "HScrollBar");
    if (horizontal_bar != nullptr)
        horizontal_bar->MoveBy(0, -kMenuRoom);
    if (BView* vertical_bar = PanelLayout::Find(window, "VScrollBar"))
        vertical_bar->ResizeBy(0, -kMenuRoom);
    if (BView* count = PanelLayout::Find(window, "CountVw"))
        count->MoveBy(0, -kMenuRoom);
    BView* name_field = PanelLayout::Find(window, "text view");
    if (name_field != nullptr) {
        name_field->ResizeBy(kNameFieldWidening, 0);
        name_field->MoveBy(0, -kMenuRoom);
    }
    return cancel_button != nullptr && name_field != nullptr && horizontal_bar != nullptr;
}

BMenuField* SavePanel::AddMenuField(BRect frame, const char* name) {
    // Radio mode keeps one item marked at a time, and the field shows that item's label.
    auto* menu = new BPopUpMenu("", true, true);
    auto* field =
        new BMenuField(frame, name, Language.get(name), menu, B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
    field->SetDivider(kMenuDivider);
    PanelLayout::Background(Window())->AddChild(field);
    return field;
}

// The window may be handling a message for the panel: leave it under its lock, before any of
// the panel's members go.
SavePanel::~SavePanel() {
    if (window_messenger.LockTarget()) {
        Window()->RemoveHandler(this);
        Window()->Unlock();
    }
}

void SavePanel::BuildFormatMenu() {
    if (format_field == nullptr)
        return;
    BMenu* menu = format_field->Menu();
    Clear(menu);
    int32 cookie = 0;
    media_file_format format;
    while (get_next_file_format(&cookie, &format) == B_OK) {
        auto* item = new FileFormatMenuItem(format);
        item->SetTarget(this);
        menu->AddItem(item);
    }
    if (BMenuItem* first = menu->ItemAt(0))
        MarkAndInvoke(first);
}

void SavePanel::BuildAudioMenu() {
    if (codec_field == nullptr)
        return;
    BMenu* menu = codec_field->Menu();
    Clear(menu);
    if (auto* chosen = MarkedItem<FileFormatMenuItem>(format_field)) {
        media_format raw_audio;
        raw_audio.type = B_MEDIA_RAW_AUDIO;
        raw_audio.u.raw_audio = media_raw_audio_format::wildcard;
        // The codec that stores the document's samples as they are is marked, so that saving
        // keeps the sound's resolution unless told otherwise.
        KeepingCodec keeping;
        int32 cookie = 0;
        media_format encoded;
        media_codec_info codec;
        while (get_next_encoder(&cookie, &chosen->format, &raw_audio, &encoded, &codec) == B_OK) {
            auto* item = new CodecMenuItem(codec);
            item->SetTarget(this);
            menu->AddItem(item);
            keeping.Consider(item, encoded.u.encoded_audio);
        }
        if (BMenuItem* marked = keeping.item != nullptr ? keeping.item : menu->ItemAt(0)) {
            codec_field->SetEnabled(true);
            MarkAndInvoke(marked);
            return;
        }
    }
    auto* none = new BMenuItem(Language.get("NONE_AVAILABLE"), nullptr);
    menu->AddItem(none);
    none->SetMarked(true);
    codec_field->SetEnabled(false);
}

void SavePanel::PrepareFor(bool selection_only) {
    if (Pool.file_ref.name != nullptr && Pool.file_ref.directory_path() != nullptr) {
        SetPanelDirectory(Pool.file_ref.directory_path());
        SetSaveText(selection_only ? "" : Pool.file_ref.name);
        MarkFormat(HasShortName, Pool.file_format.short_name);
    }
    BuildAudioMenu();
}

// Marks the first format of the menu that matches the text, unless the marked one does; false
// when none does.
bool SavePanel::MarkFormat(bool (*matches)(const media_file_format&, const char*),
                           const char* text) {
    auto* marked = MarkedItem<FileFormatMenuItem>(format_field);
    if (marked != nullptr && matches(marked->format, text))
        return true;
    BMenu* menu = format_field != nullptr ? format_field->Menu() : nullptr;
    for (int32 index = 0; menu != nullptr && index < menu->CountItems(); index++) {
        auto* item = dynamic_cast<FileFormatMenuItem*>(menu->ItemAt(index));
        if (item != nullptr && matches(item->format, text)) {
            item->SetMarked(true);
            return true;
        }
    }
    return false;
}

// A name typed with the extension of another format than the marked one chooses that format,
// with the codec that keeps the document's samples: the file's contents follow its name.
void SavePanel::MarkFormatOfName(const char* name) {
    const char* extension = ExtensionOf(name);
    auto* before = MarkedItem<FileFormatMenuItem>(format_field);
    if (extension == nullptr || !MarkFormat(HasExtension, extension))
        return;
    if (MarkedItem<FileFormatMenuItem>(format_field) != before)
        BuildAudioMenu();
}

void SavePanel::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kFormatChosen:
        BuildAudioMenu();
        break;
    // Nothing to do: the mark is read when the save is requested.
    case kCodecChosen:
        break;
    case kSaveRequested:
        SendSaveRequest(message);
        break;
    case B_CANCEL:
        SendCancel(message);
        break;
    default:
        BHandler::MessageReceived(message);
        break;
    }
}

void SavePanel::GetSelectedFormatInfo(media_file_format** format, media_codec_info** codec) {
    if (format != nullptr)
        *format = nullptr;
    if (codec != nullptr)
        *codec = nullptr;
    // The results are null already, so a failed lock reads as no choice.
    BAutolock lock(Window());
    if (!lock.IsLocked())
        return;
    if (auto* item = MarkedItem<FileFormatMenuItem>(format_field); item != nullptr && format)
        *format = &item->format;
    if (auto* item = MarkedItem<CodecMenuItem>(codec_field); item != nullptr && codec)
        *codec = &item->codec;
}

void SavePanel::SendSaveRequest(BMessage* message) {
    const char* name = nullptr;
    if (message->FindString("name", &name) == B_OK)
        MarkFormatOfName(name);
    BMessage request(*message);
    media_file_format* format = nullptr;
    media_codec_info* codec = nullptr;
    GetSelectedFormatInfo(&format, &codec);
    if (format != nullptr)
        request.AddString("format", format->short_name);
    if (codec != nullptr)
        request.AddString("codec", codec->short_name);
    request.AddBool("selection", Pool.save_selection);
    destination.SendMessage(&request);
}

// A save that was to quit the editor or open another file afterwards is not going to happen.
void SavePanel::SendCancel(BMessage* message) {
    Pool.after_save = 0;
    destination.SendMessage(message);
}
