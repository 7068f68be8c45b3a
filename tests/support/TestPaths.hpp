#pragma once

// Where the built programs and the test sources are, as the build knows them.
namespace testpaths {

const char* diskusageExe();
// The program's own walk, run once: bench/walk_bench.cpp.
const char* walkBenchExe();
// The tests' own FUSE server (tests/fuse/fuse_tree.cpp); empty where it was not
// built, for want of libfuse3.
const char* fuseTreeExe();
const char* sourceDir();
const char* binaryDir();

} // namespace testpaths
