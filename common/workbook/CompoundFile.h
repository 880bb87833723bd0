// The compound file (OLE2 structured storage) an .xls workbook lives in, read from its bytes in
// memory; part of the .xls reader, not of the library's interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtl::workbook::detail {

// Raised for anything of an .xls file that does not fit: a length, an index or a chain that
// leaves the file, a loop, a value no writer gives.
struct DamagedXls {};

// Little-endian numbers at a place in the bytes; DamagedXls when they lie beyond the end.
inline uint8_t u8(std::string_view b, size_t at) {
    if (at >= b.size()) throw DamagedXls{};
    return static_cast<uint8_t>(b[at]);
}
inline uint16_t u16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(u8(b, at) | u8(b, at + 1) << 8);
}
inline uint32_t u32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(u16(b, at)) | static_cast<uint32_t>(u16(b, at + 2)) << 16;
}

class CompoundFile {
public:
    // Reads the header, the sector tables and the directory; DamagedXls when they do not fit.
    explicit CompoundFile(std::string_view bytes);

    // The contents of the first stream of that name; nullopt when there is none.
    std::optional<std::string> stream(std::u16string_view name) const;

private:
    struct Entry {
        std::u16string name;
        uint8_t type = 0;
        uint32_t start = 0;
        uint32_t size = 0;
    };

    std::string_view sector(uint32_t n) const;
    static std::vector<uint32_t> chain(uint32_t start, const std::vector<uint32_t>& table);
    std::string join(const std::vector<uint32_t>& sectors) const;
    void readFat();
    Entry entry(std::string_view raw) const;
    std::string contents(const Entry& e) const;
    const Entry& root() const;
    void checkMiniStream() const;
    std::string miniContents(const Entry& e) const;

    std::string_view bytes_;
    size_t sectorSize_ = 512;
    std::vector<uint32_t> fat_;
    std::vector<Entry> entries_;
};

}  // namespace vtl::workbook::detail
