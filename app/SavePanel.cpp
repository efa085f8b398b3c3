/*
 * Puts format and codec menus into a save panel and adds their choices to the save request. The
 * constructor joins the window as a handler, shifts the platform's views to free two rows, then
 * fills the format menu before the codec menu, because the codecs listed depend on the marked
 * format. After that the marked items hold the choice: a format message refills the codec menu,
 * and a save request reads both marks before it goes on to the destination.
 */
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

// Empties a menu, deleting its items.
void Clear(BMenu* menu) {
    menu->RemoveItems(0, menu->CountItems(), true);
}

// The mark is set first, so that whoever handles the item's message already finds the new choice.
void MarkAndInvoke(BMenuItem* item) {
    item->SetMarked(true);
    item->Invoke();
}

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
        // The codec that stores the document's samples as they are comes first in the user's
        // eye: it is marked, so that saving keeps the sound's resolution unless told otherwise.
        const uint32 document_format = AudioSaver::TrackFormat().u.raw_audio.format;
        BMenuItem* keeping = nullptr;
        int32 cookie = 0;
        media_format encoded;
        media_codec_info codec;
        while (get_next_encoder(&cookie, &chosen->format, &raw_audio, &encoded, &codec) == B_OK) {
            auto* item = new CodecMenuItem(codec);
            item->SetTarget(this);
            menu->AddItem(item);
            // The first match wins. For a 16 bit document and codecs giving float, 16 bit and 16
            // bit in that order, the second is marked; without a match it is the first in the
            // menu.
            if (keeping == nullptr && encoded.u.encoded_audio.output.format == document_format)
                keeping = item;
        }
        if (BMenuItem* marked = keeping != nullptr ? keeping : menu->ItemAt(0)) {
            codec_field->SetEnabled(true);
            MarkAndInvoke(marked);
            return;
        }
    }
    // Reached when no format is marked or the marked one has no encoder. Being a plain item, it
    // makes the codec lookup give null.
    auto* none = new BMenuItem(Language.get("NONE_AVAILABLE"), nullptr);
    menu->AddItem(none);
    none->SetMarked(true);
    codec_field->SetEnabled(false);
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

// Works on a copy, which keeps the folder and name the platform put in. It runs as a message
// handler, with the window locked, so the menus cannot be rebuilt while the two pointers are in
// use.
void SavePanel::SendSaveRequest(BMessage* message) {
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
