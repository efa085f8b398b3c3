/*
 * Carries messages between instances over non-blocking Unix stream sockets, each message preceded
 * by its length as four little-endian bytes. Send makes a connection for one message, and the
 * destructor closes it on every path. WriteMessage and ReadMessage move bytes through WriteAll and
 * ReadAll, which call Wait when the socket is not ready. A deadline is a point in system_time, not
 * a duration, so several steps can share one.
 */
#include <InstanceConnection.h>

#include <InstanceDirectory.h>
#include <Message.h>

#include <ByteOrder.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr size_t kLengthSize = sizeof(uint32);

// Converts the microseconds left to poll's milliseconds, rounding up: 1 microsecond gives 1 and
// 1500 give 2. Rounding down would turn the last fraction into 0 and end the wait early. The upper
// limit keeps a very distant deadline from overflowing int.
int PollTimeout(bigtime_t deadline) {
    const bigtime_t left = deadline - system_time();
    if (left <= 0)
        return 0;
    return left >= bigtime_t(INT32_MAX) * 1000 ? INT32_MAX : int((left + 999) / 1000);
}

} // namespace

status_t InstanceConnection::Send(const std::string& name, const BMessage& message,
                                  bigtime_t deadline) {
    const InstanceDirectory folder;
    if (folder.InitCheck() != B_OK)
        return folder.InitCheck();
    InstanceConnection connection;
    const status_t result = connection.Connect(folder, name, deadline);
    return result == B_OK ? connection.WriteMessage(message, deadline) : result;
}

InstanceConnection::InstanceConnection(int socket) : socket(socket) {}

InstanceConnection::~InstanceConnection() {
    Close();
}

void InstanceConnection::Close() {
    if (socket >= 0)
        close(socket);
    socket = -1;
}

status_t InstanceConnection::Connect(const InstanceDirectory& folder, const std::string& name,
                                     bigtime_t deadline) {
    Close();
    sockaddr_un address;
    socklen_t length = 0;
    const status_t result = folder.AddressOf(name, &address, &length);
    if (result != B_OK)
        return result;
    // The inode is noted before connecting, so that a refusal can be tied to the socket file seen
    // here and not merely to its name, which another instance may have taken since.
    const ino_t inode = folder.InodeOf(name);
    if (inode == 0)
        return B_ENTRY_NOT_FOUND;
    socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return status_from_errno(errno);
    // A Unix socket whose queue of connections is full refuses with EAGAIN instead of waiting.
    while (connect(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // errno is saved at once because the calls that follow may change it.
        const int error = errno;
        if (error == EINTR || (error == EAGAIN && system_time() < deadline)) {
            snooze(1000);
            continue;
        }
        Close();
        switch (error) {
        case ECONNREFUSED:
            folder.RemoveSocket(name, inode);
            return B_ENTRY_NOT_FOUND;
        case EAGAIN:
            return B_TIMED_OUT;
        default:
            return status_from_errno(error);
        }
    }
    // The check comes before any byte is exchanged, so nothing is sent to a process of another
    // user.
    if (!PeerIsSameUser()) {
        Close();
        return B_NOT_ALLOWED;
    }
    return B_OK;
}

bool InstanceConnection::PeerIsSameUser() const {
    // The kernel supplies these credentials, so they do not depend on anything the peer says about
    // itself.
    ucred peer{};
    socklen_t size = sizeof(peer);
    return socket >= 0 && getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof(peer) && peer.uid == geteuid();
}

status_t InstanceConnection::WriteMessage(const BMessage& message, bigtime_t deadline) {
    const ssize_t size = message.FlattenedSize();
    if (size <= 0 || size_t(size) > kMaxMessageSize)
        return B_BAD_VALUE;
    // Length and message share one buffer that is filled before sending, so a message that fails
    // to flatten puts nothing on the wire. A size of 300 is sent as the bytes 2C 01 00 00,
    // followed by the 300 bytes.
    std::vector<char> bytes(kLengthSize + size_t(size));
    WriteLittleEndian<uint32>(bytes.data(), uint32(size));
    const status_t result = message.Flatten(bytes.data() + kLengthSize, size);
    if (result != B_OK)
        return result;
    return WriteAll(bytes.data(), bytes.size(), deadline);
}

status_t InstanceConnection::ReadMessage(BMessage* message, bigtime_t deadline) {
    char length_bytes[kLengthSize];
    status_t result = ReadAll(length_bytes, sizeof(length_bytes), deadline);
    if (result != B_OK)
        return result;
    const uint32 size = ReadLittleEndian<uint32>(length_bytes);
    // The length comes from the other side, so it is checked before it decides how much memory to
    // allocate.
    if (size == 0 || size > kMaxMessageSize)
        return B_BAD_DATA;
    std::vector<char> bytes(size);
    result = ReadAll(bytes.data(), bytes.size(), deadline);
    if (result != B_OK)
        return result;
    return message->Unflatten(bytes.data(), bytes.size()) == B_OK ? B_OK : B_BAD_DATA;
}

status_t InstanceConnection::Wait(short events, bigtime_t deadline) const {
    pollfd waited{socket, events, 0};
    for (;;) {
        // The time left is worked out anew on each turn, so interruptions do not extend the wait.
        // Once the deadline has passed, poll still looks once without waiting, so a socket that is
        // ready counts as ready. An error or hang-up also ends the wait with B_OK, and the next
        // send or recv then meets it.
        const int ready = poll(&waited, 1, PollTimeout(deadline));
        if (ready > 0)
            return B_OK;
        if (ready == 0)
            return B_TIMED_OUT;
        if (errno != EINTR)
            return status_from_errno(errno);
    }
}

status_t InstanceConnection::WriteAll(const char* data, size_t size, bigtime_t deadline) {
    if (socket < 0)
        return B_NO_INIT;
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer
        // show up as an error instead of a SIGPIPE, which by default ends the process.
        const ssize_t written = send(socket, data, size, MSG_NOSIGNAL);
        if (written > 0) {
            data += written;
            size -= size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN)
            return status_from_errno(errno);
        const status_t result = Wait(POLLOUT, deadline);
        if (result != B_OK)
            return result;
    }
    return B_OK;
}

status_t InstanceConnection::ReadAll(char* data, size_t size, bigtime_t deadline) {
    if (socket < 0)
        return B_NO_INIT;
    while (size > 0) {
        const ssize_t count = recv(socket, data, size, 0);
        if (count > 0) {
            data += count;
            size -= size_t(count);
            continue;
        }
        // Zero means that the peer closed its end while bytes were still expected, so the message
        // is incomplete.
        if (count == 0)
            return B_BAD_DATA;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return status_from_errno(errno);
        // The deadline is consulted only when no data is at hand; bytes that have already arrived
        // are still read after it.
        const status_t result = Wait(POLLIN, deadline);
        if (result != B_OK)
            return result;
    }
    return B_OK;
}
