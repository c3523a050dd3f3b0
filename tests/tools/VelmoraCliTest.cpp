// velmora-cli: loading order, the export into one folder or date folders, and
// the exit status.

#include "support/FileText.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/ToolRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using fixture::Quoted;
using fixture::ReadFile;
using fixture::ToolRun;

// Runs velmora-cli with `arguments` (already quoted for the shell) under
// TZ=UTC; `streams` says where the standard error stream goes.
ToolRun VelmoraCli(const std::string& arguments, const std::string& streams = "2>/dev/null") {
    // The tool's path is joined into a single-quoted word at compile time, so a path holding
    // spaces still runs.
    return fixture::RunTool("TZ=UTC '" VELMORA_CLI_PATH "' " + arguments + " " + streams);
}

class VelmoraCliTest : public ::testing::Test {
protected:
    // Three camera pictures whose names are out of time order, one JPEG with no capture time, and
    // single.jpg beside cam with the same time as a.jpg.
    void SetUp() override {
        fs::create_directories(cam);
        fixture::WritePicture(cam, "b.JPG", "2012:06:02 10:12:28");
        fixture::WritePicture(cam, "a.jpg", "2011:09:26 16:15:09");
        fixture::WritePicture(cam, "c.jpg", "2011:09:27 08:00:00");
        // plain.jpg has no capture time, so it is listed as Not Available and sorts first.
        fixture::WriteBytes(cam / "plain.jpg", fixture::PlainJpeg());
        fixture::WritePicture(folder.Path(), "single.jpg", "2011:09:26 16:15:09");
    }

    fixture::TemporaryFolder folder;
    const fs::path cam = folder / "cam";
    const fs::path out = folder / "out";
};

TEST_F(VelmoraCliTest, ListsTheCollectionInExportOrder) {
    // The single file ties with a.jpg and was chosen later; a.jpg again is skipped.
    const ToolRun run = VelmoraCli("list " + Quoted(cam) + " " + Quoted(folder / "single.jpg") +
                                   " " + Quoted(cam / "a.jpg"));
    EXPECT_EQ(run.status, 0);
    // Each line holds the index, the capture time or Not Available, and the path, separated by
    // tabs; equal times keep the order in which their paths were given.
    EXPECT_EQ(run.output, "1\tNot Available\t" + (cam / "plain.jpg").string() +
                              "\n"
                              "2\t2011-09-26 16:15:09\t" +
                              (cam / "a.jpg").string() +
                              "\n"
                              "3\t2011-09-26 16:15:09\t" +
                              (folder / "single.jpg").string() +
                              "\n"
                              "4\t2011-09-27 08:00:00\t" +
                              (cam / "c.jpg").string() +
                              "\n"
                              "5\t2012-06-02 10:12:28\t" +
                              (cam / "b.JPG").string() + "\n");
}

TEST_F(VelmoraCliTest, ReadsTheWholeTreeOfAFolderWithRecursive) {
    // 101CANON holds a normal picture, .thumbnails a picture under a hidden folder, and locked a
    // picture the tool will not be able to list.
    for (const char* sub : {"101CANON", ".thumbnails", "locked"}) {
        fs::create_directory(cam / sub);
    }
    fixture::WritePicture(cam, "d.JPEG", "2011:09:28 09:00:00");
    fixture::WritePicture(cam / "101CANON", "e.jpe", "2011:09:26 17:00:00");
    fixture::WritePicture(cam / ".thumbnails", "t.jpg", "2011:09:26 17:00:00");
    fixture::WritePicture(cam / "locked", "l.jpg", "2011:09:26 17:00:00");
    fs::create_directory_symlink(cam, cam / "101CANON" / "loop");
    // Leaves write for the owner and execute for others, so the owner can no longer list locked.
    fs::permissions(cam / "locked", fs::perms::owner_write | fs::perms::others_exec);
    // Root reads any folder: the tool runs as an ordinary user then.
    const std::string user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // As root, the tool runs through setpriv as uid and gid 65534 with no supplementary groups.
    const std::string listing = "TZ=UTC " + user + "'" VELMORA_CLI_PATH "' list ";

    // Without --recursive the sub-folders are skipped: d.JPEG comes fourth, after plain.jpg, a.jpg
    // and c.jpg.
    const ToolRun top = fixture::RunTool(listing + Quoted(cam) + " 2>&1");
    EXPECT_EQ(top.status, 0);
    EXPECT_THAT(top.output, HasSubstr("4\t2011-09-28 09:00:00\t" + (cam / "d.JPEG").string()));
    EXPECT_THAT(top.output, testing::Not(HasSubstr("101CANON")));

    const ToolRun tree = fixture::RunTool(listing + "--recursive " + Quoted(cam) + " 2>&1");
    // The unreadable sub-folder makes the status 1, but the rest of the tree is still listed.
    EXPECT_EQ(tree.status, 1);
    EXPECT_THAT(tree.output, HasSubstr("velmora-cli: cannot read sub-folder " +
                                       (cam / "locked").string() + " (Permission denied)\n"));
    // e.jpe from 101CANON (17:00 on 09-26) comes third, between a.jpg and c.jpg, while the
    // .thumbnails picture with the same time is absent.
    EXPECT_THAT(tree.output,
                HasSubstr("3\t2011-09-26 17:00:00\t" + (cam / "101CANON" / "e.jpe").string() +
                          "\n4\t2011-09-27 08:00:00\t" + (cam / "c.jpg").string() +
                          "\n5\t2011-09-28 09:00:00\t" + (cam / "d.JPEG").string() +
                          "\n6\t2012-06-02 10:12:28\t"));
    EXPECT_THAT(tree.output, testing::Not(HasSubstr("7\t")));
    // Restores the permissions so the temporary folder can be removed.
    fs::permissions(cam / "locked", fs::perms::all);
}

