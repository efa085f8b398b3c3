#pragma once

#include <MediaFormats.h>
#include <MenuItem.h>

// An item of the save panel's format menu: one file format the media services write, shown by
// its name; choosing it sends "sfpf".
class FileFormatMenuItem : public BMenuItem {
public:
    explicit FileFormatMenuItem(const media_file_format& format);

    media_file_format format;
};
