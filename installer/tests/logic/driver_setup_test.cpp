#include "driver_setup.h"

#include <gtest/gtest.h>

#include "fake_setup_api.h"
#include "hardware_ids.h"

namespace orv::drvsetup {
namespace {

using namespace std::string_literals;
using Actions = std::vector<std::wstring>;

// A touch INF with two manufacturers, on a system without a device that carries its ids.
FakeSetupApi TouchInfSystem() {
    FakeSetupApi api;
    api.openablePaths = {L"C:\\drv\\touch.inf", L"C:\\work\\touch.inf",
                         L"C:\\work\\drv\\touch.inf"};
    api.sections[L"Manufacturer"] = {{L"Orvanta", L"Orvanta", L"NTamd64"},
                                     {L"Other", L"OtherModels"}};
    api.sections[L"Orvanta"] = {
        {L"Serial touch frame", L"Touch_Install", L"ORV\\SerialTouch", L"*ORV0001"},
        {L"Serial touch frame (second port)", L"Touch_Install", L"ORV\\SerialTouch2"},
    };
    api.sections[L"OtherModels"] = {
        {L"Usb touch", L"Usb_Install", L"usb"},
        {L"Bare line", L"Bare_Install"},
    };
    return api;
}

// Every run releases what it opened.
void ExpectAllReleased(const FakeSetupApi& api) {
    // The counters rise on a successful open and fall on a close, so 0 means that the two are
    // balanced.
    EXPECT_EQ(api.openInfs, 0);
    EXPECT_EQ(api.deviceSets, 0);
    EXPECT_EQ(api.presentLists, 0);
}

class DriverSetupTest : public ::testing::Test {
protected:
    // Covers only the fixture's own fake; a test that builds another has to call the check itself.
    void TearDown() override { ExpectAllReleased(api); }

    Outcome Run(std::vector<std::wstring> args) { return RunDriverSetup(api, args); }