TEST_F(VelmoraCliTest, ExportsIntoOneFolder) {
    const ToolRun run =
        VelmoraCli("export --to " + Quoted(out) + " --prefix Trip_ --start 7 " + Quoted(cam));
    // --start 7 gives the first copy the number 000007, in six digits. The prefix replaces image_,
    // and each copy keeps its source's extension, as Trip_000010.JPG shows.
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.output, testing::StartsWith("#copy  [ok] " + (cam / "plain.jpg").string() +
                                                "   -->   " + (out / "Trip_000007.jpg").string() +
                                                "\n#copy  [ok] " + (cam / "a.jpg").string()));
    EXPECT_THAT(run.output, HasSubstr("\nCopy process has finished. You copied 4 files in "));
    // Log lines end with a bare newline, never with a carriage return.
    EXPECT_EQ(run.output.find('\r'), std::string::npos);
    EXPECT_EQ(ReadFile(out / "Trip_000008.jpg"), ReadFile(cam / "a.jpg"));
    // b.JPG is fourth in time order, after plain.jpg, a.jpg and c.jpg, so it gets 7 + 3 = 10.
    EXPECT_EQ(ReadFile(out / "Trip_000010.JPG"), ReadFile(cam / "b.JPG"));
}

TEST_F(VelmoraCliTest, ListsAndExportsTheFilesOfAShotTogether) {
    // A camera's RAW of a.jpg, written a second later (a JPEG inside, as a
    // loader takes any supported file by its bytes), and the shot's sidecar.
    fixture::WritePicture(cam, "a.CR2", "2011:09:26 16:15:10");
    // a.xmp has the same stem as a.jpg, so it belongs to that shot.
    fixture::WriteFile(cam / "a.xmp", "<x:xmpmeta/>");
    const ToolRun list = VelmoraCli("list " + Quoted(cam));
    // The RAW shares a.jpg's index 2, and c.jpg still gets 3, so a shot counts once in the
    // numbering.
    EXPECT_THAT(list.output, HasSubstr("\n2\t2011-09-26 16:15:09\t" + (cam / "a.jpg").string() +
                                       "\n2\t2011-09-26 16:15:10\t" + (cam / "a.CR2").string() +
                                       "\n3\t2011-09-27 08:00:00\t"));

    const ToolRun run =
        VelmoraCli("export --to " + Quoted(out) + " --prefix Trip_ --start 7 " + Quoted(cam));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(out / "Trip_000008.jpg"), ReadFile(cam / "a.jpg"));
    // The RAW's copy takes the shot's number 000008, with the extension written .cr2.
    EXPECT_EQ(ReadFile(out / "Trip_000008.cr2"), ReadFile(cam / "a.CR2"));
    EXPECT_EQ(ReadFile(out / "Trip_000010.JPG"), ReadFile(cam / "b.JPG"));
    EXPECT_EQ(ReadFile(out / "Trip_000008.xmp"), "<x:xmpmeta/>");
    // 5 counts plain.jpg, a.jpg, a.CR2, c.jpg and b.JPG; the sidecar is not among them.
    EXPECT_THAT(run.output, HasSubstr("\nCopy process has finished. You copied 5 files in "));
    // Every line of the log ends alike, the sidecar's too: as a script reads it.
    EXPECT_EQ(run.output.find('\r'), std::string::npos);
    // Pipes a second export through a shell loop. It prints CR for any line holding a carriage
    // return, line for a copy or summary line, and odd for anything else. --existing replace lets
    // this run overwrite the first run's copies.
    const ToolRun read = fixture::RunTool(
        "TZ=UTC '" VELMORA_CLI_PATH "' export --existing replace --to " + Quoted(out) +
        " --prefix Trip_ --start 7 " + Quoted(cam) +
        " | while IFS= read -r line; do case \"$line\" in *\"$(printf '\\r')\"*) echo CR;; "
        "'#copy  [ok] '*|'Copy process has finished.'*) echo line;; *) echo odd;; esac; done");
    // Seven lines: five copy lines, the sidecar's copy line and the summary.
    EXPECT_EQ(read.output, "line\nline\nline\nline\nline\nline\nline\n");
}

