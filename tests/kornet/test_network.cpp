// The connection: how a connect ends, queue order, whole sends, and taking at most
// one message a tick.
#include "kornet_fixture.h"
#include "quit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

const std::string CLOSED = "The Kor server closed the connection";
const std::string CLOSED_ON_EMPTY = "The connection was closed on an empty message";

// A local TCP socket on a free port of 127.0.0.1, and the sockets it keeps busy.
struct LocalPort {
    enum Kind { ACCEPTING, FULL_QUEUE, NOT_LISTENING };
    int listener = -1;
    std::vector<int> fillers;
    unsigned short port = 0;

    explicit LocalPort(Kind kind) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in addr;
        memset(&addr, 0, sizeof(addr));
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(addr);
        bind(listener, (struct sockaddr *)&addr, size);
        getsockname(listener, (struct sockaddr *)&addr, &size);
        port = ntohs(addr.sin_port);
        if (kind == NOT_LISTENING)
            return;  // bound only: a connect is refused
        listen(listener, 0);
        // With backlog 0 one connection fills the accept queue; a further connect gets
        // no reply while nothing is accepted.
        for (int i = 0; kind == FULL_QUEUE && i < 2; i++) {
            int s = socket(AF_INET, SOCK_STREAM, 0);
            fcntl(s, F_SETFL, O_NONBLOCK);
            connect(s, (struct sockaddr *)&addr, sizeof(addr));
            fillers.push_back(s);
        }
    }
    ~LocalPort() {
        for (int s : fillers)
            close(s);
        close(listener);
    }
};

// The connect has no time-out of its own: only the system's outcome, the close button or
// an ESC entering the key buffer ends it.
TEST(Connect, EndsWithTheSystemsOutcomeOrWhenTheUserGivesUp) {
    enum GiveUp { NONE, CLOSE_BUTTON, ESCAPE };
    struct Case {
        const char *name;
        LocalPort::Kind kind;
        GiveUp give_up;     // from another thread, 150 ms after the start
        int result;
        const char *error;  // on the error stream
        int min_ms, max_ms;
    } cases[] = {
        {"accepting", LocalPort::ACCEPTING, NONE, 0, "", 0, 1000},
        {"refused", LocalPort::NOT_LISTENING, NONE, -1, "connect: Connection refused\n", 0, 1000},
        {"no reply: close button", LocalPort::FULL_QUEUE, CLOSE_BUTTON, -1, "connect: Operation canceled\n",
         100, 150 + NET_CONNECT_STEP_MS + 200},
        {"no reply: ESC", LocalPort::FULL_QUEUE, ESCAPE, -1, "connect: Operation canceled\n",
         100, 150 + NET_CONNECT_STEP_MS + 200},
    };
    for (const Case &c : cases) {
        LocalPort local(c.kind);
        Connection *conn = net_new_connection();
        std::thread user([&] {
            if (c.give_up == NONE)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (c.give_up == CLOSE_BUTTON)
                quit_flag.store(-1);
            else
                note_escape(KEY_ESC << 8 | 27);
        });
        CaptureStdout();
        CaptureStderr();
        auto start = std::chrono::steady_clock::now();
        int result = net_connect(&conn, "127.0.0.1", local.port);
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::string errors = GetCapturedStderr();
        GetCapturedStdout();
        user.join();
        quit_flag.store(0);
        escape_pressed.store(0);

        EXPECT_EQ(c.result, result) << c.name;
        EXPECT_EQ(c.error, errors) << c.name;
        EXPECT_GE(elapsed.count(), c.min_ms) << c.name;
        EXPECT_LE(elapsed.count(), c.max_ms) << c.name;
        EXPECT_EQ(c.result == 0 ? -1 : 0, conn->state) << c.name;
        if (c.result == 0) {
            // Connected sockets block again: a send goes out whole.
            EXPECT_EQ(0, fcntl(conn->sock, F_GETFL, 0) & O_NONBLOCK) << c.name;
            closesocket(conn->sock);
        }
        free(conn);
    }
}

