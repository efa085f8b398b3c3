#pragma once

#include <OS.h>

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <string>
#include <vector>

// The user's private folder in which every running application publishes a Unix socket:
// $XDG_RUNTIME_DIR/vexo, or vexo-<uid> in the temporary folder ($TMPDIR when that is an
// absolute path, else /tmp) when that variable is unset or names no folder of this user. The
// folder is made with mode 0700 when missing and refused when it is a symbolic link, not a
// folder, or owned by another user, because whoever may write in it may talk to every instance.
// Each socket is named after its application's signature (made safe for a file name) and its
// process id. The folder is held open, so sockets are reached through the folder that was checked,
// whatever happens to its path later.
class InstanceDirectory {
public:
    struct Instance {
        std::string signature;
        team_id team = -1;
        std::string name; // of the socket in the folder
    };

    // Opens the folder for the current environment; see InitCheck.
    InstanceDirectory();
    ~InstanceDirectory();
    InstanceDirectory(const InstanceDirectory&) = delete;
    InstanceDirectory& operator=(const InstanceDirectory&) = delete;

    // B_OK, B_NOT_ALLOWED for a folder refused as above, or the error that kept it from opening.
    status_t InitCheck() const { return status; }
    const std::string& Path() const { return path; }
    int Descriptor() const { return folder; }

    // The instances whose sockets answer, ordered by team, all of them or those with the
    // signature (compared without regard to case); sockets of instances that are gone are
    // removed on the way.
    std::vector<Instance> RunningInstances(const char* signature = nullptr) const;
    // Whether the socket `name` takes a connection before the deadline.
    bool Answers(const std::string& name, bigtime_t deadline) const;

    // A socket address for an entry of the folder, through the open folder. B_NAME_TOO_LONG when
    // the name does not fit.
    status_t AddressOf(const std::string& name, sockaddr_un* address, socklen_t* length) const;
    // Removes the socket `name` if it is still the file with that inode.
    void RemoveSocket(const std::string& name, ino_t inode) const;
    // The inode of an entry, or 0 when there is none.
    ino_t InodeOf(const std::string& name) const;

    // A socket's name: the signature with every byte outside letters, digits, '.', '-' and '_'
    // written as %XX, then a dot and the team. The team is all digits after the last dot, so
    // ParseSocketName can undo it; it fails for any other name, so that unrelated files in the
    // folder are left alone.
    static std::string SocketName(const char* signature, team_id team);
    static bool ParseSocketName(const std::string& name, std::string* signature, team_id* team);

private:
    status_t Open();
    std::vector<Instance> PublishedInstances() const;

    std::string path;
    int folder = -1;
    status_t status = B_NO_INIT;
};
