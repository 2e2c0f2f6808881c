// The process's main window and its thread's message queue: sent messages first, then posted
// ones, then a timer message when the queue is empty, as Windows delivers them. A timer is due on
// the first clock tick at or after its interval has passed (intervals below 10 ms count as 10 ms);
// one message stands for every expiry missed meanwhile.
#include <algorithm>

#include "sim/desktop/process_parts.h"

namespace orv::sim {

namespace plat = utility::platform;

namespace {

constexpr Time kMinimumTimer = 10 * kMillisecond;
constexpr uint32_t kWmQuit = 0x0012;

// The first clock tick at or after `at`.
Time OnTick(Time at, Time tick) {
    // A clock without a tick needs no rounding.
    if (tick <= 0) {
        return at;
    }
    // Integer division rounds up to a multiple of the tick: with a tick of 15.625 ms, 20 ms
    // becomes 31.25 ms, and a time already on a tick stays.
    return (at + tick - 1) / tick * tick;
}

}  // namespace

// The window belongs to the thread that created it; before there is a window, no thread qualifies.
bool SimPlatform::IsWindowThread() const {
    return window_ && window_->thread != nullptr && window_->thread == Self();
}

SimPlatform::Handle SimPlatform::CreateMainWindow(const std::string& caption,
                                                  plat::WindowProc proc) {
    auto window = std::make_shared<Window>();
    window->caption = caption;
    window->proc = std::move(proc);
    window->thread = Self();
    window->queueEvent = std::make_shared<EventBox>();
    // A synchronization event stays set until one wait takes it. A message queued just before the
    // window thread blocks therefore still wakes it. Several sets can merge into one, which is why
    // Pump looks through the queues again before each wait.
    kernel::InitializeEvent(&window->queueEvent->event, kernel::EventType::Synchronization, false);
    {
        // The window is complete before other threads can find it through window_.
        std::lock_guard<std::mutex> held(lock_);
        window_ = window;
    }
    mainWindow_ = desktop_.AddWindow(caption, this);
    return mainWindow_;
}

SimPlatform::Handle SimPlatform::FindWindow(const std::string& caption) {
    return desktop_.FindWindow(caption);
}

plat::WindowProc SimPlatform::SetWindowProc(Handle window, plat::WindowProc proc) {
    std::lock_guard<std::mutex> held(lock_);
    if (!window_ || window != mainWindow_) {
        return nullptr;
    }
    // After the swap, proc holds the former procedure. It is returned so that the new one can pass
    // messages on to it.
    std::swap(window_->proc, proc);
    return proc;
}

uint32_t SimPlatform::RegisterWindowMessage(const std::string& name) {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = messageNames_.find(name);
    if (found != messageNames_.end()) {
        return found->second;
    }
    // Numbers start at 0xC000 and grow by one for each new name: the first gets 0xC000, the second
    // 0xC001. A known name gets its earlier number again.
    const auto number = static_cast<uint32_t>(0xC000 + messageNames_.size());
    messageNames_[name] = number;
    return number;
}

intptr_t SimPlatform::Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == plat::kWmTrayNotify) {
        // A click on the tray icon, handed to its owner as the shell hands it.
        std::function<void(uint32_t)> notify;
        {
            std::lock_guard<std::mutex> held(lock_);
            notify = trayNotify_;
        }
        if (notify) {
            notify(static_cast<uint32_t>(wParam));
        }
        return 0;
    }
    // The procedure is copied under the lock and called after its release. It may set timers or
    // post messages, which take the same lock, and would otherwise deadlock.
    plat::WindowProc proc;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (window_) {
            proc = window_->proc;
        }
    }
    return proc ? proc(message, wParam, lParam) : 0;
}

intptr_t SimPlatform::SendMessage(Handle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) {
    SimPlatform* owner = desktop_.WindowOwner(window);
    if (owner == nullptr) {
        return 0;
    }
    if (owner != this) {
        // Another process's window: only the key a second start sends crosses.
        if (message == plat::kWmKeyDown && desktop_.observer() != nullptr) {
            desktop_.observer()->SecondStart(kernel_.Now(), static_cast<int>(wParam));
        }
        // Across processes a send becomes a post: the caller gets 0 at once and doesn't wait for
        // the other window.
        owner->PostToMainWindow(message, wParam, lParam);
        return 0;
    }
    // The window's own thread calls the procedure directly; queueing the message and waiting for
    // itself would never end.
    if (IsWindowThread()) {
        return Dispatch(message, wParam, lParam);
    }
    // The sender and the queued message share the reply, so the window thread can still write its
    // result after a sender has been ended and has left this function.
    auto reply = std::make_shared<Message::Reply>();
    reply->done = std::make_shared<EventBox>();
    kernel::InitializeEvent(&reply->done->event, kernel::EventType::Notification, false);
    std::shared_ptr<Window> target;
    {
        std::lock_guard<std::mutex> held(lock_);
        target = window_;
        if (!target) {
            return 0;
        }
        target->sent.push_back(Message{message, wParam, lParam, {}, reply});
    }
    // The event is set and the wait begun with the lock free, because the window thread needs the
    // lock to take the message.
    kernel::SetEvent(&target->queueEvent->event);
    try {
        Block(reply->done.get(), -1);
    } catch (const ThreadEnded&) {
        // Ended while waiting: a message not yet taken is withdrawn.
        std::lock_guard<std::mutex> held(lock_);
        reply->abandoned = true;
        throw;
    }
    return reply->result;
}

