// Linked into every test program: a wiring fault (a by-name call to an operation its class
// does not list, a button bound to a missing handler) fails the running test, where play
// would only log it. A test that provokes one on purpose catches it with CaughtFaults.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

const bool kInstalled = [] {
    lr::setFaultHandler([](std::string_view msg) { ADD_FAILURE() << "fault: " << msg; });
    return true;
}();

}  // namespace
