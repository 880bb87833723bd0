// Number formats and single elements: what the codec writes must read back the same, in the
// byte layout V7 readers expect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Error.h"
#include "dgn/DFloat.h"
#include "dgn/ElementCodec.h"
#include "dgn/Radix50.h"
#include "dgn/Words.h"
#include "support/ErrorOf.h"

namespace vtl::dgn {
namespace {

// Encodes a double into a fresh 8-byte buffer through toDFloat, so a test can compare the stored
// bytes directly or hand them back to fromDFloat.
Bytes dfloat(double value) {
    Bytes bytes(8);
    toDFloat(value, bytes.data());
    return bytes;
}

// The expectations fix the long layout: 0x12345678 is stored as the 16-bit word 0x1234 first, then
// 0x5678, each word low byte first. A range long is offset by 2^31 before the same layout, so 0 is
// stored as 0x80000000 and INT32_MIN as four zero bytes, which read back unchanged.
TEST(DgnNumbers, LongsAreStoredHighWordFirstAndRangesOffsetBinary) {
    uint8_t p[4];
    putLong(p, 0x12345678);
    EXPECT_EQ(Bytes(p, p + 4), (Bytes{0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(getLong(p), 0x12345678);
    putLong(p, -2);
    EXPECT_EQ(getLong(p), -2);
    putRangeLong(p, 0);
    EXPECT_EQ(Bytes(p, p + 4), (Bytes{0x00, 0x80, 0x00, 0x00}));
    putRangeLong(p, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Bytes(p, p + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(getRangeLong(p), std::numeric_limits<int32_t>::min());
}

// Fixed images for values with short mantissas pin the byte order; zero must encode as eight zero
// bytes, and decoding the image of 1.0 must give exactly 1.0.
TEST(DgnNumbers, DFloatHasTheVaxLayout) {
    EXPECT_EQ(dfloat(1.0), (Bytes{0x80, 0x40, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dfloat(-2.5), (Bytes{0x20, 0xC1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dfloat(0.0), Bytes(8, 0));
    const Bytes one{0x80, 0x40, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(fromDFloat(one.data()), 1.0);
}

// EXPECT_EQ compares exactly, so every listed double must survive the trip bit for bit. Below the
// format's range, 1e-300 comes back as 0.0; above it, 1e300 and minus infinity clamp to the
// largest magnitude, beyond 1.7e38, with their sign kept.
TEST(DgnNumbers, DFloatRoundTripsDoublesAndClampsWhatItCannotHold) {
    for (double value : {3.141592653589793, -1e30, 1e-30, -2147483600.0, 0.1, 123456.789}) {
        EXPECT_EQ(fromDFloat(dfloat(value).data()), value) << value;
    }
    EXPECT_EQ(fromDFloat(dfloat(1e-300).data()), 0.0);
    const double huge = fromDFloat(dfloat(1e300).data());
    EXPECT_GT(huge, 1.7e38);
    EXPECT_LT(fromDFloat(dfloat(-std::numeric_limits<double>::infinity()).data()), -1.7e38);
}

// Three characters share one word in base 40: "ab$" packs as 1*1600 + 2*40 + 27 = 1707, and lower
// case reads back as upper case. With two words, seven characters do not fit, and '-' is outside
// the character set; both throw Error.
TEST(DgnNumbers, Radix50NamesRoundTripAndRefuseWhatTheyCannotHold) {
    const auto words = toRadix50("ab$1", 2);
    EXPECT_EQ(words[0], 1 * 1600 + 2 * 40 + 27);
    EXPECT_EQ(fromRadix50(words), "AB$1");
    EXPECT_THROW(toRadix50("TOOLONG", 2), Error);
    EXPECT_THROW(toRadix50("A-B", 2), Error);
}

// Encodes with only the dimension set; later tests also pass a padded size and a stored image as
// further options.
Bytes encode2d(const Element& e) {
    return encode(e, {Dimension::Two});
}

// Builds an Element from type, level and body, leaving symbology and linkage at their defaults.
Element element(int elementType, int level, Body body) {
    Element e;
    e.type = elementType;
    e.level = level;
    e.body = std::move(body);
    return e;
}

// A 2-D vertex takes two longs (8 bytes), so three vertices add 24 bytes to the 38-byte fixed
// part, giving 62. The word at byte 2 counts the words after the first four bytes: 62/2 - 2 = 29.
// The range is low x, y, z, then high x, y, z. The word at 34 packs the last symbology field into
// the low 3 bits, the middle one from bit 3 and the first into the high byte: 7 | 31<<3 | 200<<8.
TEST(DgnElements, LineStringCarriesHeaderRangeAndWordsToFollow) {
    Element e = makeLineString({{10, -20, 5}, {30, 40, 7}, {-5, 0, 0}});
    e.level = 12;
    e.symbology = {200, 31, 7};
    const Bytes b = encode2d(e);
    ASSERT_EQ(b.size(), 38u + 3 * 8);
    EXPECT_EQ(b[0], 12);
    EXPECT_EQ(b[1], type::LineString);
    EXPECT_EQ(getWord(b.data() + 2), b.size() / 2 - 2);
    EXPECT_EQ(getRangeLong(b.data() + 4), -5);               // low x
    EXPECT_EQ(getRangeLong(b.data() + 8), -20);              // low y
    EXPECT_EQ(getRangeLong(b.data() + 12), 0);               // 2-D: z 0
    EXPECT_EQ(getRangeLong(b.data() + 16), 30);              // high x
    EXPECT_EQ(getRangeLong(b.data() + 20), 40);              // high y
    EXPECT_EQ(getWord(b.data() + 30), (b.size() - 32) / 2);  // no linkage: index to the end
    EXPECT_EQ(getWord(b.data() + 34), 7 | (31 << 3) | (200 << 8));

    // Decoding in 2-D has no z to read, so the vertex {30, 40, 7} comes back as {30, 40, 0}.
    Element back = decode(b, Dimension::Two);
    EXPECT_EQ(std::get<LineStringBody>(back.body).vertices[1], (Point{30, 40, 0}));
    EXPECT_EQ(back.level, 12);
    EXPECT_EQ(back.symbology, e.symbology);
}

// The z of 9 makes 3-D files carry a third coordinate that 2-D files drop. Each element must
// decode to an equal body, and re-encoding that decoded element must reproduce the first bytes
// exactly.
TEST(DgnElements, EveryModelledTypeRoundTripsIn2dAnd3d) {
    for (Dimension d : {Dimension::Two, Dimension::Three}) {
        const int32_t z = d == Dimension::Three ? 9 : 0;
        TextBody text;
        text.text = "Odd";
        text.font = 3;
        text.justification = 7;
        text.lengthMult = 1500;
        text.heightMult = 2500;
        text.rotation = d == Dimension::Two ? 9000000 : 0;
        text.origin = {1, 2, z};
        TextNodeBody node;
        node.nodeNumber = 17;
        node.lineSpacing = 250;
        node.origin = {5, 6, z};
        CellBody cell;
        cell.name = "VALVE";
        cell.levels = {1, 0, 0, 0x8000};
        cell.origin = {-7, 8, z};
        CellLibraryBody library;
        library.name = "PUMP";
        library.description = "CENTRIFUGAL PUMP";
        ColorTableBody colors;
        colors.entries[3] = {255, 128, 1};
        const std::vector<Element> elements = {makeLine({1, 2, z}, {3, 4, z}),
                                               makeLineString({{0, 0, 0}, {5, 5, z}}),
                                               element(type::Text, 1, text),
                                               element(type::TextNode, 2, node),
                                               element(type::CellHeader, 3, cell),
                                               element(type::CellLibraryHeader, 0, library),
                                               element(type::GroupData, kColorTableLevel, colors),
                                               makeAppData({'{', '"', 'a', '"', ':', '1', '}'})};
        for (const Element& e : elements) {
            const Bytes b = encode(e, {d});
            Element back = decode(b, d);
            EXPECT_EQ(back.body, e.body)
                << "type " << e.type << " in " << static_cast<int>(d) << "-D";
            // No stored image is passed here, so this checks that a fresh encode of the decoded
            // element gives the same bytes.
            EXPECT_EQ(encode(back, {d}), b) << "type " << e.type;
        }
    }
}

// The characters start at byte 60 and the length byte sits at 58. Three characters end at byte 63,
// so one pad byte makes the size even: 64. The range spans characters times width: high x = 1000 +
// 3*60 = 1180, high y = 2000 + 120.
TEST(DgnElements, TextOfOddLengthIsPaddedAndItsRangeCoversTheCharacters) {
    Element e = makeText("Abc", {1000, 2000, 0}, 60, 120);  // 60 UORs wide, 120 high
    const Bytes b = encode2d(e);
    EXPECT_EQ(b.size(), 64u);  // 60 + 3 characters + 1 pad byte
    EXPECT_EQ(b[58], 3);
    EXPECT_EQ(std::string(b.begin() + 60, b.begin() + 63), "Abc");
    EXPECT_EQ(getRangeLong(b.data() + 4), 1000);
    EXPECT_EQ(getRangeLong(b.data() + 16), 1000 + 3 * 60);
    EXPECT_EQ(getRangeLong(b.data() + 20), 2000 + 120);
}

// Texts are kept as V7 on a Western European Windows keeps them: one byte of code page 1252 a
// character, the model holding the characters; a foreign file's bytes, those 1252 leaves without
// a character among them, read as their characters and go back as they were.
TEST(DgnElements, TextIsStoredOneWindowsByteACharacter) {
    // 8 characters, 12 bytes of UTF-8.
    Element e = makeText("Maß Ø50°", {1000, 2000, 0}, 60, 120);
    // Eight characters take eight stored bytes, so 60 + 8 = 68 needs no pad. The range counts
    // characters rather than UTF-8 bytes: 8*60 = 480.
    const Bytes b = encode2d(e);
    EXPECT_EQ(b.size(), 68u);
    EXPECT_EQ(b[58], 8);
    EXPECT_EQ(Bytes(b.begin() + 60, b.end()),
              (Bytes{0x4D, 0x61, 0xDF, 0x20, 0xD8, 0x35, 0x30, 0xB0}));
    EXPECT_EQ(getRangeLong(b.data() + 16), 1000 + 8 * 60);
    EXPECT_EQ(*textOf(decode(b, Dimension::Two)), *textOf(e));

    // "Grxxe 0x81" has ten characters stored at bytes 60 to 69. The patches overwrite the two 'x'
    // at 62 and 63 and the "0x81" at 66 to 69. Bytes without a character decode to the matching C1
    // code points and encode back to the same bytes.
    Bytes foreign = encode2d(makeText("Grxxe 0x81", {}, 6, 6));
    foreign[62] = 0xF6;  // o with diaeresis
    foreign[63] = 0xDF;  // sharp s
    foreign[66] = 0x80;  // euro sign
    foreign[67] = 0x81;  // no character in 1252
    foreign[68] = 0x9D;  // nor this
    foreign[69] = 0x85;  // horizontal ellipsis
    const Element read = decode(foreign, Dimension::Two);
    EXPECT_EQ(*textOf(read), "Größe €\u0081\u009D…");
    EXPECT_EQ(encode2d(read), foreign);
}

// The limit counts characters, not bytes: 255 two-byte 'ä' store a length byte of 255. A 256th
// character is refused with the message shown.
TEST(DgnElements, ATextHoldsUpTo255Characters) {
    std::string umlauts;
    for (int i = 0; i < 255; ++i) umlauts += "ä";  // 510 bytes of UTF-8
    EXPECT_EQ(encode2d(makeText(umlauts, {}, 6, 6))[58], 255);
    EXPECT_EQ(test::errorOf([&] { encode2d(makeText(umlauts + "x", {}, 6, 6)); }).description(),
              "The text length 256 is outside 0 to 255");
}

// A requested size of 80 pads the element. The 8-byte linkage sits at the end, at 72 = 32 + 2*20,
// so the index word at 30 holds 20. The bytes between the end of "Hi" at 62 and byte 72 are
// padding, and the word at 32 gets the Attributes bit.
TEST(DgnElements, LinkageIsKeptAndFlaggedAndPaddingGoesInFrontOfIt) {
    Element e = makeText("Hi", {0, 0, 0}, 6, 6);
    e.linkage = {0x07, 0x10, 0x62, 0x5e, 0x81, 0x0f, 0, 0};
    const Bytes b = encode(e, {Dimension::Two, 80});
    ASSERT_EQ(b.size(), 80u);
    EXPECT_TRUE(getWord(b.data() + 32) & prop::Attributes);
    const size_t linkage = 32 + 2 * size_t{getWord(b.data() + 30)};
    EXPECT_EQ(linkage, 72u);
    EXPECT_EQ(Bytes(b.begin() + 72, b.end()), e.linkage);
    Element back = decode(b, Dimension::Two);
    EXPECT_EQ(back.linkage, e.linkage);
    EXPECT_EQ(*textOf(back), "Hi");
}

// Passing the stored image keeps those bytes, even the foreign high x of 999, as long as they
// still decode to the element. Once the end point moves, the range is computed again and high x
// becomes 20.
TEST(DgnElements, StoredFormIsKeptWhileItStillDecodesToTheElement) {
    Element e = makeLine({0, 0, 0}, {10, 10, 0});
    Bytes stored = encode2d(e);
    putRangeLong(stored.data() + 16, 999);  // a range other than ours
    Element read = decode(stored, Dimension::Two);
    EXPECT_EQ(encode(read, {Dimension::Two, 0, &stored}), stored);
    std::get<LineBody>(read.body).end = {20, 20, 0};
    const Bytes changed = encode(read, {Dimension::Two, 0, &stored});
    EXPECT_EQ(getRangeLong(changed.data() + 16), 20);
}

// Each case goes past one bound: level 64, weight 32, a one-vertex or 102-vertex line string, a
// 256-character text, an app payload over kMaxAppPayload, and a body that does not match the
// element's type.
TEST(DgnElements, ValuesV7CannotStoreAreRefused) {
    Element tooHigh = makeLine({0, 0, 0}, {1, 1, 0});
    tooHigh.level = 64;
    EXPECT_THROW(encode2d(tooHigh), Error);
    Element colour = makeLine({0, 0, 0}, {1, 1, 0});
    colour.symbology.weight = 32;
    EXPECT_THROW(encode2d(colour), Error);
    EXPECT_THROW(encode2d(makeLineString({{0, 0, 0}})), Error);
    EXPECT_THROW(encode2d(makeLineString(std::vector<Point>(102))), Error);
    EXPECT_THROW(encode2d(makeText(std::string(256, 'x'), {}, 6, 6)), Error);
    EXPECT_THROW(encode2d(makeAppData(Bytes(kMaxAppPayload + 1))), Error);
    Element wrongType = makeLine({0, 0, 0}, {1, 1, 0});
    wrongType.type = type::Text;
    EXPECT_THROW(encode2d(wrongType), Error);
}

// The vertex count word at 36 claims five vertices where the length holds two, and a text length
// byte of 200 runs past the element; decode must throw Error rather than read beyond the bytes.
TEST(DgnElements, ElementWhoseFieldsDoNotFitItsLengthIsRefused) {
    Bytes b = encode2d(makeLineString({{0, 0, 0}, {1, 1, 0}}));
    putWord(b.data() + 36, 5);  // five vertices in room for two
    EXPECT_THROW(decode(b, Dimension::Two), Error);
    Bytes text = encode2d(makeText("Hello", {}, 6, 6));
    text[58] = 200;
    EXPECT_THROW(decode(text, Dimension::Two), Error);
}

// Type 15 decodes as RawBody. On re-encode only header fields change: the level byte at 0 and the
// colour, which lands at byte 35 because the symbology word is stored low byte first. Every byte
// from 36 on is copied unchanged.
TEST(DgnElements, ForeignTypesStayRawAndTakeHeaderChanges) {
    Element shape = makeLineString({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    Bytes ellipse = encode2d(shape);
    ellipse[1] = 15;  // an ellipse the model does not open up
    Element e = decode(ellipse, Dimension::Two);
    ASSERT_TRUE(std::holds_alternative<RawBody>(e.body));
    e.symbology.color = 9;
    e.level = 40;
    const Bytes b = encode2d(e);
    EXPECT_EQ(b.size(), ellipse.size());
    EXPECT_EQ(b[0], 40);
    EXPECT_EQ(b[35], 9);
    EXPECT_EQ(Bytes(b.begin() + 36, b.end()), Bytes(ellipse.begin() + 36, ellipse.end()));
}

}  // namespace
}  // namespace vtl::dgn
