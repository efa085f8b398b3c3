/*
 * Builds the editor's main window, with its menus and views, and carries out the commands that
 * reach it. Menu items, buttons and keys arrive as messages; MessageReceived offers them to a row
 * of command tables until one claims them. Keys are first translated into command codes and posted
 * back to the window, so they take the same path as menu choices. The document, cursor, selection
 * and visible range live in the shared Pool, which the commands change before asking for a redraw.
 * Other windows are locked for a short time at most, and the command is posted again when the lock
 * does not come.
 */
#include "views/MainWindow.h"

#include "analysis/SampleScopeWindow.h"
#include "analysis/SpectrumWindow.h"
#include "app/CommonPool.h"
#include "common/ExecutableFolder.h"
#include "app/MyApplication.h"
#include "app/OpenPanel.h"
#include "app/PlayCookie.h"
#include "app/ProgressWindow.h"
#include "app/SavePanel.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "edit/ZeroCrossing.h"
#include "filters/FreqWindow.h"
#include "filters/RealtimeFilter.h"
#include "filters/ResampleWindow.h"
#include "keys/Shortcut.h"
#include "lang/ZuLanguageClass.h"
#include "settings/PrefWindow.h"
#include "settings/Preferences.h"
#include "views/BigView.h"
#include "views/Cursors.h"
#include "views/IndexView.h"
#include "views/MyMenuBar.h"
#include "views/PointersView.h"
#include "views/SampleView.h"
#include "views/TimeBarView.h"
#include "views/ToolBarView.h"
#include "views/TransportView.h"
#include "views/VUView.h"
#include "views/ValuesView.h"
#include "widgets/ToolTip.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Cursor.h>
#include <Entry.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Path.h>
#include <PictureButton.h>
#include <Roster.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace {

// The MIME type that OpenPage hands to the roster, which picks the program to start from it.
constexpr char kPageType[] = "text/html";
// The project's web page.
constexpr char kHomePage[] = "https://vexo.example.org";
constexpr char kHelpPage[] = "Help/help.html";
constexpr char kHistoryPage[] = "Help/history.html";

// The fixed-width views of the bottom strip set the lower limit: at a width of 530, BigView still
// spans columns 261 to 270, between the VU view and the pointers view.
constexpr float kMinWidth = 530;
constexpr float kMaxWidth = 2048;
constexpr float kMinHeight = 256;
constexpr float kMaxHeight = 1536;
// In microseconds, so the views that ask for pulses get about 20 a second.
constexpr bigtime_t kPulseRate = 50000;
constexpr float kPlayerRate = 44100;
constexpr int32 kRecentDocuments = 10;
// How long the window waits for another window's lock before it asks again later.
constexpr bigtime_t kOtherWindowPatience = 20000;
// Zooming in stops at 64 pixels a frame; zooming to an edge shows 6 pixels a frame.
constexpr float kMostFramesPerPixelIn = 0.015625f;
constexpr int64 kPixelsPerFrameAtEdge = 6;

// Document and file commands.
const uint32 FILE_NEW = 'Bnew';
// Menu items, key bindings and the command tables share these codes. The tables are tried in turn
// and the first match wins, so a new code must differ from the existing ones, or a later table
// never sees it.
const uint32 FILE_OPEN = 'Bopn';
const uint32 FILE_INSERT = 'Bins';
const uint32 FILE_APPEND = 'apnd';
const uint32 FILE_MIX = 'opnM';
const uint32 FILE_SAVE = 'Bsav';
const uint32 FILE_SAVE_AS = 'ssam';
const uint32 FILE_SAVE_SELECTION = 'Bsva';
const uint32 PREFERENCES = 'pref';
const uint32 HELP = 'help';
const uint32 HISTORY = 'hsty';
const uint32 HOMEPAGE = 'hmep';
const uint32 ABOUT = 'bout';
// Used in both directions: received here it rebuilds the menus, and SetTimeDisplay sends it to the
// preferences window.
const uint32 LANGUAGE_CHANGED = PrefWindow::kLanguageChanged;
const uint32 SET_TIME_DISPLAY = 'setT';
// Edit commands.
const uint32 UNDO = 'undo';
const uint32 UNDO_ENABLE = 'undE';
const uint32 COPY = 'COPY';
const uint32 CUT = 'CCUT';
const uint32 COPY_SILENCE = 'cpyS';
const uint32 PASTE = 'PSTE';
const uint32 PASTE_NEW = 'pnew';
const uint32 PASTE_MIX = 'pmix';
const uint32 DROP_PASTE = 'drpP';
const uint32 CLEAR = 'clrD';
const uint32 SELECT_ALL = 'SALL';
const uint32 UNSELECT_ALL = 'usel';
const uint32 TRIM = 'trim';
const uint32 ZERO_IN = 'zrIn';
const uint32 ZERO_OUT = 'zrOt';
const uint32 ZERO_LL = 'zrLL';
const uint32 ZERO_LR = 'zrLR';
const uint32 ZERO_RL = 'zrRL';
const uint32 ZERO_RR = 'zrRR';
const uint32 SET_FREQ = 'setF';
const uint32 RESAMPLE = 'rspl';
const uint32 DO_RESAMPLE = 'rspD';
const uint32 RUN_FILTER = 'FXrn';
const uint32 EXECUTE_FILTER = 'FXex';
const uint32 CANCEL_FILTER = 'FXcl';
const uint32 REPEAT_ACTION = 'FXlt';
const uint32 SPECTRUM_ANALYZER = 'spct';
const uint32 SAMPLE_SCOPE = 'spls';
// Channel modes and tools.
const uint32 EDIT_L = 'EdiL';
const uint32 EDIT_R = 'EdiR';
const uint32 EDIT_B = 'EdiB';
const uint32 TOOL_SELECT = 'Tsel';
const uint32 TOOL_DRAW = 'Tdrw';
const uint32 TOOL_PLAY = 'TLpl';
const uint32 TOOL_JOGG = 'Tsrb';
// Transport.
const uint32 TRANSPORT_PLAY = 'Tply';
const uint32 TRANSPORT_PLAYS = 'Tpls';
const uint32 TRANSPORT_TOGGLE = 'Tltg';
const uint32 TRANSPORT_STOP = 'Tstp';
// Pause and loop have two codes each. The button's own code reads the button as it stands, while
// the command code flips the button first and then does the same.
const uint32 PAUSE_BUTTON = 'Tpse';
const uint32 TRANSPORT_PAUSE = 'TpsM';
const uint32 LOOP_BUTTON = 'Tlop';
const uint32 TRANSPORT_LOOP = 'TlpM';
const uint32 TRANSPORT_REW = 'Trew';
const uint32 TRANSPORT_FWD = 'Tfwd';
const uint32 TRANSPORT_REW_ALL = 'Trwa';
const uint32 TRANSPORT_FWD_ALL = 'Tfwa';
const uint32 TRANSPORT_HOME = 'Tlhm';
const uint32 TRANSPORT_END = 'Tled';
const uint32 TRANSPORT_LEFT = 'Tllf';
const uint32 TRANSPORT_RIGHT = 'Tlrg';
const uint32 TRANSPORT_SET = 'Tlst';
const uint32 UPDATE_POSITION = 'updt';
const uint32 REDRAW_ALL = 'rdrw';
// Zoom.
const uint32 ZOOM_IN = 'zmIn';
const uint32 ZOOM_OUT = 'zmOt';
const uint32 ZOOM_FULL = 'zmFl';
const uint32 ZOOM_SELECTION = 'zmSl';
const uint32 ZOOM_LEFT = 'zmLf';
const uint32 ZOOM_RIGHT = 'zmRg';