    // The framework builds a new fixture for each test, so changes made to the fake do not reach
    // the next one.
    FakeSetupApi api = TouchInfSystem();
};

// A valid id after the help argument changes nothing, and the empty log shows that the INF was not
// even opened.
TEST_F(DriverSetupTest, NoArgumentOrHelpDoesNothing) {
    for (const wchar_t* help : {L"?", L"-h", L"/H"}) {
        EXPECT_EQ(Run({help, L"ORV\\SerialTouch"}), Outcome::kNothingToDo);
    }
    EXPECT_EQ(Run({}), Outcome::kNothingToDo);
    EXPECT_TRUE(api.actions.empty());
}

TEST_F(DriverSetupTest, WithoutIdTheFirstIdOfTheFirstModelIsInstalledOnANewRootNode) {
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kInstalledOnNewNode);
    // The s suffix keeps both zeros; without it the text would end at the first one.
    EXPECT_EQ(api.hardwareIdsWritten, L"ORV\\SerialTouch\0\0"s);
    EXPECT_EQ(api.deviceSetGuid, kMouseClassGuid);
    EXPECT_EQ(api.actions,
              (Actions{L"OpenInf C:\\drv\\touch.inf", L"CreateDeviceInfo Mouse", L"RegisterDevice",
                       L"UpdateDriver ORV\\SerialTouch C:\\drv\\touch.inf", L"CloseInf"}));
    // The node survives: it now carries the driver.
    ASSERT_EQ(api.presentDevices.size(), 1u);
}

// The id usb sits under the second manufacturer, so finding it proves that a section without a
// match does not end the search.
TEST_F(DriverSetupTest, TheWantedIdIsSearchedThroughEveryManufacturerAndEveryIdOfALine) {
    struct Case {
        const wchar_t* wanted;
        Outcome outcome;
        const wchar_t* installed;
    };
    const Case cases[] = {
        {L"*ORV0001", Outcome::kInstalledOnNewNode, L"*ORV0001"},
        {L"ORV\\SerialTouch2", Outcome::kInstalledOnNewNode, L"ORV\\SerialTouch2"},
        {L"usb", Outcome::kInfStaged, L"usb"},
        // Letter case counts in the INF: nothing is installed for a differently written id.
        {L"orv\\serialtouch", Outcome::kModelNotFound, nullptr},
        {L"ORV\\Unknown", Outcome::kModelNotFound, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        // The cases share one fake. The log has to be emptied because the check below compares all
        // of it, and the nodes go so that no case meets a device installed by an earlier one.
        api.actions.clear();
        api.hardwareIdsWritten.clear();
        api.presentDevices.clear();
        EXPECT_EQ(Run({L"C:\\drv\\touch.inf", c.wanted}), c.outcome);
        if (c.installed != nullptr) {
            EXPECT_EQ(api.hardwareIdsWritten, MultiStringOf(c.installed));
        } else {
            // Without a match the run ends before the device element is created.
            EXPECT_EQ(api.actions, (Actions{L"OpenInf C:\\drv\\touch.inf", L"CloseInf"}));
        }
    }
}

TEST_F(DriverSetupTest, ALineWithoutIdsHasOneEmptyIdForWhichNothingIsInstalled) {
    api.sections[L"Manufacturer"] = {{L"Other", L"OtherModels"}};
    api.sections[L"OtherModels"] = {{L"Bare line", L"Bare_Install"},
                                    {L"Usb touch", L"Usb_Install", L"usb"}};
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kNoHardwareId);
    EXPECT_EQ(api.actions, (Actions{L"OpenInf C:\\drv\\touch.inf", L"CloseInf"}));
    EXPECT_TRUE(api.presentDevices.empty());
    // A wanted id is still found on a later line.
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf", L"usb"}), Outcome::kInfStaged);
}

// Each case breaks one thing in an otherwise working system. The keys of unreadable fields read
// section/line/field, with lines counted from 0: Orvanta/0/2 is the first id of the first model.
TEST_F(DriverSetupTest, AnUnreadableInfEndsTheRunQuietly) {
    struct Case {
        const char* name;
        void (*spoil)(FakeSetupApi&);
        Outcome outcome;
    };
    const Case cases[] = {
        {"missing file", [](FakeSetupApi& a) { a.openablePaths.clear(); }, Outcome::kInfNotOpened},
        {"no class", [](FakeSetupApi& a) { a.failing.insert("GetInfClass"); },
         Outcome::kInfNotOpened},
        {"zero GUID of an unknown class", [](FakeSetupApi& a) { a.infClassGuid = {}; },
         Outcome::kInfNotOpened},
        {"no Manufacturer", [](FakeSetupApi& a) { a.sections.erase(L"Manufacturer"); },
         Outcome::kModelNotFound},
        {"missing models section", [](FakeSetupApi& a) { a.sections.erase(L"Orvanta"); },
         Outcome::kModelNotFound},
        {"manufacturer without models section",
         [](FakeSetupApi& a) { a.sections[L"Manufacturer"] = {{L"Orvanta"}}; },
         Outcome::kModelNotFound},
        {"unreadable id", [](FakeSetupApi& a) { a.unreadableFields.insert(L"Orvanta/0/2"); },
         Outcome::kModelNotFound},
        {"unreadable description",
         [](FakeSetupApi& a) { a.unreadableFields.insert(L"Orvanta/0/0"); },
         Outcome::kModelNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case keeps one defect from adding to the next.
        FakeSetupApi spoilt = TouchInfSystem();
        c.spoil(spoilt);
        EXPECT_EQ(RunDriverSetup(spoilt, {L"C:\\drv\\touch.inf"}), c.outcome);
        for (const std::wstring& action : spoilt.actions) {
            // The INF may be opened and closed, but no device step may appear. A missing file
            // leaves OpenInf alone in the log, since the attempt is logged too.
            EXPECT_TRUE(action.starts_with(L"OpenInf") || action == L"CloseInf") << action;
        }
        ExpectAllReleased(spoilt);
    }
}

// The GUID given to the device set shows that the looked-up value replaced the zero one.
TEST_F(DriverSetupTest, AZeroClassGuidIsLookedUpByTheClassName) {
    api.infClassGuid = {};
    const ClassGuid registered = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    api.classesByName[L"Mouse"] = registered;
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kInstalledOnNewNode);
    EXPECT_EQ(api.deviceSetGuid, registered);
}

TEST_F(DriverSetupTest, ABareOrRelativePathReachesEveryFunctionAsTheFullPath) {
    for (const wchar_t* given : {L"touch.inf", L"\"touch.inf\"", L"drv\\touch.inf"}) {
        SCOPED_TRACE(given);
        api.actions.clear();
        api.presentDevices.clear();
        const std::wstring full = std::wstring(given).starts_with(L"drv")
                                      ? L"C:\\work\\drv\\touch.inf"
                                      : L"C:\\work\\touch.inf";
        EXPECT_EQ(Run({given}), Outcome::kInstalledOnNewNode);
        EXPECT_EQ(api.actions.front(), L"OpenInf " + full);
        EXPECT_EQ(api.actions[3], L"UpdateDriver ORV\\SerialTouch " + full);
    }
    api.sections[L"OtherModels"] = {{L"Usb touch", L"Usb_Install", L"usb"}};
    EXPECT_EQ(Run({L"touch.inf", L"usb"}), Outcome::kInfStaged);
    EXPECT_EQ(api.actions[api.actions.size() - 2], L"StageInf C:\\work\\touch.inf");
}

TEST_F(DriverSetupTest, APathWithoutFullFormEndsTheRunBeforeTheInfIsOpened) {
    api.failing = {"FullPath"};
    EXPECT_EQ(Run({L"touch.inf"}), Outcome::kInfNotOpened);
    EXPECT_TRUE(api.actions.empty());
}

// The first step fails before a set exists, the other two after. In the latter cases the set still
// has to be destroyed, which TearDown checks.
TEST_F(DriverSetupTest, AFailedDeviceInformationStepEndsTheRunWithoutANode) {
    for (const char* step : {"CreateDeviceInfoList", "CreateDeviceInfo", "SetHardwareIds"}) {
        SCOPED_TRACE(step);
        // Assignment replaces the previous step, so exactly one fails in each round.
        api.failing = {step};
        api.actions.clear();
        EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kDeviceInfoFailed);
        EXPECT_EQ(api.actions.back(), L"CloseInf");
        EXPECT_TRUE(api.presentDevices.empty());
    }
}

