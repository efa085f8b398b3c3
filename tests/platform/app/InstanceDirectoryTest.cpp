/*
 * Checks the folder in which running instances find each other: where it lies, when it is refused,
 * how its sockets are named and how a listing treats dead ones. The tests steer it through
 * XDG_RUNTIME_DIR and TMPDIR, so a variable has to be set before an InstanceDirectory is
 * constructed. Most of them prepare a state on the disk, construct the object and then compare its
 * status and path with what lstat reports. The last test adds a live listener, so that a listing
 * has one instance that answers among sockets that do not.
 */
#include "RecordingLooper.h"
#include "instance/RuntimeFolder.h"
#include "instance/SocketAddress.h"

#include <InstanceDirectory.h>
#include <InstanceListener.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The listing test asks for this signature in other upper and lower case, and expects it back as
// spelled here.
constexpr char kSignature[] = "application/x-vnd.Vexo-DirectoryTest";

// lstat does not follow a symbolic link, so a link is reported as a link and not as its target. A
// failure gives 0, which no existing file has, since the mode includes the file type.
mode_t ModeOf(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// A socket file that nothing listens on any more, as a crashed instance leaves it.
void LeaveDeadSocket(const std::string& path) {
    const int dead = socket(AF_UNIX, SOCK_STREAM, 0);
    const SocketAddress address(path);
    ASSERT_TRUE(address.IsValid());
    // bind makes the file and close leaves it in place. Without a call to listen, a later connect
    // finds the file but is refused.
    ASSERT_EQ(bind(dead, address.Get(), address.Length()), 0);
    close(dead);
}

// Keeps the order and any duplicates, so a comparison with one team also shows that there was just
// one entry.
std::vector<team_id> TeamsOf(const std::vector<InstanceDirectory::Instance>& instances) {
    std::vector<team_id> teams;
    for (const InstanceDirectory::Instance& instance : instances)
        teams.push_back(instance.team);
    return teams;
}

TEST(InstanceDirectory, IsAPrivateFolderInTheRuntimeFolder) {
    RuntimeFolder runtime;
    {
        const InstanceDirectory folder;
        ASSERT_EQ(folder.InitCheck(), B_OK);
        EXPECT_EQ(folder.Path(), runtime.InstanceFolder());
        // Type and permissions are compared in one go, so a file, a link or one extra permission
        // bit fails the check.
        EXPECT_EQ(ModeOf(folder.Path()), S_IFDIR | 0700);
    }
    // Unlike mkdir, chmod is not cut down by the umask, so the folder is really open to others
    // before it is opened again. The first object is gone by then, and constructing the second has
    // to set the mode.
    ASSERT_EQ(chmod(runtime.InstanceFolder().c_str(), 0777), 0);
    const InstanceDirectory reopened;
    EXPECT_EQ(reopened.InitCheck(), B_OK);
    EXPECT_EQ(ModeOf(runtime.InstanceFolder()), S_IFDIR | 0700) << "its mode is made private again";
}

// Whoever could put a folder there could talk to every instance, or read what they send: in the
// runtime folder, and in the temporary folder that stands in for it.
TEST(InstanceDirectory, RefusesAFolderThatIsNotReallyOurs) {
    const TempFolder runtime;
    const TempFolder temporary;
    // Open to everybody with the sticky bit set, as a shared temporary folder usually is.
    ASSERT_EQ(chmod(temporary.Path().c_str(), 01777), 0);
    const TempFolder elsewhere;
    // A null runtime_dir leaves XDG_RUNTIME_DIR unset, which sends the instance folder to the
    // temporary folder. The path is where InstanceDirectory will look for its folder in that
    // place.
    struct Place {
        const char* what;
        const char* runtime_dir;
        std::string path;
    };
    const Place places[] = {
        {"the runtime folder", runtime.Path().c_str(), runtime.File("vexo")},
        {"the temporary folder", nullptr, temporary.File("vexo-" + std::to_string(geteuid()))},
    };
    ScopedVariable temporary_variable("TMPDIR", temporary.Path().c_str());
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything and get both
        // paths as arguments. An ASSERT inside them leaves only the lambda, not the test.
        void (*make)(const std::string& path, const std::string& elsewhere);
        bool needs_root = false;
    };
    const Case cases[] = {
        {"a symbolic link to a folder",
         [](const std::string& path, const std::string& target) {
             ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
         }},
        {"a dangling symbolic link",
         [](const std::string& path, const std::string& target) {
             ASSERT_EQ(symlink((target + "/missing").c_str(), path.c_str()), 0);
         }},
        {"a file",
         [](const std::string& path, const std::string&) {
             const int file = creat(path.c_str(), 0600);
             ASSERT_GE(file, 0);
             close(file);
         }},
        {"a folder of another user",
         [](const std::string& path, const std::string&) {
             ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
             ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const Place& place : places) {
        ScopedVariable runtime_variable("XDG_RUNTIME_DIR", place.runtime_dir);
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::Message() << test.what << " in " << place.what);
            // Only root can give a folder away.
            if (test.needs_root && geteuid() != 0)
                continue;
            // The obstacle has to be there before the next line constructs the InstanceDirectory,
            // which decides in its constructor.
            test.make(place.path, elsewhere.Path());
            const InstanceDirectory folder;
            EXPECT_EQ(folder.InitCheck(), B_NOT_ALLOWED);
            EXPECT_TRUE(folder.RunningInstances().empty());
            // A chmod through the link would have changed this mode, so the check shows that the
            // link was not followed.
            EXPECT_EQ(ModeOf(elsewhere.Path()) & 0777, mode_t(0700))
                << "the link target is untouched";
            // Removes the link and not its target, which frees the path for the next case. The
            // result is true only if something was there, so it also shows that InstanceDirectory
            // left the obstacle alone.
            EXPECT_EQ(std::filesystem::remove(place.path), true);
        }
    }
}