// Every key enters the buffer as it came; only ESC (whatever its character) is noted.
TEST(Connect, KeyBufferCallbackNotesOnlyEscape) {
    struct Case {
        int key;
        bool escape;
    } cases[] = {
        {KEY_ESC << 8 | 27, true}, {KEY_ESC << 8, true}, {KEY_ENTER << 8 | 13, false},
        {KEY_A << 8 | 'a', false}, {27, false}, {0, false},
    };
    for (const Case &c : cases) {
        escape_pressed.store(0);
        EXPECT_EQ(c.key, note_escape(c.key)) << c.key;
        EXPECT_EQ(c.escape ? -1 : 0, escape_pressed.load()) << c.key;
    }
    escape_pressed.store(0);
}

TEST_F(KornetTest, QueuedPacketsGoOutOldestFirstAndLoginTextIsNeverTraced) {
    CaptureStdout();
    net_queue_packet(&server, MSG_LOGIN, "me#secret#hero");
    net_queue_packet(&server, MSG_SAY, "one");
    net_queue_packet(&server, MSG_SAY, "two");
    net_flush(server);
    std::string trace = GetCapturedStdout();

    EXPECT_EQ(frame(3, "me#secret#hero") + frame(6, "one") + frame(6, "two"), server_reads());
    EXPECT_EQ(nullptr, server->packets);
    EXPECT_EQ(std::string::npos, trace.find("secret"));
    EXPECT_NE(std::string::npos, trace.find("[NET] sent:  (18 bytes)\n"));
    EXPECT_NE(std::string::npos, trace.find("[NET] sent: one (7 bytes)\n[NET] sent: two (7 bytes)\n"));
    EXPECT_NE(std::string::npos, trace.find("cleaning...\ncleaning...\ncleaning...\n"));
}

TEST_F(KornetTest, TextLongerThanAHeaderCanAnnounceIsNeverSent) {
    struct Case {
        int length;
        bool sent;
    } cases[] = {{65535, true}, {65536, false}, {70010, false}};
    for (const Case &c : cases) {
        std::string text(c.length, 'L');
        CaptureStdout();
        CaptureStderr();
        net_queue_packet(&server, MSG_LOGIN, text.c_str());
        net_queue_packet(&server, MSG_SAY, "after");
        net_flush(server);
        std::string errors = GetCapturedStderr();
        GetCapturedStdout();
        // The stream stays in step: the next message follows at once.
        std::string expected = (c.sent ? frame(MSG_LOGIN, text) : "") + frame(MSG_SAY, "after");
        std::string got = server_reads();
        EXPECT_TRUE(expected == got) << c.length << ": " << got.size() << " bytes on the wire";
        EXPECT_EQ(c.sent ? "" : "packet too long: " + std::to_string(c.length) + " bytes, not sent\n", errors);
        EXPECT_EQ(-1, server->state);
    }
}

TEST_F(KornetTest, ClosedConnectionDropsQueuedTextsWithoutTrace) {
    closesocket(server->sock);
    server->state = 0;
    CaptureStdout();
    net_queue_packet(&server, MSG_SAY, "lost");
    net_flush(server);
    net_poll(server);
    EXPECT_EQ("", GetCapturedStdout());
    EXPECT_EQ(nullptr, server->packets);
}

TEST_F(KornetTest, FailedSendClosesTheConnectionAndDropsTheRest) {
    close(peer);
    peer = -1;
    CaptureStdout();
    net_queue_packet(&server, MSG_SAY, "first");
    net_queue_packet(&server, MSG_SAY, "second");
    net_flush(server);
    std::string trace = GetCapturedStdout();
    EXPECT_EQ(0, server->state);
    EXPECT_EQ(nullptr, server->packets);
    EXPECT_NE(std::string::npos, trace.find("[NET] sent: first (-1 bytes)\n"));
    EXPECT_EQ(std::string::npos, trace.find("[NET] sent: second"));
}

void on_alarm(int) {
}

