#pragma once

// The library of the program's own resources, made on first use from the table
// that the program links in. The application hands it out as its user
// resource library, and a resource id names a resource in it unless told
// otherwise.

#include "IResourceLibrary.hpp"

IResourceLibrary& programResourceLibrary();
