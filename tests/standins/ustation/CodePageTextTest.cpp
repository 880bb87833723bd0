// Texts keyed in, entered in the text editor and set through the element object are stored one
// byte of Windows code page 1252 a character, as GDAL's ogrinfo shows them (it passes the bytes
// through); a text with a character the code page lacks is refused, and nothing of it is written.
#include "EngineFixture.h"
#include "core/Error.h"
#include "dgn/DesignFile.h"
#include "standins/dgn/GdalTools.h"
#include "support/ErrorOf.h"

namespace vtl::ustation::test {
namespace {

namespace fs = std::filesystem;
using vtl::test::errorOf;
using vtl::test::ofType;
using vtl::test::OgrFeature;
using vtl::test::ogrFeatures;

// "Größe" as the programs send it, and as V7 keeps it.
constexpr char kGroesse[] = "Größe";
constexpr char kGroesseStored[] = "Gr\xF6\xDF\x65";
constexpr char kGreek[] = "Rohr Ω";
constexpr char kChinese[] = "管";

std::vector<std::string> storedTexts(const fs::path& file, int type = 17) {
    std::vector<std::string> texts;
    for (const OgrFeature& f : ofType(ogrFeatures(file), type)) texts.push_back(f.field("Text"));
    return texts;
}

using CodePageTextTest = EngineTest;

// Centred on its point, a text of 5 characters 4 wide starts 10 to the left of it, whatever
// bytes its characters take in UTF-8.
TEST_F(CodePageTextTest, AKeyedInTextIsStoredAByteACharacterAndPlacedByItsCharacters) {
    const fs::path file = newFile("text.dgn");
    open(file);
    app->MbeSendCommand(std::string("active txj cc;tw=4;th=5;place text;") + kGroesse +
                        ";xy=100,50;reset");
    const std::vector<OgrFeature> texts = ofType(ogrFeatures(file), 17);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].field("Text"), kGroesseStored);
    EXPECT_EQ(texts[0].coordinates(), (std::vector<double>{90, 47.5}));

    auto e = app->MbeElement();
    std::vector<std::string> walked;
    for (int32_t p = e->fromFile(0); p >= 0; p = e->fromFile(p + e->fileSize())) {
        std::string text;
        if (e->Type() == 17 && e->GetString(text) == 0) walked.push_back(text);
    }
    EXPECT_EQ(walked, std::vector<std::string>{kGroesse});
}

TEST_F(CodePageTextTest, NodeLinesAreStoredAByteACharacterAndTheLongestCountsCharacters) {
    const fs::path file = newFile("node.dgn");
    open(file);
    app->MbeSendCommand("nn=3;place node;Ø 50;90°;xy=10,20;NULL");
    EXPECT_EQ(storedTexts(file), (std::vector<std::string>{"\xD8 50", "90\xB0"}));
    const dgn::DesignFile design = dgn::DesignFile::open(file);
    for (const dgn::Record& r : design.records()) {
        if (const auto* node = std::get_if<dgn::TextNodeBody>(&r.element.body)) {
            EXPECT_EQ(node->maxUsed, 4);
        }
    }
}

TEST_F(CodePageTextTest, ATextTheCodePageCannotHoldIsRefusedWhereItWouldBeWritten) {
    const fs::path file = newFile("refused.dgn");
    open(file);
    app->MbeSendCommand("place text;Kept;xy=0,0;reset");
    const std::string placed = vtl::test::readFile(file);

    const Error text =
        errorOf([&] { app->MbeSendCommand(std::string("place text;") + kGreek + ";xy=5,5"); });
    EXPECT_EQ(text.description(),
              "The text 'Rohr Ω' holds the character 'Ω', which code page 1252 does not have");
    EXPECT_TRUE(journalHas(std::string("note key-in failed: xy=5,5: ") + text.description()));
    app->MbeSendReset();
    const Error node = errorOf(
        [&] { app->MbeSendCommand(std::string("place node;Line 1;") + kChinese + ";xy=5,5"); });
    EXPECT_EQ(node.number(), 5);
    app->MbeSendReset();
    EXPECT_EQ(vtl::test::readFile(file), placed);

    // The text editor and the element object refuse it the same way.
    app->MbeSendCommand("EDIT TEXT;xy=0,0;dx=0");
    app->MbeSendAppMessage("TEXTEDIT", std::string("FirstLine ") + kChinese);
    EXPECT_EQ(errorOf([&] { app->MbeSendAppMessage("TEXTEDIT", "ApplyBtn"); }).number(), 5);
    app->MbeSendReset();
    auto e = app->MbeElement();
    for (int32_t p = e->fromFile(0); p >= 0; p = e->fromFile(p + e->fileSize())) {
        if (e->Type() != 17) continue;
        e->setString(kGreek);
        EXPECT_EQ(errorOf([&] { e->Rewrite(); }).number(), 5);
    }
    EXPECT_EQ(vtl::test::readFile(file), placed);
    EXPECT_EQ(storedTexts(file), std::vector<std::string>{"Kept"});
}

}  // namespace
}  // namespace vtl::ustation::test
