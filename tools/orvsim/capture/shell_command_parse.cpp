/*
 * Fills a DesktopCommand from the words of `app tray`, `app files` and `desktop language`, and
 * builds the text an open-file dialog hands back. ParseShellAppCommand rejoins quoted words
 * through Unquoted and passes the folder and names on to FileDialogResult. On bad input the
 * parsers return false with a problem text; the command may be partly filled by then, so the
 * caller has to drop it.
 */
#include "tools/orvsim/capture/shell_command_parse.h"

#include <charconv>

#include "tools/orvsim/capture/capture_text.h"
#include "utility/platform/platform.h"

namespace orv::tools {

namespace {

// Words again, with the ones in double quotes joined (a folder with blanks).
bool Unquoted(const std::vector<std::string>& args, std::size_t from,
              std::vector<std::string>* words) {
    // The capture line was split at blanks before it got here, so "C:\My and files" arrive as two
    // words and join to C:\My files. A run of blanks inside the quotes comes back as a single
    // blank.
    std::string open;
    bool quoting = false;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!quoting && !word.empty() && word.front() == '"') {
            quoting = true;
            open = word.substr(1);
        } else if (quoting) {
            open += " " + word;
        } else {
            words->push_back(word);
            continue;
        }
        // The opening word is tested too, so a quoted word without blanks closes at once.
        if (!open.empty() && open.back() == '"') {
            open.pop_back();
            words->push_back(open);
            quoting = false;
        }
    }
    return !quoting;
}

}  // namespace

std::string FileDialogResult(const std::vector<std::string>& words) {
    if (words.empty()) {
        return {};
    }
    if (words.size() == 2) {
        // A drive's root ends in its backslash already.
        const bool root = !words[0].empty() && words[0].back() == '\\';
        return words[0] + (root ? "" : "\\") + words[1];
    }
    // Each word is followed by its own null, so the length of the string counts: reading it as a C
    // string would stop after the folder.
    std::string result;
    for (const std::string& word : words) {
        result += word;
        result += '\0';
    }
    return result;
}

bool ParseShellAppCommand(const std::vector<std::string>& args, DesktopCommand* c,
                          std::string* problem) {
    if (args[0] == "tray") {
        if (args.size() == 2 && (args[1] == "left" || args[1] == "right")) {
            c->kind = DesktopCommand::Kind::AppTray;
            c->number = static_cast<int>(args[1] == "left" ? utility::platform::kWmLButtonUp
                                                           : utility::platform::kWmRButtonUp);
            return true;
        }
        *problem = "app tray needs left or right";
        return false;
    }
    // files
    std::vector<std::string> words;
    if (!Unquoted(args, 1, &words)) {
        *problem = "app files has an unclosed quote";
        return false;
    }
    if (words.size() == 1) {
        *problem = "app files needs a folder and at least one name, or nothing (a cancel)";
        return false;
    }
    // Without words `files` is left as it came, which means a cancel only if the command is fresh.
    c->kind = DesktopCommand::Kind::AppFiles;
    if (!words.empty()) {
        c->files = FileDialogResult(words);
    }
    return true;
}

bool ParseLanguageCommand(const std::vector<std::string>& args, DesktopCommand* c,
                          std::string* problem) {
    if (args.size() == 2) {
        c->kind = DesktopCommand::Kind::Language;
        if (args[1] == "en") {
            c->number = utility::platform::kLangEnglishUs;
            return true;
        }
        if (args[1] == "ko") {
            c->number = utility::platform::kLangKoreanKorea;
            return true;
        }
        const std::string& text = args[1];
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const char* first = text.data() + (hex ? 2 : 0);
        const char* last = text.data() + text.size();
        unsigned value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
        // The whole word must be used up: 0x0412 and 1042 give the same id, while 0x alone stops
        // at the x and is refused.
        if (ec == std::errc() && ptr == last && value <= 0xFFFF) {
            c->number = static_cast<int>(value);
            return true;
        }
    }
    *problem = "desktop language needs en, ko or a language id (0x0412)";
    return false;
}

}  // namespace orv::tools
