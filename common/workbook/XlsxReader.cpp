// The .xlsx reader: the zip container through minizip (from memory), its XML parts through expat.
#include <expat.h>
#include <unzip.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "workbook/Dates.h"
#include "workbook/WorkbookReaders.h"

namespace vtl::workbook::detail {

namespace {

// --- The zip container, read from the bytes in memory -------------------------------------------

struct MemoryStream {
    // Not owned: the string must outlive the stream and the Zip that points at it.
    const std::string* bytes;
    uint64_t position = 0;
};

voidpf openMemory(voidpf opaque, const void*, int) {
    // minizip hands this opaque pointer to every later callback as the stream, so the MemoryStream
    // itself serves as the open file. The name "memory" given to unzOpen2_64 is not used.
    return opaque;
}

uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<MemoryStream*>(stream);
    // The bytes left after the position; clamping the position to the size keeps the subtraction
    // from wrapping. With size 100 and position 90, a request for 64 copies 10 bytes and moves the
    // position to 100; the next read copies 0.
    const uint64_t left = s->bytes->size() - std::min<uint64_t>(s->position, s->bytes->size());
    const uLong count = static_cast<uLong>(std::min<uint64_t>(size, left));
    std::memcpy(buffer, s->bytes->data() + s->position, count);
    s->position += count;
    return count;
}

uLong writeMemory(voidpf, voidpf, const void*, uLong) {
    // The container is only read, so every write reports zero bytes written.
    return 0;
}

ZPOS64_T tellMemory(voidpf, voidpf stream) {
    return static_cast<MemoryStream*>(stream)->position;
}

long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    // SEEK_SET counts from 0, SEEK_CUR from the position, and anything else from the end. The
    // offset is unsigned, so the target never lies before the base.
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                    : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position
                                                       : s->bytes->size();
    // A target past the end fails with -1 and leaves the position unchanged. Size 1000 with
    // SEEK_END and offset 0 gives position 1000.
    if (base + offset > s->bytes->size()) return -1;
    s->position = base + offset;
    return 0;
}

int closeMemory(voidpf, voidpf) {
    // Nothing is held open, so closing and error checks always report success.
    return 0;
}
int errorMemory(voidpf, voidpf) {
    return 0;
}

