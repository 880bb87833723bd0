/*
 * Tests three parts of modMSTN: choosing an installation from the registry, MSTNOpen attaching to
 * a running MicroStation or starting one, and RunMSTNMacro writing, running and removing a macro
 * file. The fixtures swap in a platform home, clock, window list and process list through scoped
 * objects. A FakeMicroStation served on a ServerThread plays the running MicroStation. The macro
 * tests set the global MSTNApp themselves and reset it afterwards, so later tests start with
 * nothing attached.
 */
#include <gtest/gtest.h>

#include "common/RegistryModule.h"
#include "common/modMSTN.h"
#include "common/mstnmacro.h"
#include "platform/Processes.h"
#include "platform/WindowSystem.h"
#include "support/FakeClock.h"
#include "support/FakeMicroStation.h"
#include "support/FakePlatform.h"
#include "support/ServerThread.h"
#include "support/TempDir.h"

namespace vtl {
namespace {

using namespace modMSTN;
namespace reg = RegistryModule;

class MicroStationChoiceTest : public ::testing::Test {
protected:
    // Each installation is a registry key named kInstallationsKey plus name, holding PathName and
    // Version values.
    void install(const std::string& name, const std::string& path, const std::string& version) {
        const std::string key = std::string(kInstallationsKey) + name;
        reg::RegSetValue(reg::HKEY_LOCAL_MACHINE, key, "PathName", path, "");
        reg::RegSetValue(reg::HKEY_LOCAL_MACHINE, key, "Version", version, "");
    }
    // An empty file is enough, because the choice only checks that the executable exists.
    std::string exe(const std::string& name) { return dir.write(name, "").string(); }

    test::ScopedPlatformHome home;
    test::TempDir dir;
};

TEST_F(MicroStationChoiceTest, NoInstallationsGiveAnEmptyListAndPath) {
    EXPECT_TRUE(GetMSTNInstallations().empty());
    EXPECT_EQ(GetDefaultMSTNPath(), "");
}

// The list keeps registry order, A first, yet the default path is B's because its version starts
// with 07.
TEST_F(MicroStationChoiceTest, VersionSevenIsPreferredOverTheFirstListed) {
    install("A", exe("v8/ustation.exe"), "08.05");
    install("B", exe("v7/ustation.exe"), "07.01");
    std::vector<MSTNInstall> list = GetMSTNInstallations();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Version, "08.05");
    EXPECT_EQ(GetDefaultMSTNPath(), list[1].PathName);
}

TEST_F(MicroStationChoiceTest, WithoutVersionSevenTheFirstIsTaken) {
    install("A", exe("v8/ustation.exe"), "08.05");
    install("B", exe("v9/ustation.exe"), "09.00");
    EXPECT_EQ(GetDefaultMSTNPath(), (dir / "v8/ustation.exe").string());
}

// The missing executable is dropped even though its version 07.01 would otherwise be preferred.
TEST_F(MicroStationChoiceTest, InstallationsWhoseExecutableIsMissingAreSkipped) {
    install("A", (dir / "gone/ustation.exe").string(), "07.01");
    install("B", exe("here/ustation.exe"), "08.00");
    std::vector<MSTNInstall> list = GetMSTNInstallations();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].PathName, (dir / "here/ustation.exe").string());
}

// Each scoped member refers to the fake declared just before it; members are destroyed in reverse
// order, so the scoped ones restore the platform before their fakes go away.
class MSTNOpenTest : public ::testing::Test {
protected:
    test::ScopedPlatformHome home;
    test::FakeClock fakeClock;
    ScopedClock clock{fakeClock};
    test::FakeWindowSystem fakeWindows;
    platform::ScopedWindows windows{fakeWindows};
    test::FakeProcesses fakeProcesses;
    platform::ScopedProcesses processes{fakeProcesses};
};

// Returns the Error that MSTNOpen raised, or an Error numbered 0 if it returned normally, so tests
// can compare numbers without their own try block.
Error openError(const std::string& path) {
    try {
        MSTNOpen(path);
    } catch (const Error& e) {
        return e;
    }
    return Error(0, "", "no error");
}

TEST_F(MSTNOpenTest, NoWindowAndNoInstallationIsNotDefined) {
    // A path of blanks counts as no path, and nothing is started.
    Error e = openError("  ");
    EXPECT_EQ(e.number(), 1);
    EXPECT_EQ(e.description(), "MicroStation EXE-File not defined");
    // rfind with position 0 only matches at the start, so this checks that the source begins with
    // MSTNOpen.
    EXPECT_EQ(e.source().rfind("MSTNOpen", 0), 0u);
    EXPECT_TRUE(fakeProcesses.starts().empty());
}

TEST_F(MSTNOpenTest, NoWindowAndAMissingExecutableIsNotExisting) {
    Error e = openError("/opt/Bentley Systems/ustation.exe");
    EXPECT_EQ(e.number(), 1);
    EXPECT_EQ(e.description(),
              "MicroStation EXE-File : '/opt/Bentley Systems/ustation.exe' not existing");
}

// The path with a blank stays one argv element and /Automation is a separate one, so nothing has
// to be quoted.
TEST_F(MSTNOpenTest, NoWindowStartsTheExecutableWithItsSwitchApart) {
    test::TempDir dir;
    std::string exe = dir.write("with blank/ustation.exe", "").string();
    Error e = openError(exe);  // the fake start brings up no server
    ASSERT_EQ(fakeProcesses.starts().size(), 1u);
    EXPECT_EQ(fakeProcesses.starts()[0].argv, (std::vector<std::string>{exe, "/Automation"}));
    EXPECT_EQ(e.number(), err::CannotCreateObject);
    EXPECT_EQ(e.description(), "MicroStation not correctly installed or not found");
}