// Tool modes of the sample view.
enum : int32 { SELECT_TOOL = 0, DRAW_TOOL = 1, PLAY_TOOL = 2, SCRUB_TOOL = 3 };

// One line of a menu. The key finds both the label in the language table and the shortcut in the
// key bindings; a null key stands for a separator. When pool_item is set, the new item's address
// is stored there, so that the pool can reach it later.
struct MenuRow {
    const char* key;
    uint32 code;
    BMenuItem** pool_item;
};

// The application object when it is the editor's own, which holds the file panels; tests run
// the window under an application of their own.
MyApplication* EditorApplication() {
    // The cast gives null for a null be_app as well as for another kind of application, so one
    // test by the caller covers both.
    return dynamic_cast<MyApplication*>(be_app);
}

BMenuItem* BoundItem(const char* key, uint32 code) {
    return new BMenuItem(Language.get(key), new BMessage(code), KeyBind.GetKey(key),
                         uint32(KeyBind.GetMod(key)));
}

void AddRows(BMenu* menu, std::initializer_list<MenuRow> rows) {
    for (const MenuRow& row : rows) {
        if (row.key == nullptr) {
            menu->AddSeparatorItem();
            continue;
        }
        // The menu owns the item from AddItem on. The pool's copy of the pointer is a plain
        // reference, which ForgetMenus must clear before the menu bar is deleted.
        BMenuItem* item = BoundItem(row.key, row.code);
        menu->AddItem(item);
        if (row.pool_item != nullptr)
            *row.pool_item = item;
    }
}

constexpr MenuRow kSeparator = {nullptr, 0, nullptr};

// Shows a page with the desktop's program for web pages; says so when there is none.
void OpenPage(const char* address) {
    const char* arguments[] = {address};
    if (be_roster->Launch(kPageType, 1, arguments) == B_OK)
        return;
    auto* alert =
        new BAlert("", Language.TextWith("OPEN_PAGE_ERROR", {address}).c_str(), Language.get("OK"),
                   nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
    // Go without an invoker waits for the user's answer, and the alert deletes itself afterwards,
    // so nothing is freed here.
    alert->Go();
}

void OpenHelpFile(const char* relative) {
    BPath path;
    // When the path beside the program cannot be worked out, the relative path is tried as it is,
    // so that the user gets either a page or the error alert.
    if (RunTimePath(relative, &path) != B_OK) {
        OpenPage(relative);
        return;
    }
    OpenPage(path.Path());
}

// Windows the main window made may be busy redrawing the document, waiting for the main
// window's lock while they hold their own; they are quit only when their lock comes in time.
template <typename Window> void QuitIfLocked(Window*& window) {
    // On a timeout the pointer keeps its value and the window goes on running; it becomes null
    // only after Quit.
    if (window == nullptr || window->LockWithTimeout(kOtherWindowPatience) != B_OK)
        return;
    // Quit must be called with the window locked. It takes the lock away together with the window,
    // so no Unlock follows.
    window->Quit();
    window = nullptr;
}

int64 DocumentSize() {
    // A negative size counts as an empty document. ShowRange and MoveCursor rely on this, because
    // std::clamp needs an upper bound that is not below the lower one.
    return std::max(int64(Pool.size), int64(0));
}

int64 VisibleSpan() {
    return Pool.r_pointer - Pool.l_pointer;
}

// Shows `span` frames from `left` on, kept inside the document: 0 ≤ l_pointer ≤ r_pointer ≤
// size whatever the request.
void ShowRange(int64 left, int64 span) {
    const int64 size = DocumentSize();
    // The span is limited before the left edge, because the edge's upper bound, size - span, must
    // not be negative. With a size of 1000, a request for 300 frames from 900 keeps its span and
    // moves left to 700, showing 700 to 1000.
    span = std::clamp(span, int64(0), size);
    left = std::clamp(left, int64(0), size - span);
    Pool.l_pointer = left;
    Pool.r_pointer = left + span;
}

void MoveCursor(int64 frame) {
    Pool.pointer = std::clamp(frame, int64(0), DocumentSize());
}

// The pool's cursors with the images they are made of.
std::array<std::pair<BCursor**, const Cursors::Data*>, 7> PoolCursors() {
    // The list holds the addresses of the pool's pointers, so that creating and deleting work
    // through the same entries. A new cursor added here is covered by both.
    return {{{&Pool.cursor_arrow, &Cursors::IMouse_Arrow},
             {&Pool.cursor_arrow_left, &Cursors::IMouse_ArrowLeft},
             {&Pool.cursor_arrow_right, &Cursors::IMouse_ArrowRight},
             {&Pool.cursor_pencil, &Cursors::IMouse_Pencil},
             {&Pool.cursor_move, &Cursors::IMouse_Move},
             {&Pool.cursor_move_arrow, &Cursors::IMouse_MoveArrow},
             {&Pool.cursor_left_right, &Cursors::IMouse_LeftRight}}};
}

// The cursor or the visible range moved: everything is drawn anew. No command depends on
// either, so the menus stay as they are.
void ShowCursorAndRange() {
    Pool.update_index = true;
    Pool.RedrawWindow();
}

} // namespace

