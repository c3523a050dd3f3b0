// The EXIF property listing and the texts it is made of: TypeT2WString and
// Utf8ToWide.

#include "metadata/ExifPropertyList.h"

#include "metadata/BadConversion.h"
#include "metadata/TypeT2WString.h"
#include "metadata/Utf8ToWide.h"
#include "support/JpegBuilder.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using fixture::JpegBuilder;
using fixture::TiffBuilder;
using fixture::TiffDirectory;
namespace tag = fixture::tag;

// Holds the rows built for one path and every notice text the builder reports through its
// callback, kept in the order they arrive, so a test can check both together.
struct Listing {
    ExifPropertyList rows;
    std::vector<std::u16string> notices;

    // The callback appends to this object's own notices, so the notices are complete as soon as
    // construction ends.
    explicit Listing(const std::filesystem::path& path) {
        BuildExifPropertyList(path, rows,
                              [this](std::u16string_view text) { notices.emplace_back(text); });
    }
    // Returns the value of the first row whose name matches; when no row matches, it records a
    // non-fatal failure and returns an empty string so the rest of the test still runs.
    std::u16string Value(std::u16string_view name) const {
        for (const auto& row : rows) {
            if (row.name == name) {
                return row.value;
            }
        }
        ADD_FAILURE() << "no row";
        return {};
    }
};

// The camera fixture yields exactly these 29 rows in this fixed order, and a good file raises no
// notice.
TEST(ExifPropertyList, ListsTwentyNineRowsInOrder) {
    fixture::TemporaryFolder folder;
    const auto path = fixture::WritePicture(folder.Path(), "camera.jpg", "2011:09:26 16:15:09");
    Listing listing(path);
    EXPECT_TRUE(listing.notices.empty());
    // The rows are copied into plain pairs so that ElementsAre can compare whole rows and print
    // both name and value when one differs.
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    for (const auto& row : listing.rows) {
        rows.emplace_back(row.name, row.value);
    }
    using Row = std::pair<std::u16string, std::u16string>;
    // The camera fixture: 300 dpi; its thumbnail directory's 72 dpi does not
    // replace them.
    EXPECT_THAT(rows,
                testing::ElementsAre(
                    Row{u"Version", u"0230"}, Row{u"Camera Maker", u"Velmora Optics"},
                    Row{u"Camera Model", u"VX-100"},
                    Row{u"Original Date Time", u"2011:09:26 16:15:09"}, Row{u"Height", u"3000"},
                    Row{u"Width", u"4000"}, Row{u"Orientation", u"1"}, Row{u"Is Color", u"1"},
                    Row{u"Process", u"192"}, Row{u"Flash Used", u"0"}, Row{u"Focal Length", u"5.8"},
                    Row{u"Exposure Time", u"0.005"}, Row{u"Aperture Number", u"2.8"},
                    Row{u"Distance", u"0"}, Row{u"CCD Width", u"0.225"},
                    Row{u"Exposure Bias", u"-0.333333"}, Row{u"Whitebalance", u"0"},
                    Row{u"Metering Mode", u"5"}, Row{u"Exposure Program", u"2"},
                    Row{u"ISO Equivalent", u"200"}, Row{u"Compression Level", u"5"},
                    Row{u"Focal plane XRes", u"17777.8"}, Row{u"Focal plane YRes", u"17751.5"},
                    Row{u"Focal plane Units", u"1"}, Row{u"X resolution", u"300"},
                    Row{u"Y resolution", u"300"}, Row{u"Resolution Unit", u"1"},
                    Row{u"Brightness", u"0"}, Row{u"Comments", u"Holiday"}));
}

