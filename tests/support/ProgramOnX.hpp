#pragma once

// A program that a test starts on a private X server, and the window it shows.
//
// - The program runs with the session's environment (XvfbSession) and any
//   entries given besides; the session must outlast it.
// - waitForWindow() waits for a shown window whose name matches one of
//   XvfbSession's patterns and keeps it as window(); when none comes, the
//   failure says what the program wrote on standard error.
// - expectEnd() expects the program to end within the time, with the code and
//   no sanitizer report; expectEndOnKey() first types the key in window().
// - A program still running when the object goes is killed.

#include "ChildProcess.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

class ProgramOnX {
public:
    ProgramOnX(XvfbSession& x, const std::vector<std::string>& command,
               const std::vector<std::string>& moreEnvironment = {});

    ::testing::AssertionResult
    waitForWindow(const std::string& namePattern,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));
    const std::string& window() const { return m_window; }
    WindowGeometry geometry() { return m_x.geometry(m_window); }
    // The geometry once the window stands at (x, y), as it comes to rest only
    // after it has been served the pointer's moves of a drag; or as it stands
    // when the time is up.
    WindowGeometry geometryOnceAt(int x, int y,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

    void expectEnd(int code, std::chrono::milliseconds within = std::chrono::seconds(20));
    void expectEndOnKey(const std::string& key, int code = 0,
                        std::chrono::milliseconds within = std::chrono::seconds(20));

    ChildProcess& process() { return m_process; }

private:
    XvfbSession& m_x;
    ChildProcess m_process;
    std::string m_window;
};

} // namespace testsupport
