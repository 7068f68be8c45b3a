#pragma once

// Where the built programs and the test sources are, as the build knows them.
namespace testpaths {

const char* diskusageExe();
const char* sourceDir();
const char* binaryDir();

} // namespace testpaths
