#pragma once

#include <OS.h>

#include <string>

class BMessage;
class InstanceDirectory;

// One connection between two running instances, carrying one message: the sender writes the
// flattened message behind its length (four bytes, little-endian), the receiver reads it back
// with the checked reader. Both ends accept only a peer of the same user. Every call gives up at
// its deadline (a system_time value), so a silent peer holds nobody for longer than that.
class InstanceConnection {
public:
    // Larger messages are neither sent nor read.
    static constexpr uint32 kMaxMessageSize = 16 * 1024 * 1024;

    // Connects to the socket `name` in the instance folder and writes the message: B_OK once it
    // is written; the errors of Connect and WriteMessage otherwise.
    static status_t Send(const std::string& name, const BMessage& message, bigtime_t deadline);

    InstanceConnection() = default;
    // Takes over a connected socket (the listener's side).
    explicit InstanceConnection(int socket);
    ~InstanceConnection();
    InstanceConnection(const InstanceConnection&) = delete;
    InstanceConnection& operator=(const InstanceConnection&) = delete;

    // Connects to the socket `name` of the folder. A socket that refuses the connection belongs
    // to an instance that is gone, and is removed. B_ENTRY_NOT_FOUND when no instance answers,
    // B_NOT_ALLOWED for a peer of another user, B_TIMED_OUT when the instance stays too busy to
    // take the connection.
    status_t Connect(const InstanceDirectory& folder, const std::string& name, bigtime_t deadline);
    bool PeerIsSameUser() const;

    // B_BAD_VALUE for a message too large to send.
    status_t WriteMessage(const BMessage& message, bigtime_t deadline);
    // B_BAD_DATA for a length out of bounds, a message cut short by the peer, or bytes that are
    // no message.
    status_t ReadMessage(BMessage* message, bigtime_t deadline);

private:
    status_t Wait(short events, bigtime_t deadline) const;
    status_t WriteAll(const char* data, size_t size, bigtime_t deadline);
    status_t ReadAll(char* data, size_t size, bigtime_t deadline);
    void Close();

    int socket = -1;
};