// The order of the steps matters. The preferences come first because they give the frame and the
// language; the language and the key bindings must be ready before AddMenu looks up labels and
// shortcuts; and the window takes its stored size before AddViews lays out the views from its
// bounds.
MainWindow::MainWindow(BRect frame)
    : BWindow(frame, nullptr, B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE) {
    SetName("Vexo");
    Pool.main_window = this;
    Prefs.Init();
    ClipBoard.Init();
    Hist.Init();
    CreateCursors();
    ResizeTo(Prefs.window_frame.Width(), Prefs.window_frame.Height());
    MoveTo(Prefs.window_frame.LeftTop());
    Language.SetName(Prefs.Language_Name != nullptr ? Prefs.Language_Name : "");
    KeyBind.Init();
    Pool.tool_tip = new ToolTip();
    Pool.progress = new ProgressWindow(BRect(0, 0, 300, 30));
    Pool.prefs_window = new PrefWindow();
    Pool.InitBufferPlayer(kPlayerRate);
    Pool.Init();
    FiltersInit();

    Pool.document_name = Language.get("UNTITLED");
    SetTitle(Pool.Title().c_str());
    menu_bar = nullptr;
    AddMenu();
    AddViews();
    // The pool takes its loop state from the button, so this has to wait until AddViews has made
    // the transport view.
    Pool.SetLoop(transport_view->loop_button->Value() == 1);
    SetSizeLimits(kMinWidth, kMaxWidth, kMinHeight, kMaxHeight);
    SetPulseRate(kPulseRate);
}

// The tool-tip service goes before the views it knows, the views while the cursors they show
// still exist; the windows made here are quit.
MainWindow::~MainWindow() {
    // Nothing may post to the window or lock it through the pool from now on.
    if (Pool.main_window == this)
        Pool.main_window = nullptr;
    // The player is stopped while the views still exist, ahead of the teardown below.
    Pool.StopPlaying();
    delete Pool.tool_tip;
    Pool.tool_tip = nullptr;
    // The menu bar is a child view and goes with the others in DeleteViews, so the pool's pointers
    // to its items are cleared first.
    ForgetMenus();
    DeleteViews();
    DeleteCursors();
    QuitIfLocked(Pool.prefs_window);
    QuitIfLocked(Pool.progress);
}

void MainWindow::CreateCursors() {
    for (auto [cursor, data] : PoolCursors()) {
        // Deleting the old cursor first lets this run again without a leak. It also means that the
        // pool's pointers must be null or valid on the first call.
        delete *cursor;
        *cursor = new BCursor(data->data());
    }
}

void MainWindow::DeleteCursors() {
    for (auto [cursor, data] : PoolCursors()) {
        delete *cursor;
        *cursor = nullptr;
    }
}

// The frames follow the window's bounds as they are after it took its stored size. The
// amplitude scale is as wide as its widest label needs; the waveform and the views above and
// below it start to its right.
void MainWindow::AddViews() {
    const float width = Bounds().Width();
    const float height = Bounds().Height();
    // Made first, with no width, only to be measured; it joins the window further down, once the
    // sample view is set up.
    auto* values_view = new ValuesView(BRect(0, 53, 0, height - 63));
    float scale_columns = 0;
    values_view->GetPreferredSize(&scale_columns, nullptr);
    // A view's width is one less than the columns it covers. If the labels need 40 columns, the
    // scale is resized to 39, covers columns 0 to 39, and its neighbours start at 40.
    values_view->ResizeTo(scale_columns - 1, values_view->Bounds().Height());
    const float left = scale_columns;
    vu_view = new VUView(BRect(229, height - 62, 260, height));
    AddChild(vu_view);
    Pool.vu_view = vu_view;
    transport_view = new TransportView(BRect(0, height - 62, 228, height));
    AddChild(transport_view);
    pointers_view = new PointersView(BRect(width - 259, height - 62, width, height));
    AddChild(pointers_view);
    toolbar_view = new ToolBarView(BRect(0, 20, width, 52));
    AddChild(toolbar_view);
    AddChild(new BigView(BRect(261, height - 62, width - 260, height)));
    sample_view = new SampleView(BRect(left, 73, width, height - 79));
    AddChild(sample_view);
    // The pool gets the pointer before Init runs, and the view is already attached to the window
    // by then.
    Pool.sample_view = sample_view;
    sample_view->Init();
    AddChild(values_view);
    // The rows follow on from each other without overlap: the sample view ends at height - 79, the
    // time bar takes height - 78 to height - 63, and the bottom strip starts at height - 62.
    // Changing one edge means changing its neighbour too.
    AddChild(new TimeBarView(BRect(left, height - 78, width, height - 63)));
    index_view = new IndexView(BRect(left, 53, width, 72));
    AddChild(index_view);
}

void MainWindow::DeleteViews() {
    Pool.sample_view = nullptr;
    Pool.vu_view = nullptr;
    // RemoveChild hands the view back to the caller, so it has to be deleted here. Taking the
    // first child until none is left avoids stepping through a list that shrinks.
    while (BView* child = ChildAt(0)) {
        RemoveChild(child);
        delete child;
    }
    // The menu bar was one of the children just deleted. UpdateRecent and IsCommandEnabled test
    // these two pointers for null.
    menu_bar = nullptr;
    recent_menu = nullptr;
}

// Menus.

void MainWindow::AddMenu() {
    // Runs in the constructor and again from RebuildMenus after a change of language, so
    // everything that depends on the labels or shortcuts is made anew here.
    menu_bar = new MyMenuBar(BRect(0, 0, Bounds().right, 18), "MenuBar");
    AddFileMenu();
    AddEditMenu();
    for (auto [key, pool_menu] : {std::pair{"TRANSFORM_MENU", &Pool.transform_menu},
                                  std::pair{"ANALYZE_MENU", &Pool.analyze_menu}}) {
        *pool_menu = new BMenu(Language.get(key));
        menu_bar->AddItem(*pool_menu);
    }
    AddHelpMenu();
    // The bar goes in front of the first child. In the constructor there is none yet, ChildAt
    // gives null and the bar is simply added; on a rebuild it takes its place before the existing
    // views.
    AddChild(menu_bar, ChildAt(0));
    // The key menu bar opens from the keyboard: F10, or Alt with a title's underlined letter.
    SetKeyMenuBar(menu_bar);
    UpdateRecent();
}

