// Sees every message box that the calling thread opens while the watcher lives, records its title
// and text, and closes it at once with OK, so that no box waits for a person.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orv::removal::testing {

struct MessageBoxSeen {
    std::string title;
    std::string text;
    friend bool operator==(const MessageBoxSeen&, const MessageBoxSeen&) = default;
};

class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    const std::vector<MessageBoxSeen>& seen() const { return seen_; }

private:
    static LRESULT CALLBACK OnWindowEvent(int code, WPARAM wParam, LPARAM lParam);

    HHOOK hook_ = nullptr;
    std::vector<MessageBoxSeen> seen_;
};

}  // namespace orv::removal::testing
