/*
 * Disables the item once through BMenuItem, because its own SetEnabled ignores every call.
 */
#include <SeparatorItem.h>

BSeparatorItem::BSeparatorItem() : BMenuItem("", nullptr) {
    BMenuItem::SetEnabled(false);
}

void BSeparatorItem::SetEnabled(bool) {}
