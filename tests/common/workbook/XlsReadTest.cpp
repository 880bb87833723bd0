// The .xls (BIFF8) reader on workbooks that LibreOffice and python3-xlwt wrote (data/, made by
// data/make-workbooks.py): key cells written out by hand, the .xlsx twins read alike, and every
// cell compared with python3-xlrd's reading.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/Numbers.h"
#include "core/Text.h"
#include "support/ErrorOf.h"
#include "support/PythonScript.h"
#include "support/TempDir.h"
#include "workbook/Dates.h"
#include "workbook/ExcelFile.h"
#include "workbook/WorkbookFile.h"

namespace vtl::workbook {
namespace {

const std::filesystem::path kData = VTL_WORKBOOK_DATA;

Cell text(std::string t, bool formula = false) {
    Cell cell{Cell::Type::Text, std::move(t)};
    cell.formula = formula;
    return cell;
}
Cell number(double n, bool formula = false, std::string format = {}) {
    Cell cell{Cell::Type::Number, "", n, false, std::move(format)};
    cell.formula = formula;
    return cell;
}

// The texts of a column's cells from the first row to the last as a caller reads them, joined
// by "|".
std::string columnTexts(const std::filesystem::path& file, int32_t column, int32_t first,
                        int32_t last) {
    excel::WorksheetPtr ws = excel::openWorkbookObject(file.string())->Worksheets(1);
    std::string texts;
    for (int32_t row = first; row <= last; ++row)
        texts += (row > first ? "|" : "") + ws->Cells(row, column)->Value().asText();
    return texts;
}

// Formula results, and beside them an empty text cell (a Replace cell cleared to "", as
// LibreOffice keeps it), which must not make the workbook unreadable.
TEST(XlsRead, FormulaCellsAndAnEmptyTextReadAsTheFileStoredThem) {
    EXPECT_EQ(columnTexts(kData / "nodetexts.xls", 3, 2, 2), "2024-05-14");
    EXPECT_EQ(columnTexts(kData / "nodetexts.xls", 4, 2, 2), "K. Formel");
    const WorkbookData book = readWorkbook(kData / "formulas.xls");
    const Sheet& s = book.sheets.at(0);
    EXPECT_EQ(s.name, "Konfig");
    EXPECT_EQ(s.at(2, 2), text("FORMULA", true));
    EXPECT_EQ(s.at(2, 3), number(42, true));
    EXPECT_EQ(s.at(3, 3), number(10, true));
    EXPECT_EQ(s.at(5, 2), number(1, true));  // TRUE, as the .xlsx reader gives it
    EXPECT_EQ(s.at(6, 2), text("#DIV/0!", true));
    Cell emptyText;  // ="": empty, but used
    emptyText.formula = true;
    EXPECT_EQ(s.at(7, 2), emptyText);
    EXPECT_EQ(s.at(8, 2), number(45426, true, "yyyy\\-mm\\-dd"));
    EXPECT_EQ(s.at(9, 2), text("#N/A", true));
    EXPECT_EQ(s.at(4, 1), text("CLEARED"));
    EXPECT_EQ(s.at(4, 2), text(""));
}

// A time of day without a date reads as the time alone in a workbook that counts its dates
// from 1904, as in one that counts them from 1900.
TEST(XlsRead, ATimeWithoutADateReadsAsTheTimeAloneInThe1904DateSystem) {
    EXPECT_EQ(columnTexts(kData / "dates1904.xls", 2, 2, 6),
              "2024-05-14|07:05:09|2024-05-14 15:30:00|2024-05-14|45426");
}

// The workbooks LibreOffice wrote both as .xls and as .xlsx.
const char* const kTwins[] = {"formulas", "nodetexts", "cells", "dates1904"};

// A cell as a caller sees it: numbers to the 15 digits the programs show.
std::string shown(const Cell& c) {
    const char* types[] = {"empty", "text", "number"};
    return std::string(types[static_cast<int>(c.type)]) + " '" + c.text + "' " +
           num::text(c.number) + (c.bold ? " bold" : "") + " [" + c.numberFormat + "]" +
           (c.formula ? " formula" : "");
}

// Each sheet as one line per stored cell: "row column what".
std::vector<std::string> listing(const WorkbookData& book) {
    std::vector<std::string> lines;
    for (const Sheet& sheet : book.sheets) {
        lines.push_back("sheet " + sheet.name);
        for (int32_t row = 1; row <= sheet.lastRow(); ++row) {
            for (int32_t column = 1; column <= sheet.lastColumn(); ++column) {
                if (sheet.at(row, column) == Cell{}) continue;
                lines.push_back(std::to_string(row) + " " + std::to_string(column) + " " +
                                shown(sheet.at(row, column)));
            }
        }
    }
    return lines;
}

// The first line in which two listings differ, shortened; "" when they are equal.
std::string firstDifference(const std::vector<std::string>& ours,
                            const std::vector<std::string>& theirs) {
    for (size_t i = 0; i < std::max(ours.size(), theirs.size()); ++i) {
        const std::string a = i < ours.size() ? ours[i] : "(none)";
        const std::string b = i < theirs.size() ? theirs[i] : "(none)";
        if (a != b)
            return "line " + std::to_string(i + 1) + ":\n" + a.substr(0, 300) + "\n" +
                   b.substr(0, 300);
    }
    return "";
}

TEST(XlsRead, ASheetSavedAsXlsReadsAsTheSameSheetSavedAsXlsx) {
    for (const char* name : kTwins) {
        SCOPED_TRACE(name);
        const std::string base = (kData / name).string();
        EXPECT_EQ(firstDifference(listing(readWorkbook(base + ".xls")),
                                  listing(readWorkbook(base + ".xlsx"))),
                  "");
    }
}

// Texts with tabs and line ends escaped, as the script below writes them.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string exact(double n) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", n);
    return buffer;
}

// Our reading of the workbooks as python3-xlrd's script below prints it.
std::string ourReading(const std::vector<std::filesystem::path>& files) {
    std::string out;
    for (const std::filesystem::path& file : files) {
        out += "file\t" + file.string() + "\n";
        for (const Sheet& sheet : readWorkbook(file).sheets) {
            out += "sheet\t" + escaped(sheet.name) + "\n";
            for (int32_t row = 1; row <= sheet.lastRow(); ++row) {
                for (int32_t column = 1; column <= sheet.lastColumn(); ++column) {
                    const Cell& c = sheet.at(row, column);
                    std::string value;
                    if (const std::optional<double> date = dateOf(c)) {
                        value = "date\t" + exact(*date);
                    } else if (c.type == Cell::Type::Number) {
                        value = "number\t" + exact(c.number);
                    } else if (c.type == Cell::Type::Text) {
                        value = "text\t" + escaped(c.text);
                    } else if (c.formula) {
                        value = "text\t";  // a formula's empty text, which xlrd gives as such
                    } else {
                        continue;
                    }
                    out +=
                        std::to_string(row) + "\t" + std::to_string(column) + "\t" + value + "\n";
                }
            }
        }
    }
    return out;
}

// xlrd gives booleans and error codes where we give numbers and error texts, and the serial
// dates of the file's own date system.
const char kXlrdReading[] = R"py(
import sys, xlrd
sys.stdout.reconfigure(encoding="utf-8")
def escaped(text):
    return (text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
            .replace("\r", "\\r"))
for path in sys.argv[1:]:
    book = xlrd.open_workbook(path)
    print("file\t" + path)
    for sheet in book.sheets():
        print("sheet\t" + escaped(sheet.name))
        for row in range(sheet.nrows):
            for column in range(sheet.ncols):
                cell = sheet.cell(row, column)
                kind, value = cell.ctype, cell.value
                if kind in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if kind == xlrd.XL_CELL_TEXT:
                    shown = "text\t" + escaped(value)
                elif kind == xlrd.XL_CELL_ERROR:
                    shown = "text\t" + xlrd.error_text_from_code[value]
                elif kind == xlrd.XL_CELL_DATE:
                    # Counted from 1900; a time alone stays a time.
                    if book.datemode == 1 and not 0 <= value < 1:
                        value += 1462
                    shown = "date\t%.17g" % value
                else:
                    shown = "number\t%.17g" % value
                print("%d\t%d\t%s" % (row + 1, column + 1, shown))
)py";

