/*
 * Sends messages to a listener over its socket, both with the regular sender and with raw bytes,
 * and checks what reaches the looper behind it. The fixture starts the looper first and then a
 * listener that posts to it. Nothing signals that bad input has been dropped, so the tests send a
 * good message afterwards, wait for it and then compare the whole log of codes. One test forks a
 * child that gives up its rights to connect as another user, and the last one checks what is left
 * on the disk when the listener stops.
 */
#include "RecordingLooper.h"
#include "instance/RuntimeFolder.h"
#include "instance/SocketAddress.h"

#include <InstanceConnection.h>
#include <InstanceDirectory.h>
#include <InstanceListener.h>

#include <ByteOrder.h>

#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kSignature[] = "application/x-vnd.Vexo-ListenerTest";
// The code of the messages that SendGoodAndWait sends. Any other code in the log means that
// something got through that should not have.
constexpr uint32 kGoodCode = 'good';
constexpr uid_t kNobody = 65534;

// The bytes of a message on the wire: its length, then the flattened message.
std::string Framed(const BMessage& message) {
    // Four bytes for the length and then the message, so the message starts at offset 4. The
    // length does not count its own four bytes.
    std::string bytes(4 + size_t(message.FlattenedSize()), '\0');
    WriteLittleEndian<uint32>(bytes.data(), uint32(message.FlattenedSize()));
    message.Flatten(bytes.data() + 4, message.FlattenedSize());
    return bytes;
}

// A length with no message after it, lowest byte first: 8 gives the bytes 08 00 00 00. The tests
// add their own bytes behind it, or none.
std::string LengthOnly(uint32 length) {
    std::string bytes(4, '\0');
    WriteLittleEndian<uint32>(bytes.data(), length);
    return bytes;
}

