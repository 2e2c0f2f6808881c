// Inside of a simulated process: its kernel events, its threads' hold and end, its main window's
// queue and timers. Shared by the files of SimPlatform.
#pragma once

#include <atomic>
#include <deque>
#include <map>

#include "driver/kernel/kernel.h"
#include "sim/desktop/sim_platform.h"

namespace orv::sim {

// Unwinds a simulated thread of the process that was ended (TerminateThread, ExitProcess).
struct ThreadEnded {};

struct SimPlatform::EventBox {
    kernel::Event event{};
    bool manual = false;
};

struct SimPlatform::ThreadBox {
    uint32_t id = 0;
    std::atomic<int> suspended{0};
    std::atomic<bool> terminated{false};
    std::atomic<bool> done{false};
    int priority = 0;
    uint32_t lastError = 0;  // GetLastError's
    // Set whenever the thread should look at its hold and end flags.
    std::shared_ptr<EventBox> wake;
};

struct SimPlatform::Message::Reply {
    std::shared_ptr<EventBox> done;
    intptr_t result = 0;
    bool taken = false;
    bool abandoned = false;
};

struct SimPlatform::Window {
    std::string caption;
    utility::platform::WindowProc proc;
    ThreadBox* thread = nullptr;  // the window thread
    std::deque<Message> sent;
    std::deque<Message> posted;
    struct Timer {
        Time interval = 0;
        Time due = 0;
        std::function<void()> tick;  // a form's timer: its message runs this
    };
    std::map<uintptr_t, Timer> timers;
    std::shared_ptr<EventBox> queueEvent;
    Time wakeAt = -1;  // the host event that will wake the window thread, if any
    bool quit = false;
    bool visible = false;
    bool minimised = true;
};

}  // namespace orv::sim
