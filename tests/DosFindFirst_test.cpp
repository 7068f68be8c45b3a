/*
 * Exercises DosFindFirst, DosFindNext and DosFindClose on trees built by TempTree. listPass drives
 * one search one entry at a time at the extended-attribute-size level, and a walk makes two passes
 * per folder with different masks: the file pass yields files, links and pipes, and the folder
 * pass yields folders with "." and "..". The tests check what each pass lists, the reported
 * attribute-list sizes and the codes of failed searches. They also check that a handle is bound to
 * its thread, and that nested or concurrent searches hold few descriptors and each get their own
 * entries.
 */
#include "AsNobody.hpp"
#include "DosFileSystem.hpp"
#include "ExtendedAttributeList.hpp"
#include "TempTree.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Masks for a walk's two passes: kFiles for the file pass, kFolders for the folder pass.
constexpr ULONG kFiles = 0x27;
constexpr ULONG kFolders = 0x1037;

struct Listed {
    ULONG attrFile;
    std::uint64_t cbFile;
    ULONG cbList;
    bool operator==(const Listed&) const = default;
};

// Every entry one pass delivers, by name; the pass's end code in *end.
std::map<std::string, Listed> listPass(const std::string& pattern, ULONG mask,
                                       APIRET* end = nullptr) {
    std::map<std::string, Listed> entries;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 entry{};
    // One entry per call, so each NO_ERROR delivers exactly one name; count is reset before every
    // DosFindNext since the call rewrites it.
    ULONG count = 1;
    APIRET rc =
        DosFindFirst(pattern.c_str(), &handle, mask, &entry, sizeof entry, &count, FIL_QUERYEASIZE);
    while (rc == NO_ERROR) {
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(entry.cchName, std::strlen(entry.achName));
        // emplace fails on a name already present, so a name delivered twice is reported, not
        // merged.
        EXPECT_TRUE(
            entries.emplace(entry.achName, Listed{entry.attrFile, entry.cbFile, entry.cbList})
                .second)
            << "listed twice: " << entry.achName;
        count = 1;
        rc = DosFindNext(handle, &entry, sizeof entry, &count);
    }
    // Closed whatever rc was; after a failed DosFindFirst the handle is still HDIR_CREATE and the
    // close just returns ERROR_INVALID_HANDLE.
    DosFindClose(handle);
    if (end)
        *end = rc;
    return entries;
}

// Counts entries of /proc/self/fd; the iterator's own descriptor is included, which cancels out
// because the tests only compare counts taken this way.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

TEST(DosFindFirst, PassesSplitTheEntriesBetweenThem) {
    TempTree tree;
    tree.makeFile("file", 1234);
    tree.makeFile(".hidden", 1);
    tree.makeFile("readonly", 2);
    tree.setMode("readonly", 0444);
    tree.makeFolder("folder");
    tree.makeFolder(".hiddenFolder");
    tree.makeLink("linkToFolder", "folder");
    tree.makeFifo("pipe");

    // Same pattern, different mask: each entry must land in exactly one of the two maps.
    const auto files = listPass(tree.root() + "/*.*", kFiles);
    const auto folders = listPass(tree.root() + "/*.*", kFolders);
    // The link to a folder is a plain file to the file pass, its size 6 being the length of its
    // target "folder"; dot names get FILE_HIDDEN, mode 0444 gives FILE_READONLY, and an entry with
    // no attributes lists 4.
    const std::map<std::string, Listed> expectedFiles = {
        {"file", {FILE_NORMAL, 1234, 4}},    {".hidden", {FILE_HIDDEN, 1, 4}},
        {"readonly", {FILE_READONLY, 2, 4}}, {"linkToFolder", {FILE_NORMAL, 6, 4}},
        {"pipe", {FILE_NORMAL, 0, 4}},
    };
    const std::map<std::string, Listed> expectedFolders = {
        {".", {FILE_DIRECTORY, tree.sizeOf(""), 4}},
        {"..", {FILE_DIRECTORY, tree.sizeOf(".."), 4}},
        {"folder", {FILE_DIRECTORY, tree.sizeOf("folder"), 4}},
        {".hiddenFolder", {FILE_DIRECTORY | FILE_HIDDEN, tree.sizeOf(".hiddenFolder"), 4}},
    };
    EXPECT_EQ(files, expectedFiles);
    EXPECT_EQ(folders, expectedFolders);
    // The folder pass again, without a file pass before it, reads the same.
    EXPECT_EQ(listPass(tree.root() + "/*", kFolders), expectedFolders);
}

