// The security program list's window: filling it from the applied list, adding programs through
// the open-file dialog, refusing a file name listed already, deleting a row, applying and closing.
#include "utility/windows/f_security_advance.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "orv/control_codes.h"
#include "sim/world/driver_world.h"
#include "utility/windows/security_strings.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows {
namespace {

using namespace std::string_literals;

// A selection without a NUL is one full path, split at its last backslash. With NULs, the first
// part is the folder and each later part a file name.
TEST(FileSelection, SplitsOnePathOrAFolderWithItsNames) {
    const FileSelection one = SplitFileSelection("C:\\Kiosk\\kiosk.exe");
    EXPECT_EQ(one.dir, "C:\\Kiosk");
    EXPECT_EQ(one.names, (std::vector<std::string>{"kiosk.exe"}));
    // The s suffix is needed: it keeps the embedded NULs, where a plain literal converted to a
    // string would end at the first one.
    const FileSelection many = SplitFileSelection("C:\\Tools\0a.exe\0b.dll\0"s);
    EXPECT_EQ(many.dir, "C:\\Tools");
    EXPECT_EQ(many.names, (std::vector<std::string>{"a.exe", "b.dll"}));
    // Built by appending, because these names begin with digits: in a literal, \0 followed by an
    // octal digit would be read as one longer escape.
    std::string tooMany = "C:\\Tools"s + '\0';
    for (int i = 0; i < 66; ++i) {
        tooMany += std::to_string(i) + ".exe" + '\0';
    }
    // With 66 names the whole selection is dropped, not cut to a limit. The 20 names in the last
    // test of this file still pass.
    EXPECT_TRUE(SplitFileSelection(tooMany).names.empty());
}

TEST(SecurityStrings, TheUserInterfaceLanguageChoosesTheText) {
    sim::testing::UtilityWorld world(3, false);
    sim::SimPlatform platform(world.desktop());
    EXPECT_EQ(LoadResString(platform, kStrSameFileName), "The same file name is exist..");
    EXPECT_EQ(LoadResString(platform, kStrDeleteQuestion),
              "Are you sure you want to delete file in this List ?");
    world.desktop().SetUiLanguage(platform::kLangKoreanKorea);
    EXPECT_EQ(LoadResString(platform, kStrSameFileName), "동일한 파일이름이 존재합니다.");
    // The low ten bits of a language identifier hold the primary language: 0x0812 and 0x0412 both
    // give 0x12, Korean, so the sub-language makes no difference.
    world.desktop().SetUiLanguage(0x0812);  // any Korean sub-language
    EXPECT_EQ(LoadResString(platform, kStrLoaded), "시작됨");
    world.desktop().SetUiLanguage(0x0407);  // a language the table lacks: English
    EXPECT_EQ(LoadResString(platform, kStrLoaded), "Loaded");
    // An unknown text number gives an empty string rather than an error, whatever the language.
    EXPECT_EQ(LoadResString(platform, 999), "");
}

class SecurityAdvanceTest : public ::testing::Test {
protected:
    // The list and the running process must be in place before Start, since the utility loads its
    // settings as it comes up.
    void SetUp() override {
        sim::registry::Key* key = w.world().registry().CreateKey(sim::kDefaultKey);
        key->SetValue(sim::registry::Value::Dword("LogonSecurity", 1));
        key->SetValue(*sim::registry::Value::MultiString(
            "SecuFile", {"C:\\Kiosk\\kiosk.exe", "D:\\Tools\\viewer.exe"}));
        // The capital V differs from the listed viewer.exe on purpose of the match: process names
        // are compared without regard to case, so that row shows as loaded.
        w.desktop().StartProcess("Viewer.exe");
        w.Start("", 2000);
    }

    // "Advanced" on the page "Setting ": the window opens modally and fills its list.
    void Open() {
        // The page has to be selected before its button can be clicked. A failed ASSERT here
        // leaves only Open, not the test that called it.
        ASSERT_EQ(w.Click("f_main.Tab_Menu(1)"), "");
        ASSERT_EQ(w.Click("f_main.cb_secqadv"), "");
        ASSERT_NE(w.form(kSecurityAdvanceFormName), nullptr);
    }
    // The form object outlives its window: a test may keep this reference and still ask loaded()
    // after the window has closed.
    forms::Form& window() { return w.tools().securityAdvance.form(); }
    Link& link() { return w.link(); }

    // Joins each row's cells with "|", so one comparison covers number, folder, name and state, as
    // in "1|C:\Kiosk|kiosk.exe|Unloaded".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const forms::ListRow& row : window().control("lv_FileList").rows()) {
            std::string text;
            for (const std::string& cell : row.cells) {
                text += (text.empty() ? "" : "|") + cell;
            }
            rows.push_back(text);
        }
        return rows;
    }

    std::string Click(const std::string& control) {
        return w.Click("f_securityAdvance." + control);
    }

    testing::MainWindowWorld w;
};

