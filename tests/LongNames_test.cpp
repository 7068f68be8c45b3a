// Names longer than the 255 bytes of an entry record: NTFS and exFAT keep up
// to 255 UTF-16 units (86 CJK characters are 258 bytes in UTF-8), and a FUSE
// file system may list names of up to 1,024 bytes. Every entry is counted
// whatever the length of its name; the record holds the name cut to whole
// characters within 255 bytes, and a search opened on the cut name right
// after the entry was delivered lists that very folder.

#include "DosFileSystem.hpp"
#include "FuseMount.hpp"
#include "ReferenceWalk.hpp"
#include "TreeDescription.hpp"
#include "WalkModes.hpp"
#include "WalkWays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr ULONG kFiles = 0x27;
constexpr ULONG kFolders = 0x1037;

// A walk on the tests' own server ends in well under a second; a walk that
// has not ended by then never will.
constexpr int kWalkTimeoutSeconds = 60;

const std::string kCjk = "\xE5\xAD\x97";       // U+5B57: three bytes in UTF-8, one UTF-16 unit.
const std::string kEmoji = "\xF0\x9F\x98\x80"; // U+1F600: four bytes, two UTF-16 units.
// U+FF5A: a name that begins with it is listed after the CJK names by the
// tests' server (in the order of the description) and by NTFS (in the order
// of UTF-16 units). exFAT's driver lists the newest entry first: there the
// ordinary files come after the long names.
const std::string kLater = "\xEF\xBD\x9A";

std::string repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// Ordinary files, long-named files, a long-named folder holding another,
// entries listed after all of them, and two folders whose names share their
// first 255 bytes, each with contents of its own. `longestName` is the
// longest name the file system takes.
TreeDescription longNameTree(const std::string& longestName) {
    TreeDescription tree;
    for (int i = 0; i < 80; ++i)
        tree.file(std::string(i < 10 ? "f0" : "f").append(std::to_string(i)), i + 1);
    tree.file(repeated(kCjk, 86), 1000);
    tree.file(longestName, 2000);
    const std::string folder = repeated(kCjk, 120);
    tree.folder(folder);
    tree.file(folder + "/a", 3);
    tree.file(folder + "/" + repeated(kCjk, 86), 300);
    const std::string inner = folder + "/" + repeated(kCjk, 90) + "-sub";
    tree.folder(inner);
    tree.file(inner + "/" + std::string(253, 'e') + kEmoji, 4000);
    tree.file(inner + "/b", 5);
    tree.file(folder + "/" + kLater + "z", 7);
    const std::string shared = repeated(kCjk, 85);
    tree.folder(shared + "A");
    tree.file(shared + "A/one", 111);
    tree.folder(shared + "B", 8192);
    tree.file(shared + "B/two", 222);
    tree.file(shared + "B/three", 333);
    tree.folder(shared + "B/inner");
    tree.file(shared + "B/inner/four", 444);
    tree.file(kLater + "-after", 50000);
    tree.folder(kLater + "-later");
    tree.file(kLater + "-later/last", 60000);
    return tree;
}
constexpr std::uint64_t kLongNameTreeFiles = 80 + 2 + 3 + 2 + 1 + 3 + 2;
constexpr std::uint64_t kLongNameTreeFolders = 6;

// The longest name the tests' server takes: the kernel's 1,024 bytes.
const std::string kLongestFuseName = "L" + repeated(kCjk, 341);

void expectEveryWayGives(const std::string& folder, const WalkFigures& reference) {
    for (const WalkWay& way : walkWays(true, kWalkTimeoutSeconds))
        EXPECT_EQ(walkFiguresThatWay(folder, way), reference) << way.what;
}

struct Delivered {
    std::string name;
    std::uint64_t cbFile;
};

