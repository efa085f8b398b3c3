#pragma once

#include <GraphicsDefs.h>
#include <View.h>

class BColorControl;
class BListView;
class BPopUpMenu;
class SwatchView;

// The colour page of the preferences window: a colour scheme to apply, the list of the 36
// document colours, and a colour control and a swatch that edit the selected one.
class PrefColors : public BView {
public:
    static constexpr const char* kName = "Prefs color";
    static constexpr int32 kColorCount = 36;
    // The list's selection; also posted after a scheme change and by the factory reset.
    static constexpr uint32 kColorSelected = 'colS';

    explicit PrefColors(BRect frame);
    ~PrefColors() override;

    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;
    // Everything the page shows is drawn by its children.
    void Draw(BRect update_rect) override;

private:
    void AddSchemeField(float width);
    void AddColorList();
    // The preference colour of the selected row, or null with no selection, in which case both
    // editors are disabled.
    rgb_color* SelectedColor();
    void ShowSelectedColor();
    void TakeColor(rgb_color color);
    void ApplyScheme(BMessage* message);

    BListView* color_list = nullptr;
    BPopUpMenu* scheme_menu = nullptr;
    rgb_color* color_targets[kColorCount];
    BColorControl* color_control = nullptr;
    SwatchView* swatch = nullptr;
};
