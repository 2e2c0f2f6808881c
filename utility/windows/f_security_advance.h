// The security program list's window f_securityAdvance: the listed programs with their running
// state, adding programs through the open-file dialog, removing one, applying the list.
#pragma once

#include <memory>
#include <string>

#include "utility/forms/application.h"
#include "utility/windows/touch_security.h"

namespace orv::utility::windows {

inline constexpr char kSecurityAdvanceFormName[] = "f_securityAdvance";
// The list holds at most this many names from one dialog.
inline constexpr std::size_t kMaxDialogNames = 65;

// The open-file dialog's result split into a folder and its names: one full path, or the folder
// followed by the names, each ended by a NUL. No names when the result holds more than 65.
struct FileSelection {
    std::string dir;
    std::vector<std::string> names;
};
FileSelection SplitFileSelection(const std::string& result);

class FSecurityAdvance {
public:
    FSecurityAdvance(forms::Application& app, TouchSecurity& security);
    FSecurityAdvance(const FSecurityAdvance&) = delete;
    FSecurityAdvance& operator=(const FSecurityAdvance&) = delete;
    ~FSecurityAdvance();

    // "Advanced": the window, modally, owned by `owner`.
    void ShowModal(forms::Form* owner);
    forms::Form& form() { return *form_; }

    // The handlers, as the window's controls run them.
    // Adds one row; false (with the message) when a program of that file name is listed.
    bool AddFileList(const std::string& dir, const std::string& name, int state);
    void AddFiles();
    void DeleteSelectedFile();
    void Apply();
    void Cancel();
    void RefreshSecuStatus();

private:
    void Load();
    void Renumber();
    std::string Text(int id) const;

    forms::Application& app_;
    TouchSecurity& security_;
    std::unique_ptr<forms::Form> form_;
    forms::Control& fileList_;
    forms::Control& add_;
    forms::Control& delete_;
    forms::Control& apply_;
    forms::Control& close_;
};

}  // namespace orv::utility::windows
