/*
 * Moves the budget hold, walk flag and path into a new job, which starts Pending with an empty
 * listing.
 */
#include "ReadAheadJob.hpp"

#include <utility>

ReadAheadJob::ReadAheadJob(std::shared_ptr<const std::atomic<bool>> walkEnded, std::string path,
                           std::size_t nameLength, const EntryInfo& listed, BudgetHold bytes)
    : bytes(std::move(bytes)), walkEnded(std::move(walkEnded)), path(std::move(path)),
      nameLength(nameLength), listed(listed) {}
