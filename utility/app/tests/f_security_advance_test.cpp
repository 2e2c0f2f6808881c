// The security program list's window: filling it from the applied list, adding programs through
// the open-file dialog, refusing a file name listed already, deleting a row, applying and closing.
#include "utility/app/f_security_advance.h"

#include <gtest/gtest.h>

#include "driver/core/testing/driver_world.h"
#include "utility/app/security_strings.h"
#include "utility/app/tests/headless_windows.h"

namespace orv::utility::app {
namespace {

using namespace std::string_literals;

// Two helpers are tested alone first, one splitting the answer of an open-file dialog and one
// choosing texts by language; the rest drives the program list's window by simulated clicks. Edits
// made there go to link().working.SecurityList, cb_ok carries them to link().applied, and
// cb_cancel puts the applied list back into the working one. Answers for the file dialog and the
// message boxes are queued ahead and used up in order, so a test must queue them before the click
// that asks. Waits inside the window's handlers advance the simulated clock, which is why some
// tests compare times around a click.
TEST(FileSelection, SplitsOnePathOrAFolderWithItsNames) {
    const FileSelection one = SplitFileSelection("C:\\Kiosk\\kiosk.exe");
    EXPECT_EQ(one.dir, "C:\\Kiosk");
    EXPECT_EQ(one.names, (std::vector<std::string>{"kiosk.exe"}));
    // A multiple selection arrives as the folder, then the names, with a zero byte after each
    // part. The s suffix is needed to keep those bytes, since a plain literal would end at the
    // first one. The names start with letters because a digit from 0 to 7 after \0 would be read
    // as part of the escape.
    const FileSelection many = SplitFileSelection("C:\\Tools\0a.exe\0b.dll\0"s);
    EXPECT_EQ(many.dir, "C:\\Tools");
    EXPECT_EQ(many.names, (std::vector<std::string>{"a.exe", "b.dll"}));
    std::string tooMany = "C:\\Tools"s + '\0';
    // 66 names are more than the split accepts, and then it returns no names at all instead of the
    // first ones that fit.
    for (int i = 0; i < 66; ++i) {
        tooMany += std::to_string(i) + ".exe" + '\0';
    }
    EXPECT_TRUE(SplitFileSelection(tooMany).names.empty());
}

TEST(SecurityStrings, TheUserInterfaceLanguageChoosesTheText) {
    EXPECT_EQ(ResString(kStrSameFileName, platform::kLangEnglishUs),
              "The same file name is exist..");
    EXPECT_EQ(ResString(kStrSameFileName, platform::kLangKoreanKorea),
              "동일한 파일이름이 존재합니다.");
    EXPECT_EQ(ResString(kStrLoaded, 0x0812), "시작됨");  // any Korean sub-language
    EXPECT_EQ(ResString(kStrLoaded, 0x0407), "Loaded");
    EXPECT_EQ(ResString(999, platform::kLangEnglishUs), "");
}

class SecurityAdvanceTest : public ::testing::Test, public testing::HeadlessWindows {
protected:
    SecurityAdvanceTest() : HeadlessWindows(false) {}

    void SetUp() override {
        sim::registry::Key* key = world.world().registry().CreateKey(driver::testing::kDefaultKey);
        key->SetValue(*sim::registry::Value::MultiString(
            "SecuFile", {"C:\\Kiosk\\kiosk.exe", "D:\\Tools\\viewer.exe"}));
        world.desktop().StartProcess("Viewer.exe");
        utility = &world.Start("/logon").utility();
        security = std::make_unique<TouchSecurity>(*utility);
        security->LoadSecuFile();
        // The windows' waits run on their own clock here.
        security->doEvents = [] {};
        security->waitMs = [this](uint32_t ms) { waits.push_back(ms); };
        world.RunUntilMs(10);
        window = std::make_unique<FSecurityAdvance>(app, *security);
        main.show();
        main.add(forms::ControlKind::Button, "cb_secqadv").on.click = [this] {
            window->ShowModal(&main);
        };
    }

    // Opens the window from "Advanced", then runs `acts` in it, one every 100 ms.
    void Run(const std::vector<std::function<void()>>& acts) {
        thread.at(10, [this] { EXPECT_EQ(user.click("f_main.cb_secqadv"), ""); });
        uint64_t at = 100;
        for (const auto& act : acts) {
            thread.at(at, act);
            at += 100;
        }
        thread.runUntil(at + 100);
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const forms::ListRow& row : window->form().control("lv_FileList").rows()) {
            std::string text;
            for (const std::string& cell : row.cells) {
                text += (text.empty() ? "" : "|") + cell;
            }
            rows.push_back(text);
        }
        return rows;
    }

