#pragma once

// One folder as the thread's searches know it, shared by the searches on it
// and by the folders opened below it.
//
// A folder opened below another keeps only its own name: its path is its
// parent's, "/" and the name, so a deep chain costs no more than its names.
// The searches ask for it by the part of its name that the entry record held
// (a name of more than 255 bytes is cut there); it is opened by the whole.
// Its "." is what the parent's listing said of it, and its ".." the parent's
// own "."; only a folder where a walk starts queries both itself.
//
// Its entries come to its passes as listings (Listing.hpp), from one of three
// sources, each a part of its own: the read-ahead's whole listing of it, if
// it prepared one (ReadAhead::Folder); a record of its folder entries, kept by
// a pass that skipped them, for the folder pass that follows (FolderRecord);
// or the batch being read from its descriptor now (FolderReading). The
// descriptor may be let go at any time (see FolderDescriptors); a listing
// being read from it is then read to its end first, so what its pass
// delivers is unchanged.

#include "Fd.hpp"
#include "FolderReading.hpp"
#include "FolderRecord.hpp"
#include "Listing.hpp"
#include "ReadAhead.hpp"
#include "Walk.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class Budget;

class SearchFolder : public std::enable_shared_from_this<SearchFolder> {
public:
    // What the folder is: one below another, or where a walk starts, named by
    // the pattern's folder part, or the current folder for a pattern without
    // one, or the file system's root for a pattern "/*".
    enum class Kind { Below, Path, CurrentFolder, FileSystemRoot };

    // A folder below `parent`, listed there as `name` with `self`, and asked
    // for by the first `askedLength` bytes of that name.
    SearchFolder(std::shared_ptr<SearchFolder> parent, std::string name, std::size_t askedLength,
                 const EntryInfo& self, Budget& recordBytes);
    // The folder where `walk` starts; `path` is the pattern's folder part, as
    // the pattern gave it.
    SearchFolder(Kind kind, std::string path, Budget& recordBytes, std::shared_ptr<Walk> walk);
    ~SearchFolder();

    SearchFolder(const SearchFolder&) = delete;
    SearchFolder& operator=(const SearchFolder&) = delete;

    SearchFolder* parent() const { return m_parent.get(); }
    // Its whole name.
    const std::string& name() const { return m_name; }
    // Its path in the file system, whole names all the way, and whether
    // `path` is the path the searches ask for it by.
    std::string path() const;
    bool pathEquals(std::string_view path) const;
    // Its path in the file system, given `askedPath`, the one the searches
    // ask for it by: that one, unless a name on the way was cut.
    std::string path(std::string_view askedPath) const;
    // The path that opens a folder where a walk starts.
    std::string_view startPath() const;

    const EntryInfo& self() const { return m_self; }
    void setSelf(const EntryInfo& self) { m_self = self; }

    Walk& walk() const { return *m_walk; }
    // Counts it among the folders its walk is inside, once its identity is
    // known: false, counting nothing, if it is the very folder of one of them.
    bool enter();
    const EntryInfo& dotDot() const { return m_parent ? m_parent->m_self : m_dotDot; }
    // What an entry of one of its listings stands for: "." and ".." are the
    // folder's own.
    const EntryInfo& infoOf(const Listing::Entry& entry) const {
        return entry.kind == Listing::Dot      ? m_self
               : entry.kind == Listing::DotDot ? dotDot()
                                               : entry.info;
    }

    // Its descriptor, -1 while it has none; FolderDescriptors opens it.
    int fd() const { return m_fd.get(); }
    void setFd(Fd fd);
    // Closes the descriptor, reading the listing being read from it to its
    // end first.
    void letGo();

    // Reading its listing from the descriptor, for a pass with `mask`;
    // `folders`: one that records them. Gives 0, or the errno of a failure.
    int startReading(ULONG mask, bool folders);
    const Listing& batch() const { return m_reading.batch(); }
    // The next batch in place of the one consumed.
    void readMore();
    void stopReading() { m_reading.stop(); }

    FolderRecord& record() { return m_record; }

    // What the walk's read-ahead holds for it.
    ReadAhead::Folder& ahead() { return m_ahead; }
    // A listing of all its entries, once it has one: the read-ahead's, or
    // the record of its folder entries that a pass kept.
    const Listing* wholeListing() const;

private:
    // A folder where a walk starts learns its ".." from its own listing.
    void learnDotDot(std::size_t first);

    std::shared_ptr<SearchFolder> m_parent;
    Kind m_kind = Kind::Below;
    std::string m_name;
    std::size_t m_askedLength;
    // Whether its path is the one it is asked for by: no name on the way to
    // it was cut.
    bool m_pathAsAsked;
    std::shared_ptr<Walk> m_walk;
    bool m_isEntered = false;
    EntryInfo m_self;
    EntryInfo m_dotDot;
    bool m_knowsDotDot = false;
    Fd m_fd;

    FolderReading m_reading;
    FolderRecord m_record;
    ReadAhead::Folder m_ahead;
};