TEST_F(SecurityAdvanceTest, ShowsTheAppliedListWithEachProgramsState) {
    const double before = w.NowMs();
    Open();
    // The inspection and its 2 s wait come before the rows.
    EXPECT_GE(w.NowMs() - before, 2000);
    forms::Form& f = window();
    EXPECT_TRUE(f.modal());
    EXPECT_FALSE(w.main->form().takesInput());
    // The window's caption, label and buttons are Korean even in this English run; the column
    // captions and the states follow the interface language.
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
    // Widths are cut, not rounded: three tenths of 426 is 127.8 and gives 127. The four columns
    // add up to 424, two pixels less than the list.
    EXPECT_EQ(columns[2].width, 127);
    EXPECT_EQ(columns[3].width, 85);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|C:\\Kiosk|kiosk.exe|Unloaded",
                                                "2|D:\\Tools|viewer.exe|Loaded"}));
    const forms::ListRow& running = f.control("lv_FileList").rows()[1];
    // Only the state cell of a running program is blue and bold; the bold flag of the row that is
    // not loaded is checked as the contrast.
    EXPECT_EQ(running.cellColors[3], forms::Rgb(0, 0, 255));
    EXPECT_TRUE(running.cellBold[3]);
    EXPECT_FALSE(f.control("lv_FileList").rows()[0].cellBold[3]);
    // The picture is written only when the environment variable names a folder; otherwise the test
    // leaves no file behind.
    if (const char* folder = std::getenv("ORV_FORMS_PICTURE_DIR")) {
        EXPECT_EQ(
            w.user().Picture("f_securityAdvance", std::string(folder) + "/f_securityAdvance.png"),
            "");
    }
    EXPECT_EQ(Click("cb_cancel"), "");
    EXPECT_FALSE(f.loaded());
    EXPECT_TRUE(w.main->form().takesInput());
}

TEST_F(SecurityAdvanceTest, AddsTheChosenFilesGreyAndRefusesAFileNameListedAlready) {
    // Answers are queued before the dialogs open and are used in order: three files for the first
    // click, a cancel for the second. KIOSK.exe clashes with kiosk.exe although both case and
    // folder differ, and refusing it does not stop other.dll after it.
    w.desktop().QueueFileAnswer("E:\\Apps\0new.exe\0KIOSK.exe\0other.dll\0"s);
    w.desktop().QueueFileAnswer(std::nullopt);
    Open();
    EXPECT_EQ(Click("cb_add"), "");
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "1|C:\\Kiosk|kiosk.exe|Unloaded", "2|D:\\Tools|viewer.exe|Loaded",
                          "3|E:\\Apps|new.exe|...", "4|E:\\Apps|other.dll|..."}));
    // Grey text and "..." mark a row that is not applied yet, so its state has not been looked up.
    EXPECT_EQ(window().control("lv_FileList").rows()[2].color, forms::Rgb(128, 128, 128));
    EXPECT_TRUE(window().control("cb_ok").enabled());
    // Adding writes straight into the working copy, where row 4 is entry 3; the applied list keeps
    // its two programs until Apply.
    const SecurityList& edited = link().settings().working().SecurityList;
    EXPECT_EQ(edited[3].Dir, "E:\\Apps");
    EXPECT_EQ(edited[3].Name, "other.dll");
    // Nothing applied yet.
    EXPECT_EQ(UsedEntries(link().settings().applied().SecurityList), 2u);
    // A cancelled dialog adds nothing.
    EXPECT_EQ(Click("cb_add"), "");
    EXPECT_EQ(Rows().size(), 4u);

    const auto& messages = w.messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The same file name is exist..");
    EXPECT_EQ(messages[0].title, "Add Files");
    // The cancelled dialog is recorded as well, hence two titles for two clicks.
    EXPECT_EQ(w.app().platform().fileDialogs(), (std::vector<std::string>{"파일열기", "파일열기"}));
}

TEST_F(SecurityAdvanceTest, TheKoreanInterfaceGetsTheKoreanTexts) {
    // The language changes after the utility has started but before the window opens, so the texts
    // must be looked up on opening, not kept from the start.
    w.desktop().SetUiLanguage(platform::kLangKoreanKorea);
    w.desktop().QueueFileAnswer("C:\\Other\\kiosk.exe"s);
    Open();
    EXPECT_EQ(window().control("lv_FileList").columns()[2].caption, "이름");
    EXPECT_EQ(Rows()[1], "2|D:\\Tools|viewer.exe|시작됨");
    EXPECT_EQ(Click("cb_add"), "");
    const auto& messages = w.messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "동일한 파일이름이 존재합니다.");
    EXPECT_EQ(messages[0].title, "파일 추가");
}