TEST_F(KornetTest, InterruptedSendsAreCompleted) {
    // A small send buffer and a server that starts reading late make send block; a
    // timer signal every 20 ms cuts it short again and again. The packet still arrives whole.
    int small = 4096;
    setsockopt(server->sock, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    struct sigaction act, old_act;
    memset(&act, 0, sizeof(act));
    act.sa_handler = on_alarm;  // no SA_RESTART: a blocked send returns early
    sigaction(SIGALRM, &act, &old_act);

    std::string received;
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm_only, NULL);  // the reader thread never takes the signal
    std::thread reader([&] {
        usleep(200 * 1000);
        for (int waited = 0; received.size() < 60004 && waited < 3000; waited++) {
            std::string more = server_reads();
            if (more.empty())
                usleep(1000);
            received += more;
        }
    });
    pthread_sigmask(SIG_UNBLOCK, &alarm_only, NULL);
    struct itimerval every_20ms = {{0, 20000}, {0, 20000}};
    setitimer(ITIMER_REAL, &every_20ms, NULL);

    std::string text(60000, 'k');
    CaptureStdout();
    net_queue_packet(&server, MSG_SAY, text.c_str());
    net_flush(server);
    std::string trace = GetCapturedStdout();

    struct itimerval off = {{0, 0}, {0, 0}};
    setitimer(ITIMER_REAL, &off, NULL);
    reader.join();
    sigaction(SIGALRM, &old_act, NULL);
    EXPECT_EQ(frame(6, text), received);
    EXPECT_EQ(-1, server->state);
    EXPECT_NE(std::string::npos, trace.find(" (60004 bytes)\n"));
}

// One step of a conversation: what the server writes, how many ticks follow, and
// what the client then shows and traces.
struct PollStep {
    std::string written;
    int ticks;
    std::vector<std::string> log;  // newest first
    int state;
    const char *trace;             // a piece of the trace of these ticks, or none
};

struct PollCase {
    const char *name;
    std::vector<PollStep> steps;
};

TEST_F(KornetTest, TakesAtMostOneMessageATickAndStaysInStep) {
    const std::string hello = frame(4, "hello");
    const PollCase cases[] = {
        {"alone", {{frame(6, "abcde"), 1, {"abcde"}, -1, "Received message type: 6 abcde\n"}}},
        {"two in one write, one a tick",
         {{frame(6, "a") + frame(2, "b"), 1, {"a"}, -1, nullptr}, {"", 1, {"b", "a"}, -1, nullptr}}},
        {"split over two writes",
         {{hello.substr(0, 6), 1, {}, -1, nullptr}, {hello.substr(6), 1, {"hello"}, -1, nullptr}}},
        {"header cut short", {{hello.substr(0, 2), 2, {}, -1, nullptr}, {hello.substr(2), 1, {"hello"}, -1, nullptr}}},
        {"other types traced only",
         {{frame(7, "x") + frame(2, "y"), 1, {}, -1, "Received message type: 7 x\n"}, {"", 1, {"y"}, -1, nullptr}}},
        {"497 bytes skipped whole (a read takes 500 bytes, so it needs two)",
         {{frame(6, std::string(497, 'b')) + frame(6, "ok"), 2, {}, -1, "packet NOT OK!\nReceived message type: 6 \n"},
          {"", 1, {"ok"}, -1, nullptr}}},
        {"zero byte in text skipped whole",
         {{frame(2, std::string("a\0b", 3)) + frame(2, "c"), 1, {}, -1, "packet NOT OK!\n"}, {"", 1, {"c"}, -1, nullptr}}},
        {"longest header skipped whole",
         {{frame(9, std::string(65535, 'z')) + frame(6, "after"), 140, {"after"}, -1, "packet NOT OK!\n"}}},
        {"300-byte text becomes 199 characters", {{frame(2, std::string(300, 'w')), 1, {std::string(199, 'w')}, -1, nullptr}}},
        {"zero length closes, still shown",
         {{frame(6, "") + frame(6, "never"), 3, {CLOSED_ON_EMPTY, ""}, 0, "zero length packet!!\nclient"}}},
        {"zero length of another type", {{frame(5, ""), 1, {CLOSED_ON_EMPTY}, 0, "Received message type: 5 \n"}}},
    };
    for (const PollCase &c : cases) {
        TearDown();
        SetUp();
        for (size_t i = 0; i < c.steps.size(); i++) {
            const PollStep &step = c.steps[i];
            server_writes(step.written);
            CaptureStdout();
            for (int t = 0; t < step.ticks; t++)
                net_poll(server);
            std::string trace = GetCapturedStdout();
            EXPECT_EQ(step.log, chat_log()) << c.name << " step " << i;
            EXPECT_EQ(step.state, server->state) << c.name << " step " << i;
            if (step.trace) {
                EXPECT_NE(std::string::npos, trace.find(step.trace)) << c.name << " step " << i << "\n" << trace;
            }
        }
    }
}

