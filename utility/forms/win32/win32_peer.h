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

    void formChanged(orv::forms::FormProperty property) override;
    void controlChanged(orv::forms::Control& control,
                        orv::forms::ControlProperty property) override;
    void focusChanged(orv::forms::Control* focused) override;
    orv::forms::Canvas& drawingCanvas(orv::forms::Control* picture) override;
    void refresh(orv::forms::Control* picture) override;
    void popupMenu(orv::forms::Control& menu, orv::forms::Point at) override;

    orv::forms::Form& form() const { return form_; }
    HWND window() const { return window_; }
    HWND windowOf(const orv::forms::Control& control) const;
    orv::forms::Control* controlOf(HWND window) const;

    static LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK pictureProcedure(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    struct Surface {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        std::unique_ptr<GdiCanvas> canvas;
        orv::forms::Size size;
    };

    LRESULT formMessage(UINT message, WPARAM w, LPARAM l);
    LRESULT pictureMessage(orv::forms::Control& picture, HWND window, UINT message, WPARAM w,
                           LPARAM l);
    void command(WPARAM w, LPARAM l);
    void scroll(HWND from, WPARAM w);
    LRESULT notify(const NMHDR& header);
    LRESULT controlColors(UINT message, HDC dc, HWND from);
    void eraseFace(HDC dc);
    COLORREF faceColor() const;
    COLORREF pageColor();
    COLORREF colorUnder(const orv::forms::Control& control);
    HBRUSH brushOf(COLORREF color);
    void paintSurface(HDC dc, orv::forms::Control* picture, const RECT& area);

    void create(orv::forms::Control& control);
    void stackContainers();
    void placeAll();
    void showAll();
    void apply(orv::forms::Control& control, orv::forms::ControlProperty property);
    void fillItems(orv::forms::Control& control);
    void fillColumns(orv::forms::Control& control);
    void fillRows(orv::forms::Control& control);
    void setToolTip(orv::forms::Control& control);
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
