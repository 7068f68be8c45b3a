// walk_bench as a user runs it: a folder the viewer would refuse, or a wrong
// command line, gives no figures, a message on standard error and an exit code
// that is not 0; --help gives the usage line on standard output.

#include "ChildProcess.hpp"
#include "TempTree.hpp"
#include "TestPaths.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using testsupport::ChildProcess;

namespace {

// This holds what one run of walk_bench gave: its exit code, its standard output and its standard
// error.
struct BenchRun {
    int exitCode;
    std::string output;
    std::string errors;
};

// The path of the program is put first, so that it is the program name the usage line prints.
BenchRun runBench(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{testpaths::walkBenchExe()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess bench(command);
    // If no exit code comes back within 60 s, -1 is used instead, which matches none of the codes
    // the tests expect.
    const std::optional<int> code = bench.waitForExit(std::chrono::seconds(60));
    return {code.value_or(-1), bench.standardOutput(), bench.standardError()};
}

// The expected usage line names the same path that runBench passes, and it ends with a newline.
const std::string usageLine = std::string("Usage: ") + testpaths::walkBenchExe() +
                              " [--plain] [--no-xattrat] [--refuse=CALL,...:ERROR] "
                              "[--file-limit=N] [--end-midway] FOLDER\n";

} // namespace

// The folder check is the viewer's, with the texts of its error box.
TEST(WalkBench, AFolderTheViewerRefusesGivesItsBoxTextAndExitCode1) {
    TempTree tree;
    tree.makeFile("file", 3);
    tree.makeLink("loop", "loop");
    // This name is 16384 characters, too long to be a path, and it is refused with return code
    // 206.
    const std::string tooLong = tree.root() + "/" + std::string(16384, 'x');
    const auto checkText = [](const std::string& code, const std::string& folder) {
        return "walk_bench: Usage error: return code " + code + ". Please check that " + folder +
               " exists and may be accessed.\n";
    };
    struct Case {
        std::string folder;
        std::string errors;
    };
    // The five refusals are: a missing name (2), a path through a file (3), a link to itself (3),
    // the overlong path (206), and a plain file, which gets the Invalid folder text instead.
    const Case cases[] = {
        {tree.path("missing"), checkText("2", tree.path("missing"))},
        {tree.path("file/inside"), checkText("3", tree.path("file/inside"))},
        {tree.path("loop"), checkText("3", tree.path("loop"))},
        {tooLong, checkText("206", tooLong)},
        {tree.path("file"),
         "walk_bench: Usage error: Invalid folder. Please use a folder as the argument.\n"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 200 characters, so the 16 KB path does not flood the output.
        SCOPED_TRACE(c.folder.substr(0, 200));
        // Each mode must refuse the same folder in the same way, before any walk starts.
        for (const char* mode : {"--plain", "--end-midway"}) {
            const BenchRun run = runBench({mode, c.folder});
            EXPECT_EQ(run.exitCode, 1) << mode;
            EXPECT_EQ(run.output, "") << mode;
            EXPECT_EQ(run.errors, c.errors) << mode;
        }
    }
}

TEST(WalkBench, AWrongCommandLineSaysWhatIsWrongAndExits2) {
    TempTree tree;
    struct Case {
        std::vector<std::string> arguments;
        std::string complaint;
    };
    const Case cases[] = {
        // Alone, an option is not taken for the folder.
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--bogus", tree.root()}, "unknown option: --bogus"},
        {{tree.root(), "-p"}, "unknown option: -p"},
        {{}, "no folder given"},
        {{"--plain"}, "no folder given"},
        {{tree.root(), tree.root()}, "more than one folder: " + tree.root()},
        {{"--file-limit=0", tree.root()}, "not a limit above 0: --file-limit=0"},
        {{"--file-limit=8x", tree.root()}, "not a limit above 0: --file-limit=8x"},
        {{"--refuse=1,2", tree.root()}, "not CALL,...:ERROR, all numbers: --refuse=1,2"},
        {{"--refuse=:5", tree.root()}, "not CALL,...:ERROR, all numbers: --refuse=:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        const BenchRun run = runBench(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        // Standard error holds exactly the complaint line followed by the usage line.
        EXPECT_EQ(run.errors, "walk_bench: " + c.complaint + "\n" + usageLine);
    }
}

TEST(WalkBench, HelpPrintsTheUsageLineOnStandardOutputAndWalksNothing) {
    TempTree tree;
    // --help wins even when other options and a folder come with it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"--plain", "--help", tree.root()}}) {
        const BenchRun run = runBench(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, usageLine);
        EXPECT_EQ(run.errors, "");
    }
}

// A folder whose name begins with "-" is named by a path.
TEST(WalkBench, AFolderItMayWalkGivesItsFigures) {
    TempTree tree;
    tree.makeFolder("-dash");
    tree.makeFile("-dash/f", 10);
    tree.makeFolder("-dash/sub");
    // This link points to itself, as the loop case above does, but here the walk must still
    // finish.
    tree.makeLink("-dash/sub/self", "self");
    const BenchRun run = runBench({tree.path("-dash")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The expected total adds the size of "-dash" twice, the root once, the 10-byte file,
    // "-dash/sub" twice and the link once. Both byte totals are expected to equal this sum.
    const std::uint64_t bytes = tree.sizeOf("-dash") + tree.sizeOf("") + 10 +
                                2 * tree.sizeOf("-dash/sub") + tree.sizeOf("-dash") +
                                tree.sizeOf("-dash/sub/self");
    // Appended, since GCC 12 at -O3 takes a literal joined to a temporary
    // for an overlapping copy.
    std::string figures = "totalFileBytes=";
    figures.append(std::to_string(bytes)).append(" totalUsedBytes=").append(std::to_string(bytes));
    // The output must be this single line of name=value pairs, with two files and one folder
    // counted among f, sub and the link.
    EXPECT_EQ(run.output, figures + " fileCount=2 folderCount=1\n");
}
