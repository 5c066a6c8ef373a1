#pragma once
// Work killed at each of its steps in turn, as a kill or a power cut may come at any of them.
#include <functional>
#include <string>

// One run of the work, killed as it is about to make watched call number `call` (SyncLog::KillAtCall,
// in a process of its own): it sets `finished` when the work ended before it got there.
using KilledRun = std::function<void(int call, bool& finished)>;

// Runs the work killed at call 0, 1, 2, ... until a run finishes; each run's failures name its
// call. A work that has not finished by `limit` calls fails as "the <work> never ended", fatally,
// and so does any run that failed fatally: check with ASSERT_NO_FATAL_FAILURE. Answers the number
// of runs made.
int KillAtEveryStep(int limit, const std::string& work, const KilledRun& run);