// A MicroStation window of class MSTNTop plus a process named USTATION.EXE (upper case) is enough
// to attach, and the given path is never checked. At least 500 ms passed on the fake clock, and
// the server is stopped before its key-ins are read.
TEST_F(MSTNOpenTest, ARunningWindowIsAttachedWhateverThePath) {
    fakeWindows.open("MicroStation - a.dgn", "MSTNTop");
    fakeProcesses.add(4711, 1, "USTATION.EXE");
    test::FakeMicroStation fake;
    test::ServerThread server(fake);
    std::shared_ptr<mstn::Application> app = MSTNOpen("/not/a/path.exe");
    ASSERT_TRUE(app);
    app->MbeSendCommand("NULL");
    server.stop();
    EXPECT_TRUE(fakeProcesses.starts().empty());
    EXPECT_EQ(fake.keyins, std::vector<std::string>{"NULL"});
    EXPECT_GE(fakeClock.sleptMs(), 500);
}

// Just after a kill the window can still show while its process has gone.
TEST_F(MSTNOpenTest, AWindowWithoutItsProcessCountsAsNoMicroStation) {
    fakeWindows.open("MicroStation - a.dgn", "MSTNTop");
    // The process name ustation.exe.bak does not match, so the window is ignored and the
    // executable is started as if no MicroStation ran.
    fakeProcesses.add(4711, 1, "ustation.exe.bak");
    test::TempDir dir;
    std::string exe = dir.write("ustation.exe", "").string();
    Error e = openError(exe);
    ASSERT_EQ(fakeProcesses.starts().size(), 1u);
    EXPECT_EQ(fakeProcesses.starts()[0].argv, (std::vector<std::string>{exe, "/Automation"}));
    EXPECT_EQ(e.number(), err::CannotCreateObject);
}

// Sees the macro file as MicroStation does when the key-in arrives.
class MacroReader : public test::FakeMicroStation {
public:
    // The key-in is "macro " followed by the file path; the file is read the moment the key-in
    // arrives, because RunMSTNMacro removes it afterwards.
    void MbeSendCommand(const std::string& keyin) override {
        FakeMicroStation::MbeSendCommand(keyin);
        content = test::readFile(keyin.substr(std::string("macro ").size()));
    }
    std::string content;
};

// The stale macro.bas and macro.ba must both be gone afterwards, and the body is wrapped in Sub
// main and End Sub with CRLF line ends.
TEST(RunMSTNMacroTest, WritesRunsAndRemovesTheMacroFile) {
    test::TempDir tmp;
    test::ScopedEnv env("TMP", tmp.str());
    tmp.write("macro.bas", "old");
    tmp.write("macro.ba", "older");
    auto reader = std::make_shared<MacroReader>();
    MSTNApp = reader;
    mstnmacro::RunMSTNMacro("MbeSendCommand \"fit all\"");
    MSTNApp.reset();
    EXPECT_EQ(reader->keyins, std::vector<std::string>{"macro " + (tmp / "macro.bas").string()});
    EXPECT_EQ(reader->content, "Sub main\r\nMbeSendCommand \"fit all\"\r\nEnd Sub\r\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "macro.bas"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "macro.ba"));
}

// MicroStation reads a macro as Windows text, code page 1252; a character it lacks is refused
// before anything is written or run.
TEST(RunMSTNMacroTest, TheMacroIsWrittenInCodePage1252) {
    test::TempDir tmp;
    test::ScopedEnv env("TMP", tmp.str());
    auto reader = std::make_shared<MacroReader>();
    MSTNApp = reader;
    // ö is written as the single byte F6; the refused macro that follows raises error 5, adds no
    // key-in (the count stays at 1) and leaves no file behind.
    mstnmacro::RunMSTNMacro("MbeSendCommand \"place text;Höhe\"");
    EXPECT_EQ(reader->content, "Sub main\r\nMbeSendCommand \"place text;H\xF6he\"\r\nEnd Sub\r\n");
    try {
        mstnmacro::RunMSTNMacro("MbeSendCommand \"place text;Ω\"");
        ADD_FAILURE() << "a macro with a character code page 1252 lacks was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(),
                  "The macro text 'MbeSendCommand \"place text;Ω\"' holds the "
                  "character 'Ω', which code page 1252 does not have");
    }
    MSTNApp.reset();
    EXPECT_EQ(reader->keyins.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(tmp / "macro.bas"));
}

// With MSTNApp empty the call raises error 91 rather than writing anything.
TEST(RunMSTNMacroTest, WithoutAnAttachedMicroStationRaisesError91) {
    MSTNApp.reset();
    try {
        mstnmacro::RunMSTNMacro("x");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::ObjectNotSet);
        EXPECT_EQ(e.description(), "Object variable or With block variable not set");
    }
}

TEST(RunMSTNMacroTest, AFailingMacroKeyinStillRemovesTheFile) {
    test::TempDir tmp;
    test::ScopedEnv env("TMP", tmp.str());
    auto fake = std::make_shared<test::FakeMicroStation>();
    // The fake fails with error 462 on the key-in, and the macro file must be removed all the
    // same.
    fake->failOnCall(1, Error(462, "", "gone"));
    MSTNApp = fake;
    EXPECT_THROW(mstnmacro::RunMSTNMacro("x"), Error);
    MSTNApp.reset();
    EXPECT_FALSE(std::filesystem::exists(tmp / "macro.bas"));
}

}  // namespace
}  // namespace vtl
