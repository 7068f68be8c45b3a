/*
 * Keeps one folder of a search: its chain of parents, its path rebuilt from their names, its
 * descriptor and the reading from it, and where its whole listing comes from. A folder below
 * another takes its walk from its parent. A start folder learns its own ".." from each new batch
 * of its listing while its descriptor is still open.
 */
#include "SearchFolder.hpp"

#include <utility>
#include <vector>

#include <dirent.h> // DT_DIR

// The parent must not be null. The path stays as asked only while no name from the start down was
// cut.
SearchFolder::SearchFolder(std::shared_ptr<SearchFolder> parent, std::string name,
                           std::size_t askedLength, const EntryInfo& self, Budget& recordBytes)
    : m_parent(std::move(parent)), m_name(std::move(name)), m_askedLength(askedLength),
      m_pathAsAsked(m_parent->m_pathAsAsked && askedLength == m_name.size()),
      m_walk(m_parent->m_walk), m_self(self), m_record(recordBytes) {}

// The current folder's path begins with ".", not with its name, so it never counts as the asked
// one.
SearchFolder::SearchFolder(Kind kind, std::string path, Budget& recordBytes,
                           std::shared_ptr<Walk> walk)
    : m_kind(kind), m_name(std::move(path)), m_askedLength(m_name.size()),
      m_pathAsAsked(kind != Kind::CurrentFolder), m_walk(std::move(walk)), m_record(recordBytes) {}

SearchFolder::~SearchFolder() {
    // Only a folder that enter() counted is taken out of the set.
    if (m_isEntered)
        m_walk->entered.leave(m_self);
}

bool SearchFolder::enter() {
    if (!m_self.identified)
        return true; // Nothing to tell it by; only a folder opened is ever entered.
    // Its walk is already inside this very folder, so entering it again would loop.
    if (m_walk->entered.contains(m_self))
        return false;
    m_walk->entered.enter(m_self);
    m_isEntered = true;
    return true;
}

std::string SearchFolder::path() const {
    // Gathered upwards and joined once: the chain may be thousands long.
    std::vector<const SearchFolder*> chain;
    // This is an upper bound: each name plus one separator, plus one for ".". For "a", "b" and "c"
    // it reserves 7 bytes for the 5 of "a/b/c".
    std::size_t length = 1;
    for (const SearchFolder* at = this; at; at = at->m_parent.get()) {
        chain.push_back(at);
        length += at->m_name.size() + 1;
    }
    std::string path = chain.back()->m_kind == Kind::CurrentFolder ? "." : chain.back()->m_name;
    path.reserve(length);
    for (auto at = chain.rbegin() + 1; at != chain.rend(); ++at)
        path.append("/").append((*at)->m_name);
    return path;
}

std::string SearchFolder::path(std::string_view askedPath) const {
    // The path asked for spares gathering it again up a deep chain.
    return m_pathAsAsked ? std::string(askedPath) : path();
}

bool SearchFolder::pathEquals(std::string_view path) const {
    const SearchFolder* folder = this;
    // Compare from the end, one name per level; the names partition the path,
    // so this costs no more than reading it once.
    while (folder->m_parent) {
        const std::string_view name =
            std::string_view(folder->m_name).substr(0, folder->m_askedLength);
        // The path must be longer than the name, so that a '/' can precede it. For example,
        // "a/b/c" loses "c" and "/", then "b" and "/", leaving "a" to compare with the start
        // folder's name.
        if (path.size() <= name.size() || !path.ends_with(name))
            return false;
        path.remove_suffix(name.size());
        if (path.back() != '/')
            return false;
        path.remove_suffix(1);
        folder = folder->m_parent.get();
    }
    return folder->m_kind != Kind::CurrentFolder && path == folder->m_name;
}

std::string_view SearchFolder::startPath() const {
    switch (m_kind) {
    case Kind::CurrentFolder:
        return ".";
    case Kind::FileSystemRoot:
        return "/";
    default:
        return m_name;
    }
}

void SearchFolder::setFd(Fd fd) {
    m_fd = std::move(fd);
    m_reading.newDescriptor();
}

void SearchFolder::letGo() {
    // The listing is read to its end and ".." is learnt before closing, since queryEntry needs the
    // descriptor.
    learnDotDot(m_reading.readToEnd());
    m_fd.reset();
}

int SearchFolder::startReading(ULONG mask, bool folders) {
    if (int error = m_reading.start(m_fd.get(), mask, folders))
        return error;
    learnDotDot(0);
    return 0;
}

void SearchFolder::readMore() {
    learnDotDot(m_reading.readMore());
}

void SearchFolder::learnDotDot(std::size_t first) {
    if (m_parent || m_knowsDotDot)
        return;
    const auto& entries = m_reading.batch().entries();
    for (std::size_t at = first; at < entries.size(); ++at)
        if (entries[at].kind == Listing::DotDot) {
            // Once ".." is known, later batches are not scanned for it.
            queryEntry(m_fd.get(), "..", DT_DIR, &m_dotDot);
            m_knowsDotDot = true;
            return;
        }
}

const Listing* SearchFolder::wholeListing() const {
    // The read-ahead's listing wins over a complete record; the result is null while neither
    // exists.
    return m_ahead.prepared()    ? m_ahead.prepared()
           : m_record.complete() ? &m_record.listing()
                                 : nullptr;
}
