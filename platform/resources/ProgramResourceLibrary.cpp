#include "ProgramResourceLibrary.hpp"

#include "ResourceTable.hpp"

IResourceLibrary& programResourceLibrary() {
    // The program's own module is its only resource library.
    static IResourceLibrary library(programResourceTable());
    return library;
}
