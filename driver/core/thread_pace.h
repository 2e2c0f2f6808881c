// The pace of the smoothing thread (a poll every 1 ms) and of the output thread (a mouse record
// every 5 ms), kept on average however late the single waits end.
//
// A wait ends on the first clock tick after its due time, so with a 1 ms clock a plain 1 ms wait
// lasts 2 ms and a plain 5 ms wait 6 ms: the smoothing would step at half its pace, and the
// output would fall behind a stream of 192 records per second (a drag at 9600 baud), the output
// queue growing for as long as the drag lasts. Instead each wait aims at the next point of a fixed
// grid of the thread's period: a wait that ended late makes the next one shorter, down to none.
#pragma once

#include <cstdint>

namespace orv::driver {

inline constexpr int64_t kSmoothingPeriodMs = 1;
inline constexpr int64_t kOutputPeriodMs = 5;

struct ThreadPace {
    int64_t Due;     // the next point of the grid, system time (100 ns units)
    int64_t Period;  // 100 ns units
};

// Starts a grid of `periodMs` milliseconds at `now`.
void StartThreadPace(ThreadPace* pace, int64_t now, int64_t periodMs);
// Moves to the next point of the grid and returns how many milliseconds to wait from `now` to
// reach it (0 when it has passed). A grid that lags `now` by more than a period (the thread was
// held up, or the system time was set forward) or leads it by more than one (the system time was
// set back) starts afresh from `now`, so no wait is ever longer than a period and a burst of
// catching up never lasts more than a period's worth of steps.
int64_t NextWaitMs(ThreadPace* pace, int64_t now);

// Whether a record queued at `queuedMs` (system time in milliseconds, low 32 bits, as the output
// queue stamps it) and taken at `now` waited longer than the two samples of a drag's segment take
// at the output's pace (10 ms). Reports faster than 100 per second (above 9600 baud) make the
// smoothing produce more than 200 records per second, more than one per period: while the output
// lags so, it sends a second record in the period. The next segment's first sample, the one that
// reaches the finger's last position but one, then waits at most about a period, as it does
// below that rate, instead of a period more for every record left behind.
bool OutputLags(uint64_t queuedMs, int64_t now);

}  // namespace orv::driver