// A blocking connection to a socket by its path, as any program might make one.
int ConnectTo(const std::string& path) {
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const SocketAddress address(path);
    // The path may also be relative, which the child process of a later test uses. On failure the
    // descriptor is closed and -1 returned, otherwise the caller has to close it.
    if (!address.IsValid() || connect(connection, address.Get(), address.Length()) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

bool WriteBytes(int connection, const std::string& bytes) {
    // Without MSG_NOSIGNAL, writing to a connection that the listener has closed would end the
    // test program with SIGPIPE. A partial write counts as a failure.
    return send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

// Whether the other end closed the connection before the timeout (in milliseconds).
bool ClosedByPeer(int connection, int timeout) {
    pollfd waited{connection, POLLIN, 0};
    // A timeout gives 0 and an error gives -1, and both are taken as not closed.
    if (poll(&waited, 1, timeout) != 1)
        return false;
    char byte;
    const ssize_t count = recv(connection, &byte, 1, 0);
    // A count of 0 is a regular close. A reset is reported when the other end closes with bytes
    // still unread, and counts as closed too. If a byte arrives, the connection is still open.
    return count == 0 || (count < 0 && errno == ECONNRESET);
}

class InstanceListenerTest : public testing::Test {
protected:
    void SetUp() override {
        looper->Run();
        // Starts as an error, so the check passes only if Start really writes B_OK.
        status_t result = B_ERROR;
        listener = InstanceListener::Start(kSignature, BMessenger(looper), &result);
        ASSERT_EQ(result, B_OK);
        ASSERT_NE(listener, nullptr);
    }

    // Finds the listener by its name, as another process would, although it runs in this one. The
    // time limit is a point in time and not a duration, hence the current time plus the patience.
    status_t Send(const BMessage& message) {
        return InstanceConnection::Send(InstanceDirectory::SocketName(kSignature, getpid()),
                                        message, system_time() + kPatience);
    }

    // Sends a good message and waits until the looper has it: whatever was sent before it has
    // been dealt with by then.
    void SendGoodAndWait() {
        // Has to be read before sending, or the message could already be counted and the wait
        // would not end in time.
        const size_t before = looper->log->Count();
        ASSERT_EQ(Send(BMessage(kGoodCode)), B_OK);
        ASSERT_TRUE(WaitFor([&] { return looper->log->Count() > before; }));
    }

    std::vector<uint32> GoodCodes(size_t count) const {
        return std::vector<uint32>(count, kGoodCode);
    }

    // Members are destroyed in reverse order: first the listener, then the guard for the looper,
    // and the runtime folder last. So the listener stops while its target and its folder still
    // exist.
    RuntimeFolder runtime;
    RecordingLooper* looper = new RecordingLooper;
    QuitGuard guard{looper};
    std::unique_ptr<InstanceListener> listener;
};

TEST_F(InstanceListenerTest, PostsWhatAnInstanceSendsToItsTarget) {
    BMessage message('full');
    message.AddString("text", "across processes");
    message.AddInt32("number", -7);
    entry_ref ref;
    ASSERT_EQ(get_ref_for_path("/tmp/some file.wav", &ref), B_OK);
    message.AddRef("refs", &ref);
    BMessage inner('innr');
    inner.AddFloat("gain", 0.5f);
    message.AddMessage("inner", &inner);
    ASSERT_EQ(Send(message), B_OK);
    // A second message over the same path checks that the listener goes on after the first and
    // that the order is kept.
    ASSERT_EQ(Send(BMessage('secd')), B_OK);

    ASSERT_TRUE(WaitFor([&] { return looper->log->Count() == 2; }));
    const std::vector<Delivery> deliveries = looper->log->Deliveries();
    EXPECT_EQ(looper->log->Codes(), (std::vector<uint32>{'full', 'secd'}));
    const BMessage& received = deliveries[0].message;
    // The text belongs to the received message, which lives in the local list of deliveries until
    // the test ends.
    const char* text = nullptr;
    int32 number = 0;
    entry_ref received_ref;
    BMessage received_inner;
    float gain = 0;
    EXPECT_EQ(received.FindString("text", &text), B_OK);
    EXPECT_STREQ(text, "across processes");
    EXPECT_EQ(received.FindInt32("number", &number), B_OK);
    EXPECT_EQ(number, -7);
    EXPECT_EQ(received.FindRef("refs", &received_ref), B_OK);
    EXPECT_EQ(received_ref, ref);
    EXPECT_EQ(received.FindMessage("inner", &received_inner), B_OK);
    EXPECT_EQ(received_inner.FindFloat("gain", &gain), B_OK);
    // 0.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(gain, 0.5f);
    EXPECT_EQ(deliveries[0].thread, looper->Thread()) << "handled in the looper's own thread";
}

TEST_F(InstanceListenerTest, DropsWhatIsNoMessageAndKeepsListening) {
    BMessage real('real');
    real.AddString("text", "a message long enough to be cut in half");
    const std::string framed = Framed(real);
    std::string bad_magic = framed;
    // Bytes 0 to 3 are the length, so this damages the first byte of the message itself. XOR with
    // a value other than 0 is sure to change it.
    bad_magic[4] ^= 0x55;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The two bytes of half a length are given with their count, as the second is a null that
    // would otherwise end the string. "garbage!" has exactly the 8 bytes announced, so only its
    // content is wrong, while the last case announces 12 bytes and sends more.
    const Case cases[] = {
        {"nothing", ""},
        {"half a length", std::string("\x08\x00", 2)},
        {"a zero length", LengthOnly(0)},
        {"a length just over the limit", LengthOnly(InstanceConnection::kMaxMessageSize + 1)},
        {"the largest length", LengthOnly(0xFFFFFFFF)},
        {"bytes that are no message", LengthOnly(8) + "garbage!"},
        {"a message cut short", framed.substr(0, framed.size() / 2)},
        {"a message with a broken magic", bad_magic},
        {"a length shorter than the message", LengthOnly(12) + framed.substr(4)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const int connection = ConnectTo(listener->Path());
        ASSERT_GE(connection, 0);
        EXPECT_TRUE(WriteBytes(connection, test.bytes) || test.bytes.empty());
        // Closing tells the listener that no more bytes follow, so the cut-off cases end at once
        // and need no timeout.
        close(connection);
        SendGoodAndWait();
    }
    // One good message per case and nothing else: no bad input was posted, and the listener still
    // worked after each.
    EXPECT_EQ(looper->log->Codes(), GoodCodes(std::size(cases)));
}

TEST_F(InstanceListenerTest, CutsOffAPeerThatSendsNothing) {
    const int silent = ConnectTo(listener->Path());
    ASSERT_GE(silent, 0);
    // Announces 100 bytes, sends none of them and stays open. The good message must get through on
    // its own connection, and the silent one has to be closed within 5 seconds.
    ASSERT_TRUE(WriteBytes(silent, LengthOnly(100)));
    SendGoodAndWait();
    EXPECT_TRUE(ClosedByPeer(silent, 5000));
    close(silent);
    EXPECT_EQ(looper->log->Codes(), GoodCodes(1));
}

TEST_F(InstanceListenerTest, RefusesPeersOfAnotherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can send as another user";
    // Let the other user reach the socket, so that only the listener's own check stands between.
    // The sender starts inside the folder, so the private folders above it do not matter.
    ASSERT_EQ(chmod(runtime.InstanceFolder().c_str(), 0711), 0);
    ASSERT_EQ(chmod(listener->Path().c_str(), 0777), 0);
    const std::string name = std::filesystem::path(listener->Path()).filename();
    // Prepared before the fork, so the child has little left to do but connect and write.
    const std::string bytes = Framed(BMessage('evil'));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: the folder is entered with root's rights, and the groups are given up
        // before the user, because after setuid the process may no longer change them.
        if (chdir(runtime.InstanceFolder().c_str()) != 0 || setgroups(0, nullptr) != 0 ||
            setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(2);
        const int connection = ConnectTo(name);
        if (connection < 0)
            _exit(3);
        // The listener may close before the whole message is written; that is a refusal too.
        if (!WriteBytes(connection, bytes))
            _exit(0);
        // The child leaves with _exit so that it does not run the parent's clean-up. Status 0
        // means refused, 2 that the rights could not be given up, 3 that no connection was made,
        // and 5 that it stayed open.
        _exit(ClosedByPeer(connection, 5000) ? 0 : 5);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "connected and was closed on; status " << status;
    SendGoodAndWait();
    EXPECT_EQ(looper->log->Codes(), GoodCodes(1));
}

TEST_F(InstanceListenerTest, MessagesOverTheLimitAreNotSent) {
    BMessage large('larg');
    // The data alone is as large as the limit, so the flattened message with its header and names
    // is over it.
    const std::vector<char> block(InstanceConnection::kMaxMessageSize, 'x');
    ASSERT_EQ(large.AddData("data", B_RAW_TYPE, block.data(), ssize_t(block.size())), B_OK);
    // Refused on the sending side. The good message afterwards shows that nothing of it reached
    // the looper.
    EXPECT_EQ(Send(large), B_BAD_VALUE);
    SendGoodAndWait();
    EXPECT_EQ(looper->log->Codes(), GoodCodes(1));
}

TEST_F(InstanceListenerTest, RemovesItsSocketWhenItStops) {
    // Copied because the listener is gone when the path is checked again.
    const std::string path = listener->Path();
    EXPECT_EQ(path,
              runtime.InstanceFolder() + "/" + InstanceDirectory::SocketName(kSignature, getpid()));
    EXPECT_TRUE(std::filesystem::is_socket(path));
    listener.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(runtime.InstanceFolder())) << "no temporary left";
    EXPECT_EQ(Send(BMessage(kGoodCode)), B_ENTRY_NOT_FOUND);

    // Without a usable folder nothing is published.
    std::filesystem::remove(runtime.InstanceFolder());
    ASSERT_EQ(symlink("/tmp", runtime.InstanceFolder().c_str()), 0);
    status_t result = B_OK;
    EXPECT_EQ(InstanceListener::Start(kSignature, BMessenger(looper), &result), nullptr);
    EXPECT_EQ(result, B_NOT_ALLOWED);
}

} // namespace
