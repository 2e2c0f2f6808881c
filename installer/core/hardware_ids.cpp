/*
 * Converts between single hardware ids and zero-separated lists of them, and compares ids without
 * regard to ASCII case.
 */
#include "hardware_ids.h"

namespace orv::drvsetup {

namespace {

wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

std::vector<std::wstring> SplitMultiString(const std::wstring& multiString) {
    std::vector<std::wstring> texts;
    size_t start = 0;
    while (start < multiString.size()) {
        size_t end = multiString.find(L'\0', start);
        if (end == std::wstring::npos) {
            end = multiString.size();
        }
        // An empty text ends the list. For a\0b\0\0 the starts are 0, 2 and 4; at 4 the zero is
        // found at once, leaving a and b.
        if (end == start) {
            break;
        }
        texts.push_back(multiString.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

std::wstring MultiStringOf(const std::wstring& id) {
    std::wstring list = id;
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

bool SameIdIgnoringCase(const std::wstring& a, const std::wstring& b) {
    // Equal lengths let one index serve both texts below.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsUsbId(const std::wstring& id) {
    return SameIdIgnoringCase(id, L"usb");
}

}  // namespace orv::drvsetup
