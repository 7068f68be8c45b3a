#include "IApplication.hpp"

ICurrentApplication& IApplication::current() {
    // Made on first use; function-local, so any thread may be first.
    static ICurrentApplication application;
    return application;
}
