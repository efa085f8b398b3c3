#include <ReplacementFile.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

constexpr const char* kOldContents = "the samples saved before";

// A target with its old contents, and a folder of its own for the records of the new files
// written beside it.
class ReplacementFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("target.wav", kOldContents);
        ReplacementFile::KeepRecordsIn(records.Path());
    }
    void TearDown() override { ReplacementFile::KeepRecordsIn(std::string()); }

    static Names NamesIn(const TempFolder& where) {
        Names names;
        for (const auto& item : std::filesystem::directory_iterator(where.Path()))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Target() const { return folder.File("target.wav"); }

    // A record as a run that died leaves it: a file nobody holds, naming a path.
    void LeaveRecord(const std::string& name, const std::string& named_path) const {
        records.WriteFile(name, named_path);
    }

    TempFolder folder;
    TempFolder records;
};

// The process is killed while the new file, already large, is being written.
TEST_F(ReplacementFileTest, ASaveKilledMidwayLeavesFilesThatTheNextRunRemoves) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ReplacementFile file;
            if (file.Create(Target(), true) == B_OK) {
                const std::string samples(1 << 20, 'x');
                if (write(file.Descriptor(), samples.data(), samples.size()) > 0)
                    raise(SIGKILL);
            }
            _exit(1);
        },
        testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(NamesIn(folder).size(), 2u);
    ASSERT_EQ(NamesIn(records).size(), 1u);

    ReplacementFile::RemoveLeftovers();

    EXPECT_EQ(NamesIn(folder), Names{"target.wav"});
    EXPECT_EQ(NamesIn(records), Names{});
    EXPECT_EQ(folder.ReadFile("target.wav"), kOldContents);
}

// While the writing process holds its record, nothing of it is removed; committing or abandoning
// the new file removes the record with it.
TEST_F(ReplacementFileTest, ASaveInProgressIsLeftAloneAndEndsWithoutARecord) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "abandon");
        ReplacementFile file;
        ASSERT_EQ(file.Create(Target(), true), B_OK);
        ASSERT_EQ(write(file.Descriptor(), "new", 3), 3);
        ASSERT_EQ(NamesIn(records).size(), 1u);

        ReplacementFile::RemoveLeftovers();
        EXPECT_EQ(NamesIn(folder).size(), 2u);
        EXPECT_EQ(NamesIn(records).size(), 1u);

        if (commit)
            EXPECT_EQ(file.Commit(), B_OK);
        else
            file.Abandon();
        EXPECT_EQ(NamesIn(folder), Names{"target.wav"});
        EXPECT_EQ(NamesIn(records), Names{});
        EXPECT_EQ(folder.ReadFile("target.wav"), commit ? "new" : kOldContents);
        folder.WriteFile("target.wav", kOldContents);
    }
}

// A dead run's record is followed only to a file of the name a new file has, and only a plain
// file is removed; files of the record folder that are no records are not read at all.
TEST_F(ReplacementFileTest, OnlyNewFilesNamedByRecordsAreRemoved) {
    const std::string pid = std::to_string(getpid());
    const std::string partial = folder.File(".target.wav-" + pid + "-0123abcd");
    folder.WriteFile(".target.wav-" + pid + "-0123abcd", "partial");
    folder.WriteFile(".target.wav-" + pid + "-89abcdef", "named by a file that is no record");
    std::filesystem::create_directory(folder.File(".target.wav-" + pid + "-00000001"));
    std::filesystem::create_symlink(Target(), folder.File(".target.wav-" + pid + "-00000002"));
    folder.WriteFile(".target.wav-x-00000003", "no process number");
    LeaveRecord("1-00000000.record", partial);
    LeaveRecord("2-00000000.record", Target());
    LeaveRecord("3-00000000.record", folder.File(".target.wav-" + pid + "-00000001"));
    LeaveRecord("4-00000000.record", folder.File(".target.wav-" + pid + "-00000002"));
    LeaveRecord("5-00000000.record", folder.File(".target.wav-x-00000003"));
    LeaveRecord("6-00000000.record", ".target.wav-" + pid + "-89abcdef");
    LeaveRecord("notes.txt", folder.File(".target.wav-" + pid + "-89abcdef"));

    ReplacementFile::RemoveLeftovers();

    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_EQ(NamesIn(folder),
              (Names{".target.wav-" + pid + "-00000001", ".target.wav-" + pid + "-00000002",
                     ".target.wav-" + pid + "-89abcdef", ".target.wav-x-00000003", "target.wav"}));
    EXPECT_EQ(folder.ReadFile("target.wav"), kOldContents);
    EXPECT_EQ(NamesIn(records), Names{"notes.txt"});
}

} // namespace