void MainWindow::AddFileMenu() {
    auto* menu = new BMenu(Language.get("FILE_MENU"));
    menu_bar->AddItem(menu);
    AddRows(menu, {{"FILE_NEW", FILE_NEW, nullptr}});
    recent_menu = new BMenu(Language.get("FILE_OPEN"));
    // This item opens the submenu of recent files and also carries a message of its own, so
    // choosing the title itself asks for the open panel. That constructor takes no shortcut, which
    // is why the shortcut is set separately below.
    auto* open_item = new BMenuItem(recent_menu, new BMessage(FILE_OPEN));
    open_item->SetShortcut(KeyBind.GetKey("FILE_OPEN"), uint32(KeyBind.GetMod("FILE_OPEN")));
    menu->AddItem(open_item);
    for (auto [key, code] :
         {std::pair{"FILE_INSERT", FILE_INSERT}, std::pair{"FILE_APPEND", FILE_APPEND},
          std::pair{"FILE_MIX", FILE_MIX}}) {
        BMenuItem* item = BoundItem(key, code);
        item->SetEnabled(false);
        menu->AddItem(item);
    }
    AddRows(menu, {kSeparator,
                   {"FILE_SAVE", FILE_SAVE, &Pool.save_item},
                   {"FILE_SAVE_AS", FILE_SAVE_AS, &Pool.save_as_item},
                   {"FILE_SAVE_SELECTION", FILE_SAVE_SELECTION, &Pool.save_selection_item},
                   kSeparator,
                   {"PREFERENCES", PREFERENCES, nullptr},
                   kSeparator,
                   {"FILE_QUIT", B_QUIT_REQUESTED, nullptr}});
}

void MainWindow::AddEditMenu() {
    auto* menu = new BMenu(Language.get("EDIT_MENU"));
    Pool.edit_menu = menu;
    menu_bar->AddItem(menu);
    AddRows(menu, {{"UNDO", UNDO, &Pool.undo_item},
                   {"UNDO_ENABLE", UNDO_ENABLE, &Pool.undo_enable_item},
                   kSeparator,
                   {"COPY", COPY, &Pool.copy_item},
                   {"COPY_SILENCE", COPY_SILENCE, &Pool.copy_silence_item},
                   {"CUT", CUT, &Pool.cut_item},
                   {"PASTE", PASTE, &Pool.paste_item},
                   {"PASTE_NEW", PASTE_NEW, &Pool.paste_new_item},
                   kSeparator,
                   {"SELECT_ALL", SELECT_ALL, &Pool.select_all_item},
                   {"UNSELECT_ALL", UNSELECT_ALL, &Pool.unselect_all_item},
                   kSeparator});
    // A rebuilt menu starts with unmarked items, so the mark is taken from the preference each
    // time.
    Pool.undo_enable_item->SetMarked(Prefs.save_undo);
    AddZeroCrossMenu(menu);
    AddRows(menu, {kSeparator,
                   {"CLEAR", CLEAR, &Pool.clear_item},
                   {"TRIM", TRIM, &Pool.trim_item},
                   {"SET_FREQ", SET_FREQ, &Pool.set_freq_item},
                   {"RESAMPLE", RESAMPLE, &Pool.resample_item}});
}

void MainWindow::AddZeroCrossMenu(BMenu* edit_menu) {
    auto* menu = new BMenu(Language.get("ZERO_CROSS"));
    // The pool keeps the submenu as a whole, so its six items need no pointers of their own.
    Pool.zero_cross_menu = menu;
    edit_menu->AddItem(menu);
    AddRows(menu, {{"ZERO_IN", ZERO_IN, nullptr},
                   {"ZERO_OUT", ZERO_OUT, nullptr},
                   {"ZERO_LL", ZERO_LL, nullptr},
                   {"ZERO_LR", ZERO_LR, nullptr},
                   {"ZERO_RL", ZERO_RL, nullptr},
                   {"ZERO_RR", ZERO_RR, nullptr}});
}

void MainWindow::AddHelpMenu() {
    auto* menu = new BMenu(Language.get("HELP_MENU"));
    menu_bar->AddItem(menu);
    AddRows(menu, {{"HELP", HELP, nullptr},
                   {"HISTORY", HISTORY, nullptr},
                   {"HOMEPAGE", HOMEPAGE, nullptr},
                   kSeparator,
                   {"ABOUT", ABOUT, nullptr}});
}

// The pool must not reach the items of a menu bar that is gone.
void MainWindow::ForgetMenus() {
    // Called before the bar is deleted, both on a rebuild and when the window closes. An item
    // newly given a pool pointer in a menu row must be added here too, or that pointer outlives
    // its item.
    for (BMenu** menu :
         {&Pool.edit_menu, &Pool.transform_menu, &Pool.zero_cross_menu, &Pool.analyze_menu})
        *menu = nullptr;
    for (BMenuItem** item :
         {&Pool.save_item, &Pool.save_as_item, &Pool.save_selection_item, &Pool.undo_enable_item,
          &Pool.undo_item, &Pool.cut_item, &Pool.copy_item, &Pool.paste_item, &Pool.select_all_item,
          &Pool.trim_item, &Pool.set_freq_item, &Pool.resample_item, &Pool.clear_item,
          &Pool.unselect_all_item, &Pool.copy_silence_item, &Pool.paste_new_item})
        *item = nullptr;
}

void MainWindow::UpdateRecent() {
    if (recent_menu == nullptr)
        return;
    // The last argument makes the menu delete the items it removes, so the list can be filled
    // again from the start without leaking the old ones.
    recent_menu->RemoveItems(0, recent_menu->CountItems(), true);
    BMessage documents;
    be_roster->GetRecentDocuments(&documents, kRecentDocuments, "audio");
    entry_ref ref;
    for (int32 index = 0; documents.FindRef("refs", index, &ref) == B_OK; index++) {
        BEntry entry(&ref);
        char name[B_FILE_NAME_LENGTH];
        // A reference whose entry or name cannot be read is passed over, and the loop goes on with
        // the next one; it ends when the message holds no more references.
        if (entry.InitCheck() != B_OK || entry.GetName(name) != B_OK)
            continue;
        auto* message = new BMessage(B_REFS_RECEIVED);
        message->AddRef("refs", &ref);
        auto* item = new BMenuItem(name, message);
        // Menu items go to their window by default. Opening a recent file is the application's
        // work, so the item is pointed there and does not pass through this window's tables.
        item->SetTarget(be_app_messenger);
        recent_menu->AddItem(item);
    }
}

// Commands.

