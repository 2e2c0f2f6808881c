/*
 * Asks the controller for its sensor states and turns the reply into text. The button's tag
 * carries the state: a click disables the button and sets the tag to "1", and the subscription
 * passes a reply on only while it is "1". Showing that reply sets the tag to "0", enables the
 * button and sends the touch mode.
 */
#include "utility/windows/diagnostic_page.h"

#include <exception>

#include "orv/controller_protocol.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

namespace {

constexpr char kWaiting[] =
    "Waiting Response...if no response, then close this APP and start again.";

std::string AtLeastThreeDigits(size_t k) {
    std::string digits = std::to_string(k);
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    return digits;
}

}  // namespace

std::string SensorSummary(const std::vector<uint8_t>& reply) {
    // The long form's count is not consulted: every entry the reply holds is looked at, also
    // a last one cut after its error byte.
    const size_t first = !reply.empty() && reply[0] == kShortSensorStatusReply ? 1 : 3;
    std::string text;
    size_t k = 1;
    // Entries are three bytes apart and the first byte of each is its error value. A short reply
    // of 0, 7, 7, 5 after its leading byte has entries at 1 and 4, so it gives "#002 is Error".
    for (size_t at = first; at < reply.size(); at += 3, ++k) {
        if (reply[at] != 0) {
            text += "#" + AtLeastThreeDigits(k) + " is Error\r\n";
        }
    }
    return text.empty() ? "Sensors are OK!" : text;
}

void SensorStatusClick(Link& link, orv::forms::Control& button, orv::forms::Control& text) {
    button.SetEnabled(false);
    button.SetTag("1");
    text.SetText(kWaiting);
    link.frames().SendTCheckData(1, 0);
}

void ShowSensorDiagnostic(Link& link, orv::forms::Control& button, orv::forms::Control& text,
                          const std::vector<uint8_t>& reply) {
    try {
        text.SetText("");
        // Cleared before the reply is read, so a second reply to the same click is dropped by the
        // subscription.
        button.SetTag("0");
        text.SetText(SensorSummary(reply));
        button.SetEnabled(true);
        link.frames().SendTouchMode(0);
    } catch (const std::exception&) {
        text.SetText("Diagnostic Recv Error(0)");
    }
}

FrameRouter::Subscription SubscribeSensorSummary(Link& link, orv::forms::Control& button,
                                                 orv::forms::Control& text) {
    FrameSubscriber summary;
    summary.frame = [&link, &button, &text](const std::vector<uint8_t>& reply) {
        if (button.tag() == "1") {
            ShowSensorDiagnostic(link, button, text, reply);
        }
    };
    return link.router().Subscribe(FrameKind::SensorSummary, std::move(summary));
}

void OpenSensorWindow(FMain& main) {
    SensorStatusClick(main.link(), main.controls().diagnostic, main.controls().sensorSummary);
}

}  // namespace orv::utility::windows
