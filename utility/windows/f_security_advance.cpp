// The security program list's window. Texts of the list come from the string table in the
// user-interface language; the window's own captions are Korean.
#include "utility/windows/f_security_advance.h"

#include "utility/windows/security_strings.h"

namespace orv::utility::windows {

using forms::Bounds;
using forms::ControlKind;

namespace {

constexpr int kWidth = 452;
constexpr int kHeight = 322;
constexpr uint32_t kApplyInspectionMs = 100;
constexpr uint32_t kApplyWaitMs = 3000;
constexpr uint32_t kRefreshWaitMs = 2000;
const forms::Color kNewRow = forms::colors::Grey;
const forms::Color kRunning = forms::Rgb(0, 0, 255);

// The cells of a row: number, folder, name, status.
constexpr std::size_t kCellName = 2;
constexpr std::size_t kCellStatus = 3;

}  // namespace

FileSelection SplitFileSelection(const std::string& result) {
    FileSelection selection;
    if (result.find('\0') == std::string::npos) {
        const std::size_t slash = result.rfind('\\');
        selection.dir = slash == std::string::npos ? "" : result.substr(0, slash);
        const std::string name = slash == std::string::npos ? result : result.substr(slash + 1);
        if (!name.empty()) {
            selection.names.push_back(name);
        }
        return selection;
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < result.size()) {
        const std::size_t end = result.find('\0', start);
        const std::size_t stop = end == std::string::npos ? result.size() : end;
        if (stop > start) {
            pieces.push_back(result.substr(start, stop - start));
        }
        start = stop + 1;
    }
    if (pieces.empty()) {
        return selection;
    }
    selection.dir = pieces.front();
    if (pieces.size() - 1 <= kMaxDialogNames) {
        selection.names.assign(pieces.begin() + 1, pieces.end());
    }
    // A folder with a NUL but no names: one path (the dialog gives that for a single choice).
    if (pieces.size() == 1) {
        return SplitFileSelection(pieces.front());
    }
    return selection;
}

namespace {

// The window as described: every control with its name, place and state at start.
std::unique_ptr<forms::Form> DescribedSecurityAdvance(forms::Application& app) {
    auto described = std::make_unique<forms::Form>(app, kSecurityAdvanceFormName, "보안 - 고급설정",
                                                   Bounds{0, 0, kWidth, kHeight});
    forms::Form& f = *described;
    f.SetBorderStyle(forms::BorderStyle::FixedDialog);
    f.SetCaptionButtons(true, false, false);
    f.SetShowInTaskbar(false);
    f.Add(ControlKind::Label, "Label1")
        .SetCaption("아래의 파일들의 실행 상태를 검지합니다.")
        .SetBounds(Bounds{10, 10, 420, 16});
    f.Add(ControlKind::ListView, "lv_FileList").SetBounds(Bounds{10, 32, 426, 210});
    f.Add(ControlKind::Button, "cb_add").SetCaption(" 추가").SetBounds(Bounds{10, 252, 80, 28});
    f.Add(ControlKind::Button, "cb_del")
        .SetCaption("제거")
        .SetBounds(Bounds{96, 252, 80, 28})
        .SetEnabled(false);
    f.Add(ControlKind::Button, "cb_ok")
        .SetCaption("적용")
        .SetBounds(Bounds{270, 252, 80, 28})
        .SetEnabled(false);
    f.Add(ControlKind::Button, "cb_cancel")
        .SetCaption("닫기")
        .SetBounds(Bounds{356, 252, 80, 28})
        .SetCancel(true);
    return described;
}

}  // namespace

FSecurityAdvance::FSecurityAdvance(forms::Application& app, TouchSecurity& security)
    : app_(app),
      security_(security),
      form_(DescribedSecurityAdvance(app)),
      fileList_(form_->bind(ControlKind::ListView, "lv_FileList")),
      add_(form_->bind(ControlKind::Button, "cb_add")),
      delete_(form_->bind(ControlKind::Button, "cb_del")),
      apply_(form_->bind(ControlKind::Button, "cb_ok")),
      close_(form_->bind(ControlKind::Button, "cb_cancel")) {
    form_->on.load = [this] { Load(); };
    fileList_.on.itemClick = [this](int row) {
        if (row >= 0) {
            delete_.SetEnabled(true);
        }
    };
    add_.on.click = [this] { AddFiles(); };
    delete_.on.click = [this] { DeleteSelectedFile(); };
    apply_.on.click = [this] { Apply(); };
    close_.on.click = [this] { Cancel(); };
}

FSecurityAdvance::~FSecurityAdvance() = default;

std::string FSecurityAdvance::Text(int id) const {
    return LoadResString(security_.link().system(), id);
}

void FSecurityAdvance::ShowModal(forms::Form* owner) {
    form_->ShowModal(owner);
}

void FSecurityAdvance::Load() {
    // InitFileListView: report view, four columns in tenths of the list's width.
    auto& list = fileList_;
    list.SetFont(forms::Font{"Arial", 9, false});
    list.ClearRows();
    if (list.columns().empty()) {
        const int width = list.bounds().width;
        list.AddColumn(forms::ListColumn{"#", width / 10});
        list.AddColumn(forms::ListColumn{Text(kStrDirectory), width * 4 / 10});
        list.AddColumn(forms::ListColumn{Text(kStrName), width * 3 / 10});
        list.AddColumn(forms::ListColumn{Text(kStrStatus), width * 2 / 10});
    }
    delete_.SetEnabled(false);
    apply_.SetEnabled(false);
    // FillFileList: the list is still empty, so only the inspection and its wait run.
    RefreshSecuStatus();
    SettingsStore& settings = security_.link().settings();
    for (std::size_t i = 0;
         i < kSecurityListSize && !settings.applied().SecurityList[i].Name.empty(); ++i) {
        SecurityList working = settings.working().SecurityList;
        working[i] = settings.applied().SecurityList[i];
        settings.SetWorkingSecurityList(working);
        const SecurityEntry& entry = settings.applied().SecurityList[i];
        AddFileList(entry.Dir, entry.Name, entry.Running);
    }
}

bool FSecurityAdvance::AddFileList(const std::string& dir, const std::string& name, int state) {
    Link& u = security_.link();
    u.DebugLog("AddFileList Enter.");
    auto& list = fileList_;
    for (const forms::ListRow& row : list.rows()) {
        if (SameFileName(row.key, name)) {
            u.system().MessageBox(Text(kStrSameFileName), Text(kStrAddFiles), platform::kMbOk);
            return false;
        }
    }
    if (list.rows().size() >= kSecurityListSize) {
        // The list holds 16 programs; a further one is not taken.
        u.DebugLog("AddFileList: the list is full, " + name + " not added");
        return false;
    }
    forms::ListRow row = forms::ListRow::Of(
        name, {std::to_string(list.rows().size() + 1), dir, name,
               state == -1 ? "..." : Text(state == 0 ? kStrUnloaded : kStrLoaded)});
    row.cellColors.assign(4, std::nullopt);
    row.cellBold.assign(4, false);
    if (state == -1) {
        row.color = kNewRow;
    } else {
        row.color = forms::colors::Black;
        row.cellColors[kCellStatus] = state == 1 ? kRunning : forms::colors::Black;
        row.cellBold[kCellStatus] = state == 1;
    }
    list.AddRow(std::move(row));
    return true;
}

void FSecurityAdvance::AddFiles() {
    Link& u = security_.link();
    platform::OpenFileDialog dialog;
    dialog.title = "파일열기";
    dialog.filter = "Exe files (*.EXE)|*.exe| Dll files (.DLL)|*.dll|All Files (*.*)|*.*";
    dialog.filterIndex = 3;
    dialog.bufferChars = 1024;
    dialog.multiSelect = true;
    const std::optional<std::string> result = u.system().GetOpenFileName(dialog);
    if (!result) {
        return;
    }
    const FileSelection selection = SplitFileSelection(*result);
    RefreshSecuStatus();
    auto& list = fileList_;
    for (const std::string& name : selection.names) {
        if (AddFileList(selection.dir, name, -1)) {
            SecurityList working = u.settings().working().SecurityList;
            working[list.rows().size() - 1] = SecurityEntry{selection.dir, name, 0};
            u.settings().SetWorkingSecurityList(working);
        }
    }
    apply_.SetEnabled(true);
}

void FSecurityAdvance::DeleteSelectedFile() {
    Link& u = security_.link();
    forms::Form& f = *form_;
    auto& list = fileList_;
    const int answer = u.system().MessageBox(Text(kStrDeleteQuestion), f.caption(),
                                             platform::kMbYesNo | platform::kMbIconQuestion);
    const int selected = list.value();
    if (answer == platform::kIdYes && selected >= 0 &&
        static_cast<std::size_t>(selected) < list.rows().size()) {
        list.RemoveRow(static_cast<std::size_t>(selected));
        SecurityList edited = u.settings().working().SecurityList;
        // Row p (from 1) is entry p - 1: the entries after it move one place down.
        std::size_t i = static_cast<std::size_t>(selected) + 1;
        for (; i < kSecurityListSize && !edited[i].Name.empty(); ++i) {
            edited[i - 1] = edited[i];
        }
        edited[i - 1] = SecurityEntry{};
        u.settings().SetWorkingSecurityList(edited);
        Renumber();
    }
    delete_.SetEnabled(false);
    apply_.SetEnabled(true);
}

void FSecurityAdvance::Renumber() {
    auto& list = fileList_;
    for (std::size_t r = 0; r < list.rows().size(); ++r) {
        forms::ListRow row = list.rows()[r];
        row.cells[0] = std::to_string(r + 1);
        list.SetRow(r, std::move(row));
    }
}

void FSecurityAdvance::Cancel() {
    SettingsStore& settings = security_.link().settings();
    settings.SetWorkingSecurityList(settings.applied().SecurityList);
    form_->RequestClose(forms::CloseOrigin::Code);
}

void FSecurityAdvance::Apply() {
    Link& u = security_.link();
    try {
        security_.SaveSecuFile();
    } catch (const std::exception& error) {
        u.DebugLog(error.what(), -1);
        return;
    }
    // The inspection must not read the list while it is copied.
    u.queue().KillTimer(kTimerSecurity);
    u.settings().SetAppliedSecurityList(u.settings().working().SecurityList);
    apply_.SetEnabled(false);
    u.queue().StartTimer(kTimerSecurity, kApplyInspectionMs);
    security_.waitMs(kApplyWaitMs);
    if (form_->loaded()) {
        RefreshSecuStatus();
    }
}

void FSecurityAdvance::RefreshSecuStatus() {
    const SettingsStore& settings = security_.link().settings();
    security_.Get_ProcessInfo();
    security_.Update_SecuFileStatus();
    security_.waitMs(kRefreshWaitMs);
    if (!form_->loaded()) {
        return;
    }
    auto& list = fileList_;
    for (std::size_t i = 0; i < kSecurityListSize && i < list.rows().size(); ++i) {
        const SecurityEntry& applied = settings.applied().SecurityList[i];
        forms::ListRow row = list.rows()[i];
        if (row.cells.size() <= kCellStatus || !SameFileName(row.cells[kCellName], applied.Name)) {
            continue;
        }
        const bool running = applied.Running == 1;
        row.cells[kCellStatus] = Text(running ? kStrLoaded : kStrUnloaded);
        if (SameFileName(settings.working().SecurityList[i].Name, applied.Name)) {
            row.color = forms::colors::Black;
            row.cellColors.assign(4, std::nullopt);
            row.cellBold.assign(4, false);
            row.cellColors[kCellStatus] = running ? kRunning : forms::colors::Black;
            row.cellBold[kCellStatus] = running;
        }
        list.SetRow(i, std::move(row));
    }
}

}  // namespace orv::utility::windows
