#pragma once

#include <MenuItem.h>

// A line between groups of items; it can never be chosen.
class BSeparatorItem : public BMenuItem {
public:
    BSeparatorItem();

    void SetEnabled(bool enabled) override;
};
