// The shell's part of the simulated desktop: the user-interface language, the open-file dialog
// answered by a script, and the notification-area icon, recorded and clicked by the world.
#include "sim/desktop/process_parts.h"

namespace orv::sim {

namespace plat = utility::platform;

namespace {

struct ProgramString {
    uint16_t language;  // the primary language
    uint32_t id;
    const char* text;
};

// The program's string table, read from its resource script when the build was configured.
constexpr ProgramString kProgramStrings[] = {
#include "program_strings.inc"
};

constexpr uint16_t kPrimaryLanguageMask = 0x3FF;

}  // namespace

std::string SimPlatform::LoadString(uint32_t id) {
    // As the resource loader looks: the user-interface language's primary language, then
    // English.
    const uint16_t wanted = desktop_.UiLanguage() & kPrimaryLanguageMask;
    for (const uint16_t language :
         {wanted, static_cast<uint16_t>(plat::kLangEnglishUs & kPrimaryLanguageMask)}) {
        for (const ProgramString& entry : kProgramStrings) {
            if (entry.id == id && entry.language == language) {
                return entry.text;
            }
        }
    }
    return "";
}

std::optional<std::string> SimPlatform::GetOpenFileName(const plat::OpenFileDialog& dialog) {
    Checkpoint();
    {
        std::lock_guard<std::mutex> held(lock_);
        fileDialogs_.push_back(dialog.title);
    }
    std::optional<std::string> answer = desktop_.NextFileAnswer();
    // The dialog writes at most its buffer; a longer selection fails as the dialog reports it
    // (a buffer too small), which the program sees as a cancel.
    if (answer && answer->size() + 1 > dialog.bufferChars) {
        return std::nullopt;
    }
    return answer;
}

bool SimPlatform::AddTrayIcon(const std::string& tip, std::function<void(uint32_t)> notify) {
    {
        std::lock_guard<std::mutex> held(lock_);
        trayTip_ = tip;
        trayNotify_ = std::move(notify);
    }
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->TrayIcon(kernel_.Now(), true, tip);
    }
    return true;
}

bool SimPlatform::DeleteTrayIcon() {
    std::string tip;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (!trayTip_) {
            return false;
        }
        tip = *trayTip_;
        trayTip_.reset();
        trayNotify_ = nullptr;
    }
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->TrayIcon(kernel_.Now(), false, tip);
    }
    return true;
}

bool SimPlatform::ClickTray(uint32_t mouseMessage) {
    {
        std::lock_guard<std::mutex> held(lock_);
        if (!trayTip_) {
            return false;
        }
    }
    return PostToMainWindow(plat::kWmTrayNotify, mouseMessage, 0);
}

std::optional<std::string> SimPlatform::trayIcon() const {
    std::lock_guard<std::mutex> held(lock_);
    return trayTip_;
}

std::vector<std::string> SimPlatform::fileDialogs() const {
    std::lock_guard<std::mutex> held(lock_);
    return fileDialogs_;
}

}  // namespace orv::sim
