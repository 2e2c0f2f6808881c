// The pace of the output thread: one mouse record per 5 ms on average, however late the single
// waits end.
//
// A wait ends on the first clock tick after its due time, so a plain 5 ms wait lasts 5 to 6 ms
// and the output would fall behind a stream of 192 records per second (a drag at 9600 baud), the
// output queue growing for as long as the drag lasts. Instead each wait aims at the next point of
// a fixed 5 ms grid: a wait that ended late makes the next one shorter.
#pragma once

#include <cstdint>

namespace orv::driver {

struct OutputPace {
    int64_t Due;  // the next point of the grid, system time (100 ns units)
};

// Starts the grid at `now`.
void StartOutputPace(OutputPace* pace, int64_t now);
// Moves to the next point of the grid and returns how many milliseconds to wait from `now` to
// reach it (0 when it has passed). A grid that lags `now` by more than a period (the thread was
// held up, or the system time was set forward) or leads it by more than one (the system time was
// set back) starts afresh from `now`, so no wait is ever longer than a period and a burst of
// catching up never lasts more than a period's worth of records.
int64_t NextOutputWaitMs(OutputPace* pace, int64_t now);

// Whether a record queued at `queuedMs` (system time in milliseconds, low 32 bits, as the output
// queue stamps it) and taken at `now` waited longer than a segment's samples take at the output's
// pace. Reports faster than 100 per second (above 9600 baud) make the smoothing produce more than
// 200 records per second, more than one per period: while the output lags so, it sends a second
// record in the period, so that the delay stays bounded instead of growing with the drag.
bool OutputLags(uint64_t queuedMs, int64_t now);

}  // namespace orv::driver
