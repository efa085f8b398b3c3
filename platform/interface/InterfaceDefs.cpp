/*
 * Supplies the fixed interface colours, derives lighter and darker shades of a given colour, and
 * reports the held modifier keys by asking the display server.
 */
#include <InterfaceDefs.h>

#include <DisplayServer.h>

#include <cmath>

rgb_color ui_color(color_which which) {
    switch (which) {
    case B_PANEL_BACKGROUND_COLOR:
    case B_MENU_BACKGROUND_COLOR:
    case B_CONTROL_BACKGROUND_COLOR:
        return make_color(216, 216, 216);
    case B_DOCUMENT_BACKGROUND_COLOR:
    case B_SHINE_COLOR:
        return make_color(255, 255, 255);
    case B_KEYBOARD_NAVIGATION_COLOR:
        return make_color(0, 0, 229);
    case B_NAVIGATION_PULSE_COLOR:
        return make_color(0, 0, 0);
    case B_SHADOW_COLOR:
    case B_CONTROL_BORDER_COLOR:
        return make_color(0, 0, 0);
    case B_MENU_SELECTED_BACKGROUND_COLOR:
        return make_color(115, 120, 184);
    case B_MENU_SELECTED_ITEM_TEXT_COLOR:
        return make_color(255, 255, 255);
    case B_MENU_SELECTED_BORDER_COLOR:
        return make_color(0, 0, 0);
    case B_CONTROL_HIGHLIGHT_COLOR:
        return make_color(115, 120, 184);
    case B_TOOL_TIP_BACKGROUND_COLOR:
        return make_color(255, 255, 120);
    case B_WINDOW_TAB_COLOR:
        return make_color(255, 203, 0);
    case B_WINDOW_INACTIVE_TAB_COLOR:
        return make_color(232, 232, 232);
    case B_SUCCESS_COLOR:
        return make_color(0, 255, 0);
    case B_FAILURE_COLOR:
        return make_color(255, 0, 0);
    // The text colours without a case of their own, and values outside the enum, come out black.
    default:
        return make_color(0, 0, 0);
    }
}

// Below 1.0 each component moves towards 255, above it towards 0, in proportion to the tint.
rgb_color tint_color(rgb_color color, float tint) {
    auto tinted = [tint](uint8 component) {
        // At 0.590 a component of 216 becomes 216 + 39 × 0.41, rounded to 232; at 1.295 it becomes
        // 216 × 0.705, rounded to 152.
        float value = tint <= 1.0f ? component + (255.0f - component) * (1.0f - tint)
                                   : component * (2.0f - tint);
        // A tint outside 0.0 to 2.0 can leave the byte range, as 3.0 turns 216 into -216, so the
        // value is clamped before the conversion.
        return uint8(std::lround(value < 0 ? 0 : value > 255 ? 255 : value));
    };
    return rgb_color{tinted(color.red), tinted(color.green), tinted(color.blue), color.alpha};
}

uint32 modifiers() {
    return DisplayServer::Get()->Modifiers();
}
