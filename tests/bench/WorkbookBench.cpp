// Loading the tool's configuration workbook at the sheet limit of 65,536 rows (Find, Replace,
// Level, Color, Weight), written once by our writer as .xlsx and once by python3-xlwt as .xls:
// our readers, the Excel objects over the .xlsx, and python3-openpyxl and python3-xlrd on the
// same files for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "support/PythonScript.h"
#include "support/TempDir.h"
#include "workbook/ExcelFile.h"
#include "workbook/WorkbookFile.h"

namespace {

using namespace vtl;

// Builds the .xlsx once per process, a header row plus rows 2 to 65,536, and later calls return
// the same path; the folder is a function-local static, so it lives as long as the path.
const std::filesystem::path& configWorkbook() {
    static test::TempDir dir;
    static const std::filesystem::path file = [] {
        workbook::WorkbookData book;
        workbook::Sheet& sheet = book.sheets.emplace_back();
        sheet.name = "Config";
        const char* headers[] = {"Find", "Replace", "Level", "Color", "Weight"};
        // Header cells are bold text with the text format "@".
        for (int c = 0; c < 5; ++c)
            sheet.cell(1, c + 1) = {workbook::Cell::Type::Text, headers[c], 0, true, "@"};
        for (int row = 2; row <= 65536; ++row) {
            const std::string text = "Text " + std::to_string(row);
            sheet.cell(row, 1) = {workbook::Cell::Type::Text, text, 0, false, "@"};
            sheet.cell(row, 2) = {workbook::Cell::Type::Text, "New " + text, 0, false, "@"};
            // Level cycles through 1 to 63 (row 2 gives 3, row 62 gives 63, row 63 gives 1), Color
            // through 0 to 255 and Weight through 0 to 15; number cells keep the default bold and
            // format.
            sheet.cell(row, 3) = {workbook::Cell::Type::Number, "", double(row % 63 + 1)};
            sheet.cell(row, 4) = {workbook::Cell::Type::Number, "", double(row % 256)};
            sheet.cell(row, 5) = {workbook::Cell::Type::Number, "", double(row % 16)};
        }
        std::filesystem::path path = dir / "config.xlsx";
        workbook::writeXlsx(book, path);
        return path;
    }();
    return file;
}

// The same rows as .xls, written by python3-xlwt.
const std::filesystem::path& configWorkbookXls() {
    static test::TempDir dir;
    static const std::filesystem::path file = [] {
        std::filesystem::path path = dir / "config.xls";
        // xlwt counts rows from 0, so sheet row r goes to index r - 1 and matches row r of the
        // .xlsx; the path is put into a raw Python string, so its backslashes reach xlwt as they
        // are.
        test::runPython(
            "import xlwt\nwb = xlwt.Workbook()\nws = wb.add_sheet('Config')\n"
            "bold = xlwt.easyxf('font: bold on', num_format_str='@')\n"
            "text = xlwt.easyxf(num_format_str='@')\n"
            "for c, h in enumerate(['Find', 'Replace', 'Level', 'Color', 'Weight']):\n"
            "    ws.write(0, c, h, bold)\n"
            "for row in range(2, 65537):\n"
            "    r = ws.row(row - 1)\n"
            "    r.write(0, 'Text %d' % row, text)\n"
            "    r.write(1, 'New Text %d' % row, text)\n"
            "    r.write(2, row % 63 + 1)\n"
            "    r.write(3, row % 256)\n"
            "    r.write(4, row % 16)\n"
            "wb.save(r'" +
            path.string() + "')\n");
        return path;
    }();
    return file;
}

// Each holds the time of the last iteration of its benchmark, and a value of 0 means that
// benchmark did not run, which main relies on.
double oursSeconds = 0, openpyxlSeconds = 0, oursXlsSeconds = 0, xlrdSeconds = 0;

// The benchmark library times the whole iteration, while seconds keeps only the read itself; using
// lastRow of the first sheet keeps the read from being optimised away.
void readTimed(benchmark::State& state, const std::filesystem::path& file, double& seconds) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        workbook::WorkbookData book = workbook::readWorkbook(file);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(book.sheets[0].lastRow());
    }
}

void BM_ReadWorkbook(benchmark::State& state) {
    readTimed(state, configWorkbook(), oursSeconds);
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);

void BM_ReadWorkbookXls(benchmark::State& state) {
    readTimed(state, configWorkbookXls(), oursXlsSeconds);
}
BENCHMARK(BM_ReadWorkbookXls)->Unit(benchmark::kMillisecond);

// What the workbook lookup does through Excel: open, the sheet's name and its last used row.
void BM_ExcelOpenAndLastRow(benchmark::State& state) {
    // Each iteration starts and quits a new Excel application, so its start-up is part of every
    // timing.
    const std::string file = configWorkbook().string();
    for (auto _ : state) {
        auto app = excel::createApplication();
        excel::WorksheetPtr sheet = app->Workbooks().Open(file)->Worksheets(1);
        // Searching for "*" backwards by rows from A1 wraps to the last non-empty cell, so its Row
        // is the last used row.
        excel::RangePtr last =
            sheet->Cells()->Find("*", sheet->Range("A1"), excel::xlValues, excel::xlPart,
                                 excel::xlByRows, excel::xlPrevious);
        benchmark::DoNotOptimize(last->Row());
        app->Quit();
    }
}
BENCHMARK(BM_ExcelOpenAndLastRow)->Unit(benchmark::kMillisecond);

// A Python library's loading of a file alone, timed inside Python so that the interpreter's start
// is left out.
void pythonTimed(benchmark::State& state, const std::string& load, double& seconds) {
    // The script prints the perf_counter difference and stod parses it. With UseManualTime,
    // SetIterationTime replaces the process wall time, and the imports done before start are left
    // out as well.
    for (auto _ : state) {
        seconds = std::stod(test::runPython("import openpyxl, xlrd, time\n"
                                            "start = time.perf_counter()\n" +
                                            load + "\nprint(time.perf_counter() - start)\n"));
        state.SetIterationTime(seconds);
    }
}

void BM_OpenpyxlLoadWorkbook(benchmark::State& state) {
    pythonTimed(state, "openpyxl.load_workbook(r'" + configWorkbook().string() + "')",
                openpyxlSeconds);
}
// Each iteration starts a Python process that loads 65,536 rows, so runs are capped at 3.
BENCHMARK(BM_OpenpyxlLoadWorkbook)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_XlrdOpenWorkbook(benchmark::State& state) {
    pythonTimed(state, "xlrd.open_workbook(r'" + configWorkbookXls().string() + "')", xlrdSeconds);
}
BENCHMARK(BM_XlrdOpenWorkbook)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A ratio is printed only when both of a pair ran, e.g. ours 200 ms and openpyxl 3000 ms print
    // 15.0. configWorkbook then only returns the path it already built.
    if (oursSeconds > 0 && openpyxlSeconds > 0) {
        std::printf("Last load of %s: ours %.0f ms, openpyxl %.0f ms, openpyxl / ours = %.1f\n",
                    configWorkbook().filename().c_str(), oursSeconds * 1000, openpyxlSeconds * 1000,
                    openpyxlSeconds / oursSeconds);
    }
    if (oursXlsSeconds > 0 && xlrdSeconds > 0) {
        std::printf("Last load of %s: ours %.0f ms, xlrd %.0f ms, xlrd / ours = %.1f\n",
                    configWorkbookXls().filename().c_str(), oursXlsSeconds * 1000,
                    xlrdSeconds * 1000, xlrdSeconds / oursXlsSeconds);
    }
    return 0;
}
