/*
 * Reads a capture entry by entry and turns it into timed steps, either a command or a piece of a
 * controller line. NextStep is the single reader: Measure runs it to the end and resets the state,
 * and ScheduleNext takes one step at a time for the kernel. Measure must therefore come before
 * Start, since it rewinds the source both share.
 */
#include "tools/orvsim/replay/capture_feed.h"

#include <algorithm>
#include <utility>

namespace orv::tools {

CaptureFeed::CaptureFeed(sim::Kernel& kernel, CaptureSource& source, std::optional<uint32_t> baud,
                         std::optional<sim::Time> until, Actions actions)
    : kernel_(kernel),
      source_(source),
      baud_(baud),
      until_(until),
      actions_(std::move(actions)),
      line_(baud) {}

bool CaptureFeed::NextStep(Step& step) {
    for (;;) {
        if (nextDelivery_ < deliveries_.size()) {
            // The deliveries of the current line are used up before another entry is read, because
            // their offsets point into entry_.bytes.
            const LinePacer::Delivery delivery = deliveries_[nextDelivery_++];
            if (until_ && delivery.time > *until_) {
                // Drops the rest of this line but goes on reading. With a limit of 100, a line
                // sent at 90 may lose a part due at 105 while a command at 98 still runs.
                nextDelivery_ = deliveries_.size();
                continue;
            }
            const auto first = entry_.bytes.begin() + static_cast<ptrdiff_t>(delivery.offset);
            step.time = delivery.time;
            step.command = nullptr;
            step.bytes.assign(first, first + static_cast<ptrdiff_t>(delivery.count));
            // The index has already moved on, so 1 here means the delivery at index 0.
            step.first = nextDelivery_ == 1;
            step.lineEnd = deliveries_.back().time;
            return true;
        }
        if (finished_ || !source_.Next(entry_)) {
            finished_ = true;
            return false;
        }
        if (until_ && entry_.time > *until_) {
            finished_ = true;
            return false;
        }
        if (!entry_.command.empty()) {
            deliveries_.clear();
            nextDelivery_ = 0;
            step.time = entry_.time;
            // Points into entry_, so it holds just until the next entry is read.
            step.command = &entry_.parsed;
            step.bytes.clear();
            return true;
        }
        deliveries_ = line_.Send(entry_.time, entry_.bytes.size());
        nextDelivery_ = 0;
    }
}

CaptureFeed::Extent CaptureFeed::Measure() {
    Extent extent;
    Step step;
    while (NextStep(step)) {
        ++extent.events;
        // The largest time is kept because a command can be stamped earlier than the last part of
        // the paced line before it.
        extent.last = std::max(extent.last, step.time);
    }
    source_.Rewind();
    // A fresh pacer forgets the lines sent while measuring, so the real run gets the same delivery
    // times.
    line_ = LinePacer(baud_);
    deliveries_.clear();
    nextDelivery_ = 0;
    finished_ = false;
    return extent;
}

void CaptureFeed::Start(uint64_t firstPlace) {
    nextPlace_ = firstPlace;
    ScheduleNext();
}

void CaptureFeed::ScheduleNext() {
    Step step;
    if (!NextStep(step)) {
        return;
    }
    const sim::Time time = step.time;
    // A command's entry is replaced by the next one read, so the command is copied first.
    std::optional<CaptureCommand> command;
    if (step.command != nullptr) {
        command = *step.command;
    }
    kernel_.AtPlace(time, nextPlace_++,
                    [this, command = std::move(command), bytes = std::move(step.bytes),
                     first = step.first, lineEnd = step.lineEnd] {
                        // The next event is queued before this one acts. Reading it overwrites
                        // entry_, which is why the closure works on its own command and bytes.
                        ScheduleNext();
                        if (command) {
                            actions_.command(*command);
                        } else {
                            actions_.bytes(bytes, first, lineEnd);
                        }
                    });
}

}  // namespace orv::tools