    std::string Click(const std::string& control) {
        return user.click("f_securityAdvance." + control);
    }

    Utility* utility = nullptr;
    std::unique_ptr<TouchSecurity> security;
    std::unique_ptr<FSecurityAdvance> window;
    std::vector<uint32_t> waits;
};

TEST_F(SecurityAdvanceTest, ShowsTheAppliedListWithEachProgramsState) {
    Run({[&] {
        const forms::Form& f = window->form();
        EXPECT_TRUE(f.modal());
        EXPECT_EQ(f.caption(), "보안 - 고급설정");
        EXPECT_EQ(f.control("Label1").caption(), "아래의 파일들의 실행 상태를 검지합니다.");
        EXPECT_EQ(f.control("cb_add").caption(), " 추가");
        EXPECT_FALSE(f.control("cb_del").enabled());
        EXPECT_FALSE(f.control("cb_ok").enabled());
        const auto& columns = f.control("lv_FileList").columns();
        ASSERT_EQ(columns.size(), 4u);
        EXPECT_EQ(columns[1].caption, "Directory");
        // Tenths of the list's 426 pixels: 1, 4, 3 and 2.
        EXPECT_EQ(columns[0].width, 42);
        EXPECT_EQ(columns[1].width, 170);
        EXPECT_EQ(columns[2].width, 127);
        EXPECT_EQ(columns[3].width, 85);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"1|C:\\Kiosk|kiosk.exe|Unloaded",
                                                    "2|D:\\Tools|viewer.exe|Loaded"}));
        const forms::ListRow& running = f.control("lv_FileList").rows()[1];
        EXPECT_EQ(running.cellColors[3], forms::rgb(0, 0, 255));
        EXPECT_TRUE(running.cellBold[3]);
        EXPECT_FALSE(f.control("lv_FileList").rows()[0].cellBold[3]);
        // The inspection's 2 s wait ran before the rows came.
        EXPECT_EQ(waits, (std::vector<uint32_t>{2000}));
        EXPECT_EQ(Click("cb_cancel"), "");
    }});
    EXPECT_FALSE(window->form().loaded());
}

TEST_F(SecurityAdvanceTest, AddsTheChosenFilesGreyAndRefusesAFileNameListedAlready) {
    world.desktop().QueueFileAnswer("E:\\Apps\0new.exe\0KIOSK.exe\0other.dll\0"s);
    world.desktop().QueueFileAnswer(std::nullopt);
    Run({[&] { EXPECT_EQ(Click("cb_add"), ""); },
         [&] {
             EXPECT_EQ(Rows(),
                       (std::vector<std::string>{
                           "1|C:\\Kiosk|kiosk.exe|Unloaded", "2|D:\\Tools|viewer.exe|Loaded",
                           "3|E:\\Apps|new.exe|...", "4|E:\\Apps|other.dll|..."}));
             EXPECT_EQ(window->form().control("lv_FileList").rows()[2].color,
                       forms::rgb(128, 128, 128));
             EXPECT_TRUE(window->form().control("cb_ok").enabled());
             const SecurityList& edited = utility->working.SecurityList;
             EXPECT_EQ(edited[3].Dir, "E:\\Apps");
             EXPECT_EQ(edited[3].Name, "other.dll");
             // Nothing applied yet.
             EXPECT_EQ(UsedEntries(utility->applied.SecurityList), 2u);
         },
         [&] {
             // A cancelled dialog adds nothing.
             EXPECT_EQ(Click("cb_add"), "");
             EXPECT_EQ(Rows().size(), 4u);
         }});
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_EQ(world.messages[0].text, "The same file name is exist..");
    EXPECT_EQ(world.messages[0].title, "Add Files");
    EXPECT_EQ(world.app().platform().fileDialogs(),
              (std::vector<std::string>{"파일열기", "파일열기"}));
}

TEST_F(SecurityAdvanceTest, TheKoreanInterfaceGetsTheKoreanTexts) {
    world.desktop().SetUiLanguage(platform::kLangKoreanKorea);
    world.desktop().QueueFileAnswer("C:\\Other\\kiosk.exe"s);
    Run({[&] {
        const auto& list = window->form().control("lv_FileList");
        EXPECT_EQ(list.columns()[2].caption, "이름");
        EXPECT_EQ(Rows()[1], "2|D:\\Tools|viewer.exe|시작됨");
        EXPECT_EQ(Click("cb_add"), "");
    }});
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_EQ(world.messages[0].text, "동일한 파일이름이 존재합니다.");
    EXPECT_EQ(world.messages[0].title, "파일 추가");
}