void MainWindow::MessageReceived(BMessage* message) {
    // Each table answers NOT_A_COMMAND for a code it does not know, which passes the message on to
    // the next. Any other answer ends the search, so a message is carried out by one table at
    // most. What no table claims goes to BWindow. The focus is given up afterwards, except when a
    // command was refused with the wish to keep it.
    Outcome outcome = NOT_A_COMMAND;
    for (auto table :
         {&MainWindow::FileCommand, &MainWindow::EditCommand, &MainWindow::FilterCommand,
          &MainWindow::ModeCommand, &MainWindow::TransportCommand, &MainWindow::ScrollCommand,
          &MainWindow::ZoomCommand, &MainWindow::InputEvent}) {
        outcome = (this->*table)(message);
        if (outcome != NOT_A_COMMAND)
            break;
    }
    if (outcome == NOT_A_COMMAND)
        BWindow::MessageReceived(message);
    if (outcome != REFUSED_KEEPING_FOCUS)
        GiveUpFocus();
}

void MainWindow::DispatchMessage(BMessage* message, BHandler* handler) {
    BPoint where;
    // Mouse presses are caught here because a press on a child view goes to that view and not to
    // MessageReceived. The entry field thus learns of a click elsewhere before the clicked view
    // acts on it.
    if (message->what == B_MOUSE_DOWN && message->FindPoint("where", &where) == B_OK)
        pointers_view->CancelEditingUnlessAt(where);
    BWindow::DispatchMessage(message, handler);
}

MainWindow::Outcome MainWindow::FileCommand(BMessage* message) {
    switch (message->what) {
    case FILE_NEW:
        be_roster->Launch(MyApplication::kSignature);
        break;
    case FILE_OPEN:
        // The panel is shown only when IsChanged gives false. If the panel's window is busy, the
        // message is posted again and this question is asked once more on the retry.
        if (!Pool.IsChanged(1))
            ShowOpenPanel(message);
        break;
    case FILE_SAVE:
    case FILE_SAVE_AS:
        return ShowSavePanel(message, "PANEL_SAVE", false);
    case FILE_SAVE_SELECTION:
        // With nothing selected there is nothing to save, and the refusal leaves the focus where
        // it was.
        if (Pool.selection == NONE)
            return REFUSED_KEEPING_FOCUS;
        return ShowSavePanel(message, "PANEL_SAVE_SELECTION", true);
    case PREFERENCES:
        ShowPreferences(message);
        break;
    case B_SIMPLE_DATA:
    case B_MIME_DATA:
        // Dropped data that is not one of the editor's own pastes is passed to the application.
        if (be_app != nullptr)
            be_app->PostMessage(message);
        break;
    case HELP:
        OpenHelpFile(kHelpPage);
        break;
    case HISTORY:
        OpenHelpFile(kHistoryPage);
        break;
    case HOMEPAGE:
        OpenPage(kHomePage);
        break;
    case ABOUT:
        Pool.DoAbout();
        break;
    case LANGUAGE_CHANGED:
        RebuildMenus();
        break;
    case SET_TIME_DISPLAY:
        SetTimeDisplay(message);
        break;
    default:
        return NOT_A_COMMAND;
    }
    return CARRIED_OUT;
}

MainWindow::Outcome MainWindow::EditCommand(BMessage* message) {
    switch (message->what) {
    case UNDO:
        Pool.Undo();
        break;
    case UNDO_ENABLE:
        Prefs.save_undo = !Prefs.save_undo;
        Pool.UpdateMenu();
        break;
    case COPY:
        ClipBoard.Copy();
        break;
    case CUT:
        ClipBoard.Cut(true);
        break;
    case COPY_SILENCE:
        ClipBoard.Cut(false);
        break;
    case PASTE:
        ClipBoard.Paste();
        break;
    case PASTE_NEW: {
        // The started program gets PASTE as its first message; this window's own document is left
        // alone.
        BMessage paste(PASTE);
        be_roster->Launch(MyApplication::kSignature, &paste);
        break;
    }
    case PASTE_MIX:
        ClipBoard.PasteMix();
        break;
    case DROP_PASTE:
        DropPaste(message);
        break;
    case CLEAR:
        Clear();
        break;
    case SELECT_ALL:
        // Selecting and unselecting are skipped for an empty document, but the message still
        // counts as carried out.
        if (Pool.size != 0)
            Pool.SelectAll();
        break;
    case UNSELECT_ALL:
        if (Pool.size != 0)
            Pool.DeSelectAll();
        break;
    case TRIM:
        DoTrim();
        break;
    default:
        return NOT_A_COMMAND;
    }
    return CARRIED_OUT;
}

MainWindow::Outcome MainWindow::FilterCommand(BMessage* message) {
    // The cases end in two ways: the zero-crossing commands break and share the redraw at the
    // bottom, while the others return at once and leave any redraw to what they call. A new case
    // has to choose between the two.
    void* filter = nullptr;
    switch (message->what) {
    case ZERO_IN:
        ZeroLR();
        ZeroRL();
        break;
    case ZERO_OUT:
        ZeroLL();
        ZeroRR();
        break;
    case ZERO_LL:
        ZeroLL();
        break;
    case ZERO_LR:
        ZeroLR();
        break;
    case ZERO_RL:
        ZeroRL();
        break;
    case ZERO_RR:
        ZeroRR();
        break;
    case SET_FREQ:
        new FreqWindow(Centre());
        return CARRIED_OUT;
    case RESAMPLE:
        new ResampleWindow(Centre());
        return CARRIED_OUT;
    case DO_RESAMPLE:
        DoResample();
        return CARRIED_OUT;
    case RUN_FILTER: {
        int32 index = 0;
        const char* key = nullptr;
        // Without a document no filter is started. Otherwise a filter is named by its index, or by
        // the language key that TranslateKey adds to a command that came from the keyboard; the
        // index is preferred when both are present.
        if (Pool.size == 0)
            return CARRIED_OUT;
        if (message->FindInt32("filter", &index) == B_OK)
            RunFilter(index);
        else if (message->FindString("language_key", &key) == B_OK)
            RunFilter(key);
        return CARRIED_OUT;
    }
    case EXECUTE_FILTER:
        if (message->FindPointer("filter", &filter) == B_OK)
            ExecuteFilter(static_cast<RealtimeFilter*>(filter));
        return CARRIED_OUT;
    case CANCEL_FILTER:
        if (message->FindPointer("filter", &filter) == B_OK)
            CancelFilter(static_cast<RealtimeFilter*>(filter));
        return CARRIED_OUT;
    case REPEAT_ACTION:
        RunLastFilter();
        return CARRIED_OUT;
    case SPECTRUM_ANALYZER:
        new SpectrumWindow();
        return CARRIED_OUT;
    case SAMPLE_SCOPE:
        new SampleScopeWindow();
        return CARRIED_OUT;
    default:
        return NOT_A_COMMAND;
    }
    // The zero-crossing searches leave the redraw to their caller.
    Pool.RedrawWindow();
    return CARRIED_OUT;
}

