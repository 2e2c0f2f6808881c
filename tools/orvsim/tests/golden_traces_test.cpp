// Every sample session replayed as samples/sessions.txt lists it, compared byte for byte with the
// trace kept beside it: any change of a line shows here. When a change is intended,
// scripts/golden-traces rewrites the traces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/orvsim/orvsim_cli.h"
#include "tools/orvsim/tests/replay_test_support.h"

namespace orv::tools {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;

// Set during static initialisation, before any test runs, and shared by both tests and the list
// reader.
const fs::path kSamples = testing::SamplesFolder();

struct Session {
    std::string name;
    std::string settings;
    std::vector<std::string> options;
};

// Reads one session per line as words split at white space: the name, the settings file, then the
// options in order. An option therefore cannot hold a space. A list that cannot be opened gives no
// sessions, which EachSessionPrintsItsTrace turns into a failure.
std::vector<Session> ListedSessions() {
    std::ifstream list(kSamples / "sessions.txt");
    std::vector<Session> sessions;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        Session session;
        // A blank line fails the extraction and is skipped. A '#' marks a comment only where it
        // starts the first word; later in a line it would be read as part of the session.
        if (!(words >> session.name) || session.name[0] == '#') {
            continue;
        }
        words >> session.settings;
        for (std::string option; words >> option;) {
            session.options.push_back(option);
        }
        sessions.push_back(session);
    }
    return sessions;
}

// The first line where two traces part, for a message a reader can act on.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string lineA;
    std::string lineB;
    for (int number = 1;; ++number) {
        // Both sides are read before either is tested, so the two streams stay on the same line
        // number.
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        // The caller asks only when the texts differ. If both end here with equal lines, one lacks
        // the final newline, as "a" against "a\n".
        if (!moreA && !moreB) {
            return "the traces differ only in their last line's end";
        }
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(number) + ": expected '" + (moreA ? lineA : "(end)") +
                   "', printed '" + (moreB ? lineB : "(end)") + "'";
        }
    }
}

// Guards against a capture that is never replayed because nobody listed it. The file's stem is the
// session name: touch-session.capture needs a line that starts with touch-session.
TEST(GoldenTraces, EverySampleCaptureIsListed) {
    std::set<std::string> listed;
    for (const Session& session : ListedSessions()) {
        listed.insert(session.name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(kSamples)) {
        if (entry.path().extension() == ".capture") {
            EXPECT_TRUE(listed.count(entry.path().stem().string()))
                << entry.path().filename() << " has no line in samples/sessions.txt";
        }
    }
}

TEST(GoldenTraces, EachSessionPrintsItsTrace) {
    const std::vector<Session> sessions = ListedSessions();
    // Without this, an empty or unreadable list would let the loop pass with nothing compared.
    ASSERT_FALSE(sessions.empty());
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.name);
        const fs::path trace = kSamples / (session.name + ".trace");
        ASSERT_TRUE(fs::exists(trace)) << trace << " is missing: run scripts/golden-traces";
        // The windows' pictures a session saves go to a scratch folder.
        const fs::path pictures = fs::path(::testing::TempDir()) / ("golden-" + session.name);
        fs::create_directories(pictures);
        std::vector<std::string> args = {"replay",
                                         "--settings",
                                         (kSamples / session.settings).string(),
                                         "--input",
                                         (kSamples / (session.name + ".capture")).string(),
                                         "--pictures",
                                         pictures.string()};
        // The session's own options follow the common arguments, each as a separate argument.
        args.insert(args.end(), session.options.begin(), session.options.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunOrvsim(args, out, err), 0) << err.str();
        const std::string expected = FileBytes(trace);
        // Comparing to a bool keeps gtest from printing both whole traces; the first differing
        // line is printed instead, and it is worked out only on failure. The loop then goes on to
        // the next session, unlike after a missing trace.
        EXPECT_TRUE(out.str() == expected)
            << FirstDifference(expected, out.str())
            << "\n(if the change is intended: scripts/golden-traces, then review the diff)";
    }
}

}  // namespace
}  // namespace orv::tools