// What one pass over `folder` delivers, in order, each record checked to
// hold its name's length and its zero byte; the pass's end code in *end.
std::vector<Delivered> deliveredBy(const std::string& folder, ULONG mask, APIRET* end) {
    std::vector<Delivered> entries;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 entry{};
    ULONG count = 1;
    APIRET rc = DosFindFirst((folder + "/*.*").c_str(), &handle, mask, &entry, sizeof entry, &count,
                             FIL_QUERYEASIZE);
    while (rc == NO_ERROR) {
        EXPECT_EQ(entry.cchName, strnlen(entry.achName, sizeof entry.achName));
        EXPECT_LT(strnlen(entry.achName, sizeof entry.achName), sizeof entry.achName);
        entries.push_back({entry.achName, entry.cbFile});
        count = 1;
        rc = DosFindNext(handle, &entry, sizeof entry, &count);
    }
    DosFindClose(handle);
    *end = rc;
    return entries;
}

} // namespace

class LongNames : public WalkModes {};

TEST_P(LongNames, EveryEntryIsCountedWhateverTheLengthOfItsName) {
    SKIP_UNLESS_MOUNTABLE(FuseKind::Tree);
    const FuseMount mount(longNameTree(kLongestFuseName));
    const WalkFigures reference = referenceWalk(mount.root());
    EXPECT_EQ(reference.fileCount, kLongNameTreeFiles);
    EXPECT_EQ(reference.folderCount, kLongNameTreeFolders);
    expectEveryWayGives(mount.root(), reference);
}

TEST_P(LongNames, AnArgumentWhosePathHoldsLongNamesIsWalked) {
    SKIP_UNLESS_MOUNTABLE(FuseKind::Tree);
    const std::string outer = repeated(kCjk, 100);
    const std::string inner = outer + "/" + repeated(kCjk, 130) + "d";
    TreeDescription tree;
    tree.folder(outer);
    tree.file(outer + "/x", 10);
    tree.folder(inner, 6144);
    tree.file(inner + "/y", 20);
    tree.file(inner + "/" + repeated(kCjk, 90), 30);
    tree.folder(inner + "/z");
    const FuseMount mount(tree);
    struct Case {
        std::string folder;
        std::uint64_t files;
        std::uint64_t folders;
    };
    const Case cases[] = {{outer, 3, 2}, {inner, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.folder.size()) + " bytes below the mount");
        const WalkFigures reference = referenceWalk(mount.path(c.folder));
        EXPECT_EQ(reference.fileCount, c.files);
        EXPECT_EQ(reference.folderCount, c.folders);
        expectEveryWayGives(mount.path(c.folder), reference);
    }
}

INSTANTIATE_WALK_MODES(LongNames);

TEST(LongNameRecords, NamesAreCutToWholeCharactersWithinTheRecord) {
    SKIP_UNLESS_MOUNTABLE(FuseKind::Tree);
    struct Case {
        const char* what;
        std::string name;
        std::string delivered;
    };
    const Case cases[] = {
        {"255 ASCII bytes, whole", std::string(255, 'm'), std::string(255, 'm')},
        {"256 ASCII bytes", std::string(256, 'n'), std::string(255, 'n')},
        {"86 CJK characters, cut between two", repeated(kCjk, 86), repeated(kCjk, 85)},
        {"a CJK character cut after its first byte", "yy" + repeated(kCjk, 85),
         "yy" + repeated(kCjk, 84)},
        {"1,024 bytes, a CJK character cut after two", kLongestFuseName, "L" + repeated(kCjk, 84)},
        {"1,024 ASCII bytes", std::string(1024, 'd'), std::string(255, 'd')},
        {"253 ASCII bytes and an emoji cut after two", std::string(253, 'e') + kEmoji,
         std::string(253, 'e')},
        {"252 ASCII bytes and an emoji cut after three", std::string(252, 'g') + kEmoji,
         std::string(252, 'g')},
        {"300 bytes that are not UTF-8", std::string(300, '\x80'), std::string(255, '\x80')},
    };
    TreeDescription tree;
    std::uint64_t size = 1000;
    for (const Case& c : cases)
        tree.file(c.name, size++);
    tree.file("after", 1);
    const FuseMount mount(tree);

    APIRET end = NO_ERROR;
    const std::vector<Delivered> delivered = deliveredBy(mount.root(), kFiles, &end);
    EXPECT_EQ(end, ERROR_NO_MORE_FILES);
    size = 1000;
    for (const Case& c : cases) {
        const auto found = std::find_if(delivered.begin(), delivered.end(),
                                        [&](const Delivered& d) { return d.name == c.delivered; });
        if (found == delivered.end()) {
            ADD_FAILURE() << c.what << ": not delivered as its " << c.delivered.size() << " bytes";
        } else {
            EXPECT_EQ(found->cbFile, size) << c.what;
        }
        ++size;
    }
    EXPECT_EQ(delivered.size(), std::size(cases) + 1);
}