TEST_F(KornetTest, ServerClosingClosesTheConnection) {
    server_writes(frame(2, "bye"));
    close(peer);
    peer = -1;
    CaptureStdout();
    net_poll(server);  // the message that came before the close is still shown
    net_poll(server);
    net_poll(server);  // closed: nothing more is read
    std::string trace = GetCapturedStdout();
    EXPECT_EQ((std::vector<std::string>{CLOSED, "bye"}), chat_log());
    EXPECT_EQ(0, server->state);
    EXPECT_NE(std::string::npos, trace.find("zero length packet!!\nclient "));
    EXPECT_NE(std::string::npos, trace.find("Received message type: 0 \n"));
}

// However the connection ends, the chat says so once, with the system's reason for an
// error; typed lines are then dropped without a further word.
TEST_F(KornetTest, ConnectionEndIsToldOnceInTheChat) {
    struct Case {
        const char *name;
        std::string client_sent;  // bytes the server leaves unread
        std::string server_sent;
        bool server_closes;
        bool typed_first;  // a line waits to be sent in the first tick
        std::string told;
    } cases[] = {
        {"server closes", "", "", true, false, CLOSED},
        {"zero-length message", "", frame(5, ""), false, false, CLOSED_ON_EMPTY},
        {"receive error", "unread", "", true, false, CLOSED + ": Connection reset by peer"},
        {"send error", "", "", true, true, CLOSED + ": Broken pipe"},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ((ssize_t)c.client_sent.size(), write(server->sock, c.client_sent.data(), c.client_sent.size()));
        server_writes(c.server_sent);
        if (c.server_closes) {
            close(peer);
            peer = -1;
        }
        CaptureStdout();
        for (int tick = 0; tick < 4; tick++) {
            if (tick > 0 || c.typed_first)
                net_queue_packet(&server, MSG_SAY, "typed");
            do_network();
        }
        GetCapturedStdout();
        EXPECT_EQ(std::vector<std::string>{c.told}, chat_log()) << c.name;
        EXPECT_EQ(0, server->state) << c.name;
    }
}

// A failed connect is told in the chat with the port and the system's reason.
TEST_F(KornetTest, FailedConnectIsToldWithPortAndReason) {
    struct Case {
        LocalPort::Kind kind;
        bool quit;           // the close button was pressed before
        const char *reason;  // none: connected
    } cases[] = {
        {LocalPort::ACCEPTING, false, nullptr},
        {LocalPort::NOT_LISTENING, false, "Connection refused"},
        {LocalPort::FULL_QUEUE, true, "Operation canceled"},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        LocalPort local(c.kind);
        Connection *conn = net_new_connection();
        quit_flag.store(c.quit ? -1 : 0);
        CaptureStdout();
        CaptureStderr();
        int result = net_connect(&conn, "127.0.0.1", local.port);
        GetCapturedStderr();
        GetCapturedStdout();
        quit_flag.store(0);
        if (result < 0)
            net_tell_connect_failure(conn, local.port);
        else
            closesocket(conn->sock);
        free(conn);
        std::vector<std::string> told;
        if (c.reason)
            told.push_back("Could not connect to Kor server on port " + std::to_string(local.port) + ": " + c.reason);
        EXPECT_EQ(told, chat_log()) << local.port;
    }
}

}  // namespace
