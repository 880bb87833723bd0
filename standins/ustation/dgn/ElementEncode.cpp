// Encoding of single elements.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "core/Error.h"
#include "core/Text.h"
#include "dgn/ElementCodec.h"
#include "dgn/GroupDataCodec.h"
#include "dgn/Layout.h"
#include "dgn/Radix50.h"

namespace vtl::dgn {

namespace L = layout;

namespace {

// Rejections found in this file are raised as err::InvalidCall; raise does not return, so nothing
// after a failed check runs.
[[noreturn]] void invalid(const std::string& what) {
    raise(err::InvalidCall, what);
}

// Accepts 0 through max inclusive and names the field in the message; for example a weight of 32
// against max 31 raises "The weight 32 is outside 0 to 31".
void checkRange(long long value, long long max, const std::string& what) {
    if (value < 0 || value > max) {
        invalid(what + " " + std::to_string(value) + " is outside 0 to " + std::to_string(max));
    }
}

// The fields of an element body, written from byte 36 on, and the range of its geometry.
struct Output {
    // Each encoder sizes this zero-filled from offset 0, so the header area and any field it does
    // not write stay zero until finish writes the header words over the first bytes.
    Bytes bytes;
    // encodeCellLibrary never sets this, so a cell library header keeps the default Range.
    Range range;
    // Decides the point size and whether orientation is one rotation or a quaternion.
    Dimension dim;

