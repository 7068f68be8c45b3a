#include "SearchFolder.hpp"

#include "ListingReader.hpp"
#include "RecordBudget.hpp"

#include <cerrno>
#include <limits>
#include <utility>
#include <vector>

#include <dirent.h> // DT_DIR
#include <unistd.h> // lseek

namespace {

// Entries read from the descriptor at a time, for a pass to consume.
constexpr std::size_t kBatch = 256;

} // namespace

SearchFolder::SearchFolder(std::shared_ptr<SearchFolder> parent, std::string name,
                           const EntryInfo& self, RecordBudget& budget)
    : m_parent(std::move(parent)), m_name(std::move(name)), m_self(self), m_budget(budget),
      m_readAhead(m_parent->m_readAhead) {}

SearchFolder::SearchFolder(Kind kind, std::string path, RecordBudget& budget)
    : m_kind(kind), m_name(std::move(path)), m_budget(budget) {}

SearchFolder::~SearchFolder() {
    m_budget.release(m_recordBytes);
}

std::string SearchFolder::path() const {
    // Gathered upwards and joined once: the chain may be thousands long.
    std::vector<const SearchFolder*> chain;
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

bool SearchFolder::pathEquals(std::string_view path) const {
    const SearchFolder* folder = this;
    // Compare from the end, one name per level; the names partition the path,
    // so this costs no more than reading it once.
    while (folder->m_parent) {
        const std::string& name = folder->m_name;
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
    m_listed = false;
}

void SearchFolder::letGo() {
    if (m_reader) {
        readBatch(std::numeric_limits<std::size_t>::max());
        m_reader.reset();
    }
    m_fd.reset();
}

int SearchFolder::startReading(ULONG mask, bool folders) {
    if (m_listed && lseek(m_fd.get(), 0, SEEK_SET) != 0)
        return errno;
    m_listed = true;
    m_reader = std::make_unique<ListingReader>(m_fd.get());
    m_readMask = mask;
    m_readFolders = folders;
    readMore();
    return 0;
}

void SearchFolder::readMore() {
    m_batch.clear();
    readBatch(kBatch);
}

void SearchFolder::readBatch(std::size_t most) {
    if (!m_reader || m_batch.finished())
        return;
    const std::size_t first = m_batch.entries().size();
    m_reader->read(m_batch, most, m_readMask, m_readFolders);
    // A folder named by its path learns its ".." from its own listing.
    if (!m_parent && !m_knowsDotDot)
        for (std::size_t at = first; at < m_batch.entries().size(); ++at)
            if (m_batch.entries()[at].kind == Listing::DotDot) {
                queryEntry(m_fd.get(), "..", DT_DIR, &m_dotDot);
                m_knowsDotDot = true;
                break;
            }
    if (m_batch.finished())
        m_reader.reset();
}

void SearchFolder::stopReading() {
    m_reader.reset();
    m_batch.release();
}

void SearchFolder::startRecord() {
    m_budget.release(m_recordBytes);
    m_recordBytes = 0;
    m_record.release();
}

bool SearchFolder::addToRecord(Listing::Kind kind, std::string_view name, const EntryInfo& info) {
    const std::size_t bytes = Listing::entryBytes(name.size());
    if (!m_budget.reserve(bytes)) {
        endRecord(false);
        return false;
    }
    m_recordBytes += bytes;
    m_record.add(kind, name, info);
    return true;
}

void SearchFolder::endRecord(bool whole) {
    if (whole)
        m_record.finish(ERROR_NO_MORE_FILES);
    else
        startRecord();
}

void SearchFolder::serve(Prepared prepared) {
    m_prepared = std::move(prepared.listing);
    m_announced = prepared.subfoldersKnown;
    m_upcoming = std::move(prepared.subfolders);
}

void SearchFolder::announceSubfolders() {
    if (!m_readAhead || m_announced)
        return;
    const Listing* whole = m_prepared ? m_prepared.get() : recordComplete() ? &m_record : nullptr;
    if (!whole)
        return;
    m_announced = true;
    m_upcoming = m_readAhead->announce(path(), m_fd.get(), *whole);
}
