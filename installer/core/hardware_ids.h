// Hardware ids and the lists of them that the system stores.
#pragma once

#include <string>
#include <vector>

namespace orv::drvsetup {

// The texts of a list each ended by a zero, the list by an empty text (or by the end of the data).
std::vector<std::wstring> SplitMultiString(const std::wstring& multiString);

// One id as such a list: the id followed by two zeros.
std::wstring MultiStringOf(const std::wstring& id);

// Equality with ASCII letters compared without regard to case, as the system compares ids.
bool SameIdIgnoringCase(const std::wstring& a, const std::wstring& b);

// The id that stands for a USB device whose INF is only staged: "usb" in any letter case.
bool IsUsbId(const std::wstring& id);

}  // namespace orv::drvsetup
