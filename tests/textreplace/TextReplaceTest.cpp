// The replacement of one design file against the stand-in MicroStation's session in the test's
// process: which texts change, in which order the events tell it, what the drawing holds
// afterwards as GDAL reads it, and the files that are refused before MicroStation starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "ToolFixture.h"
#include "ToolRuns.h"
#include "core/Text.h"
#include "support/ErrorOf.h"
#include "textreplace/ConfigLookup.h"
#include "textreplace/TextReplace.h"

namespace vtl::tarnwell {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Returns a sorted copy, so drawing texts compare regardless of the order they end up in the file.
Texts sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// TearDown closes the config recordset after every test, so no test starts with a replacement
// table that an earlier test read.
class TextReplaceTest : public ::testing::Test {
protected:
    void TearDown() override { CloseConfigRecordset(); }

    // Each row is a text, its replacement and three numbers that a drawing text must match as
    // well. The two A-100 rows differ only in their first number, and the blank and grown
    // replacements exercise the edge cases in the first test.
    fs::path workbook() {
        return test::writeConfigWorkbook(
            tool.dir / "cfg.xlsx", {"'A-100', 'B-100', 5, 3, 0", "'A-100', 'D-100', 6, 3, 0",
                                    "'PUMP', 'P-1', 1, 1, 1", "\"O'Neil\", \"O'Brien\", 2, 2, 2",
                                    "'blank', '   ', 1, 1, 1", "'grow', 'grow grow', 4, 4, 4"});
    }
    // The journal's key-ins without their process numbers.
    Texts keyins() const {
        Texts sent;
        for (const std::string& line :
             text::split(vtl::test::readFile(home.path() / "ustation-journal.log"), '\n')) {
            // Lines without the marker are skipped; 8 is the length of "] keyin ", so the key-in
            // starts right after it.
            const size_t at = line.find("] keyin ");
            if (at != std::string::npos) sent.push_back(line.substr(at + 8));
        }
        return sent;
    }

