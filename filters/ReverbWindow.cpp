#include "filters/ReverbWindow.h"

#include "lang/ZuLanguageClass.h"

ReverbWindow::ReverbWindow(bool realtime) : EchoFilter(Language.get("REVERB"), realtime, 1) {}

void ReverbWindow::UpdateValues() {}
BView* ReverbWindow::ConfigView() { return nullptr; }
void ReverbWindow::Echo(float*, unsigned long) {}