    Output(size_t size, Dimension d) : bytes(size, 0), dim(d) {}
    void word(size_t at, uint16_t value) { putWord(bytes.data() + at, value); }
    void longAt(size_t at, int32_t value) { putLong(bytes.data() + at, value); }
    void point(size_t at, const Point& p) { L::writePoint(bytes.data() + at, p, dim); }
    // Rejects values above 255 instead of letting the cast to uint8_t cut them.
    void byte(size_t at, int value, const std::string& what) {
        checkRange(value, 255, what);
        bytes[at] = static_cast<uint8_t>(value);
    }
};

// A 2-D point has no stored z, so z is zeroed before ranges are taken; otherwise a leftover z
// would widen the range on an axis the element does not have.
Point flat(Point p, Dimension d) {
    if (!L::is3d(d)) p.z = 0;
    return p;
}

// Starts from the first point, so points must not be empty; every caller here passes at least one.
// For 2-D points (0, 5) and (3, -2) the range is low (0, -2, 0), high (3, 5, 0).
Range pointsRange(const std::vector<Point>& points, Dimension d) {
    Range range{flat(points.front(), d), flat(points.front(), d)};
    for (const Point& raw : points) {
        const Point p = flat(raw, d);
        range.low = {std::min(range.low.x, p.x), std::min(range.low.y, p.y),
                     std::min(range.low.z, p.z)};
        range.high = {std::max(range.high.x, p.x), std::max(range.high.y, p.y),
                      std::max(range.high.z, p.z)};
    }
    return range;
}

// The widest range a 32-bit coordinate allows, given to bodies that have no geometry of their own.
Range wholePlane() {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    return Range{{lo, lo, lo}, {hi, hi, hi}};
}

// Saturates before the cast, since converting an out-of-range double to int32_t is undefined; for
// example 3e9 becomes 2147483647.
int32_t clampToLong(double value) {
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The box of the characters from the lower left origin, turned by the rotation in 2-D; in 3-D
// a cube around the origin that holds the text whatever its orientation.
Range textRange(const TextBody& t, size_t characters, Dimension d) {
    // The box is as long as the character count times the per-character length.
    const double length = textSize(t.lengthMult) * static_cast<double>(characters);
    const double height = textSize(t.heightMult);
    const Point o = flat(t.origin, d);
    double lowX = 0, lowY = 0, highX = 0, highY = 0, reach = 0;
    if (L::is3d(d)) {
        // The diagonal of the text box: whatever the orientation, no corner is farther than this
        // from the origin on any axis. Length 4 and height 3 give a reach of 5, so the cube runs
        // from origin minus 5 to origin plus 5.
        reach = std::hypot(length, height);
        lowX = lowY = -reach;
        highX = highY = reach;
    } else {
        // Rotation counts 360000 units per degree, so 32400000 is 90 degrees, then converted to
        // radians.
        const double angle = t.rotation / 360000.0 * std::numbers::pi / 180.0;
        const double c = std::cos(angle), s = std::sin(angle);
        // The corners of the rotated box: origin, end of the baseline, top of the far end and top
        // of the near end. At 90 degrees with length 4 and height 2, xs are 0, 0, -2, -2 and ys 0,
        // 4, 4, 0, giving x from -2 to 0 and y from 0 to 4.
        const double xs[4] = {0, length * c, length * c - height * s, -height * s};
        const double ys[4] = {0, length * s, length * s + height * c, height * c};
        lowX = *std::min_element(xs, xs + 4), highX = *std::max_element(xs, xs + 4);
        lowY = *std::min_element(ys, ys + 4), highY = *std::max_element(ys, ys + 4);
    }
    // Low corners are floored and high ones ceiled so the integer range still encloses fractional
    // corners; in 2-D reach stays 0, so both z bounds are the flattened origin's 0.
    return Range{{clampToLong(std::floor(o.x + lowX)), clampToLong(std::floor(o.y + lowY)),
                  clampToLong(std::floor(o.z - reach))},
                 {clampToLong(std::ceil(o.x + highX)), clampToLong(std::ceil(o.y + highY)),
                  clampToLong(std::ceil(o.z + reach))}};
}

Output encodeLine(const LineBody& line, Dimension d) {
    const size_t size = L::pointSize(d);
    Output out(L::kBody + 2 * size, d);
    out.point(L::kBody, line.start);
    out.point(L::kBody + size, line.end);
    out.range = pointsRange({line.start, line.end}, d);
    return out;
}

Output encodeLineString(const LineStringBody& body, Dimension d) {
    const size_t count = body.vertices.size();
    // Checked before the buffer is sized, so the count word written below is the count actually
    // stored.
    if (count < 2 || count > L::kMaxVertices) {
        invalid("A line string needs 2 to 101 vertices, not " + std::to_string(count));
    }
    Output out(L::kVertices + count * L::pointSize(d), d);
    out.word(L::kVertexCount, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        out.point(L::kVertices + i * L::pointSize(d), body.vertices[i]);
    }
    out.range = pointsRange(body.vertices, d);
    return out;
}

// In 2-D one long holds the rotation and the quaternion is ignored; in 3-D four consecutive longs
// hold the quaternion and the rotation is ignored.
void writeOrientation(Output& out, size_t at, int32_t rotation,
                      const std::array<int32_t, 4>& quaternion) {
    if (!L::is3d(out.dim)) {
        out.longAt(at, rotation);
        return;
    }
    for (size_t i = 0; i < 4; ++i) out.longAt(at + 4 * i, quaternion[i]);
}

Output encodeText(const TextBody& t, Dimension d) {
    const std::string stored = storedText(t.text);
    // The stored byte count after conversion must fit the single count byte written at textCount.
    checkRange(static_cast<long long>(stored.size()), 255, "The text length");
    // Enter data fields are 3 bytes each and their number goes in one byte, so 6 bytes are 2
    // fields, while 7 bytes or more than 765 are rejected.
    if (t.enterDataFields.size() % 3 != 0 || t.enterDataFields.size() > 255 * 3) {
        invalid("Enter data fields take 3 bytes each, at most 255 of them");
    }
    const size_t chars = L::textChars(d);
    // Fixed fields end at chars, then the stored text, then the enter data bytes; an odd total is
    // padded later by finish.
    Output out(chars + stored.size() + t.enterDataFields.size(), d);
    out.byte(L::kTextFont, t.font, "The font");
    out.byte(L::kTextJustification, t.justification, "The justification");
    out.longAt(L::kTextLengthMult, t.lengthMult);
    out.longAt(L::kTextHeightMult, t.heightMult);
    writeOrientation(out, L::kTextRotation, t.rotation, t.quaternion);
    out.point(L::textOrigin(d), t.origin);
    // The checks above keep both counts within 255, so these casts lose nothing.
    out.bytes[L::textCount(d)] = static_cast<uint8_t>(stored.size());
    out.bytes[L::textCount(d) + 1] = static_cast<uint8_t>(t.enterDataFields.size() / 3);
    std::copy(stored.begin(), stored.end(), out.bytes.begin() + static_cast<long>(chars));
    std::copy(t.enterDataFields.begin(), t.enterDataFields.end(),
              out.bytes.begin() + static_cast<long>(chars + stored.size()));
    // Sized by the stored bytes rather than the characters of t.text.
    out.range = textRange(t, stored.size(), d);
    return out;
}

// Only the node header is encoded, with no lines; its range is the single origin point, so low
// equals high.
Output encodeTextNode(const TextNodeBody& n, Dimension d) {
    Output out(L::nodeEnd(d), d);
    out.word(L::kTotalWords, n.totalWords);
    out.word(L::kNodeStrings, n.numStrings);
    out.word(L::kNodeNumber, n.nodeNumber);
    out.byte(L::kNodeMaxLength, n.maxLength, "The maximum line length");
    out.byte(L::kNodeMaxUsed, n.maxUsed, "The longest line length");
    out.byte(L::kNodeFont, n.font, "The font");
    out.byte(L::kNodeJustification, n.justification, "The justification");
    out.longAt(L::kNodeLineSpacing, n.lineSpacing);
    out.longAt(L::kNodeLengthMult, n.lengthMult);
    out.longAt(L::kNodeHeightMult, n.heightMult);
    writeOrientation(out, L::kNodeRotation, n.rotation, n.quaternion);
    out.point(L::nodeOrigin(d), n.origin);
    out.range = pointsRange({n.origin}, d);
    return out;
}

void writeWords(Output& out, size_t at, const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) out.word(at + 2 * i, words[i]);
}

// Copies the four levels into a vector to reuse writeWords; they take four consecutive words from
// at.
void writeLevels(Output& out, size_t at, const std::array<uint16_t, 4>& levels) {
    writeWords(out, at, {levels.begin(), levels.end()});
}

Output encodeCell(const CellBody& c, Dimension d) {
    Output out(L::cellEnd(d), d);
    out.word(L::kTotalWords, c.totalWords);
    // The name is stored as two Radix-50 words.
    writeWords(out, L::kCellName, toRadix50(c.name, 2));
    out.word(L::kCellClass, c.cellClass);
    writeLevels(out, L::kCellLevels, c.levels);
    out.point(L::kCellRangeLow, c.rangeLow);
    out.point(L::cellRangeHigh(d), c.rangeHigh);
    // In 3-D all nine transform values are written in order; in 2-D four are picked from the same
    // nine by the index table kCellTransform2d.
    const size_t at = L::cellTransform(d);
    if (L::is3d(d)) {
        for (size_t i = 0; i < 9; ++i) out.longAt(at + 4 * i, c.transform[i]);
    } else {
        for (size_t i = 0; i < 4; ++i) out.longAt(at + 4 * i, c.transform[L::kCellTransform2d[i]]);
    }
    out.point(L::cellOrigin(d), c.origin);
    // The range is the origin point alone; rangeLow and rangeHigh are written as given and play no
    // part in it.
    out.range = pointsRange({c.origin}, d);
    return out;
}

Output encodeCellLibrary(const CellLibraryBody& c, Dimension d) {
    // A fixed-size header with no points and no range set.
    Output out(L::kLibEnd, d);
    out.word(L::kLibCellType, c.cellType);
    writeWords(out, L::kLibName, toRadix50(c.name, 2));
    out.word(L::kTotalWords, c.totalWords);
    out.word(L::kLibClass, c.cellClass);
    writeLevels(out, L::kLibLevels, c.levels);
    writeWords(out, L::kLibDescription, toRadix50(c.description, 9));
    return out;
}

Output encodeColorTable(const ColorTableBody& c, Dimension d) {
    Output out(L::kColorEnd, d);
    out.word(L::kColorScreen, c.screen);
    // Entry i takes three bytes, red, green and blue, from kColorEntries + 3 * i.
    for (size_t i = 0; i < c.entries.size(); ++i) {
        uint8_t* rgb = out.bytes.data() + L::kColorEntries + 3 * i;
        rgb[0] = c.entries[i].red;
        rgb[1] = c.entries[i].green;
        rgb[2] = c.entries[i].blue;
    }
    out.range = wholePlane();
    return out;
}

Output encodeAppData(const AppDataBody& a, Dimension d) {
    // Checked first so the length word written below holds the full payload size.
    if (a.payload.size() > kMaxAppPayload) {
        invalid("Application data of " + std::to_string(a.payload.size()) +
                " bytes is more than one element holds (" + std::to_string(kMaxAppPayload) + ")");
    }
    Output out(L::kAppPayload + a.payload.size(), d);
    out.word(L::kAppSignatureAt, kAppSignature);
    out.word(L::kAppLength, static_cast<uint16_t>(a.payload.size()));
    std::copy(a.payload.begin(), a.payload.end(), out.bytes.begin() + L::kAppPayload);
    out.range = wholePlane();
    return out;
}

// Saved views and reference attachments: fields written by the group data codec, no geometry.
Output groupData(Bytes bytes, Dimension d) {
    Output out(0, d);
    out.bytes = std::move(bytes);
    out.range = wholePlane();
    return out;
}

// The type and level a body needs to be read back as the same body.
bool typeFits(const Element& e) {
    // A line string also fits a shape, group data and application bodies are told apart by level,
    // and a reference fits either of two type and level pairs.
    return std::visit(
        [&](const auto& body) {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, LineBody>) return e.type == type::Line;
            if constexpr (std::is_same_v<T, LineStringBody>) {
                return e.type == type::LineString || e.type == type::Shape;
            }
            if constexpr (std::is_same_v<T, TextBody>) return e.type == type::Text;
            if constexpr (std::is_same_v<T, TextNodeBody>) return e.type == type::TextNode;
            if constexpr (std::is_same_v<T, CellBody>) return e.type == type::CellHeader;
            if constexpr (std::is_same_v<T, CellLibraryBody>) {
                return e.type == type::CellLibraryHeader;
            }
            if constexpr (std::is_same_v<T, ColorTableBody>) {
                return e.type == type::GroupData && e.level == kColorTableLevel;
            }
            if constexpr (std::is_same_v<T, AppDataBody>) {
                return e.type == type::Application && e.level == kAppDataLevel;
            }
            if constexpr (std::is_same_v<T, SavedViewBody>) {
                return e.type == type::GroupData && e.level == kSavedViewLevel;
            }
            if constexpr (std::is_same_v<T, ReferenceBody>) {
                return (e.type == type::GroupData && e.level == kReferenceLevel) ||
                       (e.type == type::Application && e.level == kAppReferenceLevel);
            }
            // Any other alternative, such as RawBody, fits every type and level.
            return true;
        },
        e.body);
}

Output encodeBody(const Element& e, Dimension d) {
    // Checked first, so a body is never written under a type or level it would not be decoded back
    // as.
    if (!typeFits(e)) {
        invalid("The body of the element does not fit its type " + std::to_string(e.type) +
                " on level " + std::to_string(e.level));
    }
    return std::visit(
        [&](const auto& body) -> Output {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, LineBody>) return encodeLine(body, d);
            if constexpr (std::is_same_v<T, LineStringBody>) return encodeLineString(body, d);
            if constexpr (std::is_same_v<T, TextBody>) return encodeText(body, d);
            if constexpr (std::is_same_v<T, TextNodeBody>) return encodeTextNode(body, d);
            if constexpr (std::is_same_v<T, CellBody>) return encodeCell(body, d);
            if constexpr (std::is_same_v<T, CellLibraryBody>) return encodeCellLibrary(body, d);
            if constexpr (std::is_same_v<T, ColorTableBody>) return encodeColorTable(body, d);
            if constexpr (std::is_same_v<T, AppDataBody>) return encodeAppData(body, d);
            if constexpr (std::is_same_v<T, SavedViewBody>) {
                return groupData(encodeSavedView(body), d);
            }
            if constexpr (std::is_same_v<T, ReferenceBody>) {
                return groupData(encodeReference(body), d);
            }
            return Output(0, d);  // raw bodies are written by encodeRaw
        },
        e.body);
}

