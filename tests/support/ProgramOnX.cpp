/*
 * Ties a ChildProcess to an XvfbSession. The program starts with the session's environment plus
 * the extra entries. Window lookups, geometry and key presses go through the session with the kept
 * window id. End checks read the process's exit code and standard error.
 */
#include "ProgramOnX.hpp"

#include "PollUntil.hpp"

#include <optional>

namespace testsupport {

namespace {

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    // The session's entries come first and the extra ones follow them.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

ProgramOnX::ProgramOnX(XvfbSession& x, const std::vector<std::string>& command,
                       const std::vector<std::string>& moreEnvironment)
    : m_x(x), m_process(command, joined(x.environment(), moreEnvironment)) {}

::testing::AssertionResult ProgramOnX::waitForWindow(const std::string& namePattern,
                                                     std::chrono::milliseconds timeout) {
    const std::optional<std::string> found = m_x.waitForWindow(namePattern, timeout);
    if (!found)
        return ::testing::AssertionFailure()
               << "no window named \"" << namePattern << "\" within " << timeout.count()
               << " ms; on standard error: " << m_process.standardError();
    // The window is kept only on success, and geometry() and expectEndOnKey() use it.
    m_window = *found;
    return ::testing::AssertionSuccess();
}

WindowGeometry ProgramOnX::geometryOnceAt(int x, int y, std::chrono::milliseconds timeout) {
    WindowGeometry now{};
    pollUntil(timeout, [&] {
        now = geometry();
        // Polling stops once both coordinates match; otherwise the last geometry read is returned.
        return now.x == x && now.y == y;
    });
    return now;
}

void ProgramOnX::expectEnd(int code, std::chrono::milliseconds within) {
    // A timeout gives an empty optional, which never equals code, so the expectation fails with
    // standard error attached.
    EXPECT_EQ(m_process.waitForExit(within), code) << m_process.standardError();
    // Any standard error containing "Sanitizer" fails the test, even when the exit code matched.
    EXPECT_EQ(m_process.standardError().find("Sanitizer"), std::string::npos)
        << m_process.standardError();
}

void ProgramOnX::expectEndOnKey(const std::string& key, int code,
                                std::chrono::milliseconds within) {
    m_x.pressKey(m_window, key);
    expectEnd(code, within);
}

} // namespace testsupport