TEST(XlsRead, EveryCellReadsAsPythonsXlrdReadsIt) {
    // Beside the workbooks here, the one of the fuzz corpus written by xlwt and one written byte by
    // byte with texts that run on into CONTINUE records and a chart's substream in the sheet.
    const std::filesystem::path corpus = VTL_WORKBOOK_CORPUS;
    std::vector<std::filesystem::path> files{corpus / "nodes.xls",
                                             corpus / "continued-texts-and-formula-text.xls"};
    for (const auto& entry : std::filesystem::directory_iterator(kData)) {
        if (entry.path().extension() == ".xls") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 7u);
    std::string script = "import sys\nsys.argv[1:] = [";
    for (const auto& file : files) script += "r'" + file.string() + "', ";
    script += "]\n" + std::string(kXlrdReading);
    EXPECT_EQ(firstDifference(text::split(ourReading(files), '\n'),
                              text::split(test::runPython(script), '\n')),
              "");
}

// --- Records that LibreOffice does not write, written here byte by byte --------------------------

using namespace std::string_literals;

std::string le16(uint32_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF)};
}
std::string le32(uint32_t n) {
    return le16(n & 0xFFFF) + le16(n >> 16);
}
std::string record(uint16_t type, const std::string& data) {
    return le16(type) + le16(static_cast<uint32_t>(data.size())) + data;
}
std::string bof(uint16_t kind, uint16_t version = 0x0600) {
    return record(0x0809, le16(version) + le16(kind) + std::string(12, '\0'));
}
const std::string kEof = record(0x000A, "");
// A FORMULA record's result that says its text follows in a STRING record, and the formula's
// options and empty expression after it.
const std::string kTextResult = "\0\0\0\0\0\0\xFF\xFF"s + std::string(8, '\0');
// A cell record's row, column (from 0) and cell format 15 (the first cell format of a workbook).
std::string at(uint16_t row, uint16_t column) {
    return le16(row) + le16(column) + le16(15);
}