TEST_F(VelmoraCliTest, LoadsAndCopiesANameThatIsNotUtf8) {
    const fs::path odd = folder / "odd";
    fs::create_directory(odd);
    // Two names made of the same two non-UTF-8 bytes in opposite order; showing each byte in place
    // of one replacement character keeps them apart.
    const fs::path source = fixture::WritePicture(odd, "a\xff\xfe.jpg", "2011:09:26 16:15:09");
    fixture::WritePicture(odd, "a\xfe\xff.jpg", "2011:09:26 16:15:10");
    // Shown with each such byte escaped, so that the two names differ; named
    // exactly.
    const std::string shown = odd.string() + "/a\\xff\\xfe.jpg";

    // The listing shows the escaped form, while the export below reads the file by its exact
    // bytes.
    const ToolRun list = VelmoraCli("list " + Quoted(odd), "2>&1");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.output, "1\t2011-09-26 16:15:09\t" + shown + "\n2\t2011-09-26 16:15:10\t" +
                               odd.string() + "/a\\xfe\\xff.jpg\n");

    // Only `source` is exported, so its copy is image_000000.jpg.
    const ToolRun run = VelmoraCli("export --to " + Quoted(out) + " " + Quoted(source), "2>&1");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.output, testing::StartsWith("#copy  [ok] " + shown + "   -->   " +
                                                (out / "image_000000.jpg").string() + "\n"));
    EXPECT_THAT(run.output, HasSubstr("You copied 1 files"));
    EXPECT_EQ(ReadFile(out / "image_000000.jpg"), ReadFile(source));
}

TEST_F(VelmoraCliTest, ExportsIntoDateFoldersWithTheFirstStartDefaults) {
    // Without --prefix or --start, numbering starts at image_000000 in each date folder, and each
    // folder is named after the capture day as YYYY-MM-DD.
    const ToolRun run = VelmoraCli("export --date-folders --to " + Quoted(out) + " " + Quoted(cam));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(out / "2011-09-26" / "image_000000.jpg"), ReadFile(cam / "a.jpg"));
    EXPECT_EQ(ReadFile(out / "2011-09-27" / "image_000000.jpg"), ReadFile(cam / "c.jpg"));
    EXPECT_EQ(ReadFile(out / "2012-06-02" / "image_000000.JPG"), ReadFile(cam / "b.JPG"));
    // Time 0 has a day in UTC: 1970-01-01.
    EXPECT_EQ(ReadFile(out / "1970-01-01" / "image_000000.jpg"), ReadFile(cam / "plain.jpg"));
}

TEST_F(VelmoraCliTest, ReplacesExistingCopiesOnlyWhenToldAndCanContinueTheirNumbering) {
    const std::string paths = Quoted(cam / "a.jpg") + " " + Quoted(cam / "c.jpg");
    // One .tif and one .jpg already stand in out; a.jpg and c.jpg would become image_000000.jpg
    // and image_000001.jpg.
    fixture::WriteFile(out / "image_000001.tif", "an earlier copy");
    fixture::WriteFile(out / "image_000000.jpg", "an earlier copy");

    // By default nothing is replaced: the taken names are listed, nothing is copied.
    const ToolRun refused = VelmoraCli("export --to " + Quoted(out) + " " + paths, "2>&1");
    EXPECT_EQ(refused.status, 2);
    // The refusal lists only image_000000.jpg: the .tif has a different name from the copy that
    // would take number 000001.
    EXPECT_EQ(refused.output, "velmora-cli: 1 file(s) already stand where copies would go; "
                              "nothing was copied (--existing replace replaces them, --existing "
                              "continue numbers after them):\n" +
                                  (out / "image_000000.jpg").string() + "\n");
    EXPECT_FALSE(fs::exists(out / "image_000001.jpg"));

    // continue numbers after every taken number, the .tif's 000001 included, so the copies become
    // 000002 and 000003.
    const ToolRun continued =
        VelmoraCli("export --existing continue --to " + Quoted(out) + " " + paths);
    EXPECT_EQ(continued.status, 0);
    EXPECT_EQ(ReadFile(out / "image_000002.jpg"), ReadFile(cam / "a.jpg"));
    EXPECT_EQ(ReadFile(out / "image_000003.jpg"), ReadFile(cam / "c.jpg"));

    // --existing still works after the paths. replace overwrites image_000000.jpg, writes
    // image_000001.jpg and leaves the .tif alone.
    const ToolRun replaced =
        VelmoraCli("export --to " + Quoted(out) + " " + paths + " --existing replace");
    EXPECT_EQ(replaced.status, 0);
    EXPECT_THAT(replaced.output, HasSubstr("You copied 2 files in "));
    EXPECT_EQ(ReadFile(out / "image_000000.jpg"), ReadFile(cam / "a.jpg"));
    EXPECT_EQ(ReadFile(out / "image_000001.jpg"), ReadFile(cam / "c.jpg"));
    EXPECT_EQ(ReadFile(out / "image_000001.tif"), "an earlier copy");
}

TEST_F(VelmoraCliTest, ExitsWithOneWhenACopyFails) {
    // A file where the folder above the destination should be: the folder
    // cannot be made, which only the copy finds.
    fixture::WriteBytes(out, fixture::PlainJpeg());
    // out is a regular file, so the folder out/sub cannot be made beneath it.
    const ToolRun run =
        VelmoraCli("export --to " + Quoted(out / "sub") + " " + Quoted(folder / "single.jpg"));
    // The copy line carries the system's "Not a directory" text, and the summary counts 0 copied
    // out of 1.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("#copy  [fail] "));
    EXPECT_THAT(run.output, HasSubstr("[ Error Message: The path in the source or destination or "
                                      "both was invalid. (Not a directory) ]\n"));
    EXPECT_THAT(run.output, HasSubstr("You copied 0 files out of 1 total files in "));
}

