// The system's headers below need the declarations that these bring first.
#include "message_box_watcher.h"
#include "orvsys01_library.h"

#include <gtest/gtest.h>
#include <setupapi.h>
#include <string.h>

#include <string>

namespace orv::removal::testing {
namespace {

using Seen = std::vector<MessageBoxSeen>;

const GUID kMouseClass = {
    0x4D36E96F, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// Registers a root-enumerated device node that carries the hardware id.
void RegisterRootDevice(const char* hardwareId) {
    HDEVINFO set = SetupDiCreateDeviceInfoList(&kMouseClass, nullptr);
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    std::string ids = hardwareId;
    // The property is a list of strings closed by an empty one, so the size must count two
    // terminators: "ORV\RemovableTouch" has 18 characters and is stored as 20 bytes.
    ids.append(2, '\0');
    // DICD_GENERATE_ID treats "Mouse" as a base for a unique instance name, which lets two calls
    // with one hardware id create two devices. These steps use EXPECT so that the set is destroyed
    // even when one fails.
    EXPECT_TRUE(SetupDiCreateDeviceInfoA(set, "Mouse", &kMouseClass, nullptr, nullptr,
                                         DICD_GENERATE_ID, &device));
    EXPECT_TRUE(SetupDiSetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID,
                                                  reinterpret_cast<const BYTE*>(ids.data()),
                                                  static_cast<DWORD>(ids.size())));
    // Comes after the property is set, so that the device is registered with its hardware id
    // already in place.
    EXPECT_TRUE(SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, &device));
    SetupDiDestroyDeviceInfoList(set);
}

int PresentDevicesCarrying(const std::string& id) {
    int count = 0;
    // Searches all classes but just present devices, so a removed device drops out of the count.
    HDEVINFO set =
        SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        // Zeroed for every device, and the call is offered two bytes fewer than the array holds.
        // The last two bytes therefore stay zero and the walk below ends even if the stored list
        // lacks its terminators.
        char ids[1024] = {};
        if (SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, nullptr,
                                              reinterpret_cast<BYTE*>(ids), sizeof ids - 2,
                                              nullptr)) {
            // Steps from string to string: for "AB", "CD" the offsets are 0, 3 and 6, where the
            // empty string stops it.
            for (const char* text = ids; *text != '\0'; text += strlen(text) + 1) {
                count += lstrcmpiA(text, id.c_str()) == 0 ? 1 : 0;
            }
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return count;
}

TEST(RemoveDevice, AnIdNoDeviceCarriesGivesMinusOneQuietlyAndLeavesTheTextAsItIs) {
    ASSERT_NE(Library().RemoveDevice, nullptr);
    // A text in read-only memory: the library must not write into it.
    static const char kUnknownId[] = "orv\\NoSuchDevice";
    MessageBoxWatcher watcher;
    EXPECT_EQ(Library().RemoveDevice(const_cast<char*>(kUnknownId), const_cast<char*>("")), -1);
    EXPECT_STREQ(kUnknownId, "orv\\NoSuchDevice");
    EXPECT_TRUE(watcher.seen().empty());
}

TEST(RemoveDevice, EveryDeviceWithTheIdInAnyCaseIsRemovedAndReported) {
    RegisterRootDevice("ORV\\RemovableTouch");
    RegisterRootDevice("ORV\\RemovableTouch");
    ASSERT_EQ(PresentDevicesCarrying("ORV\\RemovableTouch"), 2);
    MessageBoxWatcher watcher;
    // The id is passed in lower case although the devices were registered in mixed case, which
    // tests the match without regard to case.
    EXPECT_EQ(
        Library().RemoveDevice(const_cast<char*>("orv\\removabletouch"), const_cast<char*>("-d")),
        0);
    EXPECT_EQ(PresentDevicesCarrying("ORV\\RemovableTouch"), 0);
    const MessageBoxSeen found = {"Debug", "Found Device!"};
    const MessageBoxSeen removed = {"Debug", "Remove Successfully!"};
    // The order matters: each device is reported as found and removed before the next one is
    // found.
    EXPECT_EQ(watcher.seen(), (Seen{found, removed, found, removed}));
}

TEST(RemoveDevice, WithoutTheDebugOptionNothingIsShown) {
    RegisterRootDevice("ORV\\QuietTouch");
    MessageBoxWatcher watcher;
    EXPECT_EQ(Library().RemoveDevice(const_cast<char*>("ORV\\QuietTouch"), nullptr), 0);
    EXPECT_EQ(PresentDevicesCarrying("ORV\\QuietTouch"), 0);
    EXPECT_TRUE(watcher.seen().empty());
}

}  // namespace
}  // namespace orv::removal::testing
