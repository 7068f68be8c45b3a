// The tests' display servers themselves: one that cannot start says why at
// once, one that will not end is killed, and an X server leaves no dead socket
// in /tmp/.X11-unix however it ended.

#include "DeadSocket.hpp"
#include "DisplayServer.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::DisplayServer;
using testsupport::XvfbSession;

namespace {

// A pipe whose read end does not block, as a server's sign of readiness.
struct SignalPipe {
    SignalPipe() {
        if (pipe2(ends, O_CLOEXEC) != 0 || fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0)
            throw std::runtime_error("pipe2 failed");
    }
    ~SignalPipe() {
        close(ends[0]);
        closeWriteEnd();
    }
    void closeWriteEnd() {
        if (ends[1] >= 0)
            close(ends[1]);
        ends[1] = -1;
    }
    // Whether a byte has come.
    bool signalled() const {
        char byte;
        return read(ends[0], &byte, 1) == 1;
    }
    int ends[2];
};

// A server that fails at its start is reported with what it wrote, not
// waited for until the time runs out.
TEST(DisplayServer, OneThatEndsBeforeItTakesClientsSaysWhy) {
    SignalPipe never;
    DisplayServer server({"sh", "-c", "echo cannot open the screen >&2; exit 1"});
    try {
        server.waitUntil(
            never.ends[0], [] { return false; }, 2min);
        FAIL() << "the wait ended without a failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "sh ended before it took clients: cannot open the screen\n");
    }
}

// A server that ignores SIGTERM is killed, so that the session's end does not
// hang on it.
TEST(DisplayServer, EndKillsOneThatIgnoresSigterm) {
    SignalPipe ready;
    DisplayServer server(
        {"sh", "-c", "trap '' TERM; echo >&3; exec 3>&-; while :; do sleep 1; done"}, {},
        ready.ends[1]);
    ready.closeWriteEnd();
    server.waitUntil(
        ready.ends[0], [&] { return ready.signalled(); }, 1min);
    server.end();
    EXPECT_NE(::kill(server.pid(), 0), 0);
    EXPECT_EQ(errno, ESRCH);
}

TEST(XvfbSession, LeavesNoDeadSocketHoweverTheServerEnds) {
    struct Case {
        const char* name;
        std::function<void(XvfbSession&)> end;
    };
    const Case cases[] = {
        {"with the session", [](XvfbSession&) {}},
        {"under its clients", [](XvfbSession& x) { x.endServer(); }},
        {"killed",
         [](XvfbSession& x) {
             ::kill(x.serverPid(), SIGKILL);
             x.endServer();
             // What a killed server leaves, for the session to remove.
             EXPECT_TRUE(testsupport::isDeadSocket(x.socketPath()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto x = std::make_unique<XvfbSession>();
        const std::string socket = x->socketPath();
        ASSERT_EQ(access(socket.c_str(), F_OK), 0) << socket;
        c.end(*x);
        x.reset();
        // Another test's server may have taken the display since, and
        // answers there.
        EXPECT_FALSE(testsupport::isDeadSocket(socket)) << socket;
    }
}

} // namespace
