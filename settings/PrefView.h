#pragma once

#include <View.h>

class BBox;
class BListView;
class BMenu;
class BMenuField;

// The preferences window's contents: the list of pages at the left, the box that shows the
// chosen page, and the FACTORY and OK buttons.
class PrefView : public BView {
public:
    static constexpr uint32 kPageSelected = 'psel';
    enum Page : int32 { kGeneralPage = 0, kColorsPage = 1, kKeysPage = 2 };

    explicit PrefView(BRect frame);
    ~PrefView() override;

    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;

    // Replaces the page in the box with a new one built from the current preferences.
    void ShowPage(int32 index);

    // A menu field of the pages: the translated label, the menu right of it.
    static BMenuField* NewMenuField(BRect frame, const char* label_key, BMenu* menu);

    // Which views of the main window build their pictures anew from the preferences.
    enum Rebuilt { kSampleViews, kSampleAndIndexViews };
    // Tells them, and redraws the main window.
    static void RedrawDocument(Rebuilt rebuilt);
    // Where a page lies in the view.
    BRect PageFrame() const;

private:
    BListView* page_list = nullptr;
    BBox* page_box = nullptr;
    BView* page = nullptr;
};