bool SimPlatform::PostMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SimPlatform* owner = desktop_.WindowOwner(window);
    if (owner == nullptr) {
        return false;
    }
    return owner->PostToMainWindow(message, wParam, lParam);
}

bool SimPlatform::PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<Window> target;
    {
        std::lock_guard<std::mutex> held(lock_);
        target = window_;
        // Nothing is accepted before the window exists or after the process has ended. True means
        // queued, not handled.
        if (!target || ended_.load()) {
            return false;
        }
        target->posted.push_back(Message{message, wParam, lParam, {}, nullptr});
    }
    kernel::SetEvent(&target->queueEvent->event);
    return true;
}

bool SimPlatform::SetTimer(Handle window, uintptr_t id, uint32_t milliseconds) {
    std::lock_guard<std::mutex> held(lock_);
    if (!window_ || window != mainWindow_) {
        return false;
    }
    const Time interval =
        std::max<Time>(static_cast<Time>(milliseconds) * kMillisecond, kMinimumTimer);
    // A timer with the same id is replaced and starts afresh. Set for 20 ms at 100 ms, with a tick
    // of 15.625 ms, it is due at 125 ms, the first tick after 120.
    window_->timers[id] =
        Window::Timer{interval, OnTick(kernel_.Now() + interval, kernel_.ClockTick()), {}};
    return true;
}

bool SimPlatform::KillTimer(Handle window, uintptr_t id) {
    std::lock_guard<std::mutex> held(lock_);
    if (!window_ || window != mainWindow_) {
        return false;
    }
    return window_->timers.erase(id) != 0;
}

void SimPlatform::WakeWindowAt(Time at) {
    // Called with lock_ held.
    if (window_->wakeAt >= 0 && window_->wakeAt <= at && window_->wakeAt > kernel_.Now()) {
        return;
    }
    window_->wakeAt = at;
    // The kernel's callback may outlive the window, so it holds the event weakly and does nothing
    // once that is gone.
    std::weak_ptr<EventBox> box = window_->queueEvent;
    kernel_.At(at, [box] {
        if (auto event = box.lock()) {
            kernel::SetEvent(&event->event);
        }
    });
}

// Handles messages in one of two ways here: the message loops wait for one message and return
// after it (block), DoEvents takes what is pending and never waits (all). False means that there
// is no window or that a quit was taken, and tells the calling loop to stop.
bool SimPlatform::Pump(bool block, bool all) {
    std::shared_ptr<Window> window;
    {
        std::lock_guard<std::mutex> held(lock_);
        window = window_;
    }
    if (!window) {
        return false;
    }
    // What is pending when a non-blocking pump starts is handled; timers fall due only once.
    bool handledOne = false;
    for (;;) {
        Checkpoint();
        Message message;
        bool have = false;
        std::function<void()> tick;
        Time nextDue = -1;
        {
            std::lock_guard<std::mutex> held(lock_);
            if (window->quit) {
                // A quit taken by a nested loop ends every loop around it as well.
                return false;
            }
            while (!window->sent.empty()) {
                Message front = window->sent.front();
                window->sent.pop_front();
                // A message whose sender was ended while waiting is dropped, and the search goes
                // on to the next.
                if (!front.reply->abandoned) {
                    front.reply->taken = true;
                    message = front;
                    have = true;
                    break;
                }
            }
            if (!have && !window->posted.empty()) {
                message = std::move(window->posted.front());
                window->posted.pop_front();
                have = true;
            }
            if (!have) {
                const Time now = kernel_.Now();
                for (auto& [id, t] : window->timers) {
                    if (t.due <= now) {
                        message = Message{plat::kWmTimer, id, 0, {}, nullptr};
                        // The function is copied, so that a tick may stop its own timer while it
                        // runs.
                        tick = t.tick;
                        // Expiries missed meanwhile give no further message.
                        while (t.due <= now) {
                            // The next due time is counted from the last one, not from now. With a
                            // 10 ms interval, a 15.625 ms tick and a due time of 15.625, a look at
                            // 50 ms steps over 31.25 and 46.875 to 62.5 and gives one message.
                            t.due = OnTick(t.due + t.interval, kernel_.ClockTick());
                        }
                        have = true;
                        break;
                    }
                }
                for (const auto& [id, t] : window->timers) {
                    nextDue = nextDue < 0 ? t.due : std::min(nextDue, t.due);
                }
            }
            if (have && message.message == kWmQuit && !message.task) {
                // The flag stays set, so each outer loop also stops at its next pass. Messages
                // posted before the quit have been handled; later ones stay in the queue.
                window->quit = true;
                return false;
            }
            if (!have && block && nextDue >= 0) {
                // Asked for only when the thread is about to wait: without it, a due timer would
                // not end the wait on the queue event.
                WakeWindowAt(nextDue);
            }
        }
        if (have) {
            // The lock is free again here, as a handler may post, set timers or run a nested loop
            // that enters Pump again.
            if (message.task) {
                message.task();
            } else if (tick) {
                tick();
            } else {
                const intptr_t result = Dispatch(message.message, message.wParam, message.lParam);
                if (message.reply) {
                    // The result has to be stored before the event is set, since the sender reads
                    // it as soon as it wakes.
                    message.reply->result = result;
                    kernel::SetEvent(&message.reply->done->event);
                }
            }
            handledOne = true;
            if (block && !all) {
                return true;
            }
            continue;
        }
        if (!block || (handledOne && all)) {
            return true;
        }
        // True just during the wait; it is cleared on the exception path too, when the thread is
        // ended while blocked.
        waitingForInput_.store(true);
        try {
            Block(window->queueEvent.get(), -1);
        } catch (...) {
            waitingForInput_.store(false);
            throw;
        }
        waitingForInput_.store(false);
    }
}

