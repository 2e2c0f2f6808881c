// The button select window f_RightBtn: a small top-most window in the corner of the primary
// monitor's work area that shows which button the next touch produces and switches it with a tap.
// Two double-clicks within 3 s close it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "utility/forms/application.h"
#include "utility/link/monitor_list.h"

namespace orv::utility::windows {

inline constexpr char kRightBtnFormName[] = "f_RightBtn";

class FRightBtn {
public:
    FRightBtn(forms::Application& app, const MonitorList& monitors);
    FRightBtn(const FRightBtn&) = delete;
    FRightBtn& operator=(const FRightBtn&) = delete;
    ~FRightBtn();

    // What the main window gives the window.
    std::function<int()> btnSel;              // BtnSel
    std::function<void(int)> setBtnSel;       // BtnSel := value
    std::function<void(int)> mouseBtnSelect;  // MouseBtnSelect
    std::function<bool()> mainWindowVisible;
    std::function<void()> setAppEndTimer;  // Set_AppEndTimer
    std::function<void()> closed;          // the window closed, whoever closed it

    bool IsOpen() const;
    void Open();
    void Close();
    // Shows a choice without sending it.
    void ChangeBtnMode(int btnsel);

    forms::Form& form() { return *form_; }
    int dblClickCount() const { return dblCount_; }

private:
    void Load();
    void Tap();
    void DblClick();
    void TopMostTick();
    void Paint(forms::Canvas& canvas) const;

    forms::Application& app_;
    const MonitorList& monitors_;
    std::unique_ptr<forms::Form> form_;
    forms::Control& picture_;  // the mouse with the button of the next touch
    forms::Control& topMostTimer_;
    int16_t dblCount_ = 0;
    uint32_t firstDblTick_ = 0;
    bool right_ = false;
};

}  // namespace orv::utility::windows