TEST_F(SecurityAdvanceTest, DeletingRowTwoOfFourKeepsTheOthersInOrder) {
    world.desktop().QueueFileAnswer("E:\\Apps\0c.exe\0d.exe\0"s);
    world.desktop().QueueAnswer(platform::kIdNo);
    Run({[&] { EXPECT_EQ(Click("cb_add"), ""); },
         [&] {
             // Answered No: nothing removed, the button disabled again.
             EXPECT_EQ(user.set("f_securityAdvance.lv_FileList", "#1"), "");
             EXPECT_TRUE(window->form().control("cb_del").enabled());
             EXPECT_EQ(Click("cb_del"), "");
             EXPECT_EQ(Rows().size(), 4u);
             EXPECT_FALSE(window->form().control("cb_del").enabled());
         },
         [&] {
             EXPECT_EQ(user.set("f_securityAdvance.lv_FileList", "#1"), "");
             EXPECT_EQ(Click("cb_del"), "");
             EXPECT_EQ(Rows(),
                       (std::vector<std::string>{"1|C:\\Kiosk|kiosk.exe|Unloaded",
                                                 "2|E:\\Apps|c.exe|...", "3|E:\\Apps|d.exe|..."}));
             const SecurityList& edited = utility->working.SecurityList;
             EXPECT_EQ(UsedEntries(edited), 3u);
             EXPECT_EQ(edited[0].Name, "kiosk.exe");
             EXPECT_EQ(edited[1].Name, "c.exe");
             EXPECT_EQ(edited[2].Name, "d.exe");
             EXPECT_EQ(edited[3].Dir, "");
             EXPECT_TRUE(window->form().control("cb_ok").enabled());
         }});
    ASSERT_EQ(world.messages.size(), 2u);
    EXPECT_EQ(world.messages[1].text, "Are you sure you want to delete file in this List ?");
    EXPECT_EQ(world.messages[1].title, "보안 - 고급설정");
}

TEST_F(SecurityAdvanceTest, ApplyStoresTheListAndCloseDropsUnappliedEdits) {
    world.desktop().QueueFileAnswer("E:\\Apps\\viewer2.exe"s);
    world.desktop().QueueFileAnswer("E:\\Apps\\later.exe"s);
    Run({[&] { EXPECT_EQ(Click("cb_add"), ""); },
         [&] {
             waits.clear();
             EXPECT_EQ(Click("cb_ok"), "");
             EXPECT_FALSE(window->form().control("cb_ok").enabled());
             EXPECT_EQ(waits, (std::vector<uint32_t>{3000, 2000}));
             EXPECT_EQ(UsedEntries(utility->applied.SecurityList), 3u);
             // The new row turned black with its state.
             const forms::ListRow& added = window->form().control("lv_FileList").rows()[2];
             EXPECT_EQ(added.color, forms::colors::Black);
             EXPECT_EQ(added.cells[3], "Unloaded");
         },
         [&] { EXPECT_EQ(Click("cb_add"), ""); }, [&] { EXPECT_EQ(Click("cb_cancel"), ""); }});
    const sim::registry::Value* stored =
        world.world().registry().FindValue(driver::testing::kDefaultKey, "SecuFile");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, *sim::registry::Value::MultiString(
                           "SecuFile", {"C:\\Kiosk\\kiosk.exe", "D:\\Tools\\viewer.exe",
                                        "E:\\Apps\\viewer2.exe"}));
    // later.exe was not applied: the edited list is the applied one again.
    EXPECT_EQ(UsedEntries(utility->working.SecurityList), 3u);
    EXPECT_EQ(utility->working.SecurityList[2].Name, "viewer2.exe");
}

TEST_F(SecurityAdvanceTest, TheListHoldsSixteenPrograms) {
    std::string choice = "F:\\Many"s + '\0';
    for (int i = 0; i < 20; ++i) {
        choice += "p" + std::to_string(i) + ".exe" + '\0';
    }
    world.desktop().QueueFileAnswer(choice);
    Run({[&] {
        EXPECT_EQ(Click("cb_add"), "");
        EXPECT_EQ(Rows().size(), 16u);
        EXPECT_EQ(utility->working.SecurityList[15].Name, "p13.exe");
    }});
}

}  // namespace
}  // namespace orv::utility::app