// A sidecar that cannot be copied fails the export as a picture would: its
// line, a line after the summary, and the exit status.
TEST_F(VelmoraCliTest, ExitsWithOneWhenASidecarCannotBeCopied) {
    fixture::WriteFile(cam / "a.xmp", "<x:xmpmeta/>");
    // A folder stands where a.xmp's copy would go, so that copy fails while --existing replace
    // lets the pictures through.
    fs::create_directories(out / "image_000001.xmp"); // a.jpg is the second picture
    const ToolRun run =
        VelmoraCli("export --existing replace --to " + Quoted(out) + " " + Quoted(cam));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("#copy  [fail] " + (cam / "a.xmp").string()));
    EXPECT_THAT(run.output, HasSubstr("\nCopy process has finished. You copied 4 files in "));
    // The summary still counts 4 pictures copied; the failed sidecar gets its own line after the
    // summary.
    EXPECT_THAT(run.output, testing::EndsWith("\n1 sidecar file was not copied (see its line)\n"));
    EXPECT_EQ(ReadFile(out / "image_000001.jpg"), ReadFile(cam / "a.jpg"));
}

TEST_F(VelmoraCliTest, ExitsWithOneWhenAFolderCannotBeRead) {
    // Root reads any folder: the tool runs as an ordinary user then.
    const std::string user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // Leaves write for the owner and execute for others, so the owner can no longer list cam.
    fs::permissions(cam, fs::perms::owner_write | fs::perms::others_exec);
    // list and export both stop at the unreadable folder, even though single.jpg comes before it.
    for (const std::string& command : {std::string("list "), "export --to " + Quoted(out) + " "}) {
        const ToolRun run =
            fixture::RunTool(user + "'" VELMORA_CLI_PATH "' " + command +
                             Quoted(folder / "single.jpg") + " " + Quoted(cam) + " 2>&1");
        EXPECT_EQ(run.status, 1) << command;
        // The whole output is that one message, with no listing or copy line, not even for the
        // readable single.jpg.
        EXPECT_EQ(run.output,
                  "velmora-cli: cannot read folder " + cam.string() + " (Permission denied)\n")
            << command;
    }
    EXPECT_FALSE(fs::exists(out));
    fs::permissions(cam, fs::perms::all);
}

// Every destination folder that exists is tried before the first copy: one
// that takes no file (read-only, or a file in its place) is named, nothing is
// copied, and the status is 1.
TEST_F(VelmoraCliTest, NamesADestinationFolderThatTakesNoFileAndCopiesNothing) {
    // Root writes into any folder: the tool runs as an ordinary user then.
    const std::string user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // perms::all lets every user, 65534 included, read the sources.
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(cam, fs::perms::all);
    fs::create_directories(out);
    // out allows reading and entering only, for the owner and for others, so only root could write
    // into it.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const ToolRun locked = fixture::RunTool(user + "'" VELMORA_CLI_PATH "' export --to " +
                                            Quoted(out) + " " + Quoted(cam) + " 2>&1");
    EXPECT_EQ(locked.status, 1);
    // The folder is named with a trailing separator, out / "", and followed by the system's error
    // text; out stays empty.
    EXPECT_EQ(locked.output,
              "velmora-cli: Velmora cannot write into the destination folder; nothing was "
              "copied:\n" +
                  (out / "").string() + " (Permission denied)\n");
    EXPECT_TRUE(fs::is_empty(out));
    fs::permissions(out, fs::perms::all);

    // A file where one date folder would be; the other date folders are made.
    std::ofstream(out / "2011-09-26") << "not a folder";
    // A file named 2011-09-26 stands where a.jpg's date folder would go.
    const ToolRun blocked =
        VelmoraCli("export --date-folders --to " + Quoted(out) + " " + Quoted(cam), "2>&1");
    EXPECT_EQ(blocked.status, 1);
    EXPECT_THAT(blocked.output,
                HasSubstr("velmora-cli: Velmora cannot write into the destination folder; "
                          "nothing was copied:\n" +
                          (out / "2011-09-26" / "").string() + " (Not a directory)\n"));
    // out ends with one entry, the blocking file.
    EXPECT_EQ(fs::directory_iterator(out)->path().filename(), "2011-09-26");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(VelmoraCliTest, SaysWhyAPathThatIsNotARegularFileCannotBeReadAndExitsWithOne) {
    const fs::path fifo = folder / "pipe.jpg";
    // mkfifo makes a named pipe that carries a picture's name and is passed directly as a path.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes into the FIFO: a tool that waited for a writer would be
    // stopped by the timeout (status 124).
    const std::string tool = "TZ=UTC timeout 20 '" VELMORA_CLI_PATH "' ";
    const std::string paths = Quoted(fifo) + " " + Quoted(folder / "single.jpg");
    const std::string why = "velmora-cli: " + fifo.string() +
                            ": cannot read the file (not a "
                            "regular file)\n";

    const ToolRun list = fixture::RunTool(tool + "list " + paths + " 2>&1");
    // The FIFO named on the command line still gets a listing line as Not Available, and the
    // status becomes 1.
    EXPECT_EQ(list.status, 1);
    EXPECT_THAT(list.output, HasSubstr(why));
    EXPECT_THAT(list.output, HasSubstr("1\tNot Available\t" + fifo.string() + "\n"));

    const ToolRun copy =
        fixture::RunTool(tool + "export --to " + Quoted(out) + " " + paths + " 2>&1");
    EXPECT_EQ(copy.status, 1);
    EXPECT_THAT(copy.output, HasSubstr(why));
    EXPECT_THAT(copy.output, HasSubstr("#copy  [fail] " + fifo.string()));
    // The FIFO takes number 0, so single.jpg is copied as image_000001.jpg and the summary counts
    // 1 of 2.
    EXPECT_THAT(copy.output, HasSubstr("You copied 1 files out of 2 total files in "));
    EXPECT_EQ(ReadFile(out / "image_000001.jpg"), ReadFile(folder / "single.jpg"));
}

