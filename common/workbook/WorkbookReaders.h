// The two readers behind readWorkbook and what they share; not part of the library's interface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "workbook/WorkbookData.h"

namespace vtl::workbook::detail {

// Workbooks beyond these limits are refused before they exhaust memory: the bytes unpacked from
// one .xlsx (and the texts of one workbook's cells) and the cells of one workbook (counted as the
// area the rows span).
inline constexpr uint64_t kMaxUnpackedBytes = 256ull << 20;
inline constexpr uint64_t kMaxCells = 4ull << 20;
// Excel's own sheet limits.
inline constexpr int32_t kMaxRow = 1048576;
inline constexpr int32_t kMaxColumn = 16384;
// Tables of a workbook are bounded too: a few bytes per entry must not turn into hundreds of
// megabytes of memory. Excel itself keeps fewer than 65,536 cell formats.
inline constexpr size_t kMaxEntries = 65536;

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why);

// Refuses a table that would grow beyond its limit ("is too large: it holds more than ...").
void checkCount(const std::filesystem::path& file, size_t count, uint64_t limit,
                const std::string& what);

// Stores cells into a sheet and refuses a workbook that grows beyond kMaxCells, or whose cells'
// texts take more than kMaxUnpackedBytes (a shared text is stored once per cell).
class CellBudget {
public:
    explicit CellBudget(const std::filesystem::path& file) : file_(file) {}
    void store(Sheet& sheet, std::vector<int32_t>& widths, int32_t row, int32_t column, Cell cell);

private:
    std::filesystem::path file_;
    uint64_t used_ = 0;
    uint64_t textBytes_ = 0;
};

// A cell format as both readers take it from the workbook's styles.
struct Style {
    bool bold = false;
    std::string numberFormat;  // "" for "General"
};

// The code of a number format: the workbook's own format of that number, else the built-in one;
// "General" is kept as empty.
std::string numberFormat(int id, const std::map<int, std::string>& custom);

WorkbookData readXlsx(const std::filesystem::path& file, const std::string& bytes);
// The .xls (BIFF8) reader; every length, index and chain the file gives is checked against it.
WorkbookData readXls(const std::filesystem::path& file, const std::string& bytes);

}  // namespace vtl::workbook::detail