TEST(DosFindFirst, DotEntriesOfANestedSearchAreThoseOfItsFolderAndParent) {
    TempTree tree;
    tree.makeFolder("a");
    tree.makeFolder("a/b");
    for (int i = 0; i < 40; ++i)
        tree.makeFile("a/b/f" + std::to_string(i), 1);
    HDIR outer = HDIR_CREATE;
    FILEFINDBUF4 entry{};
    ULONG count = 1;
    const std::string a = tree.path("a");
    APIRET rc =
        DosFindFirst((a + "/*.*").c_str(), &outer, kFolders, &entry, sizeof entry, &count, 2);
    // Advances the outer search until it has delivered "b", and leaves it open there.
    while (rc == NO_ERROR && std::strcmp(entry.achName, "b") != 0)
        rc = DosFindNext(outer, &entry, sizeof entry, &count);
    ASSERT_EQ(rc, NO_ERROR);
    // Opened relative to the search on "a", whose entry "b" was just delivered.
    const auto inner = listPass(a + "/b/*.*", kFolders);
    DosFindClose(outer);
    // "." and ".." describe a/b and a, not the folders the outer search is in.
    EXPECT_EQ(inner.at(".").cbFile, tree.sizeOf("a/b"));
    EXPECT_EQ(inner.at("..").cbFile, tree.sizeOf("a"));
    EXPECT_EQ(listPass(a + "/b/*.*", kFiles).size(), 40u);
}

TEST(DosFindFirst, ListSizeFollowsTheAttributeLayout) {
    struct Case {
        std::vector<std::pair<const char*, std::string>> attributes;
        ULONG cbList;
    };
    // Each size is 4 plus one record per attribute, counting the full name with "user.": "user.a"
    // with "xyz" is name 6, value 3, the 20-byte record of the rounding test.
    const Case cases[] = {
        {{}, 4},
        {{{"user.a", ""}}, 4 + 16},
        {{{"user.a", "xyz"}}, 4 + 20},
        {{{"user.abcd", "12345"}}, 4 + 24},
        {{{"user.a", "x"}, {"user.long", std::string(1000, 'L')}}, 4 + 16 + 1020},
    };
    TempTree tree;
    int index = 0;
    for (const auto& c : cases) {
        // Appended to a new string, not "literal" + temporary: GCC 12 at -O3 warns
        // falsely (-Wrestrict) on the latter.
        const std::string name = std::string("f").append(std::to_string(index++));
        tree.makeFile(name, 1);
        // A file system refusing user attributes skips the whole test.
        for (const auto& [attribute, value] : c.attributes)
            if (!tree.setAttribute(name, attribute, value))
                GTEST_SKIP() << "this file system takes no user extended attributes";
    }
    tree.makeFolder("tagged");
    ASSERT_TRUE(tree.setAttribute("tagged", "user.a", "xyz"));
    const auto files = listPass(tree.root() + "/*.*", kFiles);
    index = 0;
    for (const auto& c : cases) {
        const std::string name = std::string("f").append(std::to_string(index++));
        EXPECT_EQ(files.at(name).cbList, c.cbList) << name;
    }
    // A folder's list is reported alike as "." inside it and under its own name in its parent.
    const auto inner = listPass(tree.path("tagged") + "/*.*", kFolders);
    EXPECT_EQ(inner.at(".").cbList, 24u);
    EXPECT_EQ(listPass(tree.root() + "/*.*", kFolders).at("tagged").cbList, 24u);
}