// A workbook stream: the globals given, then one worksheet "S" with the cell records given.
std::string workbookStream(const std::string& globals, const std::string& cells,
                           uint16_t version = 0x0600) {
    const std::string name = "\x01\x00S"s;  // one compressed character
    const uint32_t sheet =
        static_cast<uint32_t>(bof(5).size() + globals.size() + 4 + 6 + name.size() + kEof.size());
    return bof(5, version) + globals + record(0x0085, le32(sheet) + le16(0) + name) + kEof +
           bof(0x10, version) + cells + kEof;
}

// The stream in a compound file of 512-byte sectors: the directory in sector 0, the sector table
// in sector 1, the stream (made at least as long as the mini stream's limit) from sector 2 on.
std::string compoundFile(std::string stream, const std::string& streamName = "Workbook") {
    stream.resize(std::max<size_t>(stream.size(), 4096), '\0');
    const uint32_t sectors = static_cast<uint32_t>((stream.size() + 511) / 512);
    std::string header =
        std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0') + le16(0x3E) +
        le16(3) + le16(0xFFFE) + le16(9) + le16(6) + std::string(10, '\0') + le32(1) + le32(0) +
        le32(0) + le32(4096) + le32(0xFFFFFFFE) + le32(0) + le32(0xFFFFFFFE) + le32(0) + le32(1);
    header.resize(512, '\xFF');
    auto entry = [](const std::string& name, uint8_t type, uint32_t start, uint32_t size) {
        std::string e;
        for (char c : name) e += le16(static_cast<uint8_t>(c));
        e.resize(64, '\0');
        e += le16(static_cast<uint32_t>(name.size() + 1) * 2) + std::string(1, char(type)) +
             std::string(1, '\1') + le32(0xFFFFFFFF) + le32(0xFFFFFFFF) +
             le32(type == 5 ? 1 : 0xFFFFFFFF);
        e.resize(116, '\0');
        return e + le32(start) + le32(size) + le32(0);
    };
    std::string directory = entry("Root Entry", 5, 0xFFFFFFFE, 0) +
                            entry(streamName, 2, 2, static_cast<uint32_t>(stream.size()));
    directory.resize(512, '\0');
    std::string fat = le32(0xFFFFFFFE) + le32(0xFFFFFFFD);
    for (uint32_t s = 0; s < sectors; ++s) fat += le32(s + 1 < sectors ? s + 3 : 0xFFFFFFFE);
    fat.resize(512, '\xFF');
    stream.resize(sectors * 512, '\0');
    return header + directory + fat + stream;
}