// A plain JPEG, a PNG signature under a .jpg name and a JPEG whose EXIF directory cannot be read
// each give no rows and exactly one notice.
TEST(ExifPropertyList, FilesWithoutExifAreReportedAndMissingFilesAreNot) {
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "plain.jpg", fixture::PlainJpeg());
    fixture::WriteBytes(folder / "png.jpg", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 13, 10});
    TiffDirectory broken;
    broken.Raw(tag::Make, 99, 1, 0); // the first directory fails
    JpegBuilder jpeg;
    jpeg.StartOfImage().Exif(TiffBuilder().Build(broken)).StartOfScan();
    fixture::WriteBytes(folder / "broken.jpg", jpeg.Data());

    // The file name is streamed into each failure so the message shows which of the three cases
    // broke.
    for (const char* name : {"plain.jpg", "png.jpg", "broken.jpg"}) {
        Listing listing(folder / name);
        EXPECT_TRUE(listing.rows.empty()) << name;
        EXPECT_THAT(listing.notices, testing::ElementsAre(std::u16string(NoExifInformationText)))
            << name;
    }
    // A path that does not exist is silent: it gives no rows and no notice.
    Listing missing(folder / "missing.jpg");
    EXPECT_TRUE(missing.rows.empty());
    EXPECT_TRUE(missing.notices.empty());
}

// Values pass through as stored. A 31-letter maker is kept whole, the invalid byte 0xFF in the
// model becomes U+FFFD, and an all-zero date is shown unchanged.
TEST(ExifPropertyList, ShowsFieldsWholeAndAsStored) {
    TiffDirectory exif;
    exif.Ascii(tag::DateTimeOriginal, "0000:00:00 00:00:00");
    TiffDirectory first;
    first.Ascii(tag::Make, std::string(31, 'm'))
        .Ascii(tag::Model, "Caf\xC3\xA9 \xFF")
        .SubDirectory(tag::ExifPointer, exif);
    JpegBuilder jpeg;
    // The Motorola byte order checks that big-endian TIFF data reaches the same rows.
    jpeg.StartOfImage()
        .Exif(TiffBuilder(fixture::ByteOrder::Motorola).Build(first))
        .Comment(std::string(997, 'c') + "\xE2\x82\xAC")
        .Frame(10, 20, 3, 0xC2)
        .StartOfScan();
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "p.jpg", jpeg.Data());
    Listing listing(folder / "p.jpg");
    // The row count stays 29 even when most fields are absent from the file.
    ASSERT_EQ(listing.rows.size(), 29U);
    EXPECT_EQ(listing.Value(u"Camera Maker"), std::u16string(31, u'm'));
    EXPECT_EQ(listing.Value(u"Camera Model"), u"Caf\u00E9 \uFFFD");
    EXPECT_EQ(listing.Value(u"Original Date Time"), u"0000:00:00 00:00:00");
    // 998 comment bytes: 996 letters and a euro sign cut after its second byte.
    EXPECT_EQ(listing.Value(u"Comments"), std::u16string(996, u'c') + u"c\uFFFD");
    // No focal-plane tags are written, and the CCD width comes out as 0.
    EXPECT_EQ(listing.Value(u"CCD Width"), u"0");
    // 194 is 0xC2, the marker passed to Frame, so Process shows the frame marker in decimal.
    EXPECT_EQ(listing.Value(u"Process"), u"194");
}

// Floats are printed with six significant digits and switch to exponent form when very small or
// large, for example 1234567 gives 1.23457e+06. Integers of both widths are printed in full.
TEST(TypeT2WString, WritesNumbersLikeADefaultStream) {
    EXPECT_EQ(TypeT2WString(1.0F / 200), u"0.005");
    EXPECT_EQ(TypeT2WString(72.0F), u"72");
    EXPECT_EQ(TypeT2WString(0.0F), u"0");
    EXPECT_EQ(TypeT2WString(static_cast<float>(1 / 2.54)), u"0.393701");
    EXPECT_EQ(TypeT2WString(static_cast<float>(1 / 25400.0)), u"3.93701e-05");
    EXPECT_EQ(TypeT2WString(1234567.0F), u"1.23457e+06");
    EXPECT_EQ(TypeT2WString(-0.5F), u"-0.5");
    EXPECT_EQ(TypeT2WString(std::int32_t{-42}), u"-42");
    EXPECT_EQ(TypeT2WString(std::int64_t{1234567890123}), u"1234567890123");
}

