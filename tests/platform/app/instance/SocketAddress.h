#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

// The address of a Unix socket by its path, however long: a socket address holds 108 bytes, and a
// scratch folder's paths may be longer, so a long path's folder is opened and named through
// /proc/self/fd, as the layer names its own sockets. Valid while the object lives.
class SocketAddress {
public:
    explicit SocketAddress(const std::string& path) {
        address.sun_family = AF_UNIX;
        const size_t slash = path.rfind('/');
        int written = -1;
        if (path.size() < sizeof(address.sun_path)) {
            written = snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        } else if (slash != std::string::npos) {
            const std::string folder_path = slash == 0 ? "/" : path.substr(0, slash);
            folder = open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder >= 0)
                written = snprintf(address.sun_path, sizeof(address.sun_path),
                                   "/proc/self/fd/%d/%s", folder, path.c_str() + slash + 1);
        }
        valid = written > 0 && size_t(written) < sizeof(address.sun_path);
        length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(std::max(written, 0)) + 1);
    }
    ~SocketAddress() {
        if (folder >= 0)
            close(folder);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool IsValid() const { return valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address); }
    socklen_t Length() const { return length; }

private:
    int folder = -1;
    sockaddr_un address{};
    socklen_t length = 0;
    bool valid = false;
};
