#include "utility/forms/win32/win32_window_thread.h"

#include <utility>

namespace orv::win32 {
namespace {

constexpr UINT kPostedWork = WM_APP + 1;
constexpr wchar_t kClassName[] = L"OrvantaWindowThread";

}  // namespace

Win32WindowThread::Win32WindowThread() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32WindowThread::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32WindowThread::~Win32WindowThread() {
    for (const auto& [id, tick] : timers_) {
        KillTimer(window_, id);
    }
    DestroyWindow(window_);
}

LRESULT CALLBACK Win32WindowThread::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Win32WindowThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_TIMER) {
        const auto found = self->timers_.find(static_cast<UINT_PTR>(w));
        if (found != self->timers_.end()) {
            auto tick = found->second;  // the tick may stop its own timer
            tick();
        }
        return 0;
    }
    if (self != nullptr && message == kPostedWork) {
        if (!self->posted_.empty()) {
            auto task = std::move(self->posted_.front());
            self->posted_.pop_front();
            task();
        }
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

Win32WindowThread::TimerId Win32WindowThread::StartTimer(std::uint32_t intervalMs,
                                                         std::function<void()> tick) {
    const UINT_PTR id = nextTimer_++;
    timers_.emplace(id, std::move(tick));
    SetTimer(window_, id, intervalMs, nullptr);
    return static_cast<TimerId>(id);
}

void Win32WindowThread::StopTimer(TimerId id) {
    KillTimer(window_, id);
    timers_.erase(id);
}

void Win32WindowThread::Post(std::function<void()> task) {
    posted_.push_back(std::move(task));
    PostMessageW(window_, kPostedWork, 0, 0);
}

void Win32WindowThread::Dispatch(MSG& message) {
    if (filter && filter(message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (afterDispatch) {
        afterDispatch();
    }
}

bool Win32WindowThread::RunModalLoop(const std::function<bool()>& done) {
    while (!done()) {
        if (quit_) {
            return false;
        }
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The quit message ends the program's loop too: keep it for the outer loops.
            quit_ = true;
            exitCode_ = static_cast<int>(message.wParam);
            return false;
        }
        Dispatch(message);
    }
    return true;
}

void Win32WindowThread::DoEvents() {
    MSG message;
    while (!quit_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit_ = true;
            exitCode_ = static_cast<int>(message.wParam);
            break;
        }
        Dispatch(message);
    }
}

int Win32WindowThread::Run() {
    RunModalLoop([] { return false; });
    return exitCode_;
}

}  // namespace orv::win32
