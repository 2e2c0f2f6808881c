/*
 * Each form gets a peer that reports showing, hiding and its own destruction to a shared watcher
 * and keeps a bitmap for each drawing area, made on first use. Drawing goes through a canvas into
 * the kept bitmap, while picture() runs the paint event on a copy, so reading a picture leaves the
 * kept drawing alone. Peers point at the backend's watcher members, so the backend must outlive
 * them.
 */
#include "sim/forms/headless_backend.h"

#include <algorithm>

namespace orv::sim::forms {

using orv::forms::BitmapCanvas;
using orv::forms::Color;
using orv::forms::ControlProperty;
using orv::forms::FormProperty;
using orv::forms::Size;

std::unique_ptr<orv::forms::FormPeer> HeadlessBackend::CreatePeer(Form& form) {
    // The peer gets addresses rather than copies, so a watcher set after the form was made is
    // still called.
    return std::make_unique<HeadlessPeer>(form, &watcher_, &menus_);
}

HeadlessPeer::~HeadlessPeer() {
    if (*watcher_) {
        (*watcher_)(form_, WindowChange::Closed);
    }
}

HeadlessPeer* HeadlessPeerOf(Form& form) {
    return dynamic_cast<HeadlessPeer*>(form.peer());
}

Size HeadlessPeer::sizeOf(Control* picture) const {
    if (picture == nullptr) {
        return form_.clientSize();
    }
    return Size{picture->bounds().width, picture->bounds().height};
}

HeadlessPeer::Surface& HeadlessPeer::surface(Control* picture) {
    auto& s = surfaces_[picture];
    const Size size = sizeOf(picture);
    // A missing canvas marks an entry the map lookup has just created.
    if (!s.canvas || s.image.width() != size.width || s.image.height() != size.height) {
        // A new size keeps what was drawn where it still fits, the rest in the back colour.
        const Color back = picture != nullptr
                               ? picture->backColor().value_or(orv::forms::colors::ButtonFace)
                               : form_.backColor().value_or(orv::forms::colors::ButtonFace);
        Bitmap resized(size.width, size.height, back);
        for (int y = 0; y < std::min(size.height, s.image.height()); ++y) {
            for (int x = 0; x < std::min(size.width, s.image.width()); ++x) {
                resized.SetPixel(x, y, s.image.pixel(x, y));
            }
        }
        s.image = std::move(resized);
        // The canvas draws into s.image and is rebuilt with it. A reference from drawingCanvas
        // ends here, so fetch it again after a size change.
        s.canvas = std::make_unique<BitmapCanvas>(s.image);
    }
    return s;
}

void HeadlessPeer::FormChanged(FormProperty property) {
    // shown_ starts false, so hiding a form that was never shown reports nothing, and a repeated
    // show reports once.
    if (property != FormProperty::Visible || shown_ == form_.visible()) {
        return;
    }
    shown_ = form_.visible();
    if (*watcher_) {
        (*watcher_)(form_, shown_ ? WindowChange::Shown : WindowChange::Hidden);
    }
}

void HeadlessPeer::ControlChanged(Control& control, ControlProperty property) {
    // Areas not yet drawn on are skipped; they take their current size on first use.
    if (property == ControlProperty::Bounds && surfaces_.count(&control) != 0) {
        surface(&control);
    }
}

orv::forms::Canvas& HeadlessPeer::drawingCanvas(Control* picture) {
    return *surface(picture).canvas;
}

void HeadlessPeer::Refresh(Control* picture) {
    ++surface(picture).refreshes;
}

int HeadlessPeer::refreshes(Control* picture) const {
    const auto found = surfaces_.find(picture);
    return found == surfaces_.end() ? 0 : found->second.refreshes;
}

void HeadlessPeer::PopupMenu(Control& menu, orv::forms::Point /*at*/) {
    openMenu_ = &menu;
    if (menus_ != nullptr && *menus_) {
        (*menus_)(menu);
    }
}

Bitmap HeadlessPeer::picture(Control* picture) {
    Bitmap shown = surface(picture).image;
    BitmapCanvas canvas(shown);
    const auto& paint = picture != nullptr ? picture->on.paint : form_.on.paint;
    if (paint) {
        paint(canvas);
    }
    return shown;
}

}  // namespace orv::sim::forms
