#pragma once

// Titles the main window after the document's file: "Vexo - " and the file's name. Nothing
// happens without a main window.
void SetDocumentTitle(const char* file_name);