// Packs style into bits 0 to 2, weight into bits 3 to 7 and colour into bits 8 to 15: colour 3,
// weight 2, style 1 give 1 + 16 + 768 = 785.
uint16_t symbologyWord(const Symbology& s) {
    checkRange(s.color, 255, "The colour");
    checkRange(s.weight, 31, "The weight");
    checkRange(s.style, 7, "The line style");
    return static_cast<uint16_t>(s.style | (s.weight << 3) | (s.color << 8));
}

// The first word: level, complex bit, type and deleted bit.
void writeLeader(uint8_t* p, const Element& e) {
    checkRange(e.level, 63, "The level");
    checkRange(e.type, 127, "The element type");
    // Level takes the low 6 bits and 0x80 marks a complex component; bit 0x40 is kept from the
    // bytes already there. Level 5, complex, on a zero byte gives 0x85.
    p[0] = static_cast<uint8_t>((p[0] & 0x40) | e.level | (e.complex ? 0x80 : 0));
    // Type takes the low 7 bits and 0x80 marks the element deleted.
    p[1] = static_cast<uint8_t>(e.type | (e.deleted ? 0x80 : 0));
}

// A cell library header has its own offsets for properties and symbology and no graphic group
// word.
void writeDisplayHeader(Bytes& b, const Element& e, uint16_t properties) {
    if (e.type == type::CellLibraryHeader) {
        putWord(b.data() + L::kLibProperties, properties);
        putWord(b.data() + L::kLibSymbology, symbologyWord(e.symbology));
        return;
    }
    putWord(b.data() + L::kGraphicGroup, e.graphicGroup);
    putWord(b.data() + L::kProperties, properties);
    // A saved view's count word, written with its fields, stands where the symbology would.
    if (std::holds_alternative<SavedViewBody>(e.body)) return;
    putWord(b.data() + L::kSymbology, symbologyWord(e.symbology));
}