// A converter that followed the global locale would print 1,234,567 here. The previous locale is
// restored before the expectation, so even a failing check leaves the global locale unchanged.
TEST(TypeT2WString, IgnoresTheGlobalLocale) {
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the facet created with new and releases it with the last
    // locale that refers to it.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new Grouping));
    const auto text = TypeT2WString(1234567);
    std::locale::global(previous);
    EXPECT_EQ(text, u"1234567");
}

TEST(TypeT2WString, FailureCarriesItsText) {
    const BadConversion failure;
    EXPECT_STREQ(failure.what(), "TypeT2WString(TypeT)");
    // The extra parentheses keep the comma inside the template arguments from splitting the
    // macro's argument. Deriving from runtime_error lets handlers for that type catch
    // BadConversion.
    EXPECT_TRUE((std::is_base_of_v<std::runtime_error, BadConversion>));
}

// Conversion stops at the first zero byte, and each byte that cannot start or continue a valid
// sequence becomes one U+FFFD. So an overlong pair gives two, an encoded surrogate three, a value
// above U+10FFFF four, and a cut-short sequence one for its whole prefix.
TEST(Utf8ToWide, ConvertsAndReplacesInvalidSequences) {
    const std::vector<std::pair<std::string, std::u16string>> cases{
        {"", u""},
        {"Canon", u"Canon"},
        {"Caf\xC3\xA9", u"Caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x93\xB7", u"\U0001F4F7"},
        {std::string("up to\0the zero", 14), u"up to"},
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82", u"\uFFFD"},                           // cut short at the end
        {"\xE2\x82z", u"\uFFFDz"},                         // cut short before a letter
        {"ISO 8859-1 \xE9t\xE9", u"ISO 8859-1 \uFFFDt\uFFFD"},
    };
    for (const auto& [bytes, text] : cases) {
        // The input bytes are streamed into the failure message so the failing case can be
        // identified.
        EXPECT_EQ(Utf8ToWide(bytes), text) << bytes;
    }
}

// Covers the boundaries between the 1-, 2- and 3-byte forms and a 4-byte pair. Any unpaired
// surrogate, alone or cut off at the end, becomes the three bytes of U+FFFD.
TEST(WideToUtf8, EncodesEveryCodePointAndReplacesUnpairedSurrogates) {
    const std::vector<std::pair<std::u16string, std::string>> cases{
        {u"", ""},
        {u"/home/Ana/IMG_0001.JPG", "/home/Ana/IMG_0001.JPG"},
        {u"Caf\u00E9 \u20AC \U0001F4F7", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7"},
        {u"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {std::u16string(u"a\xD800z"), "a\xEF\xBF\xBDz"}, // high surrogate alone
        {std::u16string(u"\xDC00"), "\xEF\xBF\xBD"},     // low surrogate alone
        {std::u16string(u"\xD83D"), "\xEF\xBF\xBD"},     // cut off at the end
        {std::u16string(60, u'\u20AC'),
         [] { // the most bytes per unit
             // 60 euro signs, each one UTF-16 unit encoding to three bytes, give 180 bytes.
             std::string bytes;
             for (int i = 0; i < 60; ++i) {
                 bytes += "\xE2\x82\xAC";
             }
             return bytes;
         }()},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(WideToUtf8(text), bytes);
        // Appended, the bytes already there stay as they are.
        std::string appended = "1\t\xC3\xA9\t";
        AppendUtf8(appended, text);
        EXPECT_EQ(appended, "1\t\xC3\xA9\t" + bytes);
    }
}

} // namespace
} // namespace velmora
