// velmora-exif: the documented block, folder expansion and exit status.

#include "metadata/CaptureTime.h"
#include "support/JpegBuilder.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"
#include "support/ToolRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace velmora {
namespace {

using fixture::JpegBuilder;
using fixture::TiffBuilder;
using fixture::TiffDirectory;
using testing::HasSubstr;

using fixture::Quoted;
using fixture::ToolRun;

// Runs velmora-exif with `arguments` (already quoted for the shell) under TZ=UTC.
ToolRun VelmoraExif(const std::string& arguments) {
    // Standard error is thrown away so `output` holds only standard output, and TZ=UTC makes each
    // Creation Time read back as the Exif date it was written from. The tool path is pasted
    // between single quotes, while `arguments` goes in unchanged.
    return fixture::RunTool("TZ=UTC '" VELMORA_EXIF_PATH "' " + arguments + " 2>/dev/null");
}

// A folder argument expands to its pictures sorted by name, so a.jpg, b.JPG and c.jpeg print in
// that order. An upper-case or .jpeg extension still counts as a picture.
TEST(VelmoraExif, PrintsOneBlockPerPictureOfAFolderInNameOrder) {
    fixture::TemporaryFolder folder;
    fixture::WritePicture(folder.Path(), "b.JPG", "2012:06:02 10:12:28");
    fixture::WritePicture(folder.Path(), "a.jpg", "2011:09:26 16:15:09");
    fixture::WritePicture(folder.Path(), "c.jpeg", "2011:09:26 16:15:09");
    // This sidecar ends in .xmp rather than a picture extension, so the folder expansion must skip
    // it.
    fixture::WritePicture(folder.Path(), "c.jpeg.xmp", "2011:09:26 16:15:09"); // a sidecar
    // A subfolder whose name looks like a picture is neither read as one nor descended into, so
    // d.jpg inside it must stay unseen.
    std::filesystem::create_directory(folder / "sub.jpg");
    fixture::WritePicture(folder / "sub.jpg", "d.jpg", "2011:09:26 16:15:09");

    const ToolRun run = VelmoraExif(Quoted(folder.Path()));
    EXPECT_EQ(run.status, 0);
    const std::string a = (folder / "a.jpg").string();
    // 1317053709 is 2011-09-26 16:15:09 in UTC seconds since the epoch: 2011-01-01 is 1293840000,
    // plus 268 days (23155200) gives 1316995200, plus 58509 seconds gives 1317053709.
    const std::string expectedA = "File\t" + a +
                                  "\n"
                                  "CaptureTime\t1317053709\n"
                                  "Creation Time\t2011-09-26 16:15:09\n"
                                  "hasExif\ttrue\n"
                                  "lastError\t\n"
                                  "Version\t0230\n"
                                  "Camera Maker\tVelmora Optics\n"
                                  "Camera Model\tVX-100\n"
                                  "Original Date Time\t2011:09:26 16:15:09\n"
                                  "Height\t3000\n";
    // Only a prefix is compared because the block goes on past Height; the block being at offset 0
    // shows a.jpg is printed first.
    EXPECT_EQ(run.output.substr(0, expectedA.size()), expectedA);
    // The previous block ends with its Comments line, then one empty line, and then b.JPG's block
    // starts. That empty line is the separator between blocks.
    EXPECT_THAT(run.output, HasSubstr("Comments\tHoliday\n\nFile\t" + (folder / "b.JPG").string() +
                                      "\nCaptureTime\t1338631948\n"));
    EXPECT_THAT(run.output, HasSubstr("File\t" + (folder / "c.jpeg").string() + "\n"));
    EXPECT_THAT(run.output, testing::Not(HasSubstr("c.jpeg.xmp")));
    EXPECT_THAT(run.output, testing::Not(HasSubstr("d.jpg")));
    // Three pictures of identical layout give three blocks of 35 lines each, 105 newlines in all;
    // a fourth block or a changed layout would break the count.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 3 * (5 + 29 + 1));
}

// The run reads a picture without Exif, a picture whose Exif has only a Make tag, and a missing
// file.
TEST(VelmoraExif, MarksPicturesWithoutExifAndEscapesControlCharacters) {
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "plain.jpg", fixture::PlainJpeg());
    TiffDirectory first;
    first.Ascii(fixture::tag::Make, "Tab\there");
    JpegBuilder jpeg;
    jpeg.StartOfImage()
        .Exif(TiffBuilder().Build(first))
        .Comment("line\r\nnext\\")
        .Fill(6)
        .StartOfScan();
    fixture::WriteBytes(folder / "odd.jpg", jpeg.Data());

