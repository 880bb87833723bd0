// Macro files: reading "Sub main" and running its statements in order, directly and through the
// "macro" key-in.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/Error.h"
#include "engine/Macro.h"
#include "standins/dgn/GdalTools.h"

namespace vtl::ustation::test {
namespace {

// Turns each MacroHost call into one log line, so a test can compare the order of calls without an
// engine. std::to_string prints values with six decimals, which is why 10& shows as "10.000000".
class RecordingHost : public MacroHost {
public:
    std::vector<std::string> log;
    void sendCommand(const std::string& keyins) override { log.push_back("command " + keyins); }
    void sendReset() override { log.push_back("reset"); }
    void setAppVariable(const std::string& a, const std::string& v, double value) override {
        log.push_back("set " + a + " " + v + " " + std::to_string(value));
    }
};

// parseMacro runs before any statement, so a source that fails to parse throws here and reaches
// the host with nothing.
std::vector<std::string> run(const std::string& source) {
    RecordingHost host;
    runMacro(parseMacro(source), host);
    return host.log;
}

// The source mixes ' and Rem comments, blank lines, indentation, bare and parenthesised calls, a
// lower-case name and a 10& suffix. A doubled quote inside a string becomes one quote, and
// MbeSendKeyin is logged as a command.
TEST(MacroTest, RunsTheStatementsOfSubMainInOrder) {
    std::string source =
        "' written by the program\r\n"
        "Sub main\r\n"
        "MbeSendCommand \"MDL SILENTLOAD USERPREF\"\r\n"
        "  MbeSetAppVariable\"USERPREF\", \"savePrefs.locateTol\", 10&\r\n"
        "\r\n"
        "Rem a comment\r\n"
        "MbeSendCommand(\"place text;say \"\"hi\"\";xy=1,2\")\r\n"
        "mbesetappvariable \"A\", \"b\", -2.5\r\n"
        "    MbeSendKeyin \"xy=3,4\"\r\n"
        "    MbeSendReset\r\n"
        "    MbeSendReset()\r\n"
        "End Sub\r\n";
    EXPECT_EQ(run(source), (std::vector<std::string>{
                               "command MDL SILENTLOAD USERPREF",
                               "set USERPREF savePrefs.locateTol 10.000000",
                               "command place text;say \"hi\";xy=1,2",
                               "set A b -2.500000",
                               "command xy=3,4",
                               "reset",
                               "reset",
                           }));
    // What the wizard writes for a project without a macro of its own.
    EXPECT_TRUE(run("Sub main\r\nEnd Sub\r\n").empty());
    // LF-only line ends and a missing final newline parse too.
    EXPECT_EQ(run("Sub main\nMbeSendCommand \"reset\"\nEnd Sub"),
              (std::vector<std::string>{"command reset"}));
}

// Each pair holds a source and the line its Error must report. An unknown statement, a missing End
// Sub, a missing Sub main, an open string, a string as the number, an extra argument and an
// argument to MbeSendReset all refuse the whole macro.
TEST(MacroTest, AMacroThatCannotRunRunsNothing) {
    const std::vector<std::pair<std::string, int>> bad = {
        {"Sub main\nMbeSendCommand \"a\"\nMsgBox \"hello\"\nEnd Sub\n", 3},
        {"Sub main\nMbeSendCommand \"a\"\n", 3},
        {"MbeSendCommand \"a\"\n", 2},
        {"Sub main\nMbeSendCommand \"a\nEnd Sub\n", 2},
        {"Sub main\nMbeSetAppVariable \"A\", \"b\", \"c\"\nEnd Sub\n", 2},
        {"Sub main\nMbeSendCommand \"a\", \"b\"\nEnd Sub\n", 2},
        {"Sub main\nMbeSendReset 1\nEnd Sub\n", 2},
    };
    // parseMacro must throw; reaching ADD_FAILURE means a bad source was accepted.
    for (const auto& [source, line] : bad) {
        try {
            parseMacro(source);
            ADD_FAILURE() << source;
        } catch (const Error& e) {
            EXPECT_EQ(e.line(), line) << source;
        }
    }
}

using MacroKeyinTest = EngineTest;

// The path holds a space. The key-ins after the macro wait until its statements have run, so a
// single line string gets the vertices 1,1 2,2 and 3,3.
TEST_F(MacroKeyinTest, TheMacroKeyinRunsTheFileToItsEndBeforeTheNextKeyin) {
    open(newFile("macro.dgn"));
    auto macro = dir.write("my macros/macro.bas",
                           "Sub main\r\n"
                           "MbeSendCommand \"place lstring\"\r\n"
                           "MbeSendCommand \"xy=1,1;xy=2,2\"\r\n"
                           "MbeSetAppVariable \"USERPREF\", \"savePrefs.locateTol\", 1&\r\n"
                           "End Sub\r\n");
    app->MbeSendCommand("macro " + macro.string() + ";xy=3,3;reset");
    std::vector<std::string> lines = journalLines();
    std::vector<std::string> expected = {"keyin macro " + macro.string(),
                                         "keyin place lstring",
                                         "keyin xy=1,1",
                                         "keyin xy=2,2",
                                         "note macro sets USERPREF savePrefs.locateTol = 1",
                                         "keyin xy=3,3",
                                         "keyin reset"};
    // Only the last seven journal lines are compared, since opening the file journals lines of its
    // own before them.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()), expected);
    auto features = vtl::test::ogrFeatures(dir / "macro.dgn");
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].coordinates(), (std::vector<double>{1, 1, 2, 2, 3, 3}));
}

