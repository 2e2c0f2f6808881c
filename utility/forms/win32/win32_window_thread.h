// The window thread on the system's message loop: timers of a message-only window, posted work,
// nested loops for modal windows. A filter sees each message first (the forms take their keys
// there) and a hook runs after each dispatched one.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>

#include "utility/forms/window_thread.h"

namespace orv::win32 {

class Win32WindowThread final : public orv::forms::WindowThread {
public:
    Win32WindowThread();
    Win32WindowThread(const Win32WindowThread&) = delete;
    Win32WindowThread& operator=(const Win32WindowThread&) = delete;
    ~Win32WindowThread() override;

    TimerId StartTimer(std::uint32_t intervalMs, std::function<void()> tick) override;
    void StopTimer(TimerId id) override;
    void Post(std::function<void()> task) override;
    bool RunModalLoop(const std::function<bool()>& done) override;
    void DoEvents() override;
    void Sleep(std::uint32_t ms) override { ::Sleep(ms); }
    std::uint64_t tickCount() const override { return GetTickCount64(); }

    // The program's own loop, until the thread's quit message; returns its exit code.
    int Run();

    std::function<bool(MSG&)> filter;  // true: the message was used
    std::function<void()> afterDispatch;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    void Dispatch(MSG& message);

    HWND window_ = nullptr;
    std::map<UINT_PTR, std::function<void()>> timers_;
    UINT_PTR nextTimer_ = 1;
    std::deque<std::function<void()>> posted_;
    bool quit_ = false;
    int exitCode_ = 0;
};

}  // namespace orv::win32