// A FIFO or device named like a picture in a scanned folder, or like a
// picture's sidecar, is never read nor waited for, and gets a line.
TEST_F(VelmoraCliTest, SaysSoWhenAScannedNameOrASidecarIsNotARegularFile) {
    ASSERT_EQ(::mkfifo((cam / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((cam / "a.xmp").c_str(), 0600), 0);
    // A link to /dev/null serves as c.jpg's sidecar, c.xmp, and stands for a device.
    fs::create_symlink("/dev/null", cam / "c.xmp");
    const std::string tool = "TZ=UTC timeout 20 '" VELMORA_CLI_PATH "' ";

    const ToolRun list = fixture::RunTool(tool + "list " + Quoted(cam) + " 2>&1");
    EXPECT_EQ(list.status, 1);
    EXPECT_THAT(list.output, HasSubstr("velmora-cli: " + (cam / "pipe.jpg").string() +
                                       ": cannot read the file (not a regular file)\n"));
    // Unlike a FIFO named on the command line, a FIFO found by scanning gets no Not Available
    // line.
    EXPECT_THAT(list.output,
                testing::Not(HasSubstr("\tNot Available\t" + (cam / "pipe.jpg").string())));

    const ToolRun copy =
        fixture::RunTool(tool + "export --to " + Quoted(out) + " " + Quoted(cam) + " 2>&1");
    EXPECT_EQ(copy.status, 1);
    for (const char* sidecar : {"a.xmp", "c.xmp"}) {
        EXPECT_THAT(copy.output, HasSubstr("#copy  [fail] " + (cam / sidecar).string()));
    }
    // The reason appears inside the error text of the sidecars' copy lines.
    EXPECT_THAT(copy.output, HasSubstr("(not a regular file) ]"));
    EXPECT_THAT(copy.output, HasSubstr("\n2 sidecar files were not copied (see their lines)\n"));
    // a.jpg is still copied, as the second picture after plain.jpg, despite its failing sidecar.
    EXPECT_EQ(ReadFile(out / "image_000001.jpg"), ReadFile(cam / "a.jpg"));
}

TEST_F(VelmoraCliTest, RefusesUnusableArgumentsWithTwo) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::string to = " --to " + Quoted(out) + " ";
    // Each case must exit with 2 and print a message holding the given text; a case ending in a
    // newline also checks that the message ends there.
    const Case cases[] = {
        {"export" + to + "--prefix 'a*b?*' " + Quoted(cam),
         "Your prefix file name contains 2 invalid file name chars ( ? * ). Please replace them "
         "and try again.\n"},
        {"export" + to + "--prefix '' " + Quoted(cam), "The file prefix is empty."},
        {"export" + to + "--prefix .velmora-x " + Quoted(cam),
         "The file prefix cannot begin with \".velmora-\": Velmora gives that name to copies it "
         "has not finished.\n"},
        {"export" + to + "--start -1 " + Quoted(cam), "--start needs a whole number"},
        {"export" + to + "--start 2147483648 " + Quoted(cam), "--start needs a whole number"},
        {"export" + to + "--existing skip " + Quoted(cam), "--existing needs replace, continue"},
        {"export " + Quoted(cam), "export needs --to DIR"},
        {"export" + to + Quoted(folder / "missing.jpg"), "no such file or folder"},
        {"export" + to + Quoted(folder / "out-is-empty-folder"), "no such file or folder"},
        {"list --to x " + Quoted(cam), "unknown option: --to"},
        {"export --prefx x" + to + Quoted(cam), "unknown option: --prefx (did you mean --prefix?)"},
        {"list", "no PATH given"},
        {"list --verify " + Quoted(cam), "unknown option: --verify"},
        {"verify --recursive " + Quoted(out), "unknown option: --recursive"},
        {"verify", "no PATH given"},
        {"show " + Quoted(cam), "unknown command: show"},
        {"", "no command given"},
    };
    for (const Case& c : cases) {
        // "2>&1 >/dev/null" first sends standard error into the pipe and then drops standard
        // output, so only the messages are captured.
        const ToolRun run = VelmoraCli(c.arguments, "2>&1 >/dev/null");
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_THAT(run.output, HasSubstr(c.message)) << c.arguments;
    }
    // None of the refused runs made the destination folder.
    EXPECT_FALSE(fs::exists(out));

    fs::create_directories(folder / "empty");
    // An existing empty folder passes the argument checks but yields no files, which also exits
    // with 2.
    const ToolRun empty = VelmoraCli("export" + to + Quoted(folder / "empty"), "2>&1");
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.output,
              "You have no files selected. Please, browse for source files and try again.\n");
}