// Owns a minizip handle over the workbook bytes and unpacks parts by name. unpacked_ adds up every
// part read through this object, so kMaxUnpackedBytes limits the whole workbook, not each part.
class Zip {
public:
    Zip(const std::filesystem::path& file, const std::string& bytes)
        : file_(file), stream_{&bytes} {
        zlib_filefunc64_def io{};
        io.zopen64_file = openMemory;
        io.zread_file = readMemory;
        io.zwrite_file = writeMemory;
        io.ztell64_file = tellMemory;
        io.zseek64_file = seekMemory;
        io.zclose_file = closeMemory;
        io.zerror_file = errorMemory;
        // minizip gets the address of the stream_ member. Copying is deleted, so the address
        // cannot be left behind in a copy.
        io.opaque = &stream_;
        zip_ = unzOpen2_64("memory", &io);
        // fail does not return, as damaged's [[noreturn]] requires, so zip_ is never null once the
        // constructor is done.
        if (zip_ == nullptr) fail(file_, "is not a valid workbook: its zip container is damaged");
    }
    ~Zip() { unzClose(zip_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // A third argument of 2 makes minizip compare names without regard to case. On success the
    // entry becomes the current file, which part() goes on to read.
    bool has(const std::string& name) { return unzLocateFile(zip_, name.c_str(), 2) == UNZ_OK; }

    // The unpacked part; nullopt when the container has no such part.
    std::optional<std::string> part(const std::string& name) {
        if (!has(name)) return std::nullopt;
        // These calls act on the entry that has() just made current.
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip_) != UNZ_OK) {
            damaged(name);
        }
        std::string data;
        char buffer[65536];
        int got;
        while ((got = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            // The check runs per 64 KiB chunk, before the chunk is appended: a workbook whose
            // total passes the limit in its last chunk fails even if earlier parts were small.
            unpacked_ += static_cast<uint64_t>(got);
            if (unpacked_ > kMaxUnpackedBytes) {
                unzCloseCurrentFile(zip_);
                fail(file_, "is too large: it unpacks to more than 256 MiB");
            }
            data.append(buffer, static_cast<size_t>(got));
        }
        // A CRC mismatch or a truncated entry shows at the close.
        if (unzCloseCurrentFile(zip_) != UNZ_OK || got < 0) damaged(name);
        return data;
    }

private:
    [[noreturn]] void damaged(const std::string& name) {
        fail(file_, "is not a valid workbook: its part " + name + " is damaged");
    }

    std::filesystem::path file_;
    MemoryStream stream_;
    unzFile zip_ = nullptr;
    uint64_t unpacked_ = 0;
};

// --- XML parts ----------------------------------------------------------------------------------

// Names without their namespace: expat joins the namespace and the local name with '|'.
std::string_view localName(const char* name) {
    // expat joins names as "uri|local", so "uri|sheet" gives "sheet", and an unqualified name
    // comes back whole.
    std::string_view n(name);
    size_t bar = n.rfind('|');
    return bar == std::string_view::npos ? n : n.substr(bar + 1);
}

// The attributes of one element as expat passes them (name, value, ..., null), by local name.
class Attributes {
public:
    // raw_ points into expat's array, which lives only for one start-element callback, so an
    // Attributes must not be kept beyond it.
    explicit Attributes(const XML_Char** raw) : raw_(raw) {}
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // The value; "" when the element has no such attribute.
    std::string_view at(std::string_view name) const {
        const XML_Char* value = find(name);
        return value != nullptr ? std::string_view(value) : std::string_view();
    }

private:
    const XML_Char* find(std::string_view name) const {
        // A prefixed attribute such as r:id reaches this as "uri|id" and matches "id". With the
        // same local name in two namespaces, the first one wins.
        for (const XML_Char** a = raw_; *a != nullptr; a += 2) {
            if (localName(a[0]) == name) return a[1];
        }
        return nullptr;
    }
    const XML_Char** raw_;
};

// Any of the three callbacks may be left empty; the expat callbacks in parseXml test each before
// calling it.
struct XmlHandler {
    std::function<void(std::string_view, const Attributes&)> start;
    std::function<void(std::string_view)> end;
    std::function<void(std::string_view)> text;
};

// The expat callbacks are captureless lambdas, so they reach the handler and the parser only
// through this user data.
struct XmlState {
    XML_Parser parser;
    const XmlHandler* handler;
    bool doctype = false;
};

void parseXml(const std::filesystem::path& file, const std::string& partName,
              const std::string& xml, const XmlHandler& handler) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, '|'), &XML_ParserFree);
    XmlState state{parser.get(), &handler};
    XML_SetUserData(parser.get(), &state);
    // Workbook parts never carry a document type; refusing one rules out entity expansion.
    XML_SetStartDoctypeDeclHandler(
        parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            auto* s = static_cast<XmlState*>(data);
            s->doctype = true;
            // Stopping makes XML_Parse return an error, so the doctype flag is tested before ok to
            // give its own message.
            XML_StopParser(s->parser, XML_FALSE);
        });
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<XmlState*>(data);
            if (!s->handler->start) return;
            s->handler->start(localName(name), Attributes(attributes));
        },
        [](void* data, const XML_Char* name) {
            auto* s = static_cast<XmlState*>(data);
            if (s->handler->end) s->handler->end(localName(name));
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        auto* s = static_cast<XmlState*>(data);
        if (s->handler->text) s->handler->text(std::string_view(text, static_cast<size_t>(length)));
    });
    // The whole part is parsed in one final call, since part() returns it fully unpacked.
    const bool ok = XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
                    XML_STATUS_OK;
    if (state.doctype) fail(file, "is refused: its part " + partName + " declares a document type");
    if (!ok) {
        fail(file, "is not a valid workbook: its part " + partName + " is not well-formed XML (" +
                       XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
    }
}

// --- Parts of the workbook ----------------------------------------------------------------------