// The match is the second id of the third device, so the scan has to pass a foreign id, a device
// without ids and a list's first entry. The update is asked for with the INF's spelling, not the
// device's.
TEST_F(DriverSetupTest, APresentDeviceWithTheIdInAnyCaseOnlyGetsItsDriverUpdated) {
    api.presentDevices = {
        {L"PCI\\VEN_0000\0\0"s, false},
        {std::nullopt, false},  // a device without hardware ids is passed over
        {L"ACPI\\PNP0501\0orv\\serialtouch\0\0"s, false},
    };
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kPresentDeviceUpdated);
    EXPECT_EQ(api.actions,
              (Actions{L"OpenInf C:\\drv\\touch.inf", L"CreateDeviceInfo Mouse",
                       L"UpdateDriver ORV\\SerialTouch C:\\drv\\touch.inf", L"CloseInf"}));
    api.actions.clear();
    api.updateSucceeds = false;
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kPresentDeviceNotUpdated);
    // Open, create, update and close: a failed update of a device that was already there must not
    // bring a RemoveDevice.
    EXPECT_EQ(api.actions.size(), 4u);
}

// The device that fails to read stands before the one that carries the id. The scan stops at index
// 0, and a new node is made although a match follows.
TEST_F(DriverSetupTest, AFailedReadOfIdsEndsTheScanAsIfNoDeviceHadTheId) {
    api.presentDevices = {{std::nullopt, true}, {L"ORV\\SerialTouch\0\0"s, false}};
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kInstalledOnNewNode);
    // Also drops the node of the first run. This time the list cannot be opened at all.
    api.presentDevices.clear();
    api.presentDevicesAvailable = false;
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kInstalledOnNewNode);
}

// The node registered by the first run stays among the fake's present devices with its ids, where
// the second run finds it.
TEST_F(DriverSetupTest, RunningTwiceOnlyUpdatesTheNodeOfTheFirstRun) {
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf", L"ORV\\SerialTouch"}), Outcome::kInstalledOnNewNode);
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf", L"ORV\\SerialTouch"}), Outcome::kPresentDeviceUpdated);
    EXPECT_EQ(api.presentDevices.size(), 1u);
}

TEST_F(DriverSetupTest, TheUsbIdOnlyStagesTheInf) {
    // The search for the model respects case, so the INF has to spell the id as the argument does.
    // The staging check that follows accepts either case.
    api.sections[L"OtherModels"] = {{L"Usb touch", L"Usb_Install", L"USB"}};
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf", L"USB"}), Outcome::kInfStaged);
    EXPECT_EQ(api.actions, (Actions{L"OpenInf C:\\drv\\touch.inf", L"CreateDeviceInfo Mouse",
                                    L"StageInf C:\\drv\\touch.inf", L"CloseInf"}));
    api.failing = {"StageInf"};
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf", L"USB"}), Outcome::kInfNotStaged);
    EXPECT_TRUE(api.presentDevices.empty());
}

// The staging check compares the whole id, so a mere USB prefix does not count.
TEST_F(DriverSetupTest, AnIdOfAUsbDeviceTakesTheRootNodeBranch) {
    api.sections[L"OtherModels"] = {{L"Usb touch", L"Usb_Install", L"USB\\VID_1234&PID_0001"}};
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf", L"USB\\VID_1234&PID_0001"}),
              Outcome::kInstalledOnNewNode);
}

TEST_F(DriverSetupTest, ANodeWhoseInstallFailedIsRemovedAgain) {
    api.updateSucceeds = false;
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kNewNodeRemoved);
    // The removal must come after the failed update and before the INF is closed. Destroying the
    // set leaves no entry in the log.
    EXPECT_EQ(api.actions,
              (Actions{L"OpenInf C:\\drv\\touch.inf", L"CreateDeviceInfo Mouse", L"RegisterDevice",
                       L"UpdateDriver ORV\\SerialTouch C:\\drv\\touch.inf", L"RemoveDevice",
                       L"CloseInf"}));
    EXPECT_TRUE(api.presentDevices.empty());
}

// With registration refused, the run has no node of its own, so neither UpdateDriver nor
// RemoveDevice may be logged.
TEST_F(DriverSetupTest, ANodeThatCouldNotBeRegisteredIsNeitherUpdatedNorRemoved) {
    api.failing = {"RegisterDevice"};
    EXPECT_EQ(Run({L"C:\\drv\\touch.inf"}), Outcome::kNodeNotRegistered);
    EXPECT_EQ(api.actions, (Actions{L"OpenInf C:\\drv\\touch.inf", L"CreateDeviceInfo Mouse",
                                    L"RegisterDevice", L"CloseInf"}));
}

}  // namespace
}  // namespace orv::drvsetup