// The help goes to the standard output with status 0, whichever way it is
// asked for, and nothing is loaded or copied.
TEST_F(VelmoraCliTest, PrintsItsHelpAndExitsWithZero) {
    // The last form puts --help inside an otherwise complete export; the help still wins and no
    // copy is made.
    for (const std::string& asked :
         {std::string("--help"), std::string("-h"), std::string("help"), std::string("help export"),
          "export --to " + Quoted(out) + " --help " + Quoted(cam)}) {
        const ToolRun run = VelmoraCli(asked, "2>&1");
        EXPECT_EQ(run.status, 0) << asked;
        EXPECT_TRUE(run.output.starts_with("usage: velmora-cli list")) << asked;
        EXPECT_THAT(run.output, HasSubstr("--existing replace|continue|fail")) << asked;
    }
    EXPECT_FALSE(fs::exists(out));
}

// Two exports started together into one folder: every "[ok]" line names a
// copy that is on disk and holds its own picture, and nothing is lost. A
// copy whose name the other export took first fails (the default) or moves
// on to a free number (continue). (Two replacing exports that meet are
// ExportJobTest's: which copies they keep depends on when each one planned,
// which two processes do not fix.)
TEST_F(VelmoraCliTest, TwoExportsStartedTogetherNeverReplaceEachOthersCopies) {
    // 150 pictures per folder, one second apart from 00:00:00; the two folders use opposite byte
    // orders, so a copy can be traced to its own source.
    constexpr int Pictures = 150;
    for (const std::string mode : {"fail", "continue"}) {
        SCOPED_TRACE(mode);
        // Each mode starts from an empty destination.
        fs::remove_all(out);
        std::map<std::string, std::string> sources; // path -> bytes
        for (const char* run : {"first", "second"}) {
            fs::create_directories(folder / run);
            for (int i = 0; i < Pictures; ++i) {
                char time[32];
                std::snprintf(time, sizeof time, "2011:09:26 %02d:%02d:%02d", i / 3600, i / 60 % 60,
                              i % 60);
                const fs::path path = fixture::WritePicture(
                    folder / run, "p" + std::to_string(i) + ".jpg", time,
                    run[0] == 'f' ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola);
                sources[path.string()] = ReadFile(path);
            }
        }
        const std::string export_ = "TZ=UTC '" VELMORA_CLI_PATH "' export --existing " + mode +
                                    " --to " + Quoted(out) + " ";
        // The shell starts both exports in the background, and each writes its log and then its
        // exit status into its own file. wait joins both, and cat prints the two logs one after
        // the other.
        const ToolRun both =
            fixture::RunTool("(" + export_ + Quoted(folder / "first") + "; echo status $?) > " +
                             Quoted(folder / "first.log") + " 2>/dev/null & (" + export_ +
                             Quoted(folder / "second") + "; echo status $?) > " +
                             Quoted(folder / "second.log") + " 2>/dev/null & wait; cat " +
                             Quoted(folder / "first.log") + " " + Quoted(folder / "second.log"));

        std::size_t ok = 0;
        std::size_t failed = 0;
        std::istringstream lines(both.output);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t arrow = line.find("   -->   ");
            if (line.starts_with("#copy  [ok] ")) {
                ++ok;
                // The source and the copy are cut out at the fixed widths of the prefix and the
                // arrow; the copy must hold that source's bytes, which checks that no export
                // replaced the other's file.
                const std::string source = line.substr(12, arrow - 12);
                const std::string copy = line.substr(arrow + 9);
                EXPECT_EQ(ReadFile(copy), sources.at(source)) << line;
            } else if (line.starts_with("#copy  [fail] ")) {
                ++failed;
                // A failed copy may only be a name the other export took first.
                EXPECT_THAT(line, HasSubstr("A file of this name was already there"));
            } else if (line.starts_with("status ")) {
                // A run that found names taken either refused at the start
                // (2) or failed those copies (1).
                EXPECT_THAT(line, ::testing::AnyOf("status 0", "status 1", "status 2"));
            }
        }
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& item : fs::directory_iterator(out)) {
            ++files;
        }
        // Every file in out was announced by an [ok] line, and at least one export's worth of
        // pictures arrived.
        EXPECT_EQ(files, ok);
        EXPECT_GE(ok, std::size_t{Pictures});
        if (mode == "continue") {
            // With continue, a taken name moves the copy to a free number, so all 300 pictures are
            // copied and none fails.
            EXPECT_EQ(ok, 2u * Pictures);
            EXPECT_EQ(failed, 0u);
        }
    }
}

