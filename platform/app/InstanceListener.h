#pragma once

#include <InstanceDirectory.h>
#include <Messenger.h>

#include <OS.h>

#include <memory>
#include <string>

// Publishes a running application in the instance folder and hands it what other instances
// send. A thread of its own accepts each connection, takes only a peer of the same user, reads
// one message within a short time and posts it to the target; a malformed, oversize or late
// message is dropped and nothing else changes. Destroying the listener ends the thread and
// removes the socket.
class InstanceListener {
public:
    // Null when the application cannot be published; `result` then says why.
    static std::unique_ptr<InstanceListener> Start(const char* signature, const BMessenger& target,
                                                   status_t* result = nullptr);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    const std::string& Path() const { return path; }

private:
    explicit InstanceListener(const BMessenger& target) : target(target) {}
    status_t Publish(const char* signature);
    status_t Listen(const std::string& temporary_name);
    static status_t ThreadEntry(void* data);
    void Serve();
    void Receive(int socket);

    InstanceDirectory folder;
    BMessenger target;
    std::string name;
    std::string path;
    ino_t inode = 0;
    int listening = -1;
    int wake = -1;
    thread_id thread = -1;
};
