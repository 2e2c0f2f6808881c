// One form as a real window: its controls as child windows of the system's classes (static
// text, buttons, group boxes, trackbars, scroll bars, combo boxes, list views, a tab control,
// edit boxes) and owner-drawn picture areas, all at the form's pixel places (96 dpi).
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "utility/forms/form.h"
#include "utility/forms/form_peer.h"
#include "utility/forms/win32/gdi_canvas.h"

namespace orv::win32 {

class Win32Backend;

class Win32Peer final : public orv::forms::FormPeer {
public:
    Win32Peer(Win32Backend& backend, orv::forms::Form& form);
    Win32Peer(const Win32Peer&) = delete;
    Win32Peer& operator=(const Win32Peer&) = delete;
    ~Win32Peer() override;

    void FormChanged(orv::forms::FormProperty property) override;
    void ControlChanged(orv::forms::Control& control,
                        orv::forms::ControlProperty property) override;
    void FocusChanged(orv::forms::Control* focused) override;
    orv::forms::Canvas& drawingCanvas(orv::forms::Control* picture) override;
    void Refresh(orv::forms::Control* picture) override;
    void PopupMenu(orv::forms::Control& menu, orv::forms::Point at) override;

    orv::forms::Form& form() const { return form_; }
    HWND window() const { return window_; }
    HWND windowOf(const orv::forms::Control& control) const;
    orv::forms::Control* controlOf(HWND window) const;

    static LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK PictureProcedure(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    struct Surface {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        std::unique_ptr<GdiCanvas> canvas;
        orv::forms::Size size;
    };

    LRESULT FormMessage(UINT message, WPARAM w, LPARAM l);
    LRESULT PictureMessage(orv::forms::Control& picture, HWND window, UINT message, WPARAM w,
                           LPARAM l);
    void Command(WPARAM w, LPARAM l);
    void Scroll(HWND from, WPARAM w);
    LRESULT Notify(const NMHDR& header);
    LRESULT ControlColors(UINT message, HDC dc, HWND from);
    void EraseFace(HDC dc);
    COLORREF faceColor() const;
    COLORREF pageColor();
    COLORREF colorUnder(const orv::forms::Control& control);
    HBRUSH brushOf(COLORREF color);
    void PaintSurface(HDC dc, orv::forms::Control* picture, const RECT& area);

    void Create(orv::forms::Control& control);
    void StackContainers();
    void PlaceAll();
    void ShowAll();
    void Apply(orv::forms::Control& control, orv::forms::ControlProperty property);
    void FillItems(orv::forms::Control& control);
    void FillColumns(orv::forms::Control& control);
    void FillRows(orv::forms::Control& control);
    void SetToolTip(orv::forms::Control& control);
    HFONT fontOf(const orv::forms::Font& font);
    Surface& surface(orv::forms::Control* picture);

    Win32Backend& backend_;
    orv::forms::Form& form_;
    HWND window_ = nullptr;
    HWND toolTips_ = nullptr;
    std::map<const orv::forms::Control*, HWND> windows_;
    std::map<HWND, orv::forms::Control*> controls_;
    std::map<const orv::forms::Control*, HMENU> menus_;
    std::map<UINT, orv::forms::Control*> menuIds_;
    // Solid brushes by colour, kept until the window goes: a control may still paint with the
    // brush its colour message returned.
    std::map<COLORREF, HBRUSH> brushes_;
    COLORREF pageColor_ = CLR_INVALID;
    std::map<std::tuple<std::string, double, bool>, HFONT> fonts_;
    std::map<orv::forms::Control*, Surface> surfaces_;
    bool updating_ = false;
};

}  // namespace orv::win32
