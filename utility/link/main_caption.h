// The main window's caption: a running copy of the utility is found by it, and the utility's
// messages carry it as their title.
#pragma once

namespace orv::utility {

inline constexpr char kMainCaption[] = "Orvanta Serial Configuration";

}  // namespace orv::utility
