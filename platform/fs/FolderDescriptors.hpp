#pragma once

// The descriptors of one thread's open search folders.
//
// At most a limit stay open (the walk's share of those free, see
// DescriptorBudget): the oldest is let go when another is needed, and opened
// again from its parent, and checked to be the same folder, when it is needed
// once more. With room for one, the parent's descriptor goes too: once the
// folder is open beside it, where the process has a number to spare, or else
// first, and the folder is opened by its path, checked in the same way. A
// folder that goes closes its own descriptor; this keeps only a note of it.

#include "DescriptorBudget.hpp"

#include <cstddef>
#include <memory>
#include <vector>

class SearchFolder;

class FolderDescriptors {
public:
    // The most it keeps open (DescriptorBudget::forNewWalk).
    void setLimit(std::size_t limit) { m_limit = limit; }
    // The descriptors open now.
    std::size_t open();

    // Opens a folder named by its path. Returns 0, or the errno of the failure.
    int openRoot(SearchFolder& folder);
    // Opens a folder below an open one, relative to it, and learns what it is
    // if its listing could not tell.
    int openChild(SearchFolder& folder);
    // Opens the folder again if it has been let go (its parents too, if need
    // be), each checked to be the folder that was listed (ESTALE if not).
    int ensureOpen(SearchFolder& folder);

private:
    struct Open {
        SearchFolder* folder;
        std::weak_ptr<SearchFolder> alive;
    };

    // `again`: the folder was listed a while ago, and must still be what
    // was listed.
    int openFd(SearchFolder& folder, bool again);
    // Lets go of the parent's descriptor and opens the folder by its path.
    int openByPath(SearchFolder& folder);
    // Notes what an open folder is, where its listing could not tell.
    int learnIdentity(SearchFolder& folder);
    std::vector<Open>::iterator find(const SearchFolder& folder);
    void add(SearchFolder& folder);
    void letGo(SearchFolder& folder);
    void touch(SearchFolder& folder);
    bool letGoOfOldest(const SearchFolder* keep);
    void forgetGone();

    // Oldest first.
    std::vector<Open> m_open;
    std::size_t m_limit = DescriptorBudget::kWalkMost;
};