TEST_F(SecurityAdvanceTest, DeletingRowTwoOfFourKeepsTheOthersInOrder) {
    w.desktop().QueueFileAnswer("E:\\Apps\0c.exe\0d.exe\0"s);
    // Only the first question has a queued answer. The second falls back to the simulated
    // desktop's default, which lets the deletion go ahead.
    w.desktop().QueueAnswer(platform::kIdNo);
    Open();
    EXPECT_EQ(Click("cb_add"), "");
    // Answered No: nothing removed, the button disabled again.
    EXPECT_EQ(w.user().Set("f_securityAdvance.lv_FileList", "#1"), "");
    EXPECT_TRUE(window().control("cb_del").enabled());
    EXPECT_EQ(Click("cb_del"), "");
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_FALSE(window().control("cb_del").enabled());

    // "#1" counts from zero and so means row 2. It has to be selected again because the refused
    // deletion disabled the button.
    EXPECT_EQ(w.user().Set("f_securityAdvance.lv_FileList", "#1"), "");
    EXPECT_EQ(Click("cb_del"), "");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|C:\\Kiosk|kiosk.exe|Unloaded",
                                                "2|E:\\Apps|c.exe|...", "3|E:\\Apps|d.exe|..."}));
    const SecurityList& edited = link().settings().working().SecurityList;
    EXPECT_EQ(UsedEntries(edited), 3u);
    EXPECT_EQ(edited[0].Name, "kiosk.exe");
    EXPECT_EQ(edited[1].Name, "c.exe");
    EXPECT_EQ(edited[2].Name, "d.exe");
    // The later entries move up one place and the freed last one is cleared, so the used entries
    // stay together at the front.
    EXPECT_EQ(edited[3].Dir, "");
    EXPECT_TRUE(window().control("cb_ok").enabled());

    const auto& messages = w.messages;
    // Both questions are recorded, the refused one too, and they carry the window's caption as
    // their title.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Are you sure you want to delete file in this List ?");
    EXPECT_EQ(messages[1].title, "보안 - 고급설정");
}

TEST_F(SecurityAdvanceTest, ApplyStoresTheListAndInspectsAtOnce) {
    w.desktop().QueueFileAnswer("E:\\Apps\\Kiosk2.exe"s);
    // The second file is added only after Apply, to show that closing drops it while Kiosk2.exe
    // stays.
    w.desktop().QueueFileAnswer("E:\\Apps\\later.exe"s);
    Open();
    EXPECT_EQ(Click("cb_add"), "");
    // Touch works while the main window is shown; hide it so that security is in force.
    w.OnWindowThread([&] {
        w.main->form().Hide();
        w.main->shown = false;
    });
    w.desktop().StartProcess("kiosk2.exe");
    // Earlier requests are dropped so that the first one left is what Apply caused.
    w.requests.clear();
    const double before = w.NowMs();
    EXPECT_EQ(Click("cb_ok"), "");
    // Apply waits 3 s and refreshes (2 s more) while events run: the inspection 100 ms after
    // the copy found the new program and enabled touch.
    EXPECT_GE(w.NowMs() - before, 5000);
    // Must stop the test when nothing was sent, because front() on an empty vector is undefined.
    ASSERT_FALSE(w.requests.empty());
    EXPECT_EQ(w.requests.front().code, IOCTL_TOUCH_ENABLE);
    // The time before the click is in milliseconds and is scaled to simulation time. The 500 ms
    // bound proves that touch was enabled during Apply's waits, not after their 5 s.
    EXPECT_LT(w.requests.front().at - static_cast<sim::Time>(before * sim::kMillisecond),
              500 * sim::kMillisecond);
    EXPECT_FALSE(window().control("cb_ok").enabled());
    EXPECT_EQ(UsedEntries(link().settings().applied().SecurityList), 3u);
    // The new row turned black with its state.
    const forms::ListRow& added = window().control("lv_FileList").rows()[2];
    EXPECT_EQ(added.color, forms::colors::Black);
    EXPECT_EQ(added.cells[3], "Loaded");

    EXPECT_EQ(Click("cb_add"), "");
    EXPECT_EQ(Click("cb_cancel"), "");
    // Read after closing, so the stored list shows both that Apply saved three full paths and that
    // cancelling did not write later.exe.
    const sim::registry::Value* stored =
        w.world().registry().FindValue(sim::kDefaultKey, "SecuFile");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, *sim::registry::Value::MultiString(
                           "SecuFile", {"C:\\Kiosk\\kiosk.exe", "D:\\Tools\\viewer.exe",
                                        "E:\\Apps\\Kiosk2.exe"}));
    // later.exe was not applied: the edited list is the applied one again.
    EXPECT_EQ(UsedEntries(link().settings().working().SecurityList), 3u);
    EXPECT_EQ(link().settings().working().SecurityList[2].Name, "Kiosk2.exe");
}

TEST_F(SecurityAdvanceTest, TheListHoldsSixteenPrograms) {
    std::string choice = "F:\\Many"s + '\0';
    // Two programs are listed already, so 14 of these 20 fit: p0.exe goes to entry 2 and p13.exe
    // to entry 15, the last. The other six are left out.
    for (int i = 0; i < 20; ++i) {
        choice += "p" + std::to_string(i) + ".exe" + '\0';
    }
    w.desktop().QueueFileAnswer(choice);
    Open();
    EXPECT_EQ(Click("cb_add"), "");
    EXPECT_EQ(Rows().size(), 16u);
    EXPECT_EQ(link().settings().working().SecurityList[15].Name, "p13.exe");
}

}  // namespace
}  // namespace orv::utility::windows
