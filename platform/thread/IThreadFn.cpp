/*
 * Gives the abstract thread function its out-of-line virtual destructor.
 */
#include "IThreadFn.hpp"

IThreadFn::~IThreadFn() = default;