    test::ScopedTool tool;
    vtl::test::ScopedPlatformHome home;
    test::InProcessPrograms programs;
    // Members are built in declaration order, so programs exists before scopedPrograms takes a
    // reference to it.
    ScopedOutsidePrograms scopedPrograms{programs};
};

// Each drawing text is "text|n|n|n". A-100|5|3|1 and keep match no row and stay as they are. blank
// is never replaced because its replacement is only spaces. The A-100 in the last group stays
// A-100 5 3 0, while the same text in the second group becomes B-100.
TEST_F(TextReplaceTest, EveryMatchingTextAndNodeLineIsReplacedOnceAndCellsAreLeftAlone) {
    const fs::path dgn = test::writeDrawing(
        tool.dir / "plan.dgn", {{"A-100|5|3|0", "A-100|6|3|0", "A-100|5|3|1", "keep|5|3|0",
                                 "O'Neil|2|2|2", "blank|1|1|1", "grow|4|4|4"},
                                {"PUMP|1|1|1", "A-100|5|3|0"},
                                {"A-100|5|3|0"}});
    // With true the table is read from the workbook; the chain test shows that false reuses the
    // table already read.
    XLS2DGN(workbook().string(), dgn.string(), true);

    const std::string file = "'" + dgn.string() + "'";
    // There is one event per replacement in file order, between the heading and the dashed closing
    // line. Texts that are not replaced produce no event.
    EXPECT_EQ(tool.events,
              (Texts{"Replacing text in DGN file: " + file + " ...",
                     "Replacing:  'A-100'  with:  'B-100'", "Replacing:  'A-100'  with:  'D-100'",
                     "Replacing:  'O'Neil'  with:  'O'Brien'",
                     "Replacing:  'grow'  with:  'grow grow'", "Replacing:  'PUMP'  with:  'P-1'",
                     "Replacing:  'A-100'  with:  'B-100'", "Done " + std::string(66, '-')}));
    // The grown text moved to the end of the file once and was not visited there again.
    EXPECT_EQ(
        sorted(test::textsOf(dgn)),
        sorted({"B-100 5 3 0", "D-100 6 3 0", "A-100 5 3 1", "keep 5 3 0", "O'Brien 2 2 2",
                "blank 1 1 1", "grow grow 4 4 4", "P-1 1 1 1", "B-100 5 3 0", "A-100 5 3 0"}));
    // The file is opened, compressed and saved, in that order.
    EXPECT_EQ(keyins(), (Texts{"newfile " + dgn.string(), "compress", "filedesign"}));
    ASSERT_EQ(programs.sessions.size(), 1u);
    // The single session started for the file is also asked to quit at the end.
    EXPECT_TRUE(programs.sessions[0]->quitRequested());
}

// A grown text moves to the end of the file; met there again it would be replaced again.
TEST_F(TextReplaceTest, EachTextIsReplacedOnceEvenWhenItsReplacementIsFoundAgain) {
    // The second row would turn an A that has already grown into AAAA into AAAAAAAA if the moved
    // text were visited again.
    const fs::path wb = test::writeConfigWorkbook(
        tool.dir / "chain.xlsx", {"'A', 'AAAA', 0, 0, 0", "'AAAA', 'AAAAAAAA', 0, 0, 0"});
    // In one.dgn, A becomes AAAA and the original AAAA becomes AAAAAAAA, giving one of each.
    // two.dgn holds the same texts in reverse order and must give the same pair.
    const fs::path first = test::writeDrawing(tool.dir / "one.dgn", {{"A|0|0|0", "AAAA|0|0|0"}});
    const fs::path second = test::writeDrawing(tool.dir / "two.dgn", {{"AAAA|0|0|0", "A|0|0|0"}});
    XLS2DGN(wb.string(), first.string(), true);
    XLS2DGN(wb.string(), second.string(), false);  // the table of the first file is kept
    EXPECT_EQ(sorted(test::textsOf(first)), (Texts{"AAAA 0 0 0", "AAAAAAAA 0 0 0"}));
    EXPECT_EQ(sorted(test::textsOf(second)), (Texts{"AAAA 0 0 0", "AAAAAAAA 0 0 0"}));
    // The Excel journal count covers both calls of the run.
    EXPECT_EQ(programs.excel.journal.size(), 3u);  // one Excel for the whole run
}

TEST_F(TextReplaceTest, ATextTakesAReplacementOfTheLongestTextV7Holds) {
    // A replacement of 255 characters fits, while the 256-character one in the second row is
    // refused.
    const std::string longest(255, 'x');
    const fs::path wb = test::writeConfigWorkbook(
        tool.dir / "long.xlsx",
        {"'A', '" + longest + "', 0, 0, 0", "'B', '" + longest + "y', 0, 0, 0"});
    const fs::path dgn = test::writeDrawing(tool.dir / "long.dgn", {{}, {"A|0|0|0"}});
    XLS2DGN(wb.string(), dgn.string(), true);
    EXPECT_EQ(test::textsOf(dgn), (Texts{longest + " 0 0 0"}));
    // One more character than V7 holds: the file stays as it was.
    const fs::path other = test::writeDrawing(tool.dir / "longer.dgn", {{"B|0|0|0"}});
    const std::string image = vtl::test::readFile(other);
    const Error e = vtl::test::errorOf([&] { XLS2DGN(wb.string(), other.string(), false); });
    // Only the first seven characters of the source are checked, so the source may carry more
    // after XLS2DGN.
    EXPECT_EQ(e.source().substr(0, 7), "XLS2DGN");
    EXPECT_NE(e.description().find("255"), std::string::npos) << e.description();
    // A refused replacement leaves the file identical byte for byte.
    EXPECT_EQ(vtl::test::readFile(other), image);
}

// A replacement with a Greek letter or a Chinese character, which V7's code page lacks, stops the
// file's run with the text named, and the file stays as it was.
TEST_F(TextReplaceTest, AReplacementTheCodePageCannotHoldIsRefusedWithItsText) {
    const fs::path wb = test::writeConfigWorkbook(
        tool.dir / "cp.xlsx", {"'B', 'Ω-100', 0, 0, 0", "'C', '管道', 0, 0, 0"});
    // Each tuple is the workbook text, its replacement and the first character of that replacement
    // outside code page 1252. For 管道, only 管 is named.
    for (const auto& [text, refused, character] :
         {std::tuple{"B", "Ω-100", "Ω"}, std::tuple{"C", "管道", "管"}}) {
        const fs::path other = test::writeDrawing(tool.dir / (std::string(text) + ".dgn"),
                                                  {{text + std::string("|0|0|0")}});
        const std::string image = vtl::test::readFile(other);
        const Error e = vtl::test::errorOf([&] { XLS2DGN(wb.string(), other.string(), true); });
        EXPECT_EQ(e.source().substr(0, 7), "XLS2DGN");
        EXPECT_EQ(e.description(), std::string("The text '") + refused + "' holds the character '" +
                                       character + "', which code page 1252 does not have");
        EXPECT_EQ(vtl::test::readFile(other), image);
    }
}

// Each call must fail on its own check before any session starts; the last two assertions confirm
// that and that the drawing was not touched.
TEST_F(TextReplaceTest, AFileOrWorkbookThatCannotBeUsedFailsBeforeMicroStationStarts) {
    const fs::path dgn = test::writeDrawing(tool.dir / "plan.dgn", {{"A-100|5|3|0"}});
    const std::string cfg = workbook().string();
    const fs::path missing = tool.dir / "missing.dgn";
    // Only this missing-file case also checks the error number, 1.
    Error e = vtl::test::errorOf([&] { XLS2DGN(cfg, missing.string(), true); });
    EXPECT_EQ(e.number(), 1);
    EXPECT_EQ(e.source(), "XLS2DGN");
    EXPECT_EQ(e.description(), "DGN file: '" + missing.string() + "' not exists");
    const fs::path semicolon = test::writeDrawing(tool.dir / "a;b.dgn", {{"A-100|5|3|0"}});
    e = vtl::test::errorOf([&] { XLS2DGN(cfg, semicolon.string(), true); });
    EXPECT_EQ(e.description(), "DGN file: '" + semicolon.string() +
                                   "' cannot be opened in MicroStation: its path holds a ';'");
    e = vtl::test::errorOf([&] { XLS2DGN("", dgn.string(), true); });
    EXPECT_EQ(e.description(), "Excel file not defined");
    const std::string noFolder = (tool.dir / "gone" / "cfg.xls").string();
    e = vtl::test::errorOf([&] { XLS2DGN(noFolder, dgn.string(), true); });
    EXPECT_EQ(e.description(), "Directory to create excel file: '" + noFolder + "' not exists");
    // A bare name with no folder is reported as a missing directory too.
    e = vtl::test::errorOf([&] { XLS2DGN("cfg.xls", dgn.string(), true); });
    EXPECT_EQ(e.description(), "Directory to create excel file: 'cfg.xls' not exists");
    // A workbook with headers only has no rows and yields "Nothing to replace defined".
    const fs::path headers = test::writeConfigWorkbook(tool.dir / "headers.xlsx", {});
    e = vtl::test::errorOf([&] { XLS2DGN(headers.string(), dgn.string(), true); });
    EXPECT_EQ(e.source(), "XLS2DGN");
    EXPECT_EQ(e.description(), "Nothing to replace defined");
    e = vtl::test::errorOf([&] { XLS2DGN((tool.dir / "none.xlsx").string(), dgn.string(), true); });
    EXPECT_EQ(e.source(), "XLS2DGN");
    EXPECT_EQ(e.description(),
              "Excel config file: '" + (tool.dir / "none.xlsx").string() + "' not exists");
    EXPECT_TRUE(programs.sessions.empty());
    EXPECT_EQ(test::textsOf(dgn), (Texts{"A-100 5 3 0"}));
}

TEST_F(TextReplaceTest, ADesignFileMicroStationCannotOpenOrWriteIsLeftAsItWas) {
    const std::string cfg = workbook().string();
    const fs::path v7 = test::writeDrawing(tool.dir / "plan.dgn", {{"A-100|5|3|0", "keep|1|1|1"}});
    const std::string image = vtl::test::readFile(v7);
    struct Bad {
        std::string name, content, says;
    };
    // v8.dgn is eight header bytes padded with zeros to 512 bytes. random.dgn is plain text.
    // cut.dgn ends ten bytes before the stored text keep, so the file stops partway through.
    const Bad bad[] = {
        {"v8.dgn", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         "is not a DGN V7 design file"},
        {"random.dgn", "random bytes, no drawing at all", "is not a DGN V7 design file"},
        {"cut.dgn", image.substr(0, image.find("keep") - 10), "is cut short"}};
    for (const Bad& b : bad) {
        const fs::path file = tool.dir.write(b.name, b.content);
        const Error e = vtl::test::errorOf([&] { XLS2DGN(cfg, file.string(), true); });
        EXPECT_EQ(e.source().substr(0, 7), "XLS2DGN") << b.name;
        EXPECT_NE(e.description().find(b.says), std::string::npos) << e.description();
        // Every refused file keeps its exact content.
        EXPECT_EQ(vtl::test::readFile(file), b.content) << b.name;
    }
    // Removing every write bit lets the replacement run until the file has to be written.
    fs::permissions(v7, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Error e = vtl::test::errorOf([&] { XLS2DGN(cfg, v7.string(), true); });
    // The read-only case is reported with error number 70.
    EXPECT_EQ(e.number(), 70);
    EXPECT_EQ(e.description(), "The design file \"" + v7.string() + "\" is read-only");
    EXPECT_EQ(vtl::test::readFile(v7), image);
    // Every session started, including those for the refused files, must have been asked to quit.
    for (const auto& session : programs.sessions) EXPECT_TRUE(session->quitRequested());
    // The read-only refusal comes after the A-100 replacement was already announced as an event.
    EXPECT_EQ(tool.events.back(), "Replacing:  'A-100'  with:  'B-100'");  // and no "Done"
}

}  // namespace
}  // namespace vtl::tarnwell
