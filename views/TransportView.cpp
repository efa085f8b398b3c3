/*
 * Fills the transport panel with two rows of buttons from two tables. Transport buttons have an
 * image of their own and are stored in the view's members; zoom buttons take icons from the
 * toolbar's strip and are reachable only as child views. Both kinds are made on the first
 * attachment to a window, since recording their faces draws into the view.
 */
#include "views/TransportView.h"

#include "lang/ZuLanguageClass.h"
#include "views/RunTimeImage.h"
#include "views/ToolBarView.h"

#include <Bitmap.h>
#include <Message.h>
#include <PictureButton.h>
#include <Window.h>

namespace {

constexpr float kTopRow = 9;
// The buttons are 23 rows high: the lower row starts right below the upper one.
constexpr float kBottomRow = 32;

// One transport button: the member that will hold it, its top left corner, its two-face image, its
// message code, and whether it stays pressed (two-state) or springs back.
struct TransportEntry {
    BPictureButton* TransportView::*button;
    float x;
    float y;
    const char* image;
    uint32 code;
    uint32 behaviour;
};

const TransportEntry kTransport[] = {
    {&TransportView::stop_button, 9, kTopRow, "StopButton.png", 'Tstp', B_TWO_STATE_BUTTON},
    {&TransportView::play_selection_button, 34, kTopRow, "PlaySelectionButton.png", 'Tply',
     B_TWO_STATE_BUTTON},
    {&TransportView::play_button, 59, kTopRow, "PlayButton.png", 'Tpls', B_TWO_STATE_BUTTON},
    {&TransportView::pause_button, 84, kTopRow, "PauseButton.png", 'Tpse', B_TWO_STATE_BUTTON},
    {&TransportView::rec_button, 109, kTopRow, "RecButton.png", 'Trec', B_ONE_STATE_BUTTON},
    {&TransportView::begin_button, 9, kBottomRow, "BeginButton.png", 'Trwa', B_ONE_STATE_BUTTON},
    {&TransportView::rewind_button, 34, kBottomRow, "RewButton.png", 'Trew', B_ONE_STATE_BUTTON},
    {&TransportView::forward_button, 59, kBottomRow, "FwdButton.png", 'Tfwd', B_ONE_STATE_BUTTON},
    {&TransportView::end_button, 84, kBottomRow, "EndButton.png", 'Tfwa', B_ONE_STATE_BUTTON},
    {&TransportView::loop_button, 109, kBottomRow, "LoopButton.png", 'Tlop', B_TWO_STATE_BUTTON},
};

// One zoom button. There is no member to store it in, `icon` is a cell of the toolbar's strip, and
// `tip` is a key for Language.
struct ZoomEntry {
    float x;
    float y;
    int32 icon;
    const char* tip;
    uint32 code;
};

const ZoomEntry kZoom[] = {
    {144, kTopRow, 16, "ZOOM_IN", 'zmIn'},      {169, kTopRow, 21, "ZOOM_SELECTION", 'zmSl'},
    {194, kTopRow, 18, "ZOOM_LEFT", 'zmLf'},    {144, kBottomRow, 17, "ZOOM_OUT", 'zmOt'},
    {169, kBottomRow, 20, "ZOOM_FULL", 'zmFl'}, {194, kBottomRow, 19, "ZOOM_RIGHT", 'zmRg'},
};

} // namespace

BPictureButton* TransportButton(BRect frame, const char* image_name, BMessage* message,
                                uint32 behaviour, BView* parent, const char* image_folder) {
    const std::unique_ptr<BBitmap> faces = LoadButtonFaces(image_name, image_folder);
    // No greyed faces are passed, so FacedButton sets no pictures for the disabled states.
    return FacedButton(frame, faces.get(), nullptr, message, behaviour, parent);
}

TransportView::TransportView(BRect frame, const char* image_folder)
    : BView(frame, "Transport view", B_FOLLOW_BOTTOM, B_WILL_DRAW), image_folder(image_folder),
      background(LoadRunTimeImage("Transport.png", image_folder)) {
    // This grey remains as the background when the panel image could not be loaded.
    SetViewColor(192, 192, 192);
}

// Defined here, where BBitmap is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete the background.
TransportView::~TransportView() = default;

void TransportView::AttachedToWindow() {
    if (background != nullptr)
        SetViewBitmap(background.get());
    // A set stop_button marks the buttons as made, so a later attachment adds no duplicates.
    if (stop_button == nullptr) {
        AddTransportButtons();
        AddZoomButtons();
        // The panel starts with stop pressed. This has to follow AddTransportButtons, which sets
        // the pointer.
        stop_button->SetValue(B_CONTROL_ON);
    }
}

void TransportView::Draw(BRect) {}

void TransportView::AddTransportButtons() {
    for (const TransportEntry& entry : kTransport) {
        BPictureButton* button =
            TransportButton(ButtonFrame(entry.x, entry.y), entry.image, new BMessage(entry.code),
                            entry.behaviour, this, image_folder);
        // Added to the attached panel, the button takes the window as its target.
        AddChild(button);
        this->*entry.button = button;
    }
}

void TransportView::AddZoomButtons() {
    for (const ZoomEntry& entry : kZoom) {
        BPictureButton* button =
            ToolBarButton(ButtonFrame(entry.x, entry.y), entry.icon, Language.get(entry.tip),
                          new BMessage(entry.code), B_ONE_STATE_BUTTON, this, image_folder);
        // From here on the view owns the button as its child, and no other pointer to it is kept.
        AddChild(button);
    }
}