// Compares in words, so it is meant for byte counts already padded to even.
void checkSize(size_t bytes) {
    if (bytes / 2 > kMaxElementWords) {
        invalid("An element of " + std::to_string(bytes / 2) + " words is larger than the " +
                std::to_string(kMaxElementWords) + " words an element may have");
    }
}

// Body fields, padding up to the minimum size, linkage; then the header words.
Bytes finish(const Element& e, Output out, const EncodeOptions& options) {
    Bytes& b = out.bytes;
    // Element lengths are counted in words, so body and linkage are each padded to an even size.
    if (b.size() % 2) b.push_back(0);
    Bytes linkage = e.linkage;
    if (linkage.size() % 2) linkage.push_back(0);
    checkSize(b.size() + linkage.size());
    // Padding goes into the body, before the linkage, so the linkage stays at the end: body 60,
    // linkage 8 and minimum 100 give a 92-byte body and 100 bytes in all.
    if (options.minimumSize > b.size() + linkage.size()) {
        b.resize(options.minimumSize - linkage.size(), 0);
    }
    const size_t linkageStart = b.size();
    b.insert(b.end(), linkage.begin(), linkage.end());
    writeLeader(b.data(), e);
    // The second word counts the words after the first two: 100 bytes are 50 words, stored as 48.
    putWord(b.data() + 2, static_cast<uint16_t>(b.size() / 2 - 2));
    L::writeRange(b.data(), out.range);
    // The number of words from byte 32 to the linkage: linkage at byte 92 gives 30.
    putWord(b.data() + L::kAttributeIndex, static_cast<uint16_t>((linkageStart - 32) / 2));
    // The attributes bit is set exactly when there is linkage, whatever the element's properties
    // say.
    const uint16_t properties = static_cast<uint16_t>((e.properties & ~prop::Attributes) |
                                                      (linkage.empty() ? 0 : prop::Attributes));
    // Written after the range and lengths, over the zeroed header bytes of the body.
    writeDisplayHeader(b, e, properties);
    return b;
}

