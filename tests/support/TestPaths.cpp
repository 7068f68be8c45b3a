/*
 * Returns the paths that the build passes in as compile-time definitions, each as a plain string.
 */
#include "TestPaths.hpp"

namespace testpaths {

const char* diskusageExe() {
    return DISKUSAGE_EXE;
}
const char* walkBenchExe() {
    return WALK_BENCH_EXE;
}
const char* fuseTreeExe() {
    return FUSE_TREE_EXE;
}
const char* sourceDir() {
    return TEST_SOURCE_DIR;
}
const char* binaryDir() {
    return TEST_BINARY_DIR;
}

} // namespace testpaths
