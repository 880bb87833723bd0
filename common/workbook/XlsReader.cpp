// The .xls reader: Excel 97-2003 workbooks (BIFF8), as Excel, LibreOffice and xlwt write them.
// The compound file's "Workbook" stream is a run of records, each a type, a length and its data:
// first the workbook's globals (the sheets, the shared texts, fonts, number and cell formats,
// the date system), then for each sheet a substream from its BOF record to its EOF with the
// cells. The whole run is checked against the stream before anything is read from it, and every
// length, index and count inside a record against the record.
#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "core/Text.h"
#include "workbook/CompoundFile.h"
#include "workbook/Dates.h"
#include "workbook/WorkbookReaders.h"

namespace vtl::workbook::detail {

namespace {

// Record types.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kMulBlank = 0x00BE;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kShrFmla = 0x04BC;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kBiff5 = 0x0500;  // Excel 5.0 and 95
constexpr size_t kMaxRecord = 8224;  // the longest record data BIFF8 allows
constexpr uint32_t kColumns = 256;   // of a BIFF8 sheet
constexpr uint16_t kBoldWeight = 700;
constexpr char kOlderRefused[] =
    "is an Excel 5.0/95 workbook, which cannot be read; save it as .xlsx or .xls";

// --- Records ------------------------------------------------------------------------------------

struct Record {
    uint16_t type = 0;
    size_t offset = 0;  // of its header in the stream
    std::string_view data;
};

// The data from a place in a record on; DamagedXls when the record is shorter.
std::string_view from(std::string_view data, size_t at) {
    if (at > data.size()) throw DamagedXls{};
    return data.substr(at);
}

double f64(std::string_view data, size_t at) {
    return std::bit_cast<double>(uint64_t{u32(data, at)} | uint64_t{u32(data, at + 4)} << 32);
}

// The records of the workbook stream, one after the other from a place in it.
class Records {
public:
    Records(std::string_view stream, size_t at) : stream_(stream), at_(at) {}

    // The next record; false at the end of the stream or of its records (zeros may pad the
    // stream after the last). DamagedXls for a record that is longer than BIFF8 allows or runs
    // past the stream's end.
    bool next(Record& r) {
        if (at_ + 4 > stream_.size()) return false;
        const uint16_t type = u16(stream_, at_), length = u16(stream_, at_ + 2);
        if (type == 0 && length == 0) return false;
        if (length > kMaxRecord || at_ + 4 + length > stream_.size()) throw DamagedXls{};
        r = {type, at_, stream_.substr(at_ + 4, length)};
        at_ += 4 + length;
        return true;
    }

    // The data of a record that may go on in the CONTINUE records after it, which are taken too.
    std::vector<std::string_view> withContinues(std::string_view first) {
        std::vector<std::string_view> parts{first};
        Records ahead = *this;
        Record r;
        while (ahead.next(r) && r.type == kContinue) {
            parts.push_back(r.data);
            *this = ahead;
        }
        return parts;
    }

private:
    std::string_view stream_;
    size_t at_;
};

// --- Strings ------------------------------------------------------------------------------------

// UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string utf8(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        const bool high = c >= 0xD800 && c < 0xDC00;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        text::appendUtf8(out, c);
    }
    return out;
}

// The strings of .xls records: a character count, an option byte, perhaps the counts of
// formatting runs and of phonetic data, the characters (one byte each, Latin-1, or with the
// option's bit 0 two bytes, UTF-16LE), then the runs and phonetic data, which are skipped. A
// string may run on into the CONTINUE records after its record: characters that do so start
// the next record with an option byte of their own; everything else simply goes on there.
class Strings {
public:
    explicit Strings(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}

    bool atEnd() {
        settle();
        return part_ >= parts_.size();
    }

