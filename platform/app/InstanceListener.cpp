#include <InstanceListener.h>

#include <InstanceConnection.h>
#include <Message.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How long a peer may take to send its message once connected.
constexpr bigtime_t kReadPatience = 1000000;
constexpr int kBacklog = 16;
// After a failed accept (no descriptors left, say) the listener waits before it tries again.
constexpr bigtime_t kAcceptRetryDelay = 10000;

} // namespace

std::unique_ptr<InstanceListener>
InstanceListener::Start(const char* signature, const BMessenger& target, status_t* result) {
    std::unique_ptr<InstanceListener> listener(new InstanceListener(target));
    const status_t status = listener->Publish(signature);
    if (result != nullptr)
        *result = status;
    if (status != B_OK)
        listener.reset();
    return listener;
}

InstanceListener::~InstanceListener() {
    if (thread >= 0) {
        eventfd_write(wake, 1);
        status_t exit_value = B_OK;
        wait_for_thread(thread, &exit_value);
    }
    folder.RemoveSocket(name, inode);
    if (listening >= 0)
        close(listening);
    if (wake >= 0)
        close(wake);
}

status_t InstanceListener::Publish(const char* signature) {
    if (signature == nullptr || signature[0] == '\0')
        return B_BAD_VALUE;
    if (folder.InitCheck() != B_OK)
        return folder.InitCheck();
    name = InstanceDirectory::SocketName(signature, getpid());
    // The socket is made under a name nobody looks for and renamed once it listens, so that no
    // one takes it for the socket of an instance that is gone in between.
    const std::string temporary_name = "." + name + ".new";
    status_t result = Listen(temporary_name);
    if (result == B_OK && renameat(folder.Descriptor(), temporary_name.c_str(), folder.Descriptor(),
                                   name.c_str()) != 0)
        result = status_from_errno(errno);
    if (result != B_OK) {
        unlinkat(folder.Descriptor(), temporary_name.c_str(), 0);
        return result;
    }
    inode = folder.InodeOf(name);
    path = folder.Path() + "/" + name;

    wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
        return status_from_errno(errno);
    thread = spawn_thread(ThreadEntry, "instance listener", B_NORMAL_PRIORITY, this);
    if (thread < 0)
        return thread;
    return resume_thread(thread);
}

status_t InstanceListener::Listen(const std::string& temporary_name) {
    sockaddr_un address;
    socklen_t length = 0;
    status_t result = folder.AddressOf(temporary_name, &address, &length);
    if (result != B_OK)
        return result;
    // What is left under that name belongs to an earlier process with the same id.
    unlinkat(folder.Descriptor(), temporary_name.c_str(), 0);
    listening = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listening < 0 ||
        bind(listening, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        listen(listening, kBacklog) != 0)
        return status_from_errno(errno);
    return B_OK;
}

status_t InstanceListener::ThreadEntry(void* data) {
    static_cast<InstanceListener*>(data)->Serve();
    return B_OK;
}

void InstanceListener::Serve() {
    pollfd waited[2] = {{listening, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
        if (poll(waited, 2, -1) < 0) {
            if (errno != EINTR)
                return;
            continue;
        }
        if (waited[1].revents != 0)
            return;
        const int connection = accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection >= 0)
            Receive(connection);
        else if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
            snooze(kAcceptRetryDelay);
    }
}

void InstanceListener::Receive(int socket) {
    InstanceConnection connection(socket);
    if (!connection.PeerIsSameUser())
        return;
    BMessage message;
    if (connection.ReadMessage(&message, system_time() + kReadPatience) == B_OK)
        target.SendMessage(&message);
}
