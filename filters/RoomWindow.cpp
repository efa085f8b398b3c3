#include "filters/RoomWindow.h"

#include "lang/ZuLanguageClass.h"

RoomWindow::RoomWindow(bool realtime) : EchoFilter(Language.get("ROOM"), realtime, 4) {}

void RoomWindow::UpdateValues() {}
BView* RoomWindow::ConfigView() { return nullptr; }
void RoomWindow::Echo(float*, unsigned long) {}
