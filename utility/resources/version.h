// The configuration utility's version, for its version resource and its information page.
#pragma once

#define ORV_UTILITY_VERSION_NUMBERS 2, 0, 0, 0
#define ORV_UTILITY_VERSION_TEXT "2.0.0.0"