    // The next string, its count in one byte or two.
    std::string read(size_t countBytes) {
        const size_t count = countBytes == 1 ? byte() : two();
        const uint8_t options = byte();
        const size_t runs = (options & 0x08) != 0 ? two() : 0;
        const size_t phonetic = (options & 0x04) != 0 ? four() : 0;
        std::string text = characters(count, (options & 0x01) != 0);
        skip(4 * runs + phonetic);
        return text;
    }

private:
    void settle() {
        while (part_ < parts_.size() && at_ >= parts_[part_].size()) ++part_, at_ = 0;
    }
    uint8_t byte() {
        settle();
        if (part_ >= parts_.size()) throw DamagedXls{};
        return static_cast<uint8_t>(parts_[part_][at_++]);
    }
    uint16_t two() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }
    uint32_t four() {
        const uint32_t low = two();
        return low | uint32_t{two()} << 16;
    }
    void skip(size_t bytes) {
        while (bytes > 0) {
            settle();
            if (part_ >= parts_.size()) throw DamagedXls{};
            const size_t here = std::min(bytes, parts_[part_].size() - at_);
            at_ += here;
            bytes -= here;
        }
    }
    std::string characters(size_t count, bool wide) {
        std::u16string units;
        units.reserve(count);
        while (units.size() < count) {
            if (part_ < parts_.size() && at_ == parts_[part_].size()) {
                ++part_, at_ = 0;
                wide = (byte() & 0x01) != 0;
            }
            if (part_ >= parts_.size()) throw DamagedXls{};
            const std::string_view here = parts_[part_].substr(at_);
            const size_t size = wide ? 2 : 1;
            const size_t n = std::min(count - units.size(), here.size() / size);
            if (n == 0) throw DamagedXls{};  // a character split between two records
            for (size_t i = 0; i < n; ++i)
                units.push_back(wide ? u16(here, 2 * i) : static_cast<uint8_t>(here[i]));
            at_ += n * size;
        }
        return utf8(units);
    }

    std::vector<std::string_view> parts_;
    size_t part_ = 0, at_ = 0;
};

// --- The workbook's globals ---------------------------------------------------------------------

struct SheetEntry {
    std::string name;
    uint32_t offset;  // of its BOF record in the stream
};

struct Globals {
    std::vector<SheetEntry> worksheets;  // in the workbook's order
    std::set<uint32_t> sheetStarts;      // of every sheet, worksheets or not
    std::vector<std::string> strings;    // the shared texts
    std::vector<Style> styles;           // by cell format (XF) number
    bool date1904 = false;
};

class GlobalsReader {
public:
    explicit GlobalsReader(const std::filesystem::path& file) : file_(file) {}

    Globals read(std::string_view stream) {
        Records records(stream, 0);
        Record r;
        if (!records.next(r) || r.type != kBof) throw DamagedXls{};
        checkVersion(u16(r.data, 0));
        while (records.next(r)) {
            if (r.type == kEof) return finish();
            take(r, records);
        }
        throw DamagedXls{};  // no EOF
    }

private:
    void checkVersion(uint16_t version) const {
        if (version == kBiff5) fail(file_, kOlderRefused);
        if (version != kBiff8) throw DamagedXls{};
    }

    void take(const Record& r, Records& records) {
        switch (r.type) {
            case kFilePass:
                fail(file_, "is protected by a password and cannot be read");
            case kDateMode:
                g_.date1904 = u16(r.data, 0) == 1;
                break;
            case kBoundSheet:
                sheet(r.data);
                break;
            case kSst:
                sharedStrings(u32(r.data, 4), records.withContinues(from(r.data, 8)));
                break;
            case kFont:
                checkCount(file_, boldFonts_.size(), kMaxEntries, "fonts");
                boldFonts_.push_back(u16(r.data, 6) >= kBoldWeight);
                break;
            case kFormat:
                checkCount(file_, formats_.size(), kMaxEntries, "number formats");
                formats_[u16(r.data, 0)] = Strings({from(r.data, 2)}).read(2);
                break;
            case kXf:
                checkCount(file_, xfs_.size(), kMaxEntries, "cell formats");
                xfs_.push_back({u16(r.data, 0), u16(r.data, 2)});
                break;
            default:
                break;
        }
    }

    void sheet(std::string_view data) {
        checkCount(file_, g_.sheetStarts.size(), kMaxEntries, "sheets");
        const uint32_t offset = u32(data, 0);
        if (!g_.sheetStarts.insert(offset).second) throw DamagedXls{};  // two sheets in one place
        std::string name = Strings({from(data, 6)}).read(1);
        if (u8(data, 5) == 0) g_.worksheets.push_back({std::move(name), offset});
    }

    void sharedStrings(uint32_t count, std::vector<std::string_view> parts) {
        Strings in(std::move(parts));
        g_.strings.clear();
        while (g_.strings.size() < count && !in.atEnd()) {
            checkCount(file_, g_.strings.size(), kMaxCells, "shared texts");
            g_.strings.push_back(in.read(2));
        }
    }

