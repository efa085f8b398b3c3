#include "filters/DelayWindow.h"

#include "lang/ZuLanguageClass.h"

DelayWindow::DelayWindow(bool realtime) : EchoFilter(Language.get("DELAY"), realtime, 1) {}

void DelayWindow::UpdateValues() {}
BView* DelayWindow::ConfigView() { return nullptr; }
void DelayWindow::Echo(float*, unsigned long) {}
