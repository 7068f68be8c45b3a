#include "ICurrentApplication.hpp"
#include "IResourceLibrary.hpp"
#include "ResourceTable.hpp"

IResourceLibrary& ICurrentApplication::userResourceLibrary() {
    // The program's own module is its only resource library.
    static IResourceLibrary library(programResourceTable());
    return library;
}