    const ToolRun run =
        VelmoraExif(Quoted(folder / "plain.jpg") + " " + Quoted(folder / "odd.jpg") + " " +
                    Quoted(folder / "missing.jpg"));
    // Status 1 comes from the missing file, while the other two files are still printed.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output,
                HasSubstr("CaptureTime\t0\nCreation Time\tNot Available\nhasExif\tfalse\n"
                          "lastError\t\nSorry, EXIF Information is not available in "
                          "this picture.\n\n"));
    // With Exif present but no date tag, CaptureTime is -1, unlike the 0 shown when there is no
    // Exif at all.
    EXPECT_THAT(run.output, HasSubstr("CaptureTime\t-1\nCreation Time\tNot Available\n"));
    EXPECT_THAT(run.output, HasSubstr("Camera Maker\tTab\\there\n"));
    // A tab, CR/LF and backslash in values must appear escaped so that each field stays on one
    // tab-separated line.
    EXPECT_THAT(run.output, HasSubstr("Comments\tline\\nnext\\\\\n"));
    // A file that cannot be opened still gets a block, with hasExif false and no Exif lines.
    EXPECT_THAT(run.output, HasSubstr("File\t" + (folder / "missing.jpg").string() +
                                      "\nCaptureTime\t0\nCreation Time\tNot Available\n"
                                      "hasExif\tfalse\nlastError\t\n\n"));
    // Running with no arguments at all exits with status 2.
    EXPECT_EQ(VelmoraExif("").status, 2);
}

// Names are any bytes on Linux: a name that is not UTF-8 is read, and shown
// with each such byte escaped, as velmora-cli shows it; two such names differ.
TEST(VelmoraExif, ReadsNamesThatAreNotUtf8AndShowsThemApart) {
    fixture::TemporaryFolder folder;
    fixture::WritePicture(folder.Path(), "a\xff\xfe.jpg", "2011:09:26 16:15:09");
    fixture::WritePicture(folder.Path(), "a\xfe\xff.jpg", "2011:09:26 16:15:09");
    fixture::WritePicture(folder.Path(), "back\\slash.jpg", "2011:09:26 16:15:09");

    // The same file named twice is printed twice: three blocks from the folder plus one more,
    // which gives the 4 in the newline count below.
    const ToolRun run = VelmoraExif(Quoted(folder.Path()) + " " + Quoted(folder / "a\xff\xfe.jpg"));
    EXPECT_EQ(run.status, 0);
    const std::string read = "\nCaptureTime\t1317053709\n";
    // Bytes that are not UTF-8 appear as \xNN, and a literal backslash is doubled, so a name
    // containing "\xff" text cannot collide with a raw 0xff byte.
    for (const char* name : {"/a\\xff\\xfe.jpg", "/a\\xfe\\xff.jpg", "/back\\\\slash.jpg"}) {
        EXPECT_THAT(run.output, HasSubstr("File\t" + folder.Path().string() + name + read));
    }
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 4 * (5 + 29 + 1));
}

TEST(VelmoraExif, SaysWhyAFileCannotBeOpenedAndNeverWaitsForAFifo) {
    fixture::TemporaryFolder folder;
    const auto fifo = folder / "pipe.jpg";
    // Without a real FIFO the test would prove nothing, so it stops here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fixture::WritePicture(folder.Path(), "a.jpg", "2011:09:26 16:15:09");
    // Nobody writes into the FIFO: a tool that waited for a writer would be
    // stopped by the timeout (status 124). The folder's FIFO is no picture.
    const ToolRun run = fixture::RunTool("TZ=UTC timeout 20 '" VELMORA_EXIF_PATH "' " +
                                         Quoted(fifo) + " " + Quoted(folder / "missing.jpg") + " " +
                                         Quoted(folder.Path()) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1);
    // The FIFO inside the folder gives no message, because only named arguments report open
    // failures.
    EXPECT_EQ(run.output, "velmora-exif: " + fifo.string() +
                              ": cannot open the file (not a regular file)\n"
                              "velmora-exif: " +
                              (folder / "missing.jpg").string() +
                              ": cannot open the file (No such file or directory)\n");
}

TEST(VelmoraExif, ReadsTheGoexifCameraHeaders) {
    const std::filesystem::path samples = VELMORA_GOEXIF_CORPUS "/samples";
    ASSERT_TRUE(std::filesystem::is_directory(samples)) << samples;
    const ToolRun run = VelmoraExif(Quoted(samples));
    EXPECT_EQ(run.status, 0);
    std::size_t blocks = 0;
    // The first search finds the block at offset 0, and each later one needs a preceding newline,
    // so each block is counted once.
    for (std::size_t at = run.output.find("File\t"); at != std::string::npos;
         at = run.output.find("\nFile\t", at + 1)) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 57U); // every *.jpg; raw.exif is not one
    // A non-empty lastError does not change the exit status, which is still 0 above.
    EXPECT_THAT(run.output, HasSubstr("/samples/2004-01-11-22-45-15-sep-2004-01-11-22-45-15a.jpg\n"
                                      "CaptureTime\t1073861115\n"
                                      "Creation Time\t2004-01-11 22:45:15\n"
                                      "hasExif\ttrue\n"
                                      "lastError\tPremature end of file?\n"
                                      "Version\t0220\n"
                                      "Camera Maker\tSamsung Techwin\n"
                                      "Camera Model\tU-CA 501\n"));
}

} // namespace
} // namespace velmora