// Without a runtime folder of this user the instances meet in a private folder inside the
// temporary folder, $TMPDIR (else /tmp, as find_directory has it), which other users may share.
TEST(InstanceDirectory, FallsBackToAPrivateFolderInTheTemporaryFolder) {
    const TempFolder temporary;
    ASSERT_EQ(chmod(temporary.Path().c_str(), 01777), 0);
    const std::string fallback = temporary.File("vexo-" + std::to_string(geteuid()));
    const TempFolder other_users;
    // Unset, relative and missing values have to be passed over alike. Root can also make a folder
    // that belongs to another user, which is added as a fourth value.
    std::vector<const char*> values = {nullptr, "relative/folder", "/no/such/folder"};
    if (geteuid() == 0) {
        ASSERT_EQ(chown(other_users.Path().c_str(), 65534, 65534), 0);
        values.push_back(other_users.Path().c_str());
    }
    // A slash at the end of TMPDIR must not show up in the path, since both spellings are compared
    // with the same fallback.
    for (const std::string& tmpdir : {temporary.Path(), temporary.Path() + "/"}) {
        ScopedVariable temporary_variable("TMPDIR", tmpdir.c_str());
        for (const char* value : values) {
            SCOPED_TRACE(testing::Message() << "TMPDIR " << tmpdir << ", XDG_RUNTIME_DIR "
                                            << (value != nullptr ? value : "unset"));
            ScopedVariable variable("XDG_RUNTIME_DIR", value);
            // The first pass makes the folder. The later ones find it still there and have to
            // accept it again.
            const InstanceDirectory folder;
            EXPECT_EQ(folder.InitCheck(), B_OK);
            EXPECT_EQ(folder.Path(), fallback);
            EXPECT_EQ(ModeOf(fallback), S_IFDIR | 0700);
        }
    }
    // A TMPDIR that names no folder leaves the instances without one: it is not made, and /tmp
    // does not stand in for it.
    ScopedVariable no_runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedVariable missing("TMPDIR", temporary.File("missing").c_str());
    const InstanceDirectory folder;
    // Leaves open which error is reported, as long as it is not B_OK.
    EXPECT_NE(folder.InitCheck(), B_OK);
    EXPECT_TRUE(folder.RunningInstances().empty());
    EXPECT_FALSE(std::filesystem::exists(temporary.File("missing")));
}