void SimPlatform::DoEvents() {
    // Other threads have no queue to empty.
    if (!IsWindowThread()) {
        Checkpoint();
        return;
    }
    // The result isn't needed: after a quit, the flag in the window stops the enclosing loop.
    Pump(false, true);
}

void SimPlatform::RunMessageLoop() {
    ++loopDepth_;
    try {
        while (Pump(true, false)) {
        }
    } catch (...) {
        // The depth is restored on the way out of an exception as well, so that it keeps matching
        // the loops that run.
        --loopDepth_;
        throw;
    }
    --loopDepth_;
}

bool SimPlatform::RunNestedLoop(const std::function<bool()>& done) {
    // Off the window thread nothing can be pumped, so the condition is checked once and its answer
    // returned.
    if (!IsWindowThread()) {
        return done();
    }
    ++loopDepth_;
    bool ended = true;
    try {
        // The condition is looked at before each message and not during the wait. Whoever fulfils
        // it from another thread must also queue a message, or the loop won't notice until the
        // next one. The result is false when a quit ended the loop first.
        while (!done()) {
            if (!Pump(true, false)) {
                ended = false;
                break;
            }
        }
    } catch (...) {
        --loopDepth_;
        throw;
    }
    --loopDepth_;
    return ended;
}

bool SimPlatform::PostTask(std::function<void()> task) {
    std::shared_ptr<Window> target;
    {
        std::lock_guard<std::mutex> held(lock_);
        target = window_;
        if (!target || ended_.load()) {
            return false;
        }
        // Tasks share the queue of posted messages and so run in the order of posting among them.
        target->posted.push_back(Message{0, 0, 0, std::move(task), nullptr});
    }
    kernel::SetEvent(&target->queueEvent->event);
    return true;
}

uintptr_t SimPlatform::StartTaskTimer(uint32_t milliseconds, std::function<void()> tick) {
    std::lock_guard<std::mutex> held(lock_);
    if (!window_) {
        return 0;
    }
    const uintptr_t id = nextTaskTimer_++;
    const Time interval =
        std::max<Time>(static_cast<Time>(milliseconds) * kMillisecond, kMinimumTimer);
    // Task timers live in the same table as those of SetTimer, but at expiry their function runs
    // in place of a timer message. They repeat until stopped; 0 means that there was no window.
    window_->timers[id] = Window::Timer{
        interval, OnTick(kernel_.Now() + interval, kernel_.ClockTick()), std::move(tick)};
    return id;
}

void SimPlatform::StopTaskTimer(uintptr_t id) {
    std::lock_guard<std::mutex> held(lock_);
    if (window_) {
        window_->timers.erase(id);
    }
}

void SimPlatform::PostQuitMessage(int /*code*/) {
    std::lock_guard<std::mutex> held(lock_);
    if (window_) {
        // The quit waits behind messages already posted. No event is set: on the window thread the
        // loop looks at the queue again before it waits.
        window_->posted.push_back(Message{kWmQuit, 0, 0, {}, nullptr});
    }
}

void SimPlatform::ShowWindow(Handle /*window*/, bool visible, bool minimised) {
    std::lock_guard<std::mutex> held(lock_);
    if (window_) {
        // The state is just recorded; no message is sent to the window.
        window_->visible = visible;
        window_->minimised = minimised;
    }
}

}  // namespace orv::sim
