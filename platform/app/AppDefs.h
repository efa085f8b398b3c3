/*
 * Gives message codes and drop actions readable four-character values that fit in 32 bits, so that
 * a sender and a receiver can match them in a switch.
 */
#pragma once

#include <SupportDefs.h>

// Message codes the platform itself sends.
enum : uint32 {
    // GCC and Clang put the first character in the highest byte, so '_QRQ' becomes 0x5F515251. Two
    // names with the same value could not both be case labels in one switch, so a new code must
    // differ from the others.
    B_ABOUT_REQUESTED = '_ABR',
    B_ARGV_RECEIVED = '_ARG',
    B_QUIT_REQUESTED = '_QRQ',
    B_READY_TO_RUN = '_RTR',
    B_REFS_RECEIVED = '_RRC',
    B_SAVE_REQUESTED = '_SRQ',
    B_CANCEL = '_CNC',
    B_PULSE = '_PUL',
    B_KEY_DOWN = '_KYD',
    B_KEY_UP = '_KYU',
    B_UNMAPPED_KEY_DOWN = '_UKD',
    B_UNMAPPED_KEY_UP = '_UKU',
    B_MODIFIERS_CHANGED = '_MCH',
    B_MOUSE_DOWN = '_MDN',
    B_MOUSE_MOVED = '_MMV',
    B_MOUSE_UP = '_MUP',
    B_MOUSE_WHEEL_CHANGED = '_MWC',
    B_WINDOW_ACTIVATED = '_ACT',
    B_WINDOW_MOVED = '_WMV',
    B_WINDOW_RESIZED = '_WRS',
    B_VIEW_MOVED = '_VMV',
    B_VIEW_RESIZED = '_VRS',
    B_ZOOM = '_WZM',
    B_MINIMIZE = '_WMZ',
    B_SCREEN_CHANGED = '_SCH',
    B_WORKSPACE_ACTIVATED = '_WAC',
    B_NO_REPLY = '_NRP',
    B_MESSAGE_NOT_UNDERSTOOD = '_MNU',
    B_SIMPLE_DATA = 'DATA',
    B_MIME_DATA = 'MIME',
    B_COPY = 'COPY',
    B_CUT = 'CCUT',
    B_PASTE = 'PSTE',
    B_SELECT_ALL = 'SALL',
    B_UNDO = 'UNDO',
    B_REDO = 'REDO',
    B_SET_PROPERTY = 'PSET',
    B_GET_PROPERTY = 'PGET',
};

// What a drop may do with what was dragged, listed in a drag message's "be:actions".
enum : uint32 {
    B_COPY_TARGET = 'DDCT',
    B_TRASH_TARGET = 'DDTT',
};
