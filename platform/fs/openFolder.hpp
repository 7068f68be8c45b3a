#pragma once

// Opening folders to list them: the one way the walk and the read-ahead open
// a folder.
//
// Caveats:
// - The folder a walk starts at is opened by its path as given, following
//   symbolic links. A folder that a listing named is never followed through a
//   link: it is opened relative to its parent's open descriptor, or by its
//   whole path, and then it must be the very entry that was listed (ESTALE if
//   not, or if the listing could not tell what that entry was), since the
//   path may lead elsewhere by now.
// - Descriptors given are only borrowed.
// - With no descriptor free, an opening that may wait retries for a moment
//   (at most some 200 ms) for one that the rest of the process holds briefly:
//   only the walk's, when it has let go of its last (see openFolder.cpp).

#include "EntryInfo.hpp"
#include "Opened.hpp"

#include <string_view>

// The folder a walk starts at.
Opened openStartFolder(std::string_view path, bool mayWait);

// A folder that a listing named, listed as `listed`.
struct ListedFolder {
    // The parent's descriptor, or -1: open the folder by its path.
    int parentFd;
    // Its name in the parent, and its whole path.
    const char* name;
    std::string_view path;
    const EntryInfo& listed;
};

// Opens `folder`. Opened relative to its parent it is checked only when
// `checked` (it was listed a while ago) and its listing identified it; opened
// by its path it is always checked.
Opened openListedFolder(const ListedFolder& folder, bool checked, bool mayWait);
