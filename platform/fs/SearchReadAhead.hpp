#pragma once

// The directory search's read-ahead: while a walk consumes one folder, a few
// threads list and query the folders it will enter next, in the order it will
// want them, and each search then takes its entries from what they prepared.
// The entries, their order and every outcome are those a search without
// read-ahead would have given at that moment; a folder the threads could not
// prepare whole is simply read by the search itself.
//
// Caveats:
// - On by default where the process may use more than one CPU; the threads
//   number as many as those CPUs, at most 8. They never read a folder that the
//   search would not enter.
// - The descriptors they hold stay within what the walk leaves of those free
//   when it starts; with too few left there is no read-ahead for that walk.
// - What they hold ready is bounded (a few MB) whatever the tree's size.
// - The threads idle when no walk needs them, and never delay the end of the
//   process.

#include <cstdint>

// Turns the read-ahead on or off for searches opened from now on.
void setSearchReadAhead(bool enabled);
bool searchReadAhead();

// How many folders searches have taken from the read-ahead so far.
std::uint64_t searchReadAheadServed();
