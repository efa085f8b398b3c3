/*
 * Answers screen queries from the one DisplayServer; the id or window given to a constructor is
 * ignored.
 */
#include <Screen.h>

#include <DisplayServer.h>

BScreen::BScreen(screen_id) {}

BScreen::BScreen(BWindow*) {}

bool BScreen::IsValid() const {
    return InitCheck() == B_OK;
}

status_t BScreen::InitCheck() const {
    return DisplayServer::Get()->InitCheck();
}

BRect BScreen::Frame() const {
    return DisplayServer::Get()->ScreenFrame();
}