TEST(LongNameRecords, ASearchOnACutNameListsThatVeryFolder) {
    SKIP_UNLESS_MOUNTABLE(FuseKind::Tree);
    // Each folder has a size and a file of its own; the last two share their
    // first 255 bytes, so that their cut names are the same.
    const std::string shared(255, 's');
    struct Named {
        std::string name;
        std::string cut;
    };
    const Named names[] = {
        {std::string(256, 'n'), std::string(255, 'n')},
        {repeated(kCjk, 86), repeated(kCjk, 85)},
        {std::string(253, 'e') + kEmoji, std::string(253, 'e')},
        {kLongestFuseName, "L" + repeated(kCjk, 84)},
        {shared + "-first", shared},
        {shared + "-second", shared},
    };
    TreeDescription tree;
    using Listed = std::tuple<std::string, std::uint64_t, std::uint64_t>;
    std::vector<Listed> expected;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        tree.folder(names[i].name, 4096 * (i + 1));
        tree.file(names[i].name + "/inside", 100 + i);
        expected.emplace_back(names[i].cut, 4096 * (i + 1), 100 + i);
    }
    const FuseMount mount(tree);

    // Each folder as its entry, its ".", and the size of the file in it.
    std::vector<Listed> listed;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 entry{};
    ULONG count = 1;
    APIRET rc = DosFindFirst((mount.root() + "/*.*").c_str(), &handle, kFolders, &entry,
                             sizeof entry, &count, FIL_QUERYEASIZE);
    while (rc == NO_ERROR) {
        if (std::strcmp(entry.achName, ".") != 0 && std::strcmp(entry.achName, "..") != 0) {
            // Opened before the next entry is asked for, as a walk does.
            const std::string folder = mount.root() + "/" + entry.achName;
            APIRET end = NO_ERROR;
            const std::vector<Delivered> files = deliveredBy(folder, kFiles, &end);
            EXPECT_EQ(end, ERROR_NO_MORE_FILES) << entry.achName;
            const std::vector<Delivered> folders = deliveredBy(folder, kFolders, &end);
            const auto dot = std::find_if(folders.begin(), folders.end(),
                                          [](const Delivered& d) { return d.name == "."; });
            listed.emplace_back(entry.achName, dot == folders.end() ? 0 : dot->cbFile,
                                files.size() == 1 ? files[0].cbFile : 0);
        }
        count = 1;
        rc = DosFindNext(handle, &entry, sizeof entry, &count);
    }
    DosFindClose(handle);
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

// The same tree on the disk file systems that keep names of up to 255
// UTF-16 units, mounted with their FUSE drivers.
class LongNamesOnDiskImages : public ::testing::TestWithParam<FuseKind> {
protected:
    virtual void TearDown() override { setSearchReadAhead(true); }
};

TEST_P(LongNamesOnDiskImages, EveryEntryIsCountedWhateverTheLengthOfItsName) {
    SKIP_UNLESS_MOUNTABLE(GetParam());
    const FuseMount mount(GetParam());
    // Below the volume's root, which may hold entries of the file system's own.
    const std::string root = mount.path("tree");
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0) << std::strerror(errno);
    longNameTree(repeated(kCjk, 255)).makeUnder(root);
    const WalkFigures reference = referenceWalk(root);
    EXPECT_EQ(reference.fileCount, kLongNameTreeFiles);
    EXPECT_EQ(reference.folderCount, kLongNameTreeFolders);
    for (bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "with the read-ahead" : "without the read-ahead");
        setSearchReadAhead(readAhead);
        expectEveryWayGives(root, reference);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LongNamesOnDiskImages,
                         ::testing::Values(FuseKind::Ntfs, FuseKind::Exfat),
                         [](const ::testing::TestParamInfo<FuseKind>& info) {
                             return FuseMount::nameOf(info.param);
                         });
