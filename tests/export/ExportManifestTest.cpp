// velmora-manifest.csv: its text, read back whatever a name holds; rows of
// other tools' making; names that would lead out of the folder; and how an
// export adds its rows to a folder's manifest.

#include "export/ExportManifest.h"

#include "collection/NativePath.h"
#include "export/PartFile.h"
#include "support/FileText.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fixture::ReadFile;
using fixture::WriteFile;

// Hashes the bytes in one add and finish, so a row's digest and its size can both come from the
// same content string.
Sha256Digest DigestOf(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.finish();
}

// Builds a full row whose size and digest both come from content, so Row(u"a.jpg") means one byte
// "x" with size 1. Source, capture time and offset are fixed, so two rows made from the same name
// and content compare equal field by field.
ManifestRow Row(std::u16string copy, std::string_view content = "x") {
    return ManifestRow{std::move(copy),       u"/card/DCIM/" + std::u16string(u"IMG.JPG"),
                       content.size(),        DigestOf(content),
                       "2021:03:28 02:30:00", "+01:10:07"};
}

// Compares all six fields row by row and streams the index into each failure. The ASSERT on size
// returns only from this helper, so the calling test keeps running after a count mismatch.
void ExpectSameRows(const std::vector<ManifestRow>& read, const std::vector<ManifestRow>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].copy, written[i].copy) << i;
        EXPECT_EQ(read[i].source, written[i].source) << i;
        EXPECT_EQ(read[i].size, written[i].size) << i;
        EXPECT_EQ(read[i].sha256, written[i].sha256) << i;
        EXPECT_EQ(read[i].captureTime, written[i].captureTime) << i;
        EXPECT_EQ(read[i].offset, written[i].offset) << i;
    }
}

// Pins the exact text: a fixed header, CRLF after every line, fields quoted only when they hold a
// comma, a quote or a line break, and inner quotes doubled. In the second row, a missing digest,
// capture time and offset each become an empty field, while its size stays 1 from the default
// content.
TEST(ExportManifest, WritesCsvWithAHeaderAndQuotesOnlyWhereNeeded) {
    std::vector<ManifestRow> rows{Row(u"image_000001.jpg", "abc"), Row(u"a,b \"c\".jpg")};
    rows[0].source = u"/card/DCIM/100CANON/IMG_0001.JPG";
    rows[1].source = u"/card/two\nlines.jpg";
    rows[1].sha256.reset();
    rows[1].captureTime.clear();
    rows[1].offset.clear();
    EXPECT_EQ(ManifestText(rows),
              "copy,source,size,sha256,capture_time,offset\r\n"
              "image_000001.jpg,/card/DCIM/100CANON/IMG_0001.JPG,3,"
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad,"
              "2021:03:28 02:30:00,+01:10:07\r\n"
              "\"a,b \"\"c\"\".jpg\",\"/card/two\nlines.jpg\",1,,,\r\n");
}

TEST(ExportManifest, EveryNameReadsBackAsItWasAndTheTextStaysUtf8) {
    // Each name tests one rule: CR and LF inside a quoted field, a literal '%', text that already
    // looks like an escape, characters outside the BMP, a lone low surrogate carrying a raw byte,
    // a lone high surrogate, and the empty name.
    const std::vector<std::u16string> names{
        u"plain.jpg",
        u"comma,quote\"cr\rlf\n.jpg",
        u"100%.jpg",
        u"%41 and %u0041 stay as they are.jpg",
        u"caf\u00e9 \U0001F600.jpg",
        std::u16string(u"latin1 ") + static_cast<char16_t>(0xDCE9) + u".jpg", // byte 0xE9
        std::u16string(u"lone ") + static_cast<char16_t>(0xD800) + u".jpg",   // a Windows name
        u"",
    };
    std::vector<ManifestRow> rows;
    for (const std::u16string& name : names) {
        rows.push_back(Row(name));
        rows.back().source = u"/card/" + name;
    }
    const std::string text = ManifestText(rows);
    // The lone 0xDCE9 is written as %E9 and the lone 0xD800 as %uD800. '%' itself becomes %25, so
    // the %41 and %u0041 in a real name are not taken as escapes when read back.
    EXPECT_NE(text.find("latin1 %E9.jpg"), std::string::npos);
    EXPECT_NE(text.find("lone %uD800.jpg"), std::string::npos);
    EXPECT_NE(text.find("100%25.jpg"), std::string::npos);
    // The text is decoded here to prove it is valid UTF-8 even though some names held lone
    // surrogates.
    EXPECT_EQ(TextOfUtf8(text).has_value(), true) << "valid UTF-8";
    const ManifestReading reading = ReadManifestText(text);
    EXPECT_TRUE(reading.headerFound);
    EXPECT_EQ(reading.damagedRows, 0u);
    ExpectSameRows(reading.rows, rows);
}

