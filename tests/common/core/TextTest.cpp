#include "core/Text.h"

#include <gtest/gtest.h>

namespace vtl::text {
namespace {

TEST(SingleByteTextTest, WindowsTextBecomesUtf8) {
    EXPECT_EQ(ansiToUtf8("a\xB0z"), "a\xC2\xB0z");              // degree sign
    EXPECT_EQ(ansiToUtf8("\x80"), "\xE2\x82\xAC");              // euro sign
    EXPECT_EQ(ansiToUtf8("\x96\xFF"), "\xE2\x80\x93\xC3\xBF");  // en dash, y with diaeresis
    EXPECT_EQ(ansiToUtf8("\x81"), "\xC2\x81");                  // no character in 1252
    EXPECT_EQ(latin1ToUtf8("\x80\xE9"), "\xC2\x80\xC3\xA9");
    EXPECT_EQ(ansiToUtf8(""), "");
}

// Every byte, the five that 1252 leaves without a character among them (read as the C1 controls
// of their value), comes back as it was.
TEST(SingleByteTextTest, Utf8BecomesOneWindowsByteACharacter) {
    EXPECT_EQ(utf8ToAnsi("Maß Ø50°"), "Ma\xDF \xD8\x35\x30\xB0");
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
}

TEST(SingleByteTextTest, ACharacterWithoutAWindowsByteIsNamed) {
    std::string unmapped;
    EXPECT_EQ(utf8ToAnsi("GrößΩx", &unmapped), std::nullopt);
    EXPECT_EQ(unmapped, "Ω");
    EXPECT_EQ(utf8ToAnsi("管道", &unmapped), std::nullopt);
    EXPECT_EQ(unmapped, "管");
    // The C1 controls that 1252 uses for printable characters have no byte of their own.
    EXPECT_EQ(utf8ToAnsi("\xC2\x80", &unmapped), std::nullopt);
    EXPECT_EQ(unmapped, "\xC2\x80");
    // Bytes that are no UTF-8 are no character at all.
    EXPECT_EQ(utf8ToAnsi("a\xF6z", &unmapped), std::nullopt);
    EXPECT_EQ(unmapped, "\xF6");
    EXPECT_EQ(utf8ToAnsi("\xC3", &unmapped), std::nullopt);
    EXPECT_EQ(utf8ToAnsi("\xE2\x82", &unmapped), std::nullopt);
    EXPECT_EQ(utf8ToAnsi("\xC0\xB0", &unmapped), std::nullopt);  // overlong form of "0"
}

}  // namespace
}  // namespace vtl::text
