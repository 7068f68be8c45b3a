#pragma once

// The folder walk: adds every entry of the folder tree at `path` into the four
// scan counters, depth first, files before subfolders. It only lists folders;
// it opens no file, follows no link and reports nothing: a folder that cannot
// be listed adds what its parent listed of it and nothing more. Each level of
// the tree is one nested call (see DOS_MAX_FOLDER_DEPTH for the deepest).

#include "DosFileSystem.hpp"
#include "IString.hpp"

void scanFolder(IString path);

// Adds one listed entry's sizes to both byte sums: its cbFile, and to the
// second also half its cbList where that is above 4.
void addEntrySizes(const FILEFINDBUF4& entry);
