#pragma once

#include <SupportDefs.h>

// One command that can be given from the keyboard.
struct KeyBinding {
    const char* id; // command identifier, also the language key of its label
    char key;       // key code of the primary shortcut; 0 = none
    int32 mod;      // modifier mask of the primary shortcut
    char key_alt;   // key code of the alternate shortcut; 0 = none
    int32 mod_alt;  // modifier mask of the alternate shortcut
    uint32 message; // the command's message code; 'sltr' marks a group heading
    bool menu;      // the command is a menu item
};