std::string partPath(std::string_view target) {
    // "/xl/worksheets/sheet1.xml" loses its leading slash; any other target is placed under "xl/".
    if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
    std::string path = "xl/" + std::string(target);
    // Targets are relative to xl/; "../" leaves it.
    while (path.find("/../") != std::string::npos) {
        // Each pass removes one "dir/../" pair. "xl/a/../b" has up 4 and parent 2, erases 5
        // characters from 3 and gives "xl/b". "xl/../c" has no parent slash before up 2, so its
        // first 6 characters go, giving "c".
        size_t up = path.find("/../");
        size_t parent = path.rfind('/', up == 0 ? 0 : up - 1);
        path.erase(parent == std::string::npos ? 0 : parent + 1,
                   up + 4 - (parent == std::string::npos ? 0 : parent + 1));
    }
    return path;
}

struct Relationships {
    // With a duplicate Id, the later relationship replaces the earlier one.
    std::map<std::string, std::string> targets;  // id -> part path
    // These defaults hold when the relationships part is missing or names no part of that type.
    std::string sharedStrings = "xl/sharedStrings.xml";
    std::string styles = "xl/styles.xml";
};

Relationships readRelationships(const std::filesystem::path& file, Zip& zip) {
    Relationships rels;
    std::optional<std::string> xml = zip.part("xl/_rels/workbook.xml.rels");
    if (!xml) return rels;
    XmlHandler h;
    h.start = [&](std::string_view name, const Attributes& a) {
        // A relationship without Id or Target is skipped, whatever its type.
        if (name != "Relationship" || !a.contains("Id") || !a.contains("Target")) return;
        std::string path = partPath(a.at("Target"));
        std::string_view type = a.contains("Type") ? a.at("Type") : std::string_view();
        // Types are matched on their suffix only, so any namespace is accepted; when several
        // match, the last one wins.
        if (type.ends_with("/sharedStrings")) rels.sharedStrings = path;
        if (type.ends_with("/styles")) rels.styles = path;
        rels.targets[std::string(a.at("Id"))] = path;
    };
    parseXml(file, "xl/_rels/workbook.xml.rels", *xml, h);
    return rels;
}

// An attribute that is on unless it says "0" or "false"; absent means on.
bool isTrue(const Attributes& a, std::string_view name = "val") {
    // <b/> with no val is bold; val="0" or "false" is off; any other text, such as "1", is on.
    if (!a.contains(name)) return true;
    std::string_view v = a.at(name);
    return v != "0" && v != "false";
}

struct SheetEntry {
    std::string name;
    std::string part;
};

struct SheetList {
    std::vector<SheetEntry> sheets;
    bool date1904 = false;  // the workbook counts its dates from 1904
};

SheetList readSheetList(const std::filesystem::path& file, Zip& zip, const Relationships& rels) {
    std::optional<std::string> xml = zip.part("xl/workbook.xml");
    if (!xml) fail(file, "is not a valid workbook: it has no part xl/workbook.xml");
    SheetList list;
    std::vector<SheetEntry>& sheets = list.sheets;
    XmlHandler h;
    h.start = [&](std::string_view name, const Attributes& a) {
        // date1904 is set only when the attribute is there, so an absent attribute keeps the 1900
        // count.
        if (name == "workbookPr" && a.contains("date1904")) list.date1904 = isTrue(a, "date1904");
        // A sheet without a name is skipped and takes no position.
        if (name != "sheet" || !a.contains("name")) return;
        auto target =
            a.contains("id") ? rels.targets.find(std::string(a.at("id"))) : rels.targets.end();
        std::string part = target != rels.targets.end()
                               ? target->second
                               : "xl/worksheets/sheet" + std::to_string(sheets.size() + 1) + ".xml";
        // checkCount gets the count before the push.
        checkCount(file, sheets.size(), kMaxEntries, "sheets");
        sheets.push_back({std::string(a.at("name")), part});
    };
    parseXml(file, "xl/workbook.xml", *xml, h);
    return list;
}

// Texts of <t> elements under <si> (or <is>), rich text runs joined, phonetic runs left out.
class TextCollector {
public:
    void start(std::string_view name) {
        if (name == "rPh") ++phonetic_;
        if (name == "t" && phonetic_ == 0) inText_ = true;
    }
    void end(std::string_view name) {
        if (name == "rPh") --phonetic_;
        if (name == "t") inText_ = false;
    }
    void text(std::string_view t) {
        if (inText_) value += t;
    }
    std::string value;

private:
    bool inText_ = false;
    int phonetic_ = 0;
};

