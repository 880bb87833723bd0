// What the .xlsx and the .xls reader share: the limits on what a workbook may hold and the
// number formats that Excel knows by their number.
#include "workbook/WorkbookReaders.h"

namespace vtl::workbook::detail {

namespace {

// Built-in number formats that have a code of their own; 0 is "General", kept as empty. The date
// and time formats (14 to 22, 45 to 47) show as the codes the file formats name for them.
std::string builtInFormat(int id) {
    static const std::map<int, std::string> formats{{1, "0"},
                                                    {2, "0.00"},
                                                    {3, "#,##0"},
                                                    {4, "#,##0.00"},
                                                    {9, "0%"},
                                                    {10, "0.00%"},
                                                    {11, "0.00E+00"},
                                                    {14, "mm-dd-yy"},
                                                    {15, "d-mmm-yy"},
                                                    {16, "d-mmm"},
                                                    {17, "mmm-yy"},
                                                    {18, "h:mm AM/PM"},
                                                    {19, "h:mm:ss AM/PM"},
                                                    {20, "h:mm"},
                                                    {21, "h:mm:ss"},
                                                    {22, "m/d/yy h:mm"},
                                                    {45, "mm:ss"},
                                                    {46, "[h]:mm:ss"},
                                                    {47, "mmss.0"},
                                                    {49, "@"}};
    auto f = formats.find(id);
    return f == formats.end() ? std::string() : f->second;
}

}  // namespace

void checkCount(const std::filesystem::path& file, size_t count, uint64_t limit,
                const std::string& what) {
    if (count >= limit)
        fail(file, "is too large: it holds more than " + std::to_string(limit) + " " + what);
}

void CellBudget::store(Sheet& sheet, std::vector<int32_t>& widths, int32_t row, int32_t column,
                       Cell cell) {
    if (static_cast<int32_t>(widths.size()) < row) {
        used_ +=
            static_cast<uint64_t>(row - static_cast<int32_t>(widths.size()));  // a row costs a cell
        widths.resize(static_cast<size_t>(row), 0);
    }
    int32_t& width = widths[static_cast<size_t>(row - 1)];
    if (column > width) {
        used_ += static_cast<uint64_t>(column - width);
        width = column;
    }
    if (used_ > kMaxCells) fail(file_, "is too large: it holds more than 4194304 cells");
    textBytes_ += cell.text.size();
    if (textBytes_ > kMaxUnpackedBytes)
        fail(file_, "is too large: its texts take more than 256 MiB");
    sheet.cell(row, column) = std::move(cell);
}

std::string numberFormat(int id, const std::map<int, std::string>& custom) {
    auto found = custom.find(id);
    std::string code = found != custom.end() ? found->second : builtInFormat(id);
    if (code == "General") code.clear();
    return code;
}

}  // namespace vtl::workbook::detail
