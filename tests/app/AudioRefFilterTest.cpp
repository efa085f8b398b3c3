#include "app/AudioRefFilter.h"

#include <Entry.h>
#include <MediaFormats.h>
#include <MimeType.h>
#include <Node.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

// A file just saved in any format the save panel offers can be found again in the open panel:
// its name alone tells the filter it is a sound, whatever its first bytes.
TEST(AudioRefFilterTest, ShowsAFileOfEveryFormatTheMediaKitWrites) {
    TempFolder folder;
    AudioRefFilter filter;
    int32 cookie = 0;
    media_file_format format;
    int32 formats = 0;
    while (get_next_file_format(&cookie, &format) == B_OK) {
        const std::string name = std::string("saved.") + format.file_extension;
        SCOPED_TRACE(std::string(format.pretty_name) + ": " + name);
        folder.WriteFile(name, std::string(16, '\x01'));
        entry_ref ref;
        ASSERT_EQ(BEntry(folder.File(name).c_str()).GetRef(&ref), B_OK);
        BMimeType type;
        ASSERT_EQ(BMimeType::GuessMimeType(name.c_str(), &type), B_OK);
        BNode node(&ref);
        struct stat info;
        ASSERT_EQ(node.GetStat(&info), B_OK);
        EXPECT_TRUE(filter.Filter(&ref, &node, &info, type.Type())) << type.Type();
        formats++;
    }
    EXPECT_GE(formats, 20);
}

} // namespace