std::vector<std::string> readSharedStrings(const std::filesystem::path& file, Zip& zip,
                                           const std::string& part) {
    std::vector<std::string> strings;
    std::optional<std::string> xml = zip.part(part);
    if (!xml) return strings;
    TextCollector collector;
    XmlHandler h;
    h.start = [&](std::string_view name, const Attributes&) {
        // Clearing at each <si> matters because value was moved out at the end of the previous
        // entry.
        if (name == "si") collector.value.clear();
        collector.start(name);
    };
    h.end = [&](std::string_view name) {
        collector.end(name);
        if (name != "si") return;
        checkCount(file, strings.size(), kMaxCells, "shared texts");
        // An empty <si> still adds "", so the indexes that cells use stay aligned with the
        // entries.
        strings.push_back(std::move(collector.value));
    };
    h.text = [&](std::string_view t) { collector.text(t); };
    parseXml(file, part, *xml, h);
    return strings;
}

int number(std::string_view text) {
    // Reads only leading digits: "12abc" gives 12, while "" and "-5" give 0. It stops once value
    // passes 100000000, so the largest result is 1000000009, which still fits in an int.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 100000000) return value;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::vector<Style> readStyles(const std::filesystem::path& file, Zip& zip,
                              const std::string& part) {
    std::vector<Style> styles;
    std::optional<std::string> xml = zip.part(part);
    if (!xml) return styles;
    std::map<int, std::string> customFormats;
    std::vector<bool> boldFonts;
    // Refers to string literals, so it stays valid after each callback. cellStyleXfs and dxfs map
    // to "other", which keeps their own font, numFmt and xf children out of the lists.
    std::string_view section;
    XmlHandler h;
    h.start = [&](std::string_view name, const Attributes& a) {
        if (name == "numFmts" || name == "fonts" || name == "cellXfs" || name == "cellStyleXfs" ||
            name == "dxfs") {
            section = name == "numFmts"   ? "numFmts"
                      : name == "fonts"   ? "fonts"
                      : name == "cellXfs" ? "cellXfs"
                                          : "other";
        } else if (section == "numFmts" && name == "numFmt" && a.contains("numFmtId")) {
            checkCount(file, customFormats.size(), kMaxEntries, "number formats");
            // Formats are keyed by their id, and a repeated id keeps the last one. A missing
            // formatCode stores "".
            customFormats[number(a.at("numFmtId"))] =
                a.contains("formatCode") ? a.at("formatCode") : "";
        } else if (section == "fonts" && name == "font") {
            checkCount(file, boldFonts.size(), kMaxEntries, "fonts");
            // A font's index is its position among the fonts; a later <b> marks the last font
            // read.
            boldFonts.push_back(false);
        } else if (section == "fonts" && name == "b" && !boldFonts.empty()) {
            boldFonts.back() = isTrue(a);
        } else if (section == "cellXfs" && name == "xf") {
            checkCount(file, styles.size(), kMaxEntries, "cell formats");
            Style style;
            // Lookups see only the fonts and formats read before this xf. A fontId beyond them
            // gives a cell that is not bold.
            size_t font = a.contains("fontId") ? static_cast<size_t>(number(a.at("fontId"))) : 0;
            style.bold = font < boldFonts.size() && boldFonts[font];
            int format = a.contains("numFmtId") ? number(a.at("numFmtId")) : 0;
            style.numberFormat = numberFormat(format, customFormats);
            styles.push_back(style);
        }
    };
    h.end = [&](std::string_view name) {
        if (name == "numFmts" || name == "fonts" || name == "cellXfs" || name == "cellStyleXfs" ||
            name == "dxfs") {
            // Between sections, no element matches a branch.
            section = {};
        }
    };
    parseXml(file, part, *xml, h);
    return styles;
}

