/*
 * Stores the document's name under the window's lock, then refreshes the title.
 */
#include "app/DocumentWindow.h"

void SetDocumentTitle(const char* file_name) {
    WithDocumentWindowLocked(
        [file_name] { Pool.document_name = file_name != nullptr ? file_name : ""; });
    Pool.UpdateMenu();
}
