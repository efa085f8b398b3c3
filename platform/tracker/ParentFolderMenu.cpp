/*
 * Rebuilds the menu for each folder by walking from it up to the root, one item with its own
 * message per step.
 */
#include <ParentFolderMenu.h>

#include <MenuItem.h>
#include <Path.h>

ParentFolderMenu::ParentFolderMenu() : BPopUpMenu("", true, true) {}

void ParentFolderMenu::SetFolder(const char* path) {
    RemoveItems(0, CountItems(), true);
    BPath folder(path);
    while (folder.InitCheck() == B_OK) {
        const char* leaf = folder.Leaf();
        auto* message = new BMessage(kGoToFolder);
        message->AddString("path", folder.Path());
        AddItem(new BMenuItem(leaf[0] != '\0' ? leaf : "/", message));
        BPath parent;
        // The root has no parent, which ends the walk; its empty leaf name is why the label falls
        // back to "/".
        if (folder.GetParent(&parent) != B_OK)
            break;
        folder = parent;
    }
    if (BMenuItem* listed = ItemAt(0))
        listed->SetMarked(true);
}