// A camera offset corrects the camera's clock: in a zone whose clocks change
// in between, the copy's text is the recorded text moved by the calendar. A
// picture the offset would move before 1990, or whose recorded date is no
// date (month 00, read as December of the year before), is copied unchanged,
// and the run says why in its line, after the summary and in its exit status.
TEST_F(VelmoraCliTest, WrittenTimesMoveByTheCalendarAndOutOfRangeOnesAreReported) {
    const fs::path event = folder / "event";
    fs::create_directories(event);
    // -48 h from 2020-10-26 12:00 crosses Berlin's autumn clock change. The copy must read
    // 2020:10:24 12:00:00; counting 172800 elapsed seconds instead would give 13:00.
    fixture::WritePicture(event, "late.jpg", "2020:10:26 12:00:00");
    // 1990-01-02 minus two days is 1989-12-31, before 1990, so this picture keeps its text.
    fixture::WritePicture(event, "early.jpg", "1990:01:02 12:00:00");
    // Month 00 is no valid date, so this picture is also copied unchanged.
    fixture::WritePicture(event, "unreal.jpg", "2020:00:26 12:00:00");
    const ToolRun run =
        fixture::RunTool("TZ=Europe/Berlin '" VELMORA_CLI_PATH "' export --write-times --offset "
                         "'Velmora Optics VX-100=-48:00:00' --to " +
                         Quoted(out) + " " + Quoted(event) + " 2>&1");

    // Two pictures left uncorrected make the status 1, although every copy was made.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("Velmora Optics VX-100: 1 picture keeps its recorded time: "
                                      "the offset would move it before 1990 or after 3000\n"));
    EXPECT_THAT(run.output, HasSubstr("early.jpg   -->   " + (out / "image_000000.jpg").string() +
                                      " (capture time not corrected: the corrected time would "
                                      "lie before 1990 or after 3000)\n"));
    EXPECT_THAT(run.output, HasSubstr("unreal.jpg   -->   " + (out / "image_000001.jpg").string() +
                                      " (capture time not corrected: the recorded date is not a "
                                      "valid date)\n"));
    EXPECT_THAT(run.output, HasSubstr("\n2 copies keep the capture time their pictures record: "
                                      "it could not be corrected (see their lines)\n"));
    // The copies are in time order: early is 000000, unreal (read as December 2019) is 000001, and
    // late is 000002.
    EXPECT_EQ(ReadFile(out / "image_000001.jpg"), ReadFile(event / "unreal.jpg"));
    const std::string late = ReadFile(out / "image_000002.jpg");
    EXPECT_NE(late.find("2020:10:24 12:00:00"), std::string::npos);
    EXPECT_EQ(late.find("2020:10:26 12:00:00"), std::string::npos);
    EXPECT_EQ(ReadFile(out / "image_000000.jpg"), ReadFile(event / "early.jpg"));
}

