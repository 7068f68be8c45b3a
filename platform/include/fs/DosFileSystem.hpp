#pragma once

// The control program's file-system calls: the directory search and the path
// query, on POSIX.
//
// Caveats:
// - A search belongs to the thread that opened it: its handle means nothing on
//   another thread (ERROR_INVALID_HANDLE). Any number of threads may search at
//   once, each with its own handles.
// - The separator is "/". The last part of a search pattern must be "*.*" (or
//   "*"): it stands for every entry of the folder before it. Other patterns fail
//   with ERROR_INVALID_PARAMETER.
// - "." and ".." come as the file system lists them. A folder is an entry with
//   the directory attribute; a symbolic link is an entry of its own (never a
//   folder) and is never followed, nor is any link inside the tree. Names that
//   begin with "." are hidden; entries without a write bit are read-only.
// - cbFile is the entry's own size in bytes (st_size). cbList is the size of the
//   entry's whole extended-attribute list in the original layout: 4 bytes, plus
//   for each attribute a record of 4 + 1 + 1 + 2 bytes, the name with its zero
//   byte and the value, each record rounded up to a multiple of 4. An entry
//   without attributes has cbList 4. Dates are not kept.
// - An entry that is listed but cannot be looked at (in a folder that may be
//   read but not searched, or on a failing disk or network file system) is
//   still delivered: its type as the listing gives it (a file where the listing
//   does not tell), cbFile 0 if its size cannot be read, cbList 4 if its list
//   cannot be read, and an attribute whose value cannot be read counted as
//   empty. Only an entry gone since it was listed is left out.
// - Every entry a listing gives is delivered, whatever the length of its name.
//   achName holds 255 bytes: a longer name (NTFS, exFAT and FUSE list them)
//   comes cut to its first 255 bytes, less the bytes of a UTF-8 character the
//   cut would split, and a search opened on that folder right after it was
//   delivered, by the cut name, lists the folder of the whole name.
// - A search on a folder just delivered that is the very folder (device and
//   inode) of one its walk is inside fails (ERROR_PATH_NOT_FOUND): a walk
//   that enters what it finds ends, even where a file system shows a folder
//   inside itself.
// - A search never opens a file, only folders, and holds a bounded number of
//   file descriptors however deep the searches nest. Beneath the calls a few
//   threads may read ahead the folders a walk enters next (SearchReadAhead.hpp);
//   what the calls deliver is the same either way.
// - Paths and patterns may be longer than the system's own path limit, up to
//   DOS_MAX_PATH bytes; the path query follows symbolic links, as opening a
//   folder by its path does.
// - Sizes are 64-bit: a file or folder may pass 4 GiB.
// - Nothing here throws; memory running out gives ERROR_NOT_ENOUGH_MEMORY.

#include "DosErrors.hpp"
#include "DosFileTypes.hpp"
#include "WalkLimits.hpp"

// Opens a search on the pattern and delivers its first matching entry into the
// record. *handle must be HDIR_CREATE; on success it holds the new search.
// *count must be at least 1 and comes back as the number of entries delivered
// (1). Returns NO_ERROR, ERROR_NO_MORE_FILES when nothing matches, or another
// code; unless NO_ERROR, no search is left open and *handle is unchanged.
APIRET DosFindFirst(const char* pattern, HDIR* handle, ULONG attributes, void* buffer, ULONG length,
                    ULONG* count, ULONG level);

// Delivers the search's next matching entry. ERROR_NO_MORE_FILES when none is
// left; after a failure the search gives the same code again.
APIRET DosFindNext(HDIR handle, void* buffer, ULONG length, ULONG* count);

// Ends a search. A handle that names no open search gives ERROR_INVALID_HANDLE
// and has no other effect.
APIRET DosFindClose(HDIR handle);

// Fills the record (FIL_STANDARD, a FILESTATUS3) for the path. A folder must
// also be listable: one whose listing cannot be read fails with the code of
// that failure (ERROR_ACCESS_DENIED for one the caller may not read), while a
// shortage of descriptors or memory at that moment does not fail the query.
APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG length);
