/*
 * Tests the workbook object model that callers drive as they would a spreadsheet application. It
 * covers find, cell values and formats, used ranges, saving and reopening, reading dates and
 * formulas, and the errors raised on bad files or calls. NewSheet gives each test a fresh
 * application with one workbook and its first sheet. failure turns an expected Error into a value,
 * so its number and text can be checked. Files are either written through the model and checked
 * with openpyxl, or made by Python scripts with openpyxl and xlwt and read back through
 * openWorkbookObject.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "platform/AtomicFile.h"
#include "support/FakeExcel.h"
#include "support/PythonScript.h"
#include "support/TempDir.h"
#include "workbook/ExcelFile.h"
#include "workbook/WorkbookFile.h"

namespace vtl::excel {
namespace {

using test::TempDir;

// Returns the Error the call throws. If nothing is thrown it records a test failure and returns a
// blank error numbered 0, so a chained number check fails too instead of reading garbage.
Error failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return Error(0, "", "");
}

// Joins sheet names with no separator, so a single sheet named Sheet1 yields exactly "Sheet1".
std::string readWorkbookNames(const std::filesystem::path& file) {
    std::string names;
    for (const workbook::Sheet& sheet : workbook::readWorkbook(file).sheets) names += sheet.name;
    return names;
}

// A sheet of a new workbook with the given texts at (row, column).
struct NewSheet {
    // Members initialize in order: the application, then a workbook added to it, then that
    // workbook's first sheet, counted from 1. The constructor body fills cells only after all
    // three exist.
    std::unique_ptr<Application> app = createApplication();
    WorkbookPtr book = app->Workbooks().Add();
    WorksheetPtr sheet = book->Worksheets(1);

    NewSheet(std::initializer_list<std::tuple<int, int, const char*>> cells) {
        for (const auto& [row, column, text] : cells) sheet->Cells(row, column)->Value(text);
    }
    // Formats a found cell as "row,column", so a failed comparison shows both numbers.
    std::string at(const RangePtr& found) {
        return std::to_string(found->Row()) + "," + std::to_string(found->Column());
    }
};

TEST(ExcelFind, FindsCaseInsensitivelyAfterTheGivenCellByRowsAndWraps) {
    NewSheet s(
        {{2, 1, "Pipe"}, {2, 3, "pipe support"}, {4, 2, "PIPE"}, {5, 1, "a*b"}, {6, 1, "axb"}});
    // Searches all cells of the sheet by value, starting after the given cell; by default by rows
    // and forward.
    auto find = [&](const char* what, const char* after, long lookAt, long order = xlByRows,
                    long dir = xlNext) {
        return s.at(
            s.sheet->Cells()->Find(what, s.sheet->Range(after), xlValues, lookAt, order, dir));
    };
    EXPECT_EQ(find("pipe", "A1", xlWhole), "2,1");
    EXPECT_EQ(find("pipe", "A2", xlWhole), "4,2");  // after the cell itself
    EXPECT_EQ(find("pipe", "B4", xlWhole), "2,1");  // wrapped to the start
    // With xlPart, the next match after A2 by rows is "pipe support" in C2, on the same row.
    EXPECT_EQ(find("pipe", "A2", xlPart), "2,3");
    // ? stands for one character, so PIPE in B4 matches. Pipe in A2 is the start cell and so is
    // skipped.
    EXPECT_EQ(find("p?pe", "A2", xlWhole), "4,2");
    EXPECT_EQ(find("A~*B", "A1", xlWhole), "5,1");  // "~*" is the star itself
    EXPECT_EQ(find("a*b", "A5", xlWhole), "6,1");
    // By columns from A2, the rest of column A holds a*b and axb, which do not match; column B
    // then gives B4.
    EXPECT_EQ(find("pipe", "A2", xlWhole, xlByColumns), "4,2");
    EXPECT_EQ(find("pipe", "B4", xlWhole, xlByColumns), "2,1");
    // From C2 by columns, nothing follows in columns C onward, so the search wraps to column A and
    // finds "Pipe" in A2 before reaching C2 again.
    EXPECT_EQ(find("pipe", "C2", xlPart, xlByColumns), "2,1");
    // Backward by rows from B4, the previous whole match is A2; "pipe support" in C2 is only a
    // partial match.
    EXPECT_EQ(find("pipe", "B4", xlWhole, xlByRows, xlPrevious), "2,1");
    EXPECT_EQ(find("pipe", "A2", xlWhole, xlByRows, xlPrevious), "4,2");  // wrapped to the end
}

TEST(ExcelFind, TheLastUsedRowAndNothingFound) {
    NewSheet s({{1, 1, "Find"}, {7, 2, "x"}, {3, 5, "12"}});
    // Searching backward for any value from A1 wraps to the end and lands on the last non-empty
    // cell by rows, which gives the last used row: 7 here.
    RangePtr last =
        s.sheet->Cells()->Find("*", s.sheet->Range("A1"), xlValues, xlPart, xlByRows, xlPrevious);
    EXPECT_EQ(last->Row(), 7);
    // With no start cell the search still finds E3. It was written with the text "12", is stored
    // as a number, and matches through its text.
    EXPECT_EQ(s.sheet->Cells()->Find("12", nullptr, xlValues, xlWhole)->Column(),
              5);  // a number's text

    // On an empty sheet the find returns a range without throwing; the error comes only when that
    // range is used.
    NewSheet empty({});
    RangePtr none = empty.sheet->Cells()->Find("*", empty.sheet->Range("A1"), xlValues, xlPart,
                                               xlByRows, xlPrevious);
    Error e = failure([&] { none->Row(); });
    EXPECT_EQ(e.number(), 91);
    EXPECT_EQ(failure([&] { s.sheet->Cells()->Find("nowhere")->Row(); }).number(), 91);
}

TEST(ExcelCells, ValuesAsExcelStoresThem) {
    NewSheet s({});
    WorksheetPtr ws = s.sheet;
    // Columns A and B get the text format before any value is written, which decides how B2's "12"
    // is stored.
    ws->Range("A1:B65536")->NumberFormat("@");
    // A leading apostrophe forces text and is not kept in the stored value.
    ws->Range("A2")->Value("'12");
    ws->Range("B2")->Value("12");
    ws->Range("C2")->Value("12");
    ws->Range("D2")->Value("'007");
    ws->Range("E2")->Value(3.5);
    ws->Range("G2")->Value(62L);
    // Written as text into a General column, "1.5E3" is stored as the number 1500.
    ws->Range("F2")->Value("1.5E3");
    EXPECT_EQ(ws->Cells(2, 1)->Value(), Variant("12"));
    EXPECT_EQ(ws->Cells(2, 2)->Value(), Variant("12"));  // the column's text format keeps it text
    EXPECT_EQ(ws->Cells(2, 3)->Value(), Variant(12));
    EXPECT_EQ(ws->Cells(2, 4)->Value(), Variant("007"));
    EXPECT_EQ(ws->Cells(2, 5)->Value(), Variant(3.5));
    EXPECT_EQ(ws->Cells(2, 6)->Value(), Variant(1500));
    EXPECT_EQ(ws->Cells(2, 7)->Value(), Variant(62));
    // An unwritten cell reads empty. A9 still carries the format set on A:B, while C9 has the
    // default.
    EXPECT_TRUE(ws->Cells(9, 9)->Value().isEmpty());
    EXPECT_EQ(ws->Cells(9, 1)->NumberFormat(), "@");
    EXPECT_EQ(ws->Cells(9, 3)->NumberFormat(), "General");
    // Bold set on a range reaches each cell in it, C1 included; row 2 stays plain.
    ws->Range("A1:E1")->Font().Bold(true);
    EXPECT_TRUE(ws->Range("C1")->Font().Bold());
    EXPECT_FALSE(ws->Range("C2")->Font().Bold());
}

TEST(ExcelCells, TheUsedRangeStartsAtTheFirstUsedCellAndColumnFormatsDoNotExtendIt) {
    NewSheet s({});
    // An empty sheet's used range is the single cell A1.
    EXPECT_EQ(s.sheet->UsedRange()->Rows().Count(), 1);  // an empty sheet: A1
    s.sheet->Range("A1:B65536")->NumberFormat("@");
    s.sheet->Range("A:A")->NumberFormat("@");
    // Formatting whole columns did not start the used range; this first value at B3 does, so it is
    // one row.
    s.sheet->Cells(3, 2)->Value("first");
    EXPECT_EQ(s.sheet->UsedRange()->Rows().Count(), 1);
    // D7 extends the used range from row 3 to row 7: 5 rows.
    s.sheet->Cells(7, 4)->Value(1);
    EXPECT_EQ(s.sheet->UsedRange()->Rows().Count(), 5);
    // The used range begins at row 3, not 1: empty rows above the first value are not part of it.
    EXPECT_EQ(s.sheet->UsedRange()->Row(), 3);
}

TEST(ExcelWorkbooks, AnExtractionWritesAWorkbookThatOpenpyxlReads) {
    TempDir dir;
    const std::string path = (dir / "extract.xls").string();
    std::vector<std::string> journal;
    // Passing journal makes the application record each call as a line, which the check below
    // compares in order.
    std::unique_ptr<Application> app = createApplication(&journal);
    app->Workbooks().Add()->SaveAs(path);
    WorksheetPtr ws = app->Workbooks().Item(1)->Worksheets(1);
    app->Visible(false);
    ws->Range("A1:B65536")->NumberFormat("@");
    const char* headers[] = {"Find", "Replace", "Level", "Color", "Weight"};
    for (int i = 0; i < 5; ++i)
        ws->Range(std::string(1, static_cast<char>('A' + i)) + "1")->Value(headers[i]);
    ws->Range("A1:E1")->Font().Bold(true);
    // The used range is only the header row, so next starts at 1; because A1 holds text, it moves
    // on to row 2, the first free row.
    int32_t next = ws->UsedRange()->Rows().Count();
    if (!ws->Range("A" + std::to_string(next))->Value().asText().empty()) ++next;
    ws->Cells(next, 1)->Value("'12");
    ws->Cells(next, 2)->Value("'12");
    ws->Cells(next, 3)->Value(5);
    ws->Cells(next, 4)->Value(3);
    ws->Cells(next, 5)->Value(0);
    // Formatting A:A after the values leaves the stored texts as they are; the journal records it
    // as a separate step.
    ws->Range("A:A")->NumberFormat("@");
    app->DisplayAlerts(false);
    ws->Range("A1")->Select();
    app->Workbooks().Item(1)->Save();
    app->Workbooks().Item(1)->Close();
    // After Quit no workbooks remain open.
    app->Quit();
    EXPECT_EQ(app->Workbooks().Count(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Workbooks.Add",
                                                 "SaveAs " + path,
                                                 "Visible = False",
                                                 "Range(A1:B65536).NumberFormat = @",
                                                 "Range(A1).Value = Find",
                                                 "Range(B1).Value = Replace",
                                                 "Range(C1).Value = Level",
                                                 "Range(D1).Value = Color",
                                                 "Range(E1).Value = Weight",
                                                 "Range(A1:E1).Font.Bold = True",
                                                 "Cells(2, 1).Value = '12",
                                                 "Cells(2, 2).Value = '12",
                                                 "Cells(2, 3).Value = 5",
                                                 "Cells(2, 4).Value = 3",
                                                 "Cells(2, 5).Value = 0",
                                                 "Range(A:A).NumberFormat = @",
                                                 "DisplayAlerts = False",
                                                 "Range(A1).Select",
                                                 "Save",
                                                 "Close",
                                                 "Quit"}));
    // openpyxl prints each cell as value/bold/format: the headers are bold, A and B carry the text
    // format, and the apostrophe values are stored as the text 12.
    EXPECT_EQ(
        test::runPython("import openpyxl\nws = openpyxl.load_workbook(open(r'" + path +
                        "', 'rb')).worksheets[0]\n"
                        "for row in ws.iter_rows():\n"
                        "    print(*[f'{c.value!r}/{c.font.b}/{c.number_format}' for c in row])\n"),
        "'Find'/True/@ 'Replace'/True/@ 'Level'/True/General 'Color'/True/General "
        "'Weight'/True/General\n"
        "'12'/False/@ '12'/False/@ 5/False/General 3/False/General 0/False/General\n");

    // The next file opens it and appends after the last used row.
    std::unique_ptr<Application> again = createApplication();
    // A second application reopens the saved file. Its used range has two rows, so an append would
    // go to row 3.
    WorksheetPtr reopened = again->Workbooks().Open(path)->Worksheets(1);
    EXPECT_EQ(reopened->Name(), "Sheet1");
    EXPECT_EQ(reopened->UsedRange()->Rows().Count(), 2);
    EXPECT_EQ(reopened->Cells(2, 1)->Value(), Variant("12"));
    EXPECT_EQ(reopened->Cells(2, 3)->Value(), Variant(5));
}

// The texts of row 1's cells as a caller reads them, joined by "|".
std::string rowTexts(const std::string& path, int32_t columns) {
    // Opens the file afresh on each call and reads row 1 through asText, the conversion callers
    // use.
    WorksheetPtr ws = openWorkbookObject(path)->Worksheets(1);
    std::string texts;
    for (int32_t c = 1; c <= columns; ++c)
        texts += (c > 1 ? "|" : "") + ws->Cells(1, c)->Value().asText();
    return texts;
}

TEST(ExcelCells, DatesReadAsTheirShortDateWithTheTimeWhereTheyHaveOne) {
    TempDir dir;
    // One script writes four workbooks: dates.xlsx with dates, times and numbers under several
    // formats, mac.xlsx in the 1904 date system, iso.xlsx with dates stored as ISO texts, and
    // dates.xls through xlwt.
    test::runPython(R"(
import datetime, openpyxl, xlwt
from openpyxl.utils.datetime import CALENDAR_MAC_1904
folder = r')" + dir.str() +
                    R"('
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = datetime.date(2024, 5, 14)
ws["B1"] = datetime.datetime(2024, 5, 14, 15, 30)
ws["C1"] = datetime.time(7, 5, 9)
ws["D1"] = 45426; ws["D1"].number_format = "mm-dd-yy"
ws["E1"] = 45426.25; ws["E1"].number_format = 'dd"."mm"."yyyy [hh]" h"'
ws["F1"] = 45426; ws["F1"].number_format = '#,##0 "days";[Red]-0'
ws["G1"] = 45426
ws["H1"] = 1.5; ws["H1"].number_format = "[h]:mm"
wb.save(folder + "/dates.xlsx")
# A workbook that counts its dates from 1904.
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
wb.active["A1"] = datetime.date(2024, 5, 14)
wb.active["B1"] = datetime.time(7, 5, 9)
wb.active["C1"] = datetime.datetime(2024, 5, 14, 15, 30)
wb.save(folder + "/mac.xlsx")
# Dates written as ISO 8601 texts.
wb = openpyxl.Workbook(iso_dates=True)
wb.active["A1"] = datetime.date(2024, 5, 14)
wb.active["B1"] = datetime.datetime(2024, 5, 14, 15, 30, 5)
wb.save(folder + "/iso.xlsx")
wb = xlwt.Workbook()
ws = wb.add_sheet("Nodes")
ws.write(0, 0, datetime.date(2024, 5, 14), xlwt.easyxf(num_format_str="DD.MM.YYYY"))
ws.write(0, 1, datetime.datetime(2024, 5, 14, 15, 30), xlwt.easyxf(num_format_str="YYYY-MM-DD hh:mm"))
ws.write(0, 2, datetime.time(7, 5, 9), xlwt.easyxf(num_format_str="hh:mm:ss"))
ws.write(0, 3, 45426)
wb.save(folder + "/dates.xls")
)");
    const std::string xlsx = (dir / "dates.xlsx").string();
    // A date format turns a serial into a date, as for D1 and E1, while F's number format and G's
    // General leave 45426 a number. The elapsed-hours format makes H's 1.5 read as a date and
    // time.
    EXPECT_EQ(rowTexts(xlsx, 8),
              "2024-05-14|2024-05-14 15:30:00|07:05:09|2024-05-14|2024-05-14 06:00:00|45426|"
              "45426|1900-01-01 12:00:00");
    // The value itself is a date, not only its text.
    EXPECT_TRUE(openWorkbookObject(xlsx)->Worksheets(1)->Cells(1, 1)->Value().isDate());
    // A time without a date is the time alone in either date system.
    EXPECT_EQ(rowTexts((dir / "mac.xlsx").string(), 3), "2024-05-14|07:05:09|2024-05-14 15:30:00");
    EXPECT_EQ(rowTexts((dir / "iso.xlsx").string(), 2), "2024-05-14|2024-05-14 15:30:05");
    // The .xls gives the same texts, and the unformatted 45426 stays a number.
    EXPECT_EQ(rowTexts((dir / "dates.xls").string(), 4),
              "2024-05-14|2024-05-14 15:30:00|07:05:09|45426");
}

// Without a stored result a formula reads as empty, yet its cell counts to the used range;
// Excel stores the result beside the formula.
TEST(ExcelCells, AFormulaReadsAsItsStoredResultAndWithoutOneAsEmptyButUsed) {
    TempDir dir;
    const std::string path = (dir / "formulas.xlsx").string();
    // Saves the formulas without results, then copies the zip part by part into stored.xlsx,
    // filling each formula's empty stored result.
    test::runPython(R"py(
import openpyxl, zipfile
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = "nn=1"
ws["B1"] = 2
ws["C1"] = "=B1*2"
ws["D4"] = "=SUM(B1, C1)"
wb.save(r')py" + path +
                    R"py(')
src = zipfile.ZipFile(r')py" +
                    path + R"py(')
out = zipfile.ZipFile(r')py" +
                    (dir / "stored.xlsx").string() + R"py(', 'w')
for item in src.infolist():
    data = src.read(item.filename)
    if item.filename == 'xl/worksheets/sheet1.xml':
        data = data.replace(b'<f>B1*2</f><v></v>', b'<f>B1*2</f><v>4</v>')
        data = data.replace(b'<f>SUM(B1, C1)</f><v></v>', b'<f>SUM(B1, C1)</f><v>6</v>')
    out.writestr(item, data)
out.close()
)py");
    WorksheetPtr ws = openWorkbookObject(path)->Worksheets(1);
    // Formulas are not evaluated: without a stored result C1 and D4 read empty, yet D4 still
    // stretches the used range to row 4.
    EXPECT_TRUE(ws->Cells(1, 3)->Value().isEmpty());
    EXPECT_TRUE(ws->Cells(4, 4)->Value().isEmpty());
    EXPECT_EQ(ws->UsedRange()->Rows().Count(), 4);
    WorksheetPtr withResults = openWorkbookObject((dir / "stored.xlsx").string())->Worksheets(1);
    // The stored 4 is B1*2 with B1 = 2, and D4's 6 is B1 plus C1; both come from the file, not
    // from calculation.
    EXPECT_EQ(withResults->Cells(1, 3)->Value(), Variant(4));
    EXPECT_EQ(withResults->Cells(4, 4)->Value(), Variant(6));
}

TEST(ExcelWorkbooks, OpeningMissingDamagedOrLockedFilesAndBadCallsRaise) {
    TempDir dir;
    std::unique_ptr<Application> app = createApplication();
    const std::string missing = (dir / "none.xls").string();
    // The message for a missing file quotes the path as given.
    Error e = failure([&] { app->Workbooks().Open(missing); });
    EXPECT_EQ(e.number(), 1004);
    EXPECT_EQ(e.description(), "'" + missing + "' could not be found");
    const std::string damaged = dir.write("bad.xls", "not a workbook").string();
    EXPECT_EQ(failure([&] { app->Workbooks().Open(damaged); }).number(), 1004);
    // A failed open leaves the damaged file's bytes unchanged.
    EXPECT_EQ(test::readFile(damaged), "not a workbook");

    const std::string path = (dir / "nodes.xls").string();
    test::runPython(
        "import xlwt\nwb = xlwt.Workbook()\nws = wb.add_sheet('Nodes')\nws.write(0, 3, "
        "'filename')\n"
        "ws.write(1, 3, 'ISO-1')\nwb.save(r'" +
        path + "')\n");
    {
        // While this scope holds the exclusive lock the open fails with the locked message.
        // Leaving the scope releases it, so the same file opens below.
        platform::FileLock lock(path, platform::FileLock::Mode::Exclusive);
        EXPECT_EQ(failure([&] { openWorkbookObject(path); }).description(),
                  "'" + path + "' is locked for editing by another user");
    }
    WorkbookPtr book = openWorkbookObject(path);
    WorksheetPtr ws = book->Worksheets(1);
    EXPECT_EQ(ws->Cells(1, 4)->Value(), Variant("filename"));
    EXPECT_EQ(ws->Cells(2, 4)->Value(), Variant("ISO-1"));
    // A cell far beyond the written ones reads empty rather than raising.
    EXPECT_TRUE(ws->Cells(2001, 251)->Value().isEmpty());
    // Only one sheet exists, so index 2 raises; an unfinished range address and row 0 raise as
    // well.
    EXPECT_EQ(failure([&] { book->Worksheets(2); }).number(), 9);
    EXPECT_EQ(failure([&] { ws->Range("A1:"); }).number(), 1004);
    EXPECT_EQ(failure([&] { ws->Cells(0, 1); }).number(), 1004);
}

TEST(ExcelWorkbooks, TheFakeRecordsItsInstancesAndCanBeMissing) {
    TempDir dir;
    // FakeExcel records every created application and all its calls in one journal; setting
    // installed to false makes create throw.
    test::FakeExcel excel;
    std::unique_ptr<Application> app = excel.create();
    app->Workbooks().Add()->SaveAs((dir / "a.xls").string());
    app->Quit();
    excel.installed = false;
    EXPECT_EQ(failure([&] { excel.create(); }).number(), 429);
    // The journal also keeps the failed second creation, after the first application's Quit.
    EXPECT_EQ(excel.journal,
              (std::vector<std::string>{"CreateObject Excel.Application", "Workbooks.Add",
                                        "SaveAs " + (dir / "a.xls").string(), "Quit",
                                        "CreateObject Excel.Application"}));
    // The saved file is a real workbook that readWorkbook can list.
    EXPECT_EQ(readWorkbookNames(dir / "a.xls"), "Sheet1");
}

}  // namespace
}  // namespace vtl::excel
