/*
 * Builds a folder with the bytes already taken for it, and gives back whatever `counted` holds
 * when it is destroyed.
 */
#include "ReadAheadFolder.hpp"

#include "ReadAheadPool.hpp"

#include <utility>

ReadAheadFolder::ReadAheadFolder(ReadAheadPool& pool, std::shared_ptr<ReadAheadWalk> walk,
                                 std::string path, std::size_t nameLength, const EntryInfo& listed,
                                 std::size_t counted)
    : pool(pool), walk(std::move(walk)), path(std::move(path)), nameLength(nameLength),
      listed(listed), counted(counted) {}

ReadAheadFolder::~ReadAheadFolder() {
    pool.giveBytes(counted);
}