// A macro file is Windows text, code page 1252, as the cover-sheet macro a user writes is: its
// "ö" (F6) is placed as the character, which the design file keeps as that byte again.
TEST_F(MacroKeyinTest, AMacroFileIsReadAsCodePage1252) {
    // The byte F6 in the file is read as code page 1252: the journal shows "Höhe" in UTF-8, and
    // the design file stores the byte F6 again.
    open(newFile("ansi.dgn"));
    auto macro = dir.write("ansi.bas",
                           "Sub main\r\n"
                           "MbeSendCommand \"place text;H\xF6he;xy=1,1;reset\"\r\n"
                           "End Sub\r\n");
    app->MbeSendCommand("macro " + macro.string());
    EXPECT_TRUE(journalHas("keyin Höhe"));
    const auto texts = vtl::test::ofType(vtl::test::ogrFeatures(dir / "ansi.dgn"), 17);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].field("Text"), "H\xF6he");
}

// A missing file and a file that fails to parse are only journaled. The broken macro's "exit"
// never runs, so no quit is requested; rfind at 0 checks that the last line starts with the note.
TEST_F(MacroKeyinTest, AMissingOrBrokenMacroIsJournaled) {
    app->MbeSendCommand("macro " + (dir / "none.bas").string());
    EXPECT_EQ(journalLines().back(), "note macro not found: " + (dir / "none.bas").string());
    auto broken =
        dir.write("broken.bas", "Sub main\nMbeSendCommand \"exit\"\nMbeSendCommand \"a\nEnd Sub\n");
    app->MbeSendCommand("macro " + broken.string());
    EXPECT_EQ(journalLines().back().rfind("note macro not run: " + broken.string(), 0), 0u);
    EXPECT_FALSE(app->quitRequested());
}

// The unknown MsgBox stops every statement of the macro, yet the key-ins after it in the same
// command still run, so "after" is the only text.
TEST_F(MacroKeyinTest, AnUnknownStatementIsMarkedAndNoStatementOfTheMacroRuns) {
    open(newFile("unknown.dgn"));
    auto macro = dir.write("cover.bas",
                           "Sub main\r\n  MbeSendCommand \"place text;T;xy=1,1\"\r\n"
                           "  MsgBox \"done\"\r\nEnd Sub\r\n");
    app->MbeSendCommand("macro " + macro.string() + ";place text;after;xy=2,2");
    EXPECT_TRUE(journalHas("UNKNOWN macro statement MsgBox \"done\" (" + macro.string() +
                           " line 3), macro not run"));
    std::vector<vtl::test::OgrFeature> texts =
        vtl::test::ofType(vtl::test::ogrFeatures(dir / "unknown.dgn"), 17);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].field("Text"), "after");
}

// An empty Sub main runs nothing, and the reset is journaled right after the macro key-in.
TEST_F(MacroKeyinTest, TheWizardsEmptyMacroRunsAndTheNextKeyinFollows) {
    auto macro = dir.write("icsmacro.bas", "Sub main\r\nEnd Sub\r\n");
    app->MbeSendCommand("macro " + macro.string() + ";reset");
    std::vector<std::string> lines = journalLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "keyin macro " + macro.string());
    EXPECT_EQ(lines.back(), "keyin reset");
}

// A macro that starts itself ends with the nesting note rather than recursing without end.
TEST_F(MacroKeyinTest, AMacroStartingItselfStops) {
    auto self = dir / "self.bas";
    dir.write("self.bas", "Sub main\nMbeSendCommand \"macro " + self.string() + "\"\nEnd Sub\n");
    app->MbeSendCommand("macro " + self.string());
    EXPECT_EQ(journalLines().back(),
              "note macro not run, macros nested too deeply: " + self.string());
}

}  // namespace
}  // namespace vtl::ustation::test
