#pragma once

// Ends the calling thread at once, after releasing the function object of the
// thread facility that runs it (if any); never returns. The objects on the
// thread's stack are released as it unwinds.

[[noreturn]] void endCurrentThread();