// A raw element keeps its bytes; only the common header fields are written over them.
Bytes encodeRaw(const Element& e, const RawBody& raw, const EncodeOptions& options) {
    // At least 4 bytes are needed for the leader and the length word, and an even length for the
    // word count.
    Bytes b = raw.bytes;
    if (b.size() < 4 || b.size() % 2) {
        invalid("A stored element needs an even length of 4 bytes or more");
    }
    if (options.minimumSize > b.size()) b.resize(options.minimumSize, 0);
    writeLeader(b.data(), e);
    putWord(b.data() + 2, static_cast<uint16_t>(b.size() / 2 - 2));
    // Range and display header are written only for types that have them and only when the bytes
    // reach that far; raw bytes keep their properties word as the element gives it, without the
    // attributes bit being recomputed.
    if (hasRange(e.type) && b.size() >= L::kRangeEnd) L::writeRange(b.data(), e.range);
    if (hasDisplayHeader(e.type) && b.size() >= L::kBody) writeDisplayHeader(b, e, e.properties);
    return b;
}

// Any decoding error counts as a mismatch, so the stored bytes are reused only when decoding them
// gives back exactly this element.
bool decodesTo(const Bytes& stored, const Element& element, Dimension d) {
    try {
        return decode(stored, d) == element;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

// The byte string the file stores; encodeText limits its byte count, not its character count, to
// 255.
std::string storedText(const std::string& text) {
    return text::ansiOf(text, "text");
}

Bytes encode(const Element& element, const EncodeOptions& options) {
    // Bytes that already decode to the element are returned unchanged, which keeps fields such as
    // padding and bit 0x40 of the first byte as they were stored.
    if (options.original && decodesTo(*options.original, element, options.dimension)) {
        return *options.original;
    }
    // Raw bodies bypass encodeBody and keep their own bytes.
    if (const auto* raw = std::get_if<RawBody>(&element.body)) {
        return encodeRaw(element, *raw, options);
    }
    if (const auto* reference = std::get_if<ReferenceBody>(&element.body)) {
        // The long file name linkage goes in front of any existing linkage, on a copy so the
        // caller's element is untouched.
        const Bytes longName = longFileLinkage(*reference);
        if (!longName.empty()) {
            Element withName = element;
            withName.linkage.insert(withName.linkage.begin(), longName.begin(), longName.end());
            return finish(withName, encodeBody(withName, options.dimension), options);
        }
    }
    return finish(element, encodeBody(element, options.dimension), options);
}

}  // namespace vtl::dgn