MainWindow::Outcome MainWindow::ModeCommand(BMessage* message) {
    switch (message->what) {
    case EDIT_L:
        SetChannels(LEFT);
        break;
    case EDIT_R:
        SetChannels(RIGHT);
        break;
    case EDIT_B:
        SetChannels(BOTH);
        break;
    case TOOL_SELECT:
        SetTool(SELECT_TOOL);
        break;
    case TOOL_DRAW:
        SetTool(DRAW_TOOL);
        break;
    case TOOL_PLAY:
        SetTool(PLAY_TOOL);
        break;
    case TOOL_JOGG:
        SetTool(SCRUB_TOOL);
        break;
    default:
        return NOT_A_COMMAND;
    }
    return CARRIED_OUT;
}

MainWindow::Outcome MainWindow::TransportCommand(BMessage* message) {
    switch (message->what) {
    case TRANSPORT_PLAY:
        Play(PLAYING_TO_END);
        break;
    case TRANSPORT_PLAYS:
        Play(PLAYING_SELECTION);
        break;
    case TRANSPORT_TOGGLE:
        // Posted and not called directly, so that the chosen command runs through MessageReceived
        // as if its button had been pressed.
        PostMessage(Pool.IsPlaying() ? TRANSPORT_STOP : TRANSPORT_PLAYS);
        break;
    case TRANSPORT_STOP:
        Stop();
        break;
    case TRANSPORT_PAUSE:
        // The command has to flip the button itself. It then falls through to the button's own
        // case, so the player's pause state is read from the button in one place.
        TogglePressed(transport_view->pause_button);
        [[fallthrough]];
    case PAUSE_BUTTON:
        play_cookie.pause = transport_view->pause_button->Value() == 1;
        break;
    case TRANSPORT_LOOP:
        TogglePressed(transport_view->loop_button);
        [[fallthrough]];
    case LOOP_BUTTON:
        Pool.SetLoop(transport_view->loop_button->Value() == 1);
        break;
    case UPDATE_POSITION:
        UpdatePosition();
        break;
    case REDRAW_ALL:
        RedrawAll();
        break;
    default:
        return NOT_A_COMMAND;
    }
    return CARRIED_OUT;
}

// Moving the cursor and scrolling the visible range, which keeps its span.
MainWindow::Outcome MainWindow::ScrollCommand(BMessage* message) {
    // Taken before anything moves, so that the cases scroll by steps of the old range and hand the
    // same span back to ShowRange.
    const int64 span = VisibleSpan();
    switch (message->what) {
    case TRANSPORT_REW:
        // The cursor moves by a fortieth of the view, and the view follows only when the cursor
        // has left it. With 4000 frames visible, each step is 100 frames, and passing the left
        // edge scrolls by 400. TRANSPORT_FWD mirrors this at the right edge.
        MoveCursor(Pool.pointer - span / 40);
        ShowRange(Pool.pointer < Pool.l_pointer ? Pool.l_pointer - span / 10 : Pool.l_pointer,
                  span);
        break;
    case TRANSPORT_FWD:
        MoveCursor(Pool.pointer + span / 40);
        // ShowRange takes a left edge, so the span is subtracted from the right edge, which has
        // moved on if the cursor passed it.
        ShowRange((Pool.pointer > Pool.r_pointer ? Pool.r_pointer + span / 10 : Pool.r_pointer) -
                      span,
                  span);
        break;
    case TRANSPORT_REW_ALL:
        MoveCursor(0);
        ShowRange(0, span);
        break;
    case TRANSPORT_FWD_ALL:
        MoveCursor(DocumentSize());
        ShowRange(DocumentSize() - span, span);
        break;
    case TRANSPORT_HOME:
        MoveCursor(Pool.l_pointer);
        break;
    case TRANSPORT_END:
        MoveCursor(Pool.r_pointer);
        break;
    case TRANSPORT_LEFT:
        ShowRange(Pool.l_pointer - span / 2, span);
        break;
    case TRANSPORT_RIGHT:
        ShowRange(Pool.l_pointer + span / 2, span);
        break;
    case TRANSPORT_SET:
        // Puts the cursor where playback is. The visible range stays the same, so this case asks
        // for its own redraw and skips the common one.
        MoveCursor(Pool.play_pointer);
        Pool.update_draw = true;
        Pool.RedrawWindow();
        return CARRIED_OUT;
    default:
        return NOT_A_COMMAND;
    }
    ShowCursorAndRange();
    return CARRIED_OUT;
}

MainWindow::Outcome MainWindow::ZoomCommand(BMessage* message) {
    // The code is checked before the document is. An empty document makes the zoom commands do
    // nothing, but must not make this table claim messages that belong to others.
    switch (message->what) {
    case ZOOM_IN:
    case ZOOM_OUT:
    case ZOOM_FULL:
    case ZOOM_SELECTION:
    case ZOOM_LEFT:
    case ZOOM_RIGHT:
        break;
    default:
        return NOT_A_COMMAND;
    }
    if (Pool.size == 0)
        return CARRIED_OUT;
    switch (message->what) {
    case ZOOM_IN:
        // Compares the visible frames with the limit for this width. In a view 1024 pixels wide
        // the limit is 16 frames: a span of 20 is still halved to 10, and the next request is
        // ignored.
        if (VisibleSpan() < SampleViewWidth() * kMostFramesPerPixelIn)
            return CARRIED_OUT;
        ZoomIn();
        break;
    case ZOOM_OUT:
        ZoomOut();
        break;
    case ZOOM_FULL:
        ShowRange(0, DocumentSize());
        break;
    case ZOOM_SELECTION:
        // Pool.pointer is the selection's left end and r_sel_pointer its right end: a selection
        // from 2000 to 5000 shows 3000 frames from 2000.
        if (Pool.selection != NONE)
            ShowRange(Pool.pointer, Pool.r_sel_pointer - Pool.pointer);
        break;
    case ZOOM_LEFT:
    case ZOOM_RIGHT:
        if (Pool.selection == NONE)
            return CARRIED_OUT;
        ZoomAround(message->what == ZOOM_LEFT ? int64(Pool.pointer) : int64(Pool.r_sel_pointer));
        break;
    }
    // The pencil needs few enough frames a pixel: the tool buttons follow the zoom.
    Pool.UpdateMenu();
    ShowCursorAndRange();
    return CARRIED_OUT;
}

