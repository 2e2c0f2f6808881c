/*
 * Shows raw replies as a scrolling hexadecimal text. Show places the form under the sensor window
 * and blocks until it closes; meanwhile DispBuff formats each reply with SensorDumpBlock and
 * appends it to the text box, whose text is the only record kept. The ruler label uses the same
 * fixed-width font and left edge as the box, so its numbers line up with the byte columns.
 */
#include "utility/windows/f_sensor_debug.h"

#include <algorithm>
#include <string>

#include "utility/forms/geometry.h"

namespace orv::utility::windows {

namespace {

constexpr size_t kMaxLines = 100;
constexpr size_t kBytesPerLine = 32;
constexpr int kGapTwips = 10;

// Counts breaks plus one, so text without a break is one line and empty text is none.
size_t LineCount(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    size_t lines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

// Column numbers over the dump: byte k of a line starts at character 3 (k - 1).
std::string Ruler() {
    std::string ruler;
    for (int k = 5; k <= 30; k += 5) {
        // Pads up to the column: 05 starts at character 12 and 10 at 27, each above the two digits
        // of its byte. The previous number ends well before that, so resize never cuts.
        ruler.resize(static_cast<size_t>(3 * (k - 1)), ' ');
        ruler += (k < 10 ? "0" : "") + std::to_string(k);
    }
    return ruler;
}

}  // namespace

std::string SensorDumpBlock(const std::vector<uint8_t>& buffer) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string block =
        "Recved ---------------------------------------"
        "--------------------------------------\r\n";
    for (size_t i = 0; i < buffer.size(); ++i) {
        block += kDigits[buffer[i] >> 4];
        block += kDigits[buffer[i] & 0xF];
        block += ' ';
        // No break follows the last byte, even when it fills a line: 32 bytes give one line, 33
        // give two. DispBuff puts the break between blocks.
        if ((i + 1) % kBytesPerLine == 0 && i + 1 < buffer.size()) {
            block += "\r\n";
        }
    }
    return block;
}

SensorDebugWindow::SensorDebugWindow(orv::forms::Application& app)
    : form_(app, "f_SensorDebug", "TCheck Data View", orv::forms::Bounds{0, 0, 602, 300}),
      dump_(form_.Add(orv::forms::ControlKind::TextBox, "txt_view")) {
    form_.SetBorderStyle(orv::forms::BorderStyle::FixedToolWindow);
    form_.Add(orv::forms::ControlKind::Label, "la_Ruler")
        .SetCaption(Ruler())
        .SetBounds(orv::forms::Bounds{4, 2, 588, 14})
        .SetFont(orv::forms::Font{"Courier New", 8, false});
    dump_.SetBounds(orv::forms::Bounds{4, 18, 588, 250})
        .SetFont(orv::forms::Font{"Courier New", 8, false})
        .SetReadOnly(true);
}

void SensorDebugWindow::Show(orv::forms::Form& sensorWindow) {
    const orv::forms::Bounds& under = sensorWindow.bounds();
    // Rounds the twips up to whole pixels, so the gap does not shrink to zero.
    const int gap = (kGapTwips + orv::forms::kTwipsPerPixel - 1) / orv::forms::kTwipsPerPixel;
    orv::forms::Bounds place = form_.bounds();
    place.left = under.left;
    place.top = under.top + under.height + gap;
    form_.SetBounds(place);
    form_.ShowModal(&sensorWindow);
}

void SensorDebugWindow::DispBuff(const std::vector<uint8_t>& buffer) {
    std::string text = dump_.text();
    // Checked before appending, so the text can pass the limit by one block. Replies of 193 bytes
    // make 8 lines each: the thirteenth brings 104 lines, and the fourteenth starts afresh.
    if (LineCount(text) > kMaxLines) {
        text.clear();
    }
    if (!text.empty()) {
        text += "\r\n";
    }
    text += SensorDumpBlock(buffer);
    dump_.SetText(text);
    if (form_.loaded()) {
        dump_.SetFocus();
    }
}

}  // namespace orv::utility::windows
