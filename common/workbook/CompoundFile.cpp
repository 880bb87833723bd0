// The compound file: a header, sectors chained through the FAT, a directory of named streams, and
// a mini stream of 64-byte sectors for the small ones. Every sector number, chain and length is
// checked against the file, so a damaged one is refused, never read past.
#include "workbook/CompoundFile.h"

namespace vtl::workbook::detail {

namespace {

constexpr uint32_t kLastSector = 0xFFFFFFF9;  // higher numbers mark free sectors and chain ends
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint16_t kStream = 2;  // a directory entry's type
constexpr size_t kEntrySize = 128;
constexpr size_t kMiniSectorSize = 64;

void appendTable(std::vector<uint32_t>& table, std::string_view data) {
    for (size_t at = 0; at + 4 <= data.size(); at += 4) table.push_back(u32(data, at));
}

}  // namespace

CompoundFile::CompoundFile(std::string_view bytes) : bytes_(bytes) {
    const uint16_t shift = u16(bytes, 30);
    if (shift != 9 && shift != 12) throw DamagedXls{};
    sectorSize_ = size_t{1} << shift;
    readFat();
    const std::string directory = join(chain(u32(bytes, 48), fat_));
    for (size_t at = 0; at + kEntrySize <= directory.size(); at += kEntrySize)
        entries_.push_back(entry(std::string_view(directory).substr(at, kEntrySize)));
    checkMiniStream();
}

std::optional<std::string> CompoundFile::stream(std::u16string_view name) const {
    for (const Entry& e : entries_) {
        if (e.type == kStream && e.name == name) return contents(e);
    }
    return std::nullopt;
}

std::string_view CompoundFile::sector(uint32_t n) const {
    const uint64_t at = (uint64_t{n} + 1) * sectorSize_;
    if (at + sectorSize_ > bytes_.size()) throw DamagedXls{};
    return bytes_.substr(static_cast<size_t>(at), sectorSize_);
}

// The sectors of a chain; a chain that leaves its table, loops or ends in a free sector is
// damaged.
std::vector<uint32_t> CompoundFile::chain(uint32_t start, const std::vector<uint32_t>& table) {
    std::vector<uint32_t> sectors;
    for (uint32_t s = start; s != kEndOfChain; s = table[s]) {
        if (s > kLastSector || s >= table.size() || sectors.size() >= table.size())
            throw DamagedXls{};
        sectors.push_back(s);
    }
    return sectors;
}

std::string CompoundFile::join(const std::vector<uint32_t>& sectors) const {
    std::string out;
    out.reserve(sectors.size() * sectorSize_);
    for (uint32_t s : sectors) out += sector(s);
    return out;
}

// The FAT: its sectors are listed in the header and in the chain of DIFAT sectors after it.
void CompoundFile::readFat() {
    std::vector<uint32_t> fatSectors;
    for (size_t i = 0; i < 109; ++i) fatSectors.push_back(u32(bytes_, 76 + 4 * i));
    uint32_t difat = u32(bytes_, 68);
    const size_t perSector = sectorSize_ / 4;
    for (size_t n = 0; difat <= kLastSector; ++n) {
        if (n > bytes_.size() / sectorSize_) throw DamagedXls{};
        std::string_view s = sector(difat);
        for (size_t i = 0; i + 1 < perSector; ++i) fatSectors.push_back(u32(s, 4 * i));
        difat = u32(s, 4 * (perSector - 1));
    }
    // The FAT needs a sector for every perSector sectors of the file; a list naming more (the
    // same sector again and again) would only exhaust memory.
    size_t listed = 0;
    for (uint32_t s : fatSectors) {
        if (s > kLastSector) continue;
        if (++listed > bytes_.size() / sectorSize_ / perSector + 2) throw DamagedXls{};
        appendTable(fat_, sector(s));
    }
}

CompoundFile::Entry CompoundFile::entry(std::string_view raw) const {
    const uint16_t nameSize = u16(raw, 64);
    if (nameSize > 64 || nameSize % 2 != 0) throw DamagedXls{};
    Entry e;
    for (size_t i = 0; i + 1 < nameSize; i += 2) {
        const char16_t c = u16(raw, i);
        if (c == 0) break;
        e.name += c;
    }
    e.type = u8(raw, 66);
    e.start = u32(raw, 116);
    e.size = u32(raw, 120);
    return e;
}

std::string CompoundFile::contents(const Entry& e) const {
    std::string data = e.size < u32(bytes_, 56) ? miniContents(e) : join(chain(e.start, fat_));
    if (data.size() < e.size) throw DamagedXls{};
    data.resize(e.size);
    return data;
}

const CompoundFile::Entry& CompoundFile::root() const {
    if (entries_.empty() || entries_.front().name != u"Root Entry") throw DamagedXls{};
    return entries_.front();
}

// The header's count of mini table sectors and the root entry's size, which holds the mini
// stream, must match their chains.
void CompoundFile::checkMiniStream() const {
    const uint32_t start = u32(bytes_, 60), count = u32(bytes_, 64);
    const size_t sectors = start >= kEndOfChain && count == 0 ? 0 : chain(start, fat_).size();
    if (sectors != count) throw DamagedXls{};
    if (root().size > 0 && join(chain(root().start, fat_)).size() < root().size) throw DamagedXls{};
}

// A small stream lies in the mini stream, the root entry's stream, in sectors of 64 bytes.
std::string CompoundFile::miniContents(const Entry& e) const {
    std::vector<uint32_t> miniFat;
    appendTable(miniFat, join(chain(u32(bytes_, 60), fat_)));
    const std::string container = join(chain(root().start, fat_));
    std::string data;
    for (uint32_t s : chain(e.start, miniFat)) {
        const size_t at = size_t{s} * kMiniSectorSize;
        if (at + kMiniSectorSize > container.size()) throw DamagedXls{};
        data.append(container, at, kMiniSectorSize);
    }
    return data;
}

}  // namespace vtl::workbook::detail
