#pragma once

#include <View.h>

// The panel's background, which holds all of its views: the panel colour, with a sunken frame
// around the list, its scroll bars and its count wherever they have been moved to.
class FilePanelBackground : public BView {
public:
    explicit FilePanelBackground(BRect frame);

    void Draw(BRect update_rect) override;

private:
    BRect ListArea() const;
};