// "AB12" -> row 12, column 28; false for anything that is not a cell reference in the sheet.
bool parseReference(std::string_view ref, int32_t& row, int32_t& column) {
    size_t i = 0;
    int64_t c = 0, r = 0;
    // Letters count in base 26 from A=1: "AB" gives 1*26+2 = 28. The loop stops once c passes
    // kMaxColumn, and the digit loop then fails on the next letter.
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])) && c <= kMaxColumn) {
        c = c * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        ++i;
    }
    // No letters, as in "12", or no digits, as in "AB", is no reference.
    if (i == 0 || i == ref.size()) return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9' || r > kMaxRow) return false;
        r = r * 10 + (ref[i] - '0');
    }
    if (c > kMaxColumn || r < 1 || r > kMaxRow) return false;
    row = static_cast<int32_t>(r);
    column = static_cast<int32_t>(c);
    return true;
}

double parseNumber(std::string_view text) {
    // The copy supplies the terminating null that strtod needs; text with no number at all gives
    // 0.
    std::string s(text);
    char* end = nullptr;
    double value = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0 : value;
}

// One context is shared by every sheet of a workbook, so one CellBudget counts the cells of all
// its sheets together.
struct SheetContext {
    const std::filesystem::path& file;
    const std::vector<std::string>& strings;
    const std::vector<Style>& styles;
    CellBudget& budget;
    bool date1904;
};

// Follows expat's events through row, c, v, f and is. It keeps the current row and column so that
// rows and cells without an r attribute continue from the one before.
class SheetReader {
public:
    SheetReader(const SheetContext& context, Sheet& sheet) : c_(context), sheet_(sheet) {}

    void start(std::string_view name, const Attributes& a) {
        if (name == "row") {
            // A row without r follows the previous one: after row 5 comes 6. Each row starts again
            // before column 1.
            row_ = a.contains("r") ? number(a.at("r")) : row_ + 1;
            column_ = 0;
        } else if (name == "c") {
            startCell(a);
        } else if (inCell_ && name == "f") {
            // Only the fact that the cell has a formula is kept: text inside <f> is collected
            // neither by value_ nor by inline_.
            formula_ = true;
        } else if (inCell_ && (name == "v" || name == "is")) {
            inValue_ = name == "v";
            if (name == "is") inline_.emplace();
        } else if (inline_) {
            // Elements inside <is> are passed on so that the collector can track its <t> and rPh.
            inline_->start(name);
        }
    }

    void end(std::string_view name) {
        // The collector sees the closing tag first, so a closing </t> ends its text before
        // anything else is done.
        if (inline_) inline_->end(name);
        if (name == "v") inValue_ = false;
        if (name == "c") endCell();
    }

    void text(std::string_view t) {
        if (inValue_) value_ += t;
        if (inline_) inline_->text(t);
    }

private:
    void startCell(const Attributes& a) {
        // A cell without r takes the next column of the current row.
        int32_t row = row_, column = column_ + 1;
        if (a.contains("r") && !parseReference(a.at("r"), row, column)) {
            fail(c_.file, "is not a valid workbook: a cell of sheet " + sheet_.name +
                              " has the reference " + std::string(a.at("r")));
        }
        // This also catches a cell without r that comes before any row, where row_ is still 0.
        if (row < 1 || row > kMaxRow || column > kMaxColumn) {
            fail(c_.file, "is not a valid workbook: sheet " + sheet_.name +
                              " holds a cell outside the sheet");
        }
        row_ = row;
        column_ = column;
        inCell_ = true;
        // A cell without t reads as a number.
        type_ = a.contains("t") ? std::string(a.at("t")) : "n";
        style_ = a.contains("s") ? static_cast<size_t>(number(a.at("s"))) : 0;
        value_.clear();
        inline_.reset();
        formula_ = false;
    }

    void endCell() {
        inCell_ = false;
        Cell cell;
        if (style_ < c_.styles.size()) {
            cell.bold = c_.styles[style_].bold;
            cell.numberFormat = c_.styles[style_].numberFormat;
        }
        cell.formula = formula_;
        setValue(cell);
        inline_.reset();
        // A cell equal to a default Cell is not stored.
        if (cell == Cell{}) return;
        c_.budget.store(sheet_, widths_, row_, column_, std::move(cell));
    }