TEST(DosFindFirst, AttributeRecordsAreRoundedToFourBytes) {
    struct Case {
        std::size_t nameLength;
        std::uint64_t valueSize;
        std::uint64_t recordSize;
    };
    // Rounded up to four: 4- and 7-byte names without a value both give 16, while a 1-byte name
    // gives 12.
    const Case cases[] = {
        {1, 0, 12}, {4, 0, 16}, {6, 3, 20}, {7, 0, 16}, {255, 65536, 65800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extendedAttributeRecordSize(c.nameLength, c.valueSize), c.recordSize)
            << c.nameLength << " " << c.valueSize;
}

TEST(DosFindFirst, FailuresGiveTheirCodesAndLeaveNoSearch) {
    TempTree tree;
    tree.makeFile("file", 1);
    tree.makeFolder("empty");
    const std::string tooLong(DOS_MAX_PATH, 'x');
    struct Case {
        std::string pattern;
        ULONG level;
        ULONG length;
        APIRET code;
    };
    // Under a missing folder the code is ERROR_FILE_NOT_FOUND, under a file ERROR_PATH_NOT_FOUND;
    // one 300-character component exceeds the name range even in a short path; no *.txt match
    // gives ERROR_INVALID_PARAMETER, unlike the final case.
    const Case cases[] = {
        {tree.path("missing") + "/*.*", FIL_QUERYEASIZE, sizeof(FILEFINDBUF4),
         ERROR_FILE_NOT_FOUND},
        {tree.path("file") + "/*.*", FIL_QUERYEASIZE, sizeof(FILEFINDBUF4), ERROR_PATH_NOT_FOUND},
        {tree.path(std::string(300, 'n')) + "/*.*", FIL_QUERYEASIZE, sizeof(FILEFINDBUF4),
         ERROR_FILENAME_EXCED_RANGE},
        {"/" + tooLong + "/*.*", FIL_QUERYEASIZE, sizeof(FILEFINDBUF4), ERROR_FILENAME_EXCED_RANGE},
        {tree.path("empty") + "/*.txt", FIL_QUERYEASIZE, sizeof(FILEFINDBUF4),
         ERROR_INVALID_PARAMETER},
        {tree.path("empty") + "/*.*", FIL_STANDARD, sizeof(FILEFINDBUF4), ERROR_INVALID_LEVEL},
        {tree.path("empty") + "/*.*", FIL_QUERYEASIZE, sizeof(FILEFINDBUF4) - 1,
         ERROR_BUFFER_OVERFLOW},
        // Nothing but "." and "..": the file pass finds nothing.
        {tree.path("empty") + "/*.*", FIL_QUERYEASIZE, sizeof(FILEFINDBUF4), ERROR_NO_MORE_FILES},
    };
    // Counted once before all eight cases, so any leaks would add up.
    const std::size_t descriptors = openDescriptors();
    for (const auto& c : cases) {
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF4 entry{};
        ULONG count = 1;
        EXPECT_EQ(
            DosFindFirst(c.pattern.c_str(), &handle, kFiles, &entry, c.length, &count, c.level),
            c.code)
            << c.pattern.substr(0, 200);
        // A failed search leaves the handle at HDIR_CREATE.
        EXPECT_EQ(handle, HDIR_CREATE);
        // Closing a search that never opened is harmless.
        EXPECT_EQ(DosFindClose(handle), ERROR_INVALID_HANDLE);
    }
    // A folder kept for a following pass is all that may stay open.
    EXPECT_LE(openDescriptors(), descriptors + 1);
}

TEST(DosFindFirst, SearchEndsForGoodAndHandlesBelongToTheirThread) {
    TempTree tree;
    tree.makeFile("only", 1);
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 entry{};
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst((tree.root() + "/*.*").c_str(), &handle, kFiles, &entry, sizeof entry,
                           &count, FIL_QUERYEASIZE),
              NO_ERROR);
    EXPECT_STREQ(entry.achName, "only");
    APIRET elsewhere = NO_ERROR;
    // Another thread cannot use the handle, though it stays valid on the thread that opened it.
    std::thread([&] { elsewhere = DosFindNext(handle, &entry, sizeof entry, &count); }).join();
    EXPECT_EQ(elsewhere, ERROR_INVALID_HANDLE);
    count = 1;
    // Once ended, the search reports count 0 and keeps giving ERROR_NO_MORE_FILES until closed;
    // after one close, both calls see an unknown handle.
    EXPECT_EQ(DosFindNext(handle, &entry, sizeof entry, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0u);
    count = 1;
    EXPECT_EQ(DosFindNext(handle, &entry, sizeof entry, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(handle), NO_ERROR);
    EXPECT_EQ(DosFindClose(handle), ERROR_INVALID_HANDLE);
    count = 1;
    EXPECT_EQ(DosFindNext(handle, &entry, sizeof entry, &count), ERROR_INVALID_HANDLE);
}

TEST(DosFindFirst, UnreadableFolderIsAccessDenied) {
    SKIP_UNLESS_ROOT();
    TempTree tree;
    // Made by root with mode 0700, the folder gives nobody no read or search right.
    tree.makeFolder("locked", 0700);
    const std::string pattern = tree.path("locked") + "/*.*";
    // The lambda captures nothing and gets the pattern through its context pointer; its code comes
    // back through inChildAsNobody as an int.
    const int code = testsupport::inChildAsNobody(
        [](const void* context) {
            HDIR handle = HDIR_CREATE;
            FILEFINDBUF4 entry{};
            ULONG count = 1;
            return static_cast<int>(DosFindFirst(static_cast<const char*>(context), &handle,
                                                 kFolders, &entry, sizeof entry, &count,
                                                 FIL_QUERYEASIZE));
        },
        pattern.c_str());
    EXPECT_EQ(code, static_cast<int>(ERROR_ACCESS_DENIED));
}

TEST(DosFindFirst, NestedSearchesHoldFewDescriptorsAndTakeLongPaths) {
    TempTree tree;
    // Far past the system's own path limit, yet within the layer's.
    const int levels = 2000;
    tree.makeChain("", levels, "level");
    const std::size_t before = openDescriptors();
    std::vector<HDIR> open;
    std::string path = tree.root();
    FILEFINDBUF4 entry{};
    ULONG count = 1;
    // Down the chain with every enclosing search left open, as a walk does.
    for (int level = 0; level <= levels; ++level) {
        HDIR handle = HDIR_CREATE;
        APIRET rc = DosFindFirst((path + "/*.*").c_str(), &handle, kFolders, &entry, sizeof entry,
                                 &count, FIL_QUERYEASIZE);
        // Only the bottom folder, level 2000, has no "level" entry, so only its scan runs out;
        // every shallower search stays open, having just delivered "level".
        ASSERT_EQ(rc, NO_ERROR) << level;
        open.push_back(handle);
        while (rc == NO_ERROR && std::strcmp(entry.achName, "level") != 0)
            rc = DosFindNext(handle, &entry, sizeof entry, &count);
        ASSERT_EQ(rc == NO_ERROR, level < levels) << level;
        path += "/level";
    }
    // 2001 searches are open now, yet they may hold at most 20 descriptors beyond the starting
    // count.
    EXPECT_LE(openDescriptors(), before + 20);
    // Innermost first, each search is drained and then must close cleanly.
    for (auto at = open.rbegin(); at != open.rend(); ++at) {
        while (DosFindNext(*at, &entry, sizeof entry, &count) == NO_ERROR)
            ;
        EXPECT_EQ(DosFindClose(*at), NO_ERROR);
    }

    // A search opened on the whole long path, with nothing to start from.
    const std::string deepest = path.substr(0, path.size() - std::strlen("/level"));
    // path ran one "/level" past the bottom; trimming it gives the deepest folder, over 8192
    // characters long.
    ASSERT_GT(deepest.size(), 4096u * 2);
    // With no enclosing search to start from, the deepest folder lists just "." and "..".
    const auto listed = listPass(deepest + "/*.*", kFolders);
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_LE(openDescriptors(), before + 1);
}

namespace {

// Every entry below `folder`, "." and ".." aside, as the two passes a walk
// makes deliver them: path, size and attributes.
void walkInto(const std::string& folder, std::map<std::string, Listed>* found) {
    // File pass first, then folder pass, recursing into every folder but the dot entries; emplace
    // ignores a path already found.
    for (const auto& [name, listed] : listPass(folder + "/*.*", kFiles))
        found->emplace(folder + "/" + name, listed);
    for (const auto& [name, listed] : listPass(folder + "/*.*", kFolders)) {
        if (name == "." || name == "..")
            continue;
        found->emplace(folder + "/" + name, listed);
        walkInto(folder + "/" + name, found);
    }
}

} // namespace

// The read-ahead's threads serve every walk of the process at once; each walk
// must still get exactly its own folders.
TEST(DosFindFirst, WalksOnSeveralThreadsAtOnceEachFindTheirOwnTree) {
    TempTree tree;
    for (int top = 0; top < 3; ++top) {
        tree.makeFolder("tree" + std::to_string(top));
        for (int folder = 0; folder < 30; ++folder) {
            const std::string name =
                "tree" + std::to_string(top) + "/folder" + std::to_string(folder);
            tree.makeFolder(name);
            tree.makeFolder(name + "/inner");
            // Sizes carry the tree number: tree 1's files measure 100 to 109, so an entry from a
            // wrong tree changes the map.
            for (int file = 0; file < 10; ++file)
                tree.makeFile(name + "/inner/file" + std::to_string(file), top * 100 + file);
        }
    }
    // alone holds the single-threaded reference for each tree; together holds one map per thread.
    std::vector<std::map<std::string, Listed>> alone(3), together(4);
    for (int top = 0; top < 3; ++top)
        walkInto(tree.path("tree" + std::to_string(top)), &alone[top]);
    // Five rounds of four concurrent walks, each thread clearing and filling only its own map.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::thread> walks;
        for (int top = 0; top < 4; ++top)
            walks.emplace_back([&, top] {
                together[top].clear();
                // Two of the four walk the same tree.
                walkInto(tree.path("tree" + std::to_string(top % 3)), &together[top]);
            });
        for (auto& walk : walks)
            walk.join();
        for (int top = 0; top < 4; ++top)
            EXPECT_EQ(together[top], alone[top % 3]) << "walk " << top << ", round " << round;
    }
}