MainWindow::Outcome MainWindow::InputEvent(BMessage* message) {
    switch (message->what) {
    case B_MOUSE_WHEEL_CHANGED:
        TranslateWheel(message);
        break;
    case B_KEY_DOWN:
        TranslateKey(message);
        break;
    default:
        return NOT_A_COMMAND;
    }
    return CARRIED_OUT;
}

// File commands.

void MainWindow::ShowOpenPanel(BMessage* message) {
    MyApplication* application = EditorApplication();
    if (application == nullptr || application->open_panel == nullptr)
        return;
    BWindow* panel_window = application->open_panel->Window();
    // On failure the message has already been posted again, so returning is enough; the command
    // comes back through the queue.
    if (!LockOrRetry(panel_window, message))
        return;
    application->open_panel->Show();
    panel_window->Unlock();
}

MainWindow::Outcome MainWindow::ShowSavePanel(BMessage* message, const char* title_key,
                                              bool selection_only) {
    if (Pool.channels == 0)
        return REFUSED_KEEPING_FOCUS;
    // Set before the panel's lock is tried. A retry sets it again from the same command, so it
    // matches the panel that is finally shown.
    Pool.save_selection = selection_only;
    MyApplication* application = EditorApplication();
    if (application == nullptr || application->save_panel == nullptr)
        return CARRIED_OUT;
    BWindow* panel_window = application->save_panel->Window();
    if (!LockOrRetry(panel_window, message))
        return CARRIED_OUT;
    panel_window->SetTitle(Language.get(title_key));
    // The panel starts on the document's file, with the codec that keeps its samples.
    application->save_panel->PrepareFor(selection_only);
    application->save_panel->Show();
    panel_window->Unlock();
    return CARRIED_OUT;
}

void MainWindow::ShowPreferences(BMessage* message) {
    BWindow* window = Pool.prefs_window;
    if (window == nullptr || !LockOrRetry(window, message))
        return;
    // The window is made once and kept, so it may be hidden or merely behind others; Show is for
    // the first case and Activate for the second.
    if (window->IsHidden())
        window->Show();
    else
        window->Activate();
    window->Unlock();
}

// Another window's thread may hold its own lock while it waits for this window's, to redraw the
// document. Rather than wait for that lock while holding this one, the window tries briefly and
// otherwise asks itself again through its queue, letting go of its lock meanwhile.
bool MainWindow::LockOrRetry(BWindow* other, BMessage* message) {
    if (other == nullptr)
        return false;
    // Waits 20 milliseconds at most. On true the caller holds the other window's lock and must
    // unlock it; on false it must leave the command at once, as the posted copy will run it from
    // the beginning.
    if (other->LockWithTimeout(kOtherWindowPatience) == B_OK)
        return true;
    PostMessage(message);
    return false;
}

void MainWindow::RebuildMenus() {
    if (menu_bar != nullptr) {
        // The bar is taken out of the window and the pool's pointers are cleared before it is
        // deleted, since the items go with it. AddMenu then fills the pointers again, and
        // UpdateMenu brings the new items in line with the document's state.
        RemoveChild(menu_bar);
        ForgetMenus();
        delete menu_bar;
        menu_bar = nullptr;
        recent_menu = nullptr;
    }
    AddMenu();
    Pool.UpdateMenu();
}

void MainWindow::SetTimeDisplay(BMessage* message) {
    int32 time = 0;
    // Without a time field the stored choice stays as it is, but the redraw and the notice to the
    // preferences window still follow.
    if (message->FindInt32("time", &time) == B_OK)
        Prefs.display_time = time;
    Pool.RedrawWindow();
    if (Pool.prefs_window != nullptr)
        Pool.prefs_window->PostMessage(LANGUAGE_CHANGED);
}

// Edit commands.

// The dropped selection goes in where it was let go, at the frame the sample view shows there.
void MainWindow::DropPaste(BMessage* message) {
    BPoint drop_point;
    if (message->FindPoint("_drop_point_", &drop_point) != B_OK)
        return;
    // The drop point is in screen coordinates and must become the view's own before it is compared
    // with the bounds or turned into a frame.
    const BPoint where = sample_view->ConvertFromScreen(drop_point);
    const float width = SampleViewWidth();
    if (width <= 0 || !sample_view->Bounds().Contains(where))
        return;
    // The selection is dropped and the cursor placed first, because Paste is given no position.
    // With 2000 frames visible from frame 1000 in a view 500 pixels wide, a drop at x = 250 puts
    // the cursor at 2000. The product is worked out in double, because a float cannot hold every
    // frame number of a long document.
    Pool.selection = NONE;
    MoveCursor(Pool.l_pointer + int64(double(VisibleSpan()) * where.x / width));
    ClipBoard.Paste();
}

// Clear silences the selection only: without one it does nothing, however it was asked for
// (preparing a filter would select the whole document).
void MainWindow::Clear() {
    // The selection is tested first, so that PrepareFilter is not even called without one. When
    // PrepareFilter refuses, the document and the menus stay untouched.
    if (Pool.selection == NONE || !Pool.PrepareFilter())
        return;
    ClipBoard.DoSilence();
    Pool.changed = true;
    Pool.UpdateMenu();
    Pool.HideProgress();
    Pool.ResetIndexView();
    Pool.RedrawWindow();
}

// Modes.

void MainWindow::SetChannels(int32 selection) {
    // A channel choice narrows or widens an existing selection; it must not create one, so NONE
    // stays NONE.
    if (Pool.selection != NONE)
        Pool.selection = selection;
    Pool.UpdateMenu();
    sample_view->Draw(sample_view->Bounds());
}

void MainWindow::SetTool(int32 tool_mode) {
    Pool.tool_mode = tool_mode;
    Pool.UpdateMenu();
}

// Transport.

void MainWindow::Play(PlayMode mode) {
    if (Pool.size == 0) {
        // The user's click pressed a play button that has nothing to play.
        ShowPlayMode(STOPPED);
        return;
    }
    ShowPlayMode(mode);
    // The start is given in samples and not in frames: frame 1000 of a two-channel document
    // becomes 2000.
    Pool.StartPlaying(Pool.pointer * Pool.channels, mode == PLAYING_TO_END);
}

