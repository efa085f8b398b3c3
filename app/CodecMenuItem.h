#pragma once

#include <MediaFormats.h>
#include <MenuItem.h>

// An item of the save panel's codec menu: one codec that writes raw audio into the chosen file
// format, shown by its name; choosing it sends "sfps".
class CodecMenuItem : public BMenuItem {
public:
    explicit CodecMenuItem(const media_codec_info& codec);

    media_codec_info codec;
};
