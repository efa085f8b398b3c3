/*
 * Builds a menu item that keeps its own copy of the codec.
 */
#include "app/CodecMenuItem.h"

#include "app/SavePanel.h"

CodecMenuItem::CodecMenuItem(const media_codec_info& codec)
    : BMenuItem(codec.pretty_name, new BMessage(SavePanel::kCodecChosen)), codec(codec) {}