    // A cell format's font number skips 4, which no font has.
    bool boldFont(uint16_t font) const {
        if (font == 4) return false;
        const size_t index = font < 4 ? font : font - 1u;
        return index < boldFonts_.size() && boldFonts_[index];
    }

    Globals finish() {
        for (const auto& [font, format] : xfs_)
            g_.styles.push_back({boldFont(font), numberFormat(format, formats_)});
        return std::move(g_);
    }

    const std::filesystem::path& file_;
    Globals g_;
    std::vector<bool> boldFonts_;
    std::map<int, std::string> formats_;
    std::vector<std::pair<uint16_t, uint16_t>> xfs_;  // font and number format of each XF
};

// --- Cells --------------------------------------------------------------------------------------

// An RK number: a 30-bit integer, or the upper 30 bits of a double, perhaps a hundredth of it.
double rkNumber(uint32_t rk) {
    const double n = (rk & 0x02) != 0 ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                                      : std::bit_cast<double>(uint64_t{rk & 0xFFFFFFFCu} << 32);
    return (rk & 0x01) != 0 ? n / 100 : n;
}

Cell number(double n) {
    Cell cell;
    cell.type = Cell::Type::Number;
    cell.number = n;
    return cell;
}

Cell text(std::string t) {
    Cell cell;
    cell.type = Cell::Type::Text;
    cell.text = std::move(t);
    return cell;
}