// Texts of shared strings that go on in CONTINUE records: "Größe" with two formatting runs and
// phonetic text; "abΩ€" whose first two characters are single bytes at the end of the SST
// record and whose last two are UTF-16 in the next, followed by its first formatting run, its
// second run in the record after; the empty text; "𝄞", a character beyond UTF-16's first plane.
const std::string kSharedTexts =
    record(0x00FC, le32(4) + le32(4) + le16(5) + "\x0C" + le16(2) + le32(6) + "Gr\xF6\xDF" + "e" +
                       std::string(8, 'r') + std::string(6, 'p') + le16(4) + "\x08" + le16(2) +
                       "ab") +
    record(0x003C, "\x01" + le16(0x03A9) + le16(0x20AC) + "run1") +
    record(0x003C, "run2" + le16(0) + "\x00"s + le16(2) + "\x01" + le16(0xD834) + le16(0xDD1E));

TEST(XlsRead, TextsRunningOnIntoContinueRecordsAndFormulaTextsAfterASharedFormula) {
    test::TempDir dir;
    const std::string cells =
        record(0x00FD, at(0, 0) + le32(0)) + record(0x00FD, at(0, 1) + le32(1)) +
        record(0x00FD, at(0, 2) + le32(2)) + record(0x00FD, at(0, 3) + le32(3)) +
        record(0x0204, at(1, 0) + le16(5) + "\x00Label"s) + record(0x0006, at(2, 0) + kTextResult) +
        record(0x04BC, std::string(10, '\0')) + record(0x0207, le16(5) + "\x00Hel"s) +
        record(0x003C, "\x01" + le16('l') + le16('o'));
    const std::filesystem::path file =
        dir.write("records.xls", compoundFile(workbookStream(kSharedTexts, cells)));
    const WorkbookData book = readWorkbook(file);
    const Sheet& s = book.sheets.at(0);
    EXPECT_EQ(s.name, "S");
    EXPECT_EQ(s.at(1, 1), text("Größe"));
    EXPECT_EQ(s.at(1, 2), text("abΩ€"));
    EXPECT_EQ(s.at(1, 3), text(""));
    EXPECT_EQ(s.at(1, 4), text("𝄞"));
    EXPECT_EQ(s.at(2, 1), text("Label"));
    EXPECT_EQ(s.at(3, 1), text("Hello", true));
}

TEST(XlsRead, ProtectedOlderAndDamagedRecordsAreRefused) {
    test::TempDir dir;
    auto refusal = [&](const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = dir.write(name, bytes);
        const Error e = test::errorOf([&] { readWorkbook(file); });
        return e.number() == 0 ? e.description() : e.description().substr(file.string().size() + 3);
    };
    const std::string damaged = "is not a valid workbook: its .xls contents are damaged";
    const std::string label = record(0x0204, at(0, 0) + le16(1) + "\x00x"s);
    EXPECT_EQ(refusal("fine.xls", compoundFile(workbookStream("", label))), "no error");
    EXPECT_EQ(refusal("password.xls",
                      compoundFile(workbookStream(record(0x002F, std::string(54, '\0')), label))),
              "is protected by a password and cannot be read");
    const std::string older =
        "is an Excel 5.0/95 workbook, which cannot be read; save it as .xlsx or .xls";
    EXPECT_EQ(refusal("biff5.xls", compoundFile(workbookStream("", "", 0x0500), "Book")), older);
    EXPECT_EQ(refusal("biff5-named-workbook.xls", compoundFile(workbookStream("", "", 0x0500))),
              older);
    EXPECT_EQ(refusal("no-workbook.xls", compoundFile(workbookStream("", label), "Document")),
              damaged);
    EXPECT_EQ(
        refusal("missing-shared-text.xls",
                compoundFile(workbookStream(kSharedTexts, record(0x00FD, at(0, 0) + le32(4))))),
        damaged);
    EXPECT_EQ(refusal("column-256.xls", compoundFile(workbookStream(
                                            "", record(0x0204, at(0, 256) + le16(1) + "\x00x"s)))),
              damaged);
    EXPECT_EQ(
        refusal("text-past-record.xls",
                compoundFile(workbookStream("", record(0x0204, at(0, 0) + le16(3) + "\x00x"s)))),
        damaged);
    // A formula with a text result, then no STRING record before the next cell.
    const std::string formula = record(0x0006, at(0, 1) + kTextResult);
    EXPECT_EQ(
        refusal("formula-without-text.xls", compoundFile(workbookStream("", formula + label))),
        damaged);
    // A last record longer than the stream.
    std::string stream = workbookStream("", label);
    stream.resize(stream.size() - kEof.size());
    EXPECT_EQ(refusal("cut.xls", compoundFile(stream + le16(0x0204) + le16(8000))), damaged);
}

}  // namespace
}  // namespace vtl::workbook
