// The headless backend of the form model: windows kept as state in memory, the program's drawing
// in RGB bitmaps a test reads pixel by pixel, menus that pop up recorded for the user to choose.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "utility/forms/bitmap.h"
#include "utility/forms/bitmap_canvas.h"
#include "utility/forms/form.h"
#include "utility/forms/form_peer.h"

namespace orv::sim::forms {

using orv::forms::Bitmap;
using orv::forms::Control;
using orv::forms::Form;

// What becomes of a window on the screen, for a replay's trace.
enum class WindowChange { Shown, Hidden, Closed };
using WindowWatcher = std::function<void(Form&, WindowChange)>;
// Told when a menu pops up, before the user chooses from it.
using MenuWatcher = std::function<void(Control& menu)>;

class HeadlessPeer final : public orv::forms::FormPeer {
public:
    HeadlessPeer(Form& form, const WindowWatcher* watcher, const MenuWatcher* menus = nullptr)
        : form_(form), watcher_(watcher), menus_(menus) {}
    ~HeadlessPeer() override;

    void FormChanged(orv::forms::FormProperty property) override;
    void ControlChanged(Control& control, orv::forms::ControlProperty property) override;
    void FocusChanged(Control* /*focused*/) override {}
    orv::forms::Canvas& drawingCanvas(Control* picture) override;
    void Refresh(Control* picture) override;
    void PopupMenu(Control& menu, orv::forms::Point at) override;

    // What a picture area (or the form, for null) shows: the kept drawing with the paint event
    // drawn over it.
    Bitmap picture(Control* picture);
    int refreshes(Control* picture) const;
    Control* openMenu() const { return openMenu_; }
    void CloseMenu() { openMenu_ = nullptr; }

private:
    struct Surface {
        Bitmap image;
        std::unique_ptr<orv::forms::BitmapCanvas> canvas;
        int refreshes = 0;
    };
    Surface& surface(Control* picture);
    orv::forms::Size sizeOf(Control* picture) const;

    Form& form_;
    const WindowWatcher* watcher_;
    const MenuWatcher* menus_;
    bool shown_ = false;
    std::map<Control*, Surface> surfaces_;
    Control* openMenu_ = nullptr;
};

class HeadlessBackend final : public orv::forms::Backend {
public:
    std::unique_ptr<orv::forms::FormPeer> CreatePeer(Form& form) override;
    void ScreenPointerChanged(orv::forms::Pointer pointer) override {
        pointers_.push_back(pointer);
    }

    // Every screen pointer the program set, in order.
    const std::vector<orv::forms::Pointer>& pointerHistory() const { return pointers_; }

    // Told when a window is shown, hidden or closed (empty: nobody).
    void SetWindowWatcher(WindowWatcher watcher) { watcher_ = std::move(watcher); }
    void SetMenuWatcher(MenuWatcher watcher) { menus_ = std::move(watcher); }

private:
    std::vector<orv::forms::Pointer> pointers_;
    WindowWatcher watcher_;
    MenuWatcher menus_;
};

HeadlessPeer* HeadlessPeerOf(Form& form);

}  // namespace orv::sim::forms