TEST(InstanceDirectory, SocketNamesCarryTheSignatureAndTheTeam) {
    struct Case {
        const char* signature;
        team_id team;
        const char* name;
    };
    // Letters, digits, dots and hyphens stay as they are. Other bytes become a percent sign and
    // two hex digits, so a slash gives %2F, a space %20, and a character of two bytes in UTF-8
    // gives two escapes. The team follows the last dot, so in "application%2Fx-vnd.a.b.c.7" it is
    // 7 and the earlier dots belong to the signature.
    const Case cases[] = {
        {"application/x-vnd.Vexo-Vexo", 1234, "application%2Fx-vnd.Vexo-Vexo.1234"},
        {"application/x-vnd.a.b.c", 7, "application%2Fx-vnd.a.b.c.7"},
        {"application/x vnd%+", 99, "application%2Fx%20vnd%25%2B.99"},
        {"application/\xC3\xA9t\xC3\xA9", 5, "application%2F%C3%A9t%C3%A9.5"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.signature);
        const std::string name = InstanceDirectory::SocketName(test.signature, test.team);
        EXPECT_EQ(name, test.name);
        std::string signature;
        team_id team = -1;
        ASSERT_TRUE(InstanceDirectory::ParseSocketName(name, &signature, &team));
        EXPECT_EQ(signature, test.signature);
        EXPECT_EQ(team, test.team);
    }

    // Refused are names without a signature or a team, teams that are zero, negative, not plain
    // digits or ten digits long, escapes that are cut short, not hex or stand for a null byte, and
    // characters that should have been escaped. A name with ".new" at the end has no number after
    // its last dot and is refused too.
    const char* const not_socket_names[] = {
        "",       "application", ".123",         "application.", "application.12a",
        "a.0",    "a.-1",        "a.1234567890", "a%2.1",        "a%zz.1",
        "a%00.1", "a b.1",       "a/b.1",        ".a.1.new",     "a.1.new",
    };
    for (const char* name : not_socket_names) {
        // Preset so that the check below can see whether a failed parse wrote to the signature.
        std::string signature = "untouched";
        team_id team = -1;
        EXPECT_FALSE(InstanceDirectory::ParseSocketName(name, &signature, &team)) << name;
        EXPECT_EQ(signature, "untouched");
    }
}

TEST(InstanceDirectory, ListsTheInstancesThatAnswerAndRemovesTheDeadOnes) {
    RuntimeFolder runtime;
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    // The looper runs before the listener starts, so the target is already able to take messages.
    looper->Run();
    const std::unique_ptr<InstanceListener> live =
        InstanceListener::Start(kSignature, BMessenger(looper));
    ASSERT_NE(live, nullptr);
    const InstanceDirectory folder;
    // Process 1 normally exists, so this entry has to be dropped because nothing answers on the
    // socket, not because the process is gone.
    const std::string dead_name = InstanceDirectory::SocketName(kSignature, 1);
    LeaveDeadSocket(folder.Path() + "/" + dead_name);
    const std::string other_dead = InstanceDirectory::SocketName("application/x-other", 2);
    LeaveDeadSocket(folder.Path() + "/" + other_dead);
    // Files that only look like sockets of instances stay as they are.
    const std::string plain_file = InstanceDirectory::SocketName(kSignature, 3);
    const int file = creat((folder.Path() + "/" + plain_file).c_str(), 0600);
    close(file);
    // This one is a real socket that nobody answers, but its name has no dot and no team, so it is
    // not taken for an instance.
    LeaveDeadSocket(folder.Path() + "/unrelated-socket");

    // The listing for one signature comes first. The full listing below removes the other dead
    // socket, after which it could no longer show that this one had left it alone.
    EXPECT_EQ(TeamsOf(folder.RunningInstances("APPLICATION/x-vnd.vexo-directorytest")),
              std::vector<team_id>{getpid()})
        << "signatures compare without regard to case";
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/" + other_dead))
        << "a listing for one signature probes only its sockets";
    const std::vector<InstanceDirectory::Instance> all = folder.RunningInstances();
    ASSERT_EQ(TeamsOf(all), std::vector<team_id>{getpid()});
    EXPECT_EQ(all[0].signature, kSignature);
    // The name in a listing is relative to the folder, so the two together have to give the path
    // of the listener's socket.
    EXPECT_EQ(folder.Path() + "/" + all[0].name, live->Path());

    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/" + dead_name));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/" + other_dead));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/" + plain_file));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/unrelated-socket"));
}

} // namespace
