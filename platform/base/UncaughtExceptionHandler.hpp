#pragma once

// Ends the process as the original runtime did when an exception escapes:
// its text on standard error and exit code 3.
//
// Caveats:
// - Any thread may fail. The first failure's text is written, once; a thread
//   that fails while the process is ending waits for that end and writes
//   nothing.
// - Nothing is allocated on the way out, so a failure for want of memory ends
//   the same way.

#include <initializer_list>
#include <string_view>

void installUncaughtExceptionHandler();

// Writes the pieces on standard error, one after the other as they stand, and
// ends the process with exit code 3. The road of every failure that escapes.
[[noreturn]] void endAbnormally(std::initializer_list<std::string_view> pieces);