    void setValue(Cell& cell) {
        if (type_ == "inlineStr") {
            // An inline string takes its text from the collector; value_ plays no part.
            if (inline_) setText(cell, std::move(inline_->value));
        } else if (value_.empty()) {
            return;
        } else if (type_ == "s") {
            // number reads non-digits as 0, so "abc" names the first shared text. An index at or
            // past the count fails.
            size_t index = static_cast<size_t>(number(value_));
            if (index >= c_.strings.size()) {
                fail(c_.file, "is not a valid workbook: sheet " + sheet_.name +
                                  " names a missing shared text");
            }
            setText(cell, c_.strings[index]);
        } else if (type_ == "str" || type_ == "e") {
            setText(cell, value_);
        } else if (type_ == "d") {
            setIsoDate(cell);
        } else {  // "n" and "b": TRUE and FALSE read as the numbers 1 and 0
            cell.type = Cell::Type::Number;
            cell.number = parseNumber(value_);
            // Every number of a workbook that counts from 1904 goes through countFrom1900.
            if (c_.date1904) countFrom1900(cell);
        }
    }

    // A date written as an ISO 8601 text ("2024-05-14", "2024-05-14T15:30:05.250Z") is the same
    // date as a number in a date format; one that is no date stays its text.
    void setIsoDate(Cell& cell) const {
        // Stops at '.', 'Z' or '+', and at 19 characters at most. "2024-05-14T15:30:05.250Z" keeps
        // "2024-05-14T15:30:05", a trailing "-05:00" is cut by the 19, and "2024-05-14" is kept
        // whole.
        std::string text = value_.substr(0, std::min(value_.find_first_of(".Z+"), size_t{19}));
        if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
        const std::optional<double> serial = serialOfText(text);
        if (!serial) return setText(cell, value_);
        cell.type = Cell::Type::Number;
        cell.number = *serial;
        // A date format already set by the style is kept.
        if (!isDateFormat(cell.numberFormat))
            cell.numberFormat = text.size() > 10 ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
    }

    static void setText(Cell& cell, std::string text) {
        cell.type = Cell::Type::Text;
        cell.text = std::move(text);
    }

    const SheetContext& c_;
    Sheet& sheet_;
    std::vector<int32_t> widths_;
    int32_t row_ = 0, column_ = 0;
    bool inCell_ = false, inValue_ = false, formula_ = false;
    std::string type_, value_;
    size_t style_ = 0;
    std::optional<TextCollector> inline_;
};

}  // namespace

// Order matters: relationships locate the shared texts and styles, the sheet list needs the
// relationships, and every sheet needs the texts and styles, so all of these are read before any
// sheet.
WorkbookData readXlsx(const std::filesystem::path& file, const std::string& bytes) {
    Zip zip(file, bytes);
    // A part named xl/workbook.bin marks the binary format, which is refused before any XML is
    // read.
    if (zip.has("xl/workbook.bin")) {
        fail(file, "is a binary workbook (.xlsb), which cannot be read; save it as .xlsx or .xls");
    }
    Relationships rels = readRelationships(file, zip);
    const SheetList list = readSheetList(file, zip, rels);
    const std::vector<SheetEntry>& entries = list.sheets;
    if (entries.empty()) fail(file, "holds no worksheet");
    std::vector<std::string> strings = readSharedStrings(file, zip, rels.sharedStrings);
    std::vector<Style> styles = readStyles(file, zip, rels.styles);
    CellBudget budget(file);
    SheetContext context{file, strings, styles, budget, list.date1904};
    WorkbookData workbook;
    for (const SheetEntry& entry : entries) {
        // The sheet is added before its part is looked up, and the reference to it is used only
        // within this iteration.
        Sheet& sheet = workbook.sheets.emplace_back();
        sheet.name = entry.name;
        std::optional<std::string> xml = zip.part(entry.part);
        if (!xml)
            fail(file, "is not a valid workbook: the part of sheet " + entry.name + " is missing");
        SheetReader reader(context, sheet);
        XmlHandler h;
        h.start = [&](std::string_view name, const Attributes& a) { reader.start(name, a); };
        h.end = [&](std::string_view name) { reader.end(name); };
        h.text = [&](std::string_view t) { reader.text(t); };
        parseXml(file, entry.part, *xml, h);
    }
    return workbook;
}

}  // namespace vtl::workbook::detail
