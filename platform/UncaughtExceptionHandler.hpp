#pragma once

// Ends the process as the original runtime did when an exception escapes:
// its text on standard error and exit code 3.

void installUncaughtExceptionHandler();
