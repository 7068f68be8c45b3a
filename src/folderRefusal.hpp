#pragma once

// The check the program makes of its folder argument before the walk: the
// path query must succeed and find a folder. Where it does not, the refusal
// holds the title and text of the error box the worker shows; the benchmark
// prints the same and walks nothing. The path query reads the start of a
// folder's listing, so a folder that may not be listed is refused too.

#include "IString.hpp"

#include <optional>

struct FolderRefusal {
    IString title;   // "Usage error: return code N" or "Usage error: Invalid folder"
    IString message; // what to do about it
};

// Nothing where `folder` may be walked.
std::optional<FolderRefusal> folderRefusal(const char* folder);