// The player is stopped first, so that no fill call moves the play position after its rewind.
void MainWindow::Stop() {
    ShowPlayMode(STOPPED);
    Pool.StopPlaying();
    // Playback is put back to its start, and the pulse and the redraw below then show the new
    // position at once.
    play_cookie.current = static_cast<float*>(play_cookie.start);
    sample_view->Pulse();
    index_view->Invalidate();
}

// Exactly one of Stop, Play and Play-to-end is pressed.
void MainWindow::ShowPlayMode(PlayMode mode) {
    transport_view->stop_button->SetValue(mode == STOPPED);
    transport_view->play_button->SetValue(mode == PLAYING_SELECTION);
    transport_view->play_selection_button->SetValue(mode == PLAYING_TO_END);
}

void MainWindow::TogglePressed(BControl* button) {
    button->SetValue(button->Value() == 1 ? 0 : 1);
}

void MainWindow::UpdatePosition() {
    sample_view->Pulse();
    // No member holds this view, so it is looked up by name; if none is found, the step is left
    // out.
    if (BView* big_view = FindView("Big view"))
        big_view->Pulse();
    index_view->Invalidate();
}

void MainWindow::RedrawAll() {
    // The flags are set before RedrawWindow is called, so that this redraw already takes them into
    // account.
    Pool.update_draw = true;
    Pool.update_index = true;
    Pool.ResetIndexView();
    Pool.RedrawWindow();
}

// Zoom.

// Half the span around the middle of the view, at least one frame.
void MainWindow::ZoomIn() {
    // Showing 100 to 500, the span of 400 becomes 200 and the left edge moves by 100, giving 200
    // to 400. The minimum of one frame keeps the span from reaching zero, from which doubling
    // alone could not grow again.
    const int64 span = std::max(VisibleSpan() / 2, int64(1));
    ShowRange(Pool.l_pointer + span / 2, span);
}

// Twice the span and two frames around the middle of the view, at most the whole document.
void MainWindow::ZoomOut() {
    // Showing 200 to 400 gives a span of 402 from frame 100. The two extra frames let even an
    // empty range grow. Once the span is the whole document, ShowRange moves the left edge to 0.
    const int64 span = std::min(2 * VisibleSpan() + 2, DocumentSize());
    ShowRange(Pool.l_pointer - span / 4, span);
}

void MainWindow::ZoomAround(int64 frame) {
    // A view 1000 pixels wide shows 166 frames, starting 83 before the wanted one. Near either end
    // of the document ShowRange shifts the range inwards, so the frame is then no longer in the
    // middle.
    const int64 span = int64(std::ceil(SampleViewWidth())) / kPixelsPerFrameAtEdge;
    ShowRange(frame - span / 2, span);
}

// Input.

// The wheel zooms; with Shift, and a wheel's or touchpad's sideways motion, scroll the view by
// a tenth of its span for each notch.
void MainWindow::TranslateWheel(BMessage* message) {
    float delta_x = 0;
    float delta_y = 0;
    message->FindFloat("be:wheel_delta_x", &delta_x);
    message->FindFloat("be:wheel_delta_y", &delta_y);
    // With Shift held, the vertical motion is added to the sideways one and the zoom tests are
    // skipped, so one turn of the wheel does not both scroll and zoom.
    if ((modifiers() & B_SHIFT_KEY) != 0)
        delta_x += delta_y;
    else if (delta_y == -1.0f)
        PostMessage(ZOOM_IN);
    else if (delta_y == 1.0f)
        PostMessage(ZOOM_OUT);
    if (delta_x != 0 && Pool.size != 0) {
        // With 2000 frames visible, one notch moves the view by 200. Rounding to the nearest frame
        // means that a very short span may not move at all: 4 frames give 0.4, which rounds to 0.
        ShowRange(Pool.l_pointer + int64(std::lround(delta_x * double(VisibleSpan()) / 10)),
                  VisibleSpan());
        ShowCursorAndRange();
    }
}

// A key no view took, looked up in the key bindings: function keys by their key number, letters
// in upper case.
void MainWindow::TranslateKey(BMessage* message) {
    int32 modifiers = 0;
    const char character = Shortcut::KeyOf(message, &modifiers);
    const uint32 code = KeyBind.GetMessage(character, modifiers);
    // A code of 0 means that no command is bound to this key. Such keys end here, as do those
    // whose menu item is disabled.
    if (code == 0 || !IsCommandEnabled(code))
        return;
    BMessage command(code);
    // GetID returns an array that the caller has to free. AddString copies the text into the
    // message, so it can be released straight away. FilterCommand uses this key to find which
    // filter a shortcut means.
    if (char* id = KeyBind.GetID(character, modifiers)) {
        command.AddString("language_key", id);
        delete[] id;
    }
    PostMessage(&command);
}

// A command whose menu item is disabled does nothing by key either, as its menu shortcut does.
bool MainWindow::IsCommandEnabled(uint32 code) const {
    // Commands without a menu item, such as the transport ones, have no enabled state to ask about
    // and count as enabled; so does everything while there is no menu bar.
    return menu_bar == nullptr || menu_bar->CommandEnabled(code).value_or(true);
}

// Text fields must not keep the focus, or the key bindings would stop working; an open entry
// field keeps it until it is applied or cancelled.
void MainWindow::GiveUpFocus() {
    BView* focus = CurrentFocus();
    if (focus != nullptr && !pointers_view->IsEditing())
        focus->MakeFocus(false);
}

bool MainWindow::QuitRequested() {
    // Returning true makes the window quit and be deleted, so the preparations run only once the
    // question about changes is settled. Returning false leaves everything as it was.
    if (!MayQuit())
        return false;
    PrepareToQuit();
    return true;
}

// Unsaved changes are asked about; saving first, or cancelling, keeps the window.
bool MainWindow::MayQuit() {
    return !Pool.IsChanged(2);
}

void MainWindow::PrepareToQuit() {
    // The frame is stored while the window still has it; the constructor reads the same preference
    // to restore size and place.
    Prefs.window_frame = Frame();
    Pool.StopPlaying();
    if (be_app != nullptr)
        be_app->PostMessage(B_QUIT_REQUESTED);
}

float MainWindow::SampleViewWidth() const {
    return sample_view->Bounds().Width();
}

BPoint MainWindow::Centre() const {
    // Frame is in screen coordinates, which is what a new window needs for its position; Bounds
    // would give the window's own.
    const BRect frame = Frame();
    return BPoint((frame.left + frame.right) * 0.5f, (frame.top + frame.bottom) * 0.5f);
}