TEST(ExportManifest, ReadsWhatOtherToolsMakeOfItAndCountsRowsItCannotRead) {
    const std::string digest = HexOf(DigestOf("x"));
    // The header is found by column name after a UTF-8 byte order mark. The extra note column is
    // ignored, source has no column at all, and lines may end in LF or CRLF.
    const ManifestReading reading =
        ReadManifestText("\xEF\xBB\xBFsize,sha256,copy,note\n" // columns of their own order
                         "1," +
                         digest +
                         ",a.jpg,kept\n" // LF alone
                         "\n"            // an empty line is no row
                         "1," +
                         digest +
                         ",b%zz\xE9.jpg,raw byte\r\n" // '%' without an escape, Latin-1
                         "x," +
                         digest +
                         ",c.jpg,size no number\n"
                         "1,abc,d.jpg,short digest\n"
                         "1," +
                         digest +
                         ",e.jpg\n" // a field short
                         "-1," +
                         digest +
                         ",f.jpg,negative\n"
                         "2,,\"g\"\".jpg\",no digest\n" +
                         std::string(100'000, ',') + "\n"); // a line of fields beyond count
    EXPECT_TRUE(reading.headerFound);
    // Three rows survive: a.jpg, b with its raw byte, and g with size 2 and no digest. Rows c, d,
    // e, f and the overlong line make the five damaged rows, while the empty line counts as
    // neither.
    ASSERT_EQ(reading.rows.size(), 3u);
    EXPECT_EQ(reading.rows[0].copy, u"a.jpg");
    EXPECT_EQ(reading.rows[0].sha256, DigestOf("x"));
    // A column the header lacks reads as an empty field, not as a damaged row.
    EXPECT_EQ(reading.rows[0].source, u"");
    // The unescaped '%' is kept literally, and the raw byte 0xE9, invalid as UTF-8, comes back as
    // the lone surrogate 0xDCE9, the form the writer turns into %E9.
    EXPECT_EQ(reading.rows[1].copy,
              std::u16string(u"b%zz") + static_cast<char16_t>(0xDCE9) + u".jpg");
    EXPECT_EQ(reading.rows[2].copy, u"g\".jpg");
    EXPECT_EQ(reading.rows[2].size, 2u);
    EXPECT_FALSE(reading.rows[2].sha256.has_value());
    EXPECT_EQ(reading.damagedRows, 5u);

    // No header is found in empty text, in a header naming other columns, or when an opened quote
    // swallows the header line, and then no rows are returned.
    for (const std::string text : {"", "name,size\r\na,1\r\n", "\"copy,size,sha256\r\n"}) {
        const ManifestReading none = ReadManifestText(text);
        EXPECT_FALSE(none.headerFound) << text;
        EXPECT_TRUE(none.rows.empty()) << text;
    }
}

TEST(ExportManifest, TakesOnlyPlainNamesInsideTheFolder) {
    for (const std::u16string name : {u"image_000001.jpg", u"..jpg", u"...", u".hidden", u"a b"}) {
        EXPECT_TRUE(IsPlainFileName(name)) << std::string(name.begin(), name.end());
    }
    // Rejected: the empty name, "." and "..", anything with a '/' anywhere, and a name with an
    // embedded NUL, built with an explicit length of 3 so the NUL survives.
    for (const std::u16string& name :
         {std::u16string(), std::u16string(u"."), std::u16string(u".."),
          std::u16string(u"../x.jpg"), std::u16string(u"/etc/passwd"), std::u16string(u"sub/x.jpg"),
          std::u16string(u"x/"), std::u16string(u"a\0b", 3)}) {
        EXPECT_FALSE(IsPlainFileName(name)) << std::string(name.begin(), name.end());
    }
}

class ManifestFolderTest : public ::testing::Test {
protected:
    fixture::TemporaryFolder folder;
    const fs::path manifest = folder / std::string(ManifestFileName);

    ManifestReading Read() {
        ManifestReading reading;
        // ReadManifest reports success as a falsy error code, so any error fails the calling test.
        EXPECT_FALSE(ReadManifest(folder.Path(), reading));
        return reading;
    }
};

TEST_F(ManifestFolderTest, AddingKeepsTheRowsOfEarlierCopiesStillThere) {
    WriteFile(folder / "a.jpg", "x");
    WriteFile(folder / "b.jpg", "x");
    // gone.jpg is listed though no such file is ever written into the folder.
    ASSERT_FALSE(AddToManifest(folder.Path(), {Row(u"a.jpg"), Row(u"b.jpg"), Row(u"gone.jpg")}));
    fs::remove(folder / "gone.jpg");

    // A later export replaced b.jpg and added c.jpg.
    WriteFile(folder / "c.jpg", "y");
    ManifestRow newB = Row(u"b.jpg", "new");
    // Only the changed and new rows are passed. The earlier a.jpg row must survive, b.jpg's row
    // must be the new one, and gone.jpg's row must be gone.
    ASSERT_FALSE(AddToManifest(folder.Path(), {newB, Row(u"c.jpg", "y")}));

    ExpectSameRows(Read().rows, {Row(u"a.jpg"), newB, Row(u"c.jpg", "y")});
    // Adding must leave no unfinished part file behind.
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_FALSE(PartFile::IsPartFileName(entry.path().filename().string()));
    }
}

TEST_F(ManifestFolderTest, NeverReplacesAFileThatIsNoManifestOrCannotBeRead) {
    WriteFile(manifest, "my own notes, not a manifest\n");
    // A file there without a manifest header is refused with file_exists and left exactly as it
    // was.
    EXPECT_EQ(AddToManifest(folder.Path(), {Row(u"a.jpg")}), std::errc::file_exists);
    EXPECT_EQ(ReadFile(manifest), "my own notes, not a manifest\n");

    fs::remove(manifest);
    fs::create_directory(manifest);
    // A directory in the manifest's place makes adding return an error, and the directory is not
    // removed.
    EXPECT_TRUE(AddToManifest(folder.Path(), {Row(u"a.jpg")}));
    EXPECT_TRUE(fs::is_directory(manifest));
}

TEST_F(ManifestFolderTest, DropsEarlierRowsWhoseNamesLeadOutOfTheFolder) {
    fs::create_directories(folder / "sub");
    WriteFile(folder / "sub" / "x.jpg", "x");
    WriteFile(folder / "a.jpg", "x");
    // The earlier rows are written straight to the file. One climbs out through .. and back to
    // this same a.jpg, and one names a file in a subfolder; both files exist, yet only the plain
    // name is kept.
    WriteFile(manifest,
              ManifestText({Row(u"../" + folder.Path().filename().u16string() + u"/a.jpg"),
                            Row(u"sub/x.jpg"), Row(u"a.jpg")}));
    // Adding no rows still reads the earlier manifest, filters it and writes it again.
    ASSERT_FALSE(AddToManifest(folder.Path(), {}));
    ExpectSameRows(Read().rows, {Row(u"a.jpg")});
}

} // namespace
} // namespace velmora
