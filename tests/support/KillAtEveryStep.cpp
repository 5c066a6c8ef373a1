/*
 * Repeats killed runs of the work, each one killed a watched call later than the last, until one
 * run finishes before its kill comes.
 */
#include "support/KillAtEveryStep.h"

#include <gtest/gtest.h>

namespace {

void runKilledAt(int call, int limit, const std::string& work, const KilledRun& run, bool& finished) {
    SCOPED_TRACE("killed at call " + std::to_string(call));
    ASSERT_LT(call, limit) << "the " << work << " never ended";
    run(call, finished);
}

}  // namespace

int KillAtEveryStep(int limit, const std::string& work, const KilledRun& run) {
    int call = 0;
    // A fatal failure, from the limit or from inside a run, ends the loop before the next call is
    // tried.
    for (bool finished = false; !finished && !::testing::Test::HasFatalFailure(); ++call) {
        runKilledAt(call, limit, work, run, finished);
    }
    return call;
}
