#pragma once

class BView;
class BWindow;

// Helpers for extending the platform's file panel, whose own views hang by name from the panel
// window's first child.
class PanelLayout {
public:
    // Keeps the window at least this wide, widening it now if it is narrower.
    static void SetMinimumWidth(BWindow* window, float width);
    // The view holding the panel's own views, or null.
    static BView* Background(BWindow* window);
    // One of the panel's own views by name, or null. They are the background's children, so
    // their frames are in its coordinates.
    static BView* Find(BWindow* window, const char* name);
};