// An error value as the cell shows it.
Cell error(uint8_t code) {
    static const std::map<uint8_t, const char*> texts{
        {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
        {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},    {0x2B, "#GETTING_DATA"}};
    const auto found = texts.find(code);
    if (found == texts.end()) throw DamagedXls{};
    return text(found->second);
}

class SheetReader {
public:
    SheetReader(const Globals& globals, CellBudget& budget, Sheet& sheet)
        : g_(globals), budget_(budget), sheet_(sheet) {}

    // The substream from the BOF record at start to its EOF; the substreams of charts and the
    // like within it hold no cells of the sheet. It may not reach into another sheet's.
    void read(std::string_view stream, uint32_t start) {
        Records records(stream, start);
        Record r;
        if (!records.next(r) || r.type != kBof) throw DamagedXls{};
        for (int depth = 1; depth > 0;) {
            if (!records.next(r)) throw DamagedXls{};  // no EOF
            if (r.type == kBof) {
                if (g_.sheetStarts.contains(static_cast<uint32_t>(r.offset))) throw DamagedXls{};
                ++depth;
            } else if (r.type == kEof) {
                --depth;
            } else if (depth == 1) {
                take(r, records);
            }
        }
        if (pending_) throw DamagedXls{};
    }

private:
    // A formula whose text result is in the STRING record that follows.
    struct Pending {
        uint16_t row, column, xf;
    };

    void take(const Record& r, Records& records) {
        const std::string_view d = r.data;
        if (pending_ && r.type != kString && r.type != kShrFmla && r.type != kArray &&
            r.type != kTable) {
            throw DamagedXls{};  // the formula's text went missing
        }
        switch (r.type) {
            case kNumber:
                return put(d, number(f64(d, 6)));
            case kRk:
                return put(d, number(rkNumber(u32(d, 6))));
            case kMulRk:
                return mulRk(d);
            case kLabelSst:
                return put(d, text(sharedString(u32(d, 6))));
            case kLabel:
            case kRString:
                return put(d, text(Strings({from(d, 6)}).read(2)));
            case kBlank:
                return put(d, Cell{});
            case kMulBlank:
                return mulBlank(d);
            case kBoolErr:
                return put(d, u8(d, 7) == 0 ? number(u8(d, 6)) : error(u8(d, 6)));
            case kFormula:
                return formula(d);
            case kString:
                return formulaText(records.withContinues(d));
            default:
                return;
        }
    }

    const std::string& sharedString(uint32_t index) const {
        if (index >= g_.strings.size()) throw DamagedXls{};
        return g_.strings[index];
    }

    void put(std::string_view d, Cell cell) {
        store(u16(d, 0), u16(d, 2), u16(d, 4), std::move(cell));
    }

    void mulRk(std::string_view d) {
        if (d.size() < 12 || (d.size() - 6) % 6 != 0) throw DamagedXls{};
        const uint16_t row = u16(d, 0), first = u16(d, 2);
        for (size_t i = 0; i < (d.size() - 6) / 6; ++i)
            store(row, first + i, u16(d, 4 + 6 * i), number(rkNumber(u32(d, 6 + 6 * i))));
    }

    void mulBlank(std::string_view d) {
        if (d.size() < 8 || d.size() % 2 != 0) throw DamagedXls{};
        const uint16_t row = u16(d, 0), first = u16(d, 2);
        for (size_t i = 0; i < (d.size() - 6) / 2; ++i)
            store(row, first + i, u16(d, 4 + 2 * i), {});
    }

    // A formula's stored result: a number, or, marked by 0xFFFF in its last two bytes, a text
    // (in the STRING record after it), a boolean, an error or the empty text.
    void formula(std::string_view d) {
        Cell cell;
        if (u16(d, 12) != 0xFFFF) {
            cell = number(f64(d, 6));
        } else {
            switch (u8(d, 6)) {
                case 0:
                    pending_ = Pending{u16(d, 0), u16(d, 2), u16(d, 4)};
                    return;
                case 1:
                    cell = number(u8(d, 8));
                    break;
                case 2:
                    cell = error(u8(d, 8));
                    break;
                case 3:  // the empty text: the cell reads as empty, but it is used
                    break;
                default:
                    throw DamagedXls{};
            }
        }
        cell.formula = true;
        put(d, std::move(cell));
    }

    void formulaText(std::vector<std::string_view> parts) {
        if (!pending_) return;  // one that belongs to no formula cell
        Cell cell = text(Strings(std::move(parts)).read(2));
        cell.formula = true;
        const Pending p = *pending_;
        pending_.reset();
        store(p.row, p.column, p.xf, std::move(cell));
    }

    void store(uint16_t row, size_t column, uint16_t xf, Cell cell) {
        if (column >= kColumns) throw DamagedXls{};
        if (xf < g_.styles.size()) {
            cell.bold = g_.styles[xf].bold;
            cell.numberFormat = g_.styles[xf].numberFormat;
        }
        if (g_.date1904) countFrom1900(cell);
        static const Cell kEmpty;
        if (cell == kEmpty) return;  // a blank without a format of note
        const int32_t r = row + 1, c = static_cast<int32_t>(column) + 1;
        if (sheet_.at(r, c) != kEmpty) throw DamagedXls{};  // two cells in one place
        budget_.store(sheet_, widths_, r, c, std::move(cell));
    }

    const Globals& g_;
    CellBudget& budget_;
    Sheet& sheet_;
    std::vector<int32_t> widths_;
    std::optional<Pending> pending_;
};

// The check before anything is read: every record fits the stream, which starts with a BOF.
// The places of its BOF records, where substreams start.
std::vector<size_t> substreams(std::string_view stream) {
    std::vector<size_t> starts;
    Records records(stream, 0);
    Record r;
    while (records.next(r)) {
        if (r.type == kBof) starts.push_back(r.offset);
    }
    if (starts.empty() || starts.front() != 0) throw DamagedXls{};
    return starts;
}

WorkbookData readStream(const std::filesystem::path& file, std::string_view stream) {
    const std::vector<size_t> starts = substreams(stream);
    const Globals globals = GlobalsReader(file).read(stream);
    if (globals.worksheets.empty()) fail(file, "holds no worksheet");
    CellBudget budget(file);
    WorkbookData workbook;
    for (const SheetEntry& entry : globals.worksheets) {
        if (!std::binary_search(starts.begin(), starts.end(), entry.offset)) throw DamagedXls{};
        Sheet& sheet = workbook.sheets.emplace_back();
        sheet.name = entry.name;
        SheetReader(globals, budget, sheet).read(stream, entry.offset);
    }
    return workbook;
}

}  // namespace

WorkbookData readXls(const std::filesystem::path& file, const std::string& bytes) {
    try {
        const CompoundFile compound(bytes);
        if (const std::optional<std::string> stream = compound.stream(u"Workbook"))
            return readStream(file, *stream);
        // Excel 5.0 and 95 named the stream "Book".
        if (compound.stream(u"Book")) fail(file, kOlderRefused);
        throw DamagedXls{};
    } catch (const DamagedXls&) {
        fail(file, "is not a valid workbook: its .xls contents are damaged");
    }
}

}  // namespace vtl::workbook::detail
