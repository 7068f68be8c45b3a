#pragma once

// One folder as the thread's searches know it, shared by the searches on it
// and by the folders opened below it.
//
// A folder opened below another keeps only its own name: its path is its
// parent's, "/" and the name, so a deep chain costs no more than its names.
// Its "." is what the parent's listing said of it, and its ".." the parent's
// own "."; only a folder opened by its path queries both itself.
//
// Its entries come to its passes as listings (Listing.hpp): the read-ahead's
// whole listing of it, if it prepared one; a record of its folder entries,
// kept by a pass that skipped them, for the folder pass that follows; or the
// batch being read from its descriptor now. The descriptor may be let go at
// any time (see FolderDescriptors); a listing being read from it is then read
// to its end first, so what its pass delivers is unchanged.

#include "Fd.hpp"
#include "Listing.hpp"
#include "ReadAhead.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class ListingReader;
class RecordBudget;

class SearchFolder : public std::enable_shared_from_this<SearchFolder> {
public:
    // What the folder is: one below another, or where a walk starts, named by
    // the pattern's folder part, or the current folder for a pattern without
    // one, or the file system's root for a pattern "/*".
    enum class Kind { Below, Path, CurrentFolder, FileSystemRoot };

    // A folder below `parent`, listed there as `name` with `self`.
    SearchFolder(std::shared_ptr<SearchFolder> parent, std::string name, const EntryInfo& self,
                 RecordBudget& budget);
    // A folder where a walk starts; `path` is the pattern's folder part, as
    // the pattern gave it.
    SearchFolder(Kind kind, std::string path, RecordBudget& budget);
    virtual ~SearchFolder();

    SearchFolder(const SearchFolder&) = delete;
    SearchFolder& operator=(const SearchFolder&) = delete;

    SearchFolder* parent() const { return m_parent.get(); }
    const std::string& name() const { return m_name; }
    // The path as the searches were asked for it, and whether `path` is it.
    std::string path() const;
    // The path that opens a folder where a walk starts.
    std::string_view startPath() const;
    bool pathEquals(std::string_view path) const;

    const EntryInfo& self() const { return m_self; }
    void setSelf(const EntryInfo& self) { m_self = self; }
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

    // Reading its listing from the descriptor, a batch at a time, for a pass
    // with `mask` (see ListingReader); `folders`: one that records them. Gives
    // 0, or the errno of a failure.
    int startReading(ULONG mask, bool folders);
    const Listing& batch() const { return m_batch; }
    // The next batch in place of the one consumed.
    void readMore();
    void stopReading();

    // The record of its folder entries, "." and ".." included.
    const Listing& record() const { return m_record; }
    bool recordComplete() const { return m_record.finished(); }
    void startRecord();
    // False if the record may not be kept (out of budget): it is dropped.
    bool addToRecord(Listing::Kind kind, std::string_view name, const EntryInfo& info);
    // Whole: the listing ended as it should; otherwise it is dropped.
    void endRecord(bool whole);

    // The read-ahead of the walk this folder belongs to, if it has one.
    const std::shared_ptr<ReadAhead>& readAhead() const { return m_readAhead; }
    void setReadAhead(std::shared_ptr<ReadAhead> readAhead) { m_readAhead = std::move(readAhead); }
    // The read-ahead's whole listing of it, if it is served from that.
    const Listing* prepared() const { return m_prepared.get(); }
    void serve(Prepared prepared);
    // Names its subfolders to the read-ahead, once it has a whole listing.
    void announceSubfolders();
    // The read-ahead's listing of the subfolder the walk enters next, if it
    // is the one named and was prepared whole.
    bool takeSubfolder(std::string_view name, Prepared* prepared) {
        return m_upcoming.take(name, prepared);
    }

private:
    void readBatch(std::size_t most);

    std::shared_ptr<SearchFolder> m_parent;
    Kind m_kind = Kind::Below;
    std::string m_name;
    EntryInfo m_self;
    EntryInfo m_dotDot;
    bool m_knowsDotDot = false;

    Fd m_fd;
    // Whether the descriptor's position has moved from the start of the listing.
    bool m_listed = false;
    std::unique_ptr<ListingReader> m_reader;
    ULONG m_readMask = 0;
    bool m_readFolders = false;
    Listing m_batch;

    RecordBudget& m_budget;
    Listing m_record;
    std::size_t m_recordBytes = 0;

    std::shared_ptr<ReadAhead> m_readAhead;
    std::shared_ptr<const Listing> m_prepared;
    bool m_announced = false;
    Upcoming m_upcoming;
};
