/*
 * Tests ShellExec, which opens a document or starts a program for a verb, parameters and folder
 * and hands back a result code, and also tests splitCommandLine. Each case goes through run, which
 * keeps the code ShellExec wrote along with the number and description of any Error it raised. A
 * code of 32 or less is raised as error 1 with its message, and 33 or more is not raised at all.
 * The real-process cases use temporary scripts and PATH overrides. They wait with waitForFile
 * because whatever is started runs on its own, while FakeShell and FakeClock cases swap in the
 * platform's shell or clock for the scope of a scoped object.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/ShellExecModule.h"
#include "core/Error.h"
#include "platform/Shell.h"
#include "core/Clock.h"
#include "support/FakeClock.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace vtl::ShellExecModule {
namespace {

namespace fs = std::filesystem;
using platform::splitCommandLine;
using test::ScopedEnv;
using test::TempDir;
using Args = std::vector<std::string>;

// result stays -1 only if ShellExec never writes it; number 0 and an empty description mean no
// Error was caught.
struct Outcome {
    int32_t result = -1;
    long number = 0;
    std::string description;
};

// result is passed by reference, so a code written before the throw is still there after the
// catch; only vtl::Error is caught here.
Outcome run(const std::string& operation, const std::string& file, const std::string& parameters,
            const std::string& directory) {
    Outcome outcome;
    try {
        ShellExec(operation, file, parameters, directory, outcome.result);
    } catch (const Error& e) {
        outcome.number = e.number();
        outcome.description = e.description();
    }
    return outcome;
}

// The started program writes on its own schedule, so this polls every 10 ms for up to 5 s (500
// polls) and then reads the file whether or not it showed up.
std::string waitForFile(const fs::path& file) {
    for (int waited = 0; waited < 5000 && !fs::exists(file); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return test::readFile(file);
}

// Both failures raise error 1 yet still set the code: 2 for the missing file, 3 for the missing
// folder.
TEST(ShellExec, MissingFileOrFolderRaisesError1AndStillReportsTheCode) {
    TempDir dir;
    const std::string missing = (dir / "Iso 1.xls").string();
    Outcome outcome = run("Open", missing, "", "");
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.number, 1);
    EXPECT_EQ(outcome.description, "File: '" + missing + "' not found");

    const std::string document = dir.write("a.xls", "").string();
    const std::string nowhere = (dir / "nowhere").string();
    outcome = run("Open", document, "", nowhere);
    EXPECT_EQ(outcome.result, 3);
    EXPECT_EQ(outcome.description, "Path: '" + nowhere + "' not found");
}

TEST(ShellExec, StartsAProgramDetachedInTheFolderWithItsOwnArguments) {
    TempDir dir;
    fs::create_directories(dir / "work");
    // The script writes the working folder, each argument in brackets, and fields 4 and 6 of
    // /proc/$$/stat (parent id and session id) to r.tmp, then renames it, so waitForFile only ever
    // sees the complete report.
    const fs::path program = dir.writeExecutable("bin/Tarnwell.exe",
                                                 "#!/bin/sh\n"
                                                 "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done\n"
                                                 "  cut -d' ' -f4,6 /proc/$$/stat; } > r.tmp\n"
                                                 "mv r.tmp report.txt\n");
    // Under Windows quoting, "" inside quotes is one quote, so the program should get exactly
    // three arguments: two words, plain, and say "hi".
    Outcome outcome =
        run("Open", program.string(), R"("two words" plain "say ""hi""")", (dir / "work").string());
    EXPECT_GT(outcome.result, 32);
    EXPECT_EQ(outcome.number, 0);

    std::istringstream report(waitForFile(dir / "work/report.txt"));
    std::string line;
    std::getline(report, line);
    EXPECT_EQ(fs::path(line), fs::canonical(dir / "work"));
    Args args;
    for (int i = 0; i < 3 && std::getline(report, line); ++i) args.push_back(line);
    EXPECT_EQ(args, (Args{"[two words]", "[plain]", "[say \"hi\"]"}));
    // Neither our child nor in our session.
    pid_t parent = 0, session = 0;
    // The last report line holds the parent id and the session id; both must differ from this
    // process's own.
    report >> parent >> session;
    EXPECT_NE(parent, ::getpid());
    EXPECT_NE(session, ::getsid(0));
}

// With only the fake xdg-open on PATH it receives the document alone, since opened.txt holds no
// "ignored"; with PATH pointing at a folder that has no xdg-open, the result is 31.
TEST(ShellExec, DocumentsGoToXdgOpenAndWithoutItThereIsNoAssociation) {
    TempDir dir;
    const fs::path opened = dir / "opened.txt";
    dir.writeExecutable("bin/xdg-open", "#!/bin/sh\necho \"$@\" > '" + opened.string() + "'\n");
    const std::string document = dir.write("Plan A.xls", "").string();
    {
        ScopedEnv path("PATH", (dir / "bin").string());
        EXPECT_GT(run("Open", document, "ignored", "").result, 32);
        EXPECT_EQ(waitForFile(opened), document + "\n");
    }
    ScopedEnv path("PATH", dir.str());
    Outcome outcome = run("Open", document, "", "");
    EXPECT_EQ(outcome.result, 31);
    EXPECT_EQ(outcome.description, "No association for file extension");
}

// xdg-open ends at once when it finds no program for the document: 3 when it knows no way at
// all, 4 when the desktop's own opener knows none.
TEST(ShellExec, ADocumentWithoutAProgramHasNoAssociation) {
    TempDir dir;
    const std::string document = dir.write("nodes.xlsx", "").string();
    ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    // The same script path is rewritten for each exit status, and both 3 and 4 must give 31 with
    // error 1.
    for (const char* status : {"3", "4"}) {
        dir.writeExecutable("bin/xdg-open",
                            std::string("#!/bin/sh\necho \"xdg-open: no method available for "
                                        "opening '$1'\" >&2\nexit ") +
                                status + "\n");
        Outcome outcome = run("Open", document, "", "");
        EXPECT_EQ(outcome.result, 31) << status;
        EXPECT_EQ(outcome.number, 1);
        EXPECT_EQ(outcome.description, "No association for file extension");
    }
}

// Without a desktop, xdg-open stays while the program it started runs.
TEST(ShellExec, AnOpenerStillRunningAfterAWhileHasStartedAProgram) {
    TempDir dir;
    // It runs until the test's folder has gone, quietly.
    dir.writeExecutable("bin/xdg-open", "#!/bin/sh\nexec >/dev/null 2>&1\nwhile [ -d '" +
                                            dir.str() + "' ]; do sleep 0.05; done\n");
    const std::string document = dir.write("nodes.xlsx", "").string();
    ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    test::FakeClock fake;
    ScopedClock scoped(fake);
    const int64_t before = fake.nowMs();
    EXPECT_GT(run("Open", document, "", "").result, 32);
    EXPECT_GE(fake.nowMs() - before, 2000);
}

TEST(ShellExec, UnusableProgramsAndUnknownVerbsFail) {
    TempDir dir;
    // A file that has the .exe name but holds no program gives 11, even with an empty verb.
    const fs::path broken = dir.writeExecutable("broken.exe", "MZ not a program here");
    Outcome outcome = run("", broken.string(), "", "");
    EXPECT_EQ(outcome.result, 11);
    EXPECT_EQ(outcome.description, "Invalid 'EXE-file' or error in 'EXE-image'");

    // An unknown verb such as "print" on a plain text file gives 31.
    EXPECT_EQ(run("print", dir.write("a.txt", "").string(), "", "").result, 31);
}

TEST(ShellExec, FileBehindAClosedFolderIsAccessDenied) {
    // Root ignores the folder's missing permissions, so the check below could not fail for it.
    if (::geteuid() == 0) GTEST_SKIP() << "root passes every permission check";
    TempDir dir;
    const std::string file = dir.write("closed/a.xls", "").string();
    // Removing every permission from the folder makes the file inside it unreachable, which must
    // give 5 and its message.
    fs::permissions(dir / "closed", fs::perms::none);
    Outcome outcome = run("Open", file, "", "");
    EXPECT_EQ(outcome.result, 5);
    EXPECT_EQ(outcome.description, "Access denied");
}

// With FakeShell in place, each code from 0 to 32 is raised as error 1; the ones without a message
// of their own read "Unknown error". Code 33 is a success, and parameters and folder reach the
// shell unchanged.
TEST(ShellExec, EveryResultUpTo32IsAFailureWithItsMessage) {
    test::FakeShell fake;
    platform::ScopedShell scoped(fake);
    const std::vector<std::pair<int32_t, std::string>> table = {
        {0, "Unknown error"},
        {1, "Unknown error"},
        {12, "Unknown error"},
        {26, "A sharing violation occurred"},
        {32, "DLL not found"}};
    for (const auto& [code, text] : table) {
        fake.result = code;
        Outcome outcome = run("Open", "f", "", "");
        EXPECT_EQ(outcome.result, code);
        EXPECT_EQ(outcome.number, 1) << code;
        EXPECT_EQ(outcome.description, text) << code;
    }
    fake.result = 33;
    EXPECT_EQ(run("Open", "f", "p", "d").number, 0);
    EXPECT_EQ(fake.calls.back().parameters, "p");
    EXPECT_EQ(fake.calls.back().directory, "d");
}

// Whitespace, tabs included, separates arguments, and "" inside quotes gives a quote. A backslash
// is literal unless it comes before a quote: 2n backslashes then a quote give n backslashes and
// toggle quoting, so a\\"b c" gives a\b c, while 2n+1 give n backslashes and a literal quote, so
// d\\\"e gives d\"e.
TEST(SplitCommandLine, FollowsTheQuotingRulesOfWindowsPrograms) {
    EXPECT_EQ(splitCommandLine(" a\tb  c "), (Args{"a", "b", "c"}));
    EXPECT_TRUE(splitCommandLine("   ").empty());
    EXPECT_EQ(splitCommandLine(R"("two words" x"y z")"), (Args{"two words", "xy z"}));
    EXPECT_EQ(splitCommandLine(R"(a "" b)"), (Args{"a", "", "b"}));
    EXPECT_EQ(splitCommandLine(R"("a""b")"), (Args{"a\"b"}));
    EXPECT_EQ(splitCommandLine(R"(C:\dir\ \"x\")"), (Args{R"(C:\dir\)", "\"x\""}));
    EXPECT_EQ(splitCommandLine(R"(a\\"b c" d\\\"e)"), (Args{R"(a\b c)", R"(d\"e)"}));
}

}  // namespace
}  // namespace vtl::ShellExecModule