// A camera that keeps winter time records readings the local clock skips
// (02:30 on 2021-03-28 in Berlin) or shows twice (02:30 on 2021-10-31): moved
// by an offset, list, date folders and the written texts give one reading.
TEST_F(VelmoraCliTest, ReadingsTheClockSkipsOrRepeatsAreMovedAlikeEverywhere) {
    const fs::path event = folder / "event";
    fs::create_directories(event);
    // 02:30 on 2021-03-28 does not exist in Berlin, and 02:30 on 2021-10-31 occurs twice; both are
    // written exactly so in the pictures.
    fixture::WritePicture(event, "gap.jpg", "2021:03:28 02:30:00");
    fixture::WritePicture(event, "fold.jpg", "2021:10:31 02:30:00");
    // Each offset moves both readings to a time the clock shows exactly once. For example, 02:30 -
    // 00:45 = 01:45 on the same day, which is outside both the skipped hour and the repeated hour.
    for (const auto& [offset, gap, fold] :
         {std::tuple{"-00:45:00", "2021-03-28 01:45:00", "2021-10-31 01:45:00"},
          std::tuple{"-01:00:00", "2021-03-28 01:30:00", "2021-10-31 01:30:00"}}) {
        SCOPED_TRACE(offset);
        const std::string options =
            std::string("--offset 'Velmora Optics VX-100=") + offset + "' " + Quoted(event);
        const ToolRun list =
            fixture::RunTool("TZ=Europe/Berlin '" VELMORA_CLI_PATH "' list " + options + " 2>&1");
        EXPECT_THAT(list.output, HasSubstr(std::string("\t") + gap + "\t" +
                                           (event / "gap.jpg").string() + "\n"));
        EXPECT_THAT(list.output, HasSubstr(std::string("\t") + fold + "\t" +
                                           (event / "fold.jpg").string() + "\n"));
        // Each offset exports into a fresh out, so both copies are image_000000 in their date
        // folders.
        fs::remove_all(out);
        const ToolRun run = fixture::RunTool("TZ=Europe/Berlin '" VELMORA_CLI_PATH
                                             "' export --write-times --date-folders --to " +
                                             Quoted(out) + " " + options + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
        // The written text, with the reader's separators.
        const auto text = [](std::string reading) {
            // Turns a listed reading such as 2021-03-28 01:45:00 into the EXIF form 2021:03:28
            // 01:45:00 by replacing the dashes at positions 4 and 7.
            reading[4] = reading[7] = ':';
            return reading;
        };
        const std::string gapCopy = ReadFile(out / "2021-03-28" / "image_000000.jpg");
        const std::string foldCopy = ReadFile(out / "2021-10-31" / "image_000000.jpg");
        // The copy must hold the moved text and no longer the recorded one.
        EXPECT_NE(gapCopy.find(text(gap)), std::string::npos);
        EXPECT_EQ(gapCopy.find("2021:03:28 02:30:00"), std::string::npos);
        EXPECT_NE(foldCopy.find(text(fold)), std::string::npos);
        EXPECT_EQ(foldCopy.find("2021:10:31 02:30:00"), std::string::npos);
    }
}

// Flips the bits of one byte in the middle of the file at `path`.
void ChangeOneByte(const fs::path& path) {
    std::string bytes = ReadFile(path);
    // Flipping every bit of the middle byte changes the content but not the size, so only the
    // digest can tell the difference.
    bytes[bytes.size() / 2] = static_cast<char>(~bytes[bytes.size() / 2]);
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(VelmoraCliTest, AVerifiedExportWritesManifestsAndVerifyFindsACopyChangedByOneByte) {
    // A verified export with date folders and an offset of +01:10:07: a.jpg, recorded at 16:15:09,
    // is written as 17:25:16.
    const ToolRun run =
        VelmoraCli("export --verify --date-folders --to " + Quoted(out) + " " + Quoted(cam) +
                   " --offset 'Velmora Optics VX-100=+01:10:07' --write-times");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.output, HasSubstr("\nAll 4 copies were read back from the disk and equal "
                                      "their sources; velmora-manifest.csv lists them in each "
                                      "folder\n"));
    const fs::path day = out / "2011-09-26";
    // The manifest has CRLF line ends, and each row gives the copy name, source path, size,
    // SHA-256, capture time and offset.
    EXPECT_THAT(ReadFile(day / "velmora-manifest.csv"),
                HasSubstr("copy,source,size,sha256,capture_time,offset\r\nimage_000000.jpg," +
                          (cam / "a.jpg").string() + ","));
    EXPECT_THAT(ReadFile(day / "velmora-manifest.csv"),
                HasSubstr(",2011:09:26 17:25:16,+01:10:07\r\n"));
    // The plain picture without a time went to the day of time 0 (under UTC);
    // the main folder holds no copy and no manifest.
    EXPECT_FALSE(fs::exists(out / "velmora-manifest.csv"));

    const ToolRun verified = VelmoraCli("verify " + Quoted(out));
    EXPECT_EQ(verified.status, 0);
    // verify goes through the date folders in name order, one manifest each, and prints ok for
    // each copy and then a summary.
    EXPECT_EQ(verified.output, "ok\t" + (out / "1970-01-01" / "image_000000.jpg").string() + "\n" +
                                   "ok\t" + (day / "image_000000.jpg").string() + "\n" + "ok\t" +
                                   (out / "2011-09-27" / "image_000000.jpg").string() + "\nok\t" +
                                   (out / "2012-06-02" / "image_000000.JPG").string() +
                                   "\n4 copies checked in 4 manifests: ok 4, changed 0, missing 0, "
                                   "unreadable 0, refused 0\n");

    ChangeOneByte(day / "image_000000.jpg");
    fs::remove(out / "2011-09-27" / "image_000000.jpg");
    // Naming day as well as out checks its manifest twice, giving 5 copies in 5 manifests: the
    // changed copy counts twice, and the ok count falls to 2.
    const ToolRun changed = VelmoraCli("verify " + Quoted(out) + " " + Quoted(day));
    EXPECT_EQ(changed.status, 1);
    EXPECT_THAT(changed.output,
                HasSubstr("\nchanged\t" + (day / "image_000000.jpg").string() + "\nmissing\t" +
                          (out / "2011-09-27" / "image_000000.jpg").string() + "\n"));
    EXPECT_THAT(changed.output, HasSubstr("\n5 copies checked in 5 manifests: ok 2, changed 2, "
                                          "missing 1, unreadable 0, refused 0\n"));
}

TEST_F(VelmoraCliTest, VerifyNeverLeavesTheFolderOfAManifestAndSaysWhatItCannotRead) {
    fs::create_directories(out / "sub");
    // Both files hold three bytes, and abc is the digest the manifest gives for them; the first
    // row shows that it matches a.jpg.
    fixture::WriteFile(out / "a.jpg", "abc");
    fixture::WriteFile(out / "sub" / "x.jpg", "abc");
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // The rows are a plain name, a path climbing out with "..", an absolute path, a name in a
    // sub-folder, and a size that is not a number. Only the plain name is checked, the next three
    // are refused, and the last is reported on standard error.
    fixture::WriteFile(out / "velmora-manifest.csv", "copy,source,size,sha256,capture_time,offset\n"
                                                     "a.jpg,,3," +
                                                         abc +
                                                         ",,\n"
                                                         "../out/a.jpg,,3," +
                                                         abc + ",,\n" + (out / "a.jpg").string() +
                                                         ",,3," + abc +
                                                         ",,\n"
                                                         "sub/x.jpg,,3," +
                                                         abc +
                                                         ",,\n"
                                                         "a.jpg,,three," +
                                                         abc + ",,\n");
    const ToolRun run = VelmoraCli("verify " + Quoted(out));
    EXPECT_EQ(run.status, 1);
    // The refused absolute row is printed with the folder joined in front of it, so that path
    // appears twice.
    EXPECT_EQ(run.output,
              "ok\t" + (out / "a.jpg").string() + "\n" + "refused\t" +
                  (out / "../out/a.jpg").string() + " (not a name inside the folder)\n" +
                  "refused\t" + (out / "").string() + (out / "a.jpg").string() +
                  " (not a name inside the folder)\n" + "refused\t" + (out / "sub/x.jpg").string() +
                  " (not a name inside the folder)\n" +
                  "4 copies checked in 1 manifest: ok 1, changed 0, missing 0, unreadable 0, "
                  "refused 3\n");

    // The unreadable row is left out of the summary's 4 copies, and its message goes to standard
    // error alone.
    EXPECT_EQ(VelmoraCli("verify " + Quoted(out), "2>&1 >/dev/null").output,
              "velmora-cli: 1 row(s) of " + (out / "velmora-manifest.csv").string() +
                  " could not be read\n");

    // A folder with no manifest is an error with status 1.
    const ToolRun none = VelmoraCli("verify " + Quoted(cam), "2>&1");
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.output, HasSubstr("velmora-cli: no velmora-manifest.csv in " + cam.string()));
}

} // namespace
} // namespace velmora
