#include "settings/PropertyStream.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace sorvin::settings {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Builds `count` bytes counting up from `first` and wrapping past 0xFF to 0x00; bytesFrom(0xC0,
// 70) runs C0..FF, then 00..05.
std::string bytesFrom(unsigned first, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((first + i) & 0xFF);
    return bytes;
}

TEST(PropertyStreamTest, storesLinesOf64DigitsAndDeletesTheLinesAShorterStreamNoLongerNeeds) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[Form]\r\nTop=0\r\n");

    IniFile ini(path);
    // 70 bytes make two full lines of 32 and one of 6 (70 = 32 + 32 + 6), so the count is 3 and
    // the new section is appended after the existing one.
    storeByteStream(ini, kPrintSettingsSection, kPrintSettingsPrefix, bytesFrom(0xC0, 70));
    EXPECT_EQ(readBytes(path),
              "[Form]\r\nTop=0\r\n"
              "[StringsPrinter1]\r\n"
              "Property_c=3\r\n"
              "Property_d0=C0C1C2C3C4C5C6C7C8C9CACBCCCDCECFD0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF\r\n"
              "Property_d1=E0E1E2E3E4E5E6E7E8E9EAEBECEDEEEFF0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF\r\n"
              "Property_d2=000102030405\r\n");

    // The shorter 40-byte stream needs only 32 + 8 bytes, so Property_d2 from the previous store
    // must be deleted rather than left behind.
    storeByteStream(ini, kPrintSettingsSection, kPrintSettingsPrefix, bytesFrom(0x30, 40));
    EXPECT_EQ(readBytes(path),
              "[Form]\r\nTop=0\r\n"
              "[StringsPrinter1]\r\n"
              "Property_c=2\r\n"
              "Property_d0=303132333435363738393A3B3C3D3E3F404142434445464748494A4B4C4D4E4F\r\n"
              "Property_d1=5051525354555657\r\n");
    EXPECT_EQ(loadByteStream(IniFile(path), kPrintSettingsSection, kPrintSettingsPrefix),
              bytesFrom(0x30, 40));

    // An empty stream removes the count and every line but leaves the now empty section header.
    storeByteStream(ini, kPrintSettingsSection, kPrintSettingsPrefix, "");
    EXPECT_EQ(readBytes(path), "[Form]\r\nTop=0\r\n[StringsPrinter1]\r\n");
    EXPECT_EQ(loadByteStream(IniFile(path), kPrintSettingsSection, kPrintSettingsPrefix), "");
}

TEST(PropertyStreamTest, everyByteValueSurvivesTheRoundTrip) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    // 4 + 256 + 33 = 293 bytes, so every value 0..255 appears and the last line is partial.
    const std::string stream = "TPF0" + bytesFrom(0, 256) + bytesFrom(0x80, 33);
    {
        IniFile ini(path);
        storeByteStream(ini, "S", "P", stream);
    }
    // Loading with "s" and "p" after storing with "S" and "P" shows that section and prefix match
    // without regard to case.
    EXPECT_EQ(loadByteStream(IniFile(path), "s", "p"), stream);
}

TEST(PropertyStreamTest, onlyKeysOfTheExactSchemeCountAsLines) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[S]\r\nP_c=3\r\nP_d0=01\r\nP_d01=FF\r\nP_d2=03\r\nP_d3=04\r\nP_dx=05\r\n"
                     "Q_d1=06\r\n");
    IniFile ini(path);
    // P_d1 is missing (P_d01 is another key) and P_d3 lies beyond the count.
    EXPECT_EQ(loadByteStream(ini, "S", "P"), std::string("\x01\x03", 2));
    // The old count of 3 decides which lines are deleted. P_d2 goes, while P_d3 (beyond the
    // count), P_d01, P_dx and Q_d1 are not lines of this stream and stay.
    storeByteStream(ini, "S", "P", "\xAA");
    EXPECT_EQ(readBytes(path),
              "[S]\r\nP_c=1\r\nP_d0=AA\r\nP_d01=FF\r\nP_d3=04\r\nP_dx=05\r\nQ_d1=06\r\n");
}

struct LoadCase {
    const char* name;
    std::string section;
    std::string expected;
};

class PropertyStreamLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PropertyStreamLoadTest, readsTheLinesAsTheComponentLoaderDoes) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    // Each case supplies only the keys that follow the section header.
    writeBytes(path, "[StringsPrinter1]\r\n" + GetParam().section);
    EXPECT_EQ(loadByteStream(IniFile(path), kPrintSettingsSection, kPrintSettingsPrefix),
              GetParam().expected);
}

// A digit pair that is not hex yields byte 0. A single trailing digit is read alone, so "414"
// gives 0x41 then 0x04. A count that is missing, non-numeric, zero or negative yields an empty
// stream, and a huge count reads only the lines present below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyStreamLoadTest,
    ::testing::Values(
        LoadCase{"lowerCaseDigits", "Property_c=1\r\nProperty_d0=ff0a\r\n", "\xFF\x0A"},
        LoadCase{"aPairThatIsNotHexIsZero", "Property_c=1\r\nProperty_d0=41G1zz42\r\n",
                 std::string("\x41\x00\x00\x42", 4)},
        LoadCase{"aSingleLastDigitIsOneDigit",
                 "Property_c=2\r\nProperty_d0=414\r\nProperty_d1=Z\r\n",
                 std::string("\x41\x04\x00", 3)},
        LoadCase{"aMissingLineIsEmpty", "Property_c=3\r\nProperty_d0=41\r\nProperty_d2=43\r\n",
                 "AC"},
        LoadCase{"keyNamesIgnoreCase", "PROPERTY_C=1\r\nproperty_D0=41\r\n", "A"},
        LoadCase{"aHexCountIsACount", "Property_c=0x2\r\nProperty_d0=41\r\nProperty_d1=42\r\n",
                 "AB"},
        LoadCase{"noCount", "Property_d0=41\r\n", ""},
        LoadCase{"aNonNumericCount", "Property_c=two\r\nProperty_d0=41\r\n", ""},
        LoadCase{"aZeroCount", "Property_c=0\r\nProperty_d0=41\r\n", ""},
        LoadCase{"aNegativeCount", "Property_c=-3\r\nProperty_d0=41\r\n", ""},
        LoadCase{"aHugeCountCostsOnlyTheLinesPresent",
                 "Property_c=2147483647\r\nProperty_d0=41\r\nProperty_d999999=42\r\n", "AB"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(PropertyStreamTest, aHugeOldCountDeletesOnlyTheSurplusLinesPresent) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[StringsPrinter1]\r\nProperty_c=2000000000\r\nProperty_d0=41\r\n"
                     "Property_d1=42\r\nProperty_d1999999999=43\r\n");
    IniFile ini(path);
    // Deletion visits only the lines actually present, so an old count of 2000000000 costs no loop
    // over that many indexes; Property_d1 and Property_d1999999999 both lie below it and are
    // removed.
    storeByteStream(ini, kPrintSettingsSection, kPrintSettingsPrefix, "Z");
    EXPECT_EQ(readBytes(path), "[StringsPrinter1]\r\nProperty_c=1\r\nProperty_d0=5A\r\n");
}

} // namespace
} // namespace sorvin::settings
