/*
 * Checks ExportJob, which copies each picture of a sorted PictureList into its destination folder
 * under a numbered name made from a prefix and a start index, and the log text built for each
 * copy. A job is made either from the list, prefix and index, or from an ExportPlan that also
 * decides how names already on disk are treated. The tests then call copyPicture for each picture
 * in order, then finish, which returns lines for copies whose read-back check failed. Further
 * cases cover numbering per folder, leftover part files, names that must not be replaced, sidecar
 * files, paths that are not UTF-8, and manifests of verified copies.
 */
#include "export/ExportJob.h"

#include "collection/CameraOffsets.h"
#include "collection/FolderScan.h"
#include "collection/NativePath.h"
#include "collection/PendingBatch.h"
#include "collection/PictureList.h"
#include "export/CopyPictureFile.h"
#include "export/ExportLog.h"
#include "export/ExportManifest.h"
#include "support/FileText.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Turns a file-system path into the UTF-16 text that PictureEntry and the log functions take.
std::u16string TextOf(const fs::path& path) {
    return TextOfFileSystemPath(path);
}

using fixture::ReadFile;
using fixture::WriteFile;

// A log line starts with CRLF and carries [ok] or [fail] and both paths. For a failure, the error
// text follows in brackets with no space before them.
TEST(ExportLog, BuildsThePictureLineAndTheSummaries) {
    EXPECT_EQ(ExportLogLine(u"/cam/a.jpg", u"/out/p000001.jpg", CopyResult::Success),
              u"\r\n#copy  [ok] /cam/a.jpg   -->   /out/p000001.jpg");
    EXPECT_EQ(ExportLogLine(u"/cam/a.jpg", u"/cam/a.jpg", CopyResult::SameFile),
              u"\r\n#copy  [fail] /cam/a.jpg   -->   /cam/a.jpg[ Error Message: The source and "
              u"destination file is the same file. ]");

    // A failure the system gave a reason for adds the system's text.
    struct Reason {
        CopyResult result;
        std::error_code reason;
        std::u16string_view end;
    };
    // When a reason is given, its system message is put in parentheses just before the closing
    // bracket. SourceChangedError has a message of its own.
    const Reason reasons[] = {
        {CopyResult::SourceAccessDenied, std::make_error_code(std::errc::permission_denied),
         u"Security settings denied access to the source. (Permission denied) ]"},
        {CopyResult::TooLarge, std::make_error_code(std::errc::no_space_on_device),
         u"too large for the destination media or file system. (No space left on device) ]"},
        {CopyResult::DestinationFailure, std::make_error_code(std::errc::read_only_file_system),
         u"An unspecified error occurred on the destination. (Read-only file system) ]"},
        {CopyResult::UnknownFailure, SourceChangedError(),
         u"[ Error Message: Unknown Error. (The source file changed while it was being copied) ]"},
    };
    for (const Reason& r : reasons) {
        EXPECT_TRUE(
            ExportLogLine(u"/cam/a.jpg", u"/out/b.jpg", r.result, r.reason).ends_with(r.end))
            << r.reason.message();
    }

    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    // The finished summary drops "out of N total" when nothing failed. Seconds are printed with
    // three decimals, so 1.23456 becomes 1.235. The abort summary adds its failure sentence only
    // when the count is not zero, and the sidecar summary switches between singular and plural.
    const Case cases[] = {
        {FinishedSummaryText(3, 0, 3, 1.23456),
         u"\r\nCopy process has finished. You copied 3 files in 1.235 seconds."},
        {FinishedSummaryText(2, 1, 3, 0.5),
         u"\r\nCopy process has finished. You copied 2 files out of 3 total files in 0.500 "
         u"seconds. 1 files were not copied"},
        {AbortSummaryText(4, 0, 10, 2.0),
         u"\r\nCopy process was aborted... You copied 4 files out of 10 files in 2.000 seconds."},
        {SidecarFailureSummaryText(1), u"\r\n1 sidecar file was not copied (see its line)"},
        {SidecarFailureSummaryText(3), u"\r\n3 sidecar files were not copied (see their lines)"},
        {AbortSummaryText(4, 2, 10, 2.0),
         u"\r\nCopy process was aborted... You copied 4 files out of 10 files in 2.000 seconds. "
         u"2 files were not copied."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
    EXPECT_EQ(TimeKeptNote(TimeKept::KindNotCorrected),
              u" (capture time not corrected: times of this kind of file are not rewritten)");
    EXPECT_EQ(TimeKeptNote(TimeKept::NotADate),
              u" (capture time not corrected: the recorded date is not a valid date)");
    EXPECT_EQ(TimeKeptNote(TimeKept::LimitReached),
              u" (capture time not corrected: the file holds more dates, packets or tracks than "
              u"are rewritten in one copy)");
}

class ExportJobTest : public ::testing::Test {
protected:
    fixture::TemporaryFolder folder;

    // Adds a picture whose file holds `content` (its name when empty).
    PictureEntry& AddPicture(const fs::path& path, CaptureTime time, const fs::path& destination) {
        // Each source file holds its own file name, so reading a copy shows which source it came
        // from.
        WriteFile(path, path.filename().string());
        // The reference into the list is returned so that a test can set fields such as
        // recordedTime and clockOffset on the picture it added.
        return pictureList.append(PictureEntry{TextOf(path), time, TextOf(destination)});
    }

    std::vector<PictureCopy> Export(const std::u16string& prefix, std::int64_t startIndex) {
        // The job numbers pictures in list order, so the list is sorted before the job is built.
        pictureList.sort();
        // Any earlier job is replaced, and the job stays alive so a test can read its counts
        // afterwards.
        job.emplace(pictureList, prefix, startIndex);
        std::vector<PictureCopy> copies;
        for (const PictureEntry& picture : pictureList) {
            copies.push_back(job->copyPicture(picture));
        }
        return copies;
    }

    PictureList pictureList;
    std::optional<ExportJob> job;
};

// Sorted by time, b (100), c (200) and IMG_0001 (300) get numbers 1, 2 and 3. Each copy keeps the
// case of its source's extension, so the third copy ends in .JPG.
TEST_F(ExportJobTest, CopiesEveryPictureInOrderUnderItsNewName) {
    const fs::path out = folder / "out" / "";
    AddPicture(folder / "cam1" / "IMG_0001.JPG", 300, out);
    AddPicture(folder / "cam2" / "b.jpg", 100, out);
    AddPicture(folder / "cam2" / "c.jpg", 200, out);

    const std::vector<PictureCopy> copies = Export(u"Trip_", 1);

    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].newPath, TextOf(out / "Trip_000001.jpg"));
    EXPECT_EQ(copies[1].newPath, TextOf(out / "Trip_000002.jpg"));
    EXPECT_EQ(copies[2].newPath, TextOf(out / "Trip_000003.JPG"));
    EXPECT_EQ(copies[2].logLine, u"\r\n#copy  [ok] " + TextOf(folder / "cam1" / "IMG_0001.JPG") +
                                     u"   -->   " + TextOf(out / "Trip_000003.JPG"));
    EXPECT_EQ(ReadFile(out / "Trip_000001.jpg"), "b.jpg");
    EXPECT_EQ(ReadFile(out / "Trip_000003.JPG"), "IMG_0001.JPG");
    EXPECT_EQ(job->copiedCount(), 3);
    EXPECT_EQ(job->failedCount(), 0);
}

// Each destination folder is numbered on its own from the start index: the day folder gets 000000
// and then 000001, and the main folder gets its own 000000.
TEST_F(ExportJobTest, AFolderThatRecursContinuesItsNumbering) {
    const fs::path main = folder / "out" / "";
    const fs::path day = folder / "out" / "2011-05-07" / "";
    // Undated pictures of "today" first, then older dated ones, then today's.
    AddPicture(folder / "cam" / "undated.jpg", -1, day);
    AddPicture(folder / "cam" / "older.jpg", 10, main);
    AddPicture(folder / "cam" / "today.jpg", 20, day);

    const std::vector<PictureCopy> copies = Export(u"p", 0);

    EXPECT_EQ(copies[0].newPath, TextOf(day / "p000000.jpg"));
    EXPECT_EQ(copies[1].newPath, TextOf(main / "p000000.jpg"));
    EXPECT_EQ(copies[2].newPath, TextOf(day / "p000001.jpg"));
    EXPECT_EQ(ReadFile(day / "p000000.jpg"), "undated.jpg");
    EXPECT_EQ(ReadFile(day / "p000001.jpg"), "today.jpg");
}

// The job removes leftover .part files of the temporary-name form from each target folder. A
// destination whose folder path is a plain file fails with the system's not-a-directory reason
// shown in the log.
TEST_F(ExportJobTest, ClearsEachTargetFolderOfAbandonedPartFilesAndLogsWhyACopyFailed) {
    const fs::path main = folder / "out" / "";
    const fs::path day = folder / "out" / "2011-05-07" / "";
    const fs::path blocked = folder / "blocked" / "";
    WriteFile(folder / "out" / ".velmora-00000000000000aa.part", "killed copy");
    WriteFile(folder / "out" / "2011-05-07" / ".velmora-00000000000000bb.part", "killed copy");
    WriteFile(folder / "blocked", "a file where a folder should be");
    AddPicture(folder / "cam" / "a.jpg", 10, main);
    AddPicture(folder / "cam" / "b.jpg", 20, day);
    AddPicture(folder / "cam" / "c.jpg", 30, blocked);

    const std::vector<PictureCopy> copies = Export(u"p", 0);

    EXPECT_FALSE(fs::exists(folder / "out" / ".velmora-00000000000000aa.part"));
    EXPECT_FALSE(fs::exists(folder / "out" / "2011-05-07" / ".velmora-00000000000000bb.part"));
    EXPECT_EQ(ReadFile(day / "p000000.jpg"), "b.jpg");
    // Sorted by time, c.jpg (time 30) is the third copy, the one aimed at the blocked folder.
    EXPECT_EQ(copies[2].result, CopyResult::InvalidPath);
    EXPECT_EQ(copies[2].reason, std::errc::not_a_directory);
    EXPECT_TRUE(copies[2].logLine.ends_with(u"invalid. (Not a directory) ]"));
}

TEST_F(ExportJobTest, NeverReplacesAPictureOfTheCollection) {
    // Exporting into the pictures' own folder with a prefix that matches their names.
    const fs::path own = folder / "cam" / "";
    AddPicture(own / "image_000001.jpg", 10, own); // gets image_000000.jpg: new
    AddPicture(own / "b.jpg", 20, own);            // gets image_000001.jpg: a picture
    AddPicture(own / "image_000002.jpg", 30, own); // gets image_000002.jpg: itself
    WriteFile(own / "image_000003.jpg", "not a picture of the collection");
    AddPicture(folder / "other" / "d.jpg", 40, own); // gets image_000003.jpg: replaced

    const std::vector<PictureCopy> copies = Export(u"image_", 0);

    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(copies[0].result, CopyResult::Success);
    // b's target is the file of the collection's first picture, so it fails even though no plan
    // marked it taken. The log line ends with the plain error text because no reason applies.
    EXPECT_EQ(copies[1].result, CopyResult::DestinationIsFile);
    EXPECT_EQ(copies[1].logLine,
              u"\r\n#copy  [fail] " + TextOf(own / "b.jpg") + u"   -->   " +
                  TextOf(own / "image_000001.jpg") +
                  u"[ Error Message: The destination path is an existing file. ]");
    EXPECT_EQ(copies[2].result, CopyResult::SameFile);
    EXPECT_EQ(copies[3].result, CopyResult::Success);
    // The first copy took the free name image_000000.jpg, while image_000001.jpg still holds its
    // own original content.
    EXPECT_EQ(ReadFile(own / "image_000000.jpg"), "image_000001.jpg");
    EXPECT_EQ(ReadFile(own / "image_000001.jpg"), "image_000001.jpg");
    EXPECT_EQ(ReadFile(own / "image_000002.jpg"), "image_000002.jpg");
    EXPECT_EQ(ReadFile(own / "image_000003.jpg"), "d.jpg");
    EXPECT_EQ(job->copiedCount(), 2);
    EXPECT_EQ(job->failedCount(), 2);
}

// Another program (another export, say) puts files where the plan saw free
// names: they are never replaced. A plan that continues the numbering moves
// on to free indices, in order; any other plan fails those copies.
TEST_F(ExportJobTest, NamesTakenAfterThePlanAreNeverReplaced) {
    const fs::path out = folder / "out" / "";
    for (const ExistingFiles mode : {ExistingFiles::Replace, ExistingFiles::ContinueNumbering}) {
        const bool continuing = mode == ExistingFiles::ContinueNumbering;
        SCOPED_TRACE(continuing ? "continue" : "replace");
        // Each mode starts from an empty output folder and an empty list.
        fs::remove_all(out);
        pictureList.clear();
        WriteFile(out / "p000000.jpg", "there before the plan");
        AddPicture(folder / "cam" / "a.jpg", 10, out);
        AddPicture(folder / "cam" / "b.jpg", 20, out);
        AddPicture(folder / "cam" / "c.jpg", 30, out);
        pictureList.sort();
        // The plan records what stood at each name when it was made. The two files written right
        // after it appear only afterwards.
        job.emplace(pictureList, ExportPlan(pictureList, u"p", 0, mode));
        const auto& planned = job->plan().copies();
        // In replace mode the plan targets the existing p000000.jpg. In continue mode it starts at
        // p000001.jpg, which is free.
        ASSERT_EQ(planned[0].targetExists, !continuing);
        WriteFile(planned[1].newPath, "another program's file");
        WriteFile(out / "p000003.jpg", "another program's file");

        std::vector<PictureCopy> copies;
        for (const PictureEntry& picture : pictureList) {
            copies.push_back(job->copyPicture(picture));
        }
        // finish returns no lines here because verification was not switched on.
        EXPECT_TRUE(job->finish().empty());
        if (continuing) {
            // Planned 1, 2, 3; 2 was taken, so 3, and 3 too, so 4 and 5.
            EXPECT_EQ(copies[0].newPath, TextOf(out / "p000001.jpg"));
            EXPECT_EQ(copies[1].newPath, TextOf(out / "p000004.jpg"));
            EXPECT_EQ(copies[2].newPath, TextOf(out / "p000005.jpg"));
            EXPECT_EQ(ReadFile(out / "p000004.jpg"), "b.jpg");
            EXPECT_EQ(ReadFile(out / "p000005.jpg"), "c.jpg");
            EXPECT_EQ(job->failedCount(), 0);
        } else {
            // The name that stood there at the plan is replaced, as asked.
            EXPECT_EQ(ReadFile(out / "p000000.jpg"), "a.jpg");
            // b's planned name was free at planning time but was taken afterwards, so it gets
            // NameTakenError and the file is left alone.
            EXPECT_EQ(copies[1].result, CopyResult::DestinationIsFile);
            EXPECT_EQ(copies[1].reason, NameTakenError());
            EXPECT_TRUE(copies[1].logLine.ends_with(
                u"[ Error Message: The destination path is an existing file. (A file of this name "
                u"was already there; it was left as it is) ]"));
            EXPECT_EQ(copies[2].result, CopyResult::Success);
            EXPECT_EQ(job->copiedCount(), 2);
            EXPECT_EQ(job->failedCount(), 1);
        }
        EXPECT_EQ(ReadFile(planned[1].newPath), "another program's file");
        EXPECT_EQ(ReadFile(out / "p000003.jpg"), "another program's file");
    }
}

// Two exports that replace the copies of an earlier one in the same folder
// meet: each replaces only the file its plan saw there. The later one finds
// the earlier one's new copy instead, keeps it and fails that picture, so
// every copy reported as made is on the disk; a sidecar is no different.
TEST_F(ExportJobTest, TwoReplacingExportsThatMeetKeepEveryCopyTheyReport) {
    const fs::path out = folder / "out" / "";
    WriteFile(out / "p000001.jpg", "an earlier export's copy");
    WriteFile(out / "p000002.jpg", "an earlier export's copy");
    WriteFile(out / "p000002.xmp", "an earlier export's sidecar");
    PictureList first;
    PictureList second;
    for (PictureList* list : {&first, &second}) {
        const std::string camera = list == &first ? "one" : "two";
        for (const char* name : {"a", "b"}) {
            const fs::path source = folder / camera / (std::string(name) + ".jpg");
            WriteFile(source, camera + " " + name);
            // Time 10 for a and 20 for b, so after sorting a gets p000001 and b gets p000002 in
            // both exports.
            list->append(PictureEntry{TextOf(source), name[0] == 'a' ? 10 : 20, TextOf(out)});
        }
        WriteFile(folder / camera / "b.xmp", camera + " sidecar");
        list->sort();
    }
    ExportJob one(first, ExportPlan(first, u"p", 1, ExistingFiles::Replace));
    ExportJob two(second, ExportPlan(second, u"p", 1, ExistingFiles::Replace));
    // Both plans see the same three files: the two earlier copies and the .xmp sidecar.
    ASSERT_EQ(one.plan().existingCount(), 3u);
    ASSERT_EQ(two.plan().existingCount(), 3u);

    // The first export's second picture comes after the second export's first.
    const PictureCopy oneA = one.copyPicture(*first.begin());
    const PictureCopy twoA = two.copyPicture(*second.begin());
    const PictureCopy twoB = two.copyPicture(*std::next(second.begin()));
    const PictureCopy oneB = one.copyPicture(*std::next(first.begin()));
    EXPECT_TRUE(one.finish().empty());
    EXPECT_TRUE(two.finish().empty());

    EXPECT_EQ(oneA.result, CopyResult::Success);
    // oneA has already replaced p000001.jpg, so twoA finds a file other than the one its plan saw.
    // It reports NameChangedError and keeps that file.
    EXPECT_EQ(twoA.result, CopyResult::DestinationIsFile);
    EXPECT_EQ(twoA.reason, NameChangedError());
    EXPECT_TRUE(twoA.logLine.ends_with(u"[ Error Message: The destination path is an existing "
                                       u"file. (another program put a file of this name there "
                                       u"meanwhile) ]"));
    // p000002.jpg and its sidecar are still what two's plan saw, so twoB replaces both. oneB then
    // finds twoB's copy and fails in the same way.
    EXPECT_EQ(twoB.result, CopyResult::Success);
    EXPECT_EQ(oneB.result, CopyResult::DestinationIsFile);
    EXPECT_EQ(oneB.reason, NameChangedError());
    EXPECT_EQ(ReadFile(out / "p000001.jpg"), "one a");
    EXPECT_EQ(ReadFile(out / "p000002.jpg"), "two b");
    EXPECT_EQ(ReadFile(out / "p000002.xmp"), "two sidecar");
    EXPECT_EQ(one.copiedCount() + two.copiedCount(), 2);
    EXPECT_EQ(one.failedCount() + two.failedCount(), 2);
}

// A picture in a folder whose name is not UTF-8 is read and copied through the
// file-system path the scan found: its bytes are the directory entry's, and
// with the entry's text spoiled so that it names no file (a lone high
// surrogate), reading and copying still reach the file.
TEST(PictureFilePath, ReadsAndCopiesThroughThePathTheScanFound) {
    fixture::TemporaryFolder folder;
    // The bytes 0xFF 0xE9 do not form UTF-8, so the folder's native name cannot round-trip through
    // UTF-16 text.
    const fs::path camera = folder / "cam\xff\xe9";
    fs::create_directory(camera);
    const fs::path intel =
        fixture::WritePicture(camera, "a.jpg", "2011:09:26 16:15:09", fixture::ByteOrder::Intel);
    const fs::path motorola =
        fixture::WritePicture(camera, "b.jpg", "2011:09:26 16:15:10", fixture::ByteOrder::Motorola);
    std::set<fs::path::string_type> listed;
    for (const fs::directory_entry& item : fs::directory_iterator(camera)) {
        listed.insert(item.path().native());
    }

    PictureList loaded;
    PictureList pending;
    PendingBatch batch(loaded, pending);
    ASSERT_FALSE(ScanFolder(TextOf(folder.Path()), batch, SubFolders::Include).error);
    ASSERT_EQ(pending.size(), 2u);
    const fs::path out = folder / "out" / "";
    for (PictureEntry& entry : pending) {
        // The scan stores the exact native path from the directory listing in entry.file.
        EXPECT_TRUE(listed.contains(entry.file.native())) << entry.file;
        EXPECT_EQ(entry.sourcePath, TextOf(entry.file));
        // The text path is spoiled on purpose. The assertion after it confirms that the text names
        // no file, so the reading and copying below must go through entry.file.
        entry.sourcePath = u"\xD800/" + TextOf(entry.file.filename());
        ASSERT_FALSE(FileSystemPathOf(entry.sourcePath));
        // The capture record, camera name included, is read from the picture's EXIF through
        // entry.file.
        EXPECT_TRUE(LoadCaptureRecord(entry).opened);
        EXPECT_EQ(entry.camera, u"Velmora Optics VX-100");
        entry.destinationPath = TextOf(out);
    }
    EXPECT_EQ(pending.begin()->captureTime, LocalCaptureTime(2011, 9, 26, 16, 15, 9));

    pending.sort();
    // The picture dated 16:15:09 sorts before the one dated 16:15:10, so the Intel-order file
    // becomes p_000001 and the Motorola one p_000002.
    ExportJob job(pending, u"p_", 1);
    for (const PictureEntry& entry : pending) {
        EXPECT_EQ(job.copyPicture(entry).result, CopyResult::Success);
    }
    // The copies must be byte-for-byte equal to the files the fixture wrote.
    EXPECT_EQ(ReadFile(out / "p_000001.jpg"), ReadFile(intel));
    EXPECT_EQ(ReadFile(out / "p_000002.jpg"), ReadFile(motorola));
}

TEST_F(ExportJobTest, SidecarsFollowTheirPicturesUnderTheNewNameWithTheCorrectedTime) {
    const fs::path cam = folder / "cam";
    const fs::path out = folder / "out" / "";
    const CaptureTime recorded = LocalCaptureTime(2011, 9, 26, 16, 15, 9);
    for (const char* name : {"IMG_0001.CR2", "IMG_0001.JPG"}) {
        // Both files of the shot carry the same corrected time, recorded time plus a 3600-second
        // clock offset, so both are numbered p000001.
        PictureEntry& picture = AddPicture(cam / name, recorded + 3600, out);
        picture.recordedTime = recorded;
        picture.clockOffset = 3600;
    }
    AddPicture(cam / "clip.MP4", recorded + 7200, out);
    const std::string xmp = "<x:xmpmeta><rdf:Description xmp:CreateDate=\"2011-09-26T16:15:09\" "
                            "xmp:MetadataDate=\"2011-09-26T16:15:09\"/></x:xmpmeta>";
    // IMG_0001.XMP belongs to the whole shot, and IMG_0001.CR2.xmp belongs to the raw file alone.
    // IMG_0002.xmp matches no picture and clip.xmp is a folder, so neither may appear in the
    // output.
    WriteFile(cam / "IMG_0001.XMP", xmp);
    WriteFile(cam / "IMG_0001.CR2.xmp", "of the raw");
    WriteFile(cam / "clip.thm", "thumbnail");
    WriteFile(cam / "CLIP.WAV", "sound");
    WriteFile(cam / "clipM01.XML", "<NonRealTimeMeta/>"); // a Sony clip's XML keeps its form
    WriteFile(cam / "IMG_0002.xmp", "of no picture");
    fs::create_directories(cam / "clip.xmp"); // not a file

    pictureList.sort();
    job.emplace(pictureList, ExportPlan(pictureList, u"p", 1, ExistingFiles::Replace));
    // With corrected times switched on, the XMP CreateDate moves by the one-hour offset (16:15:09
    // becomes 17:15:09) while MetadataDate stays as it was.
    job->setWriteCorrectedTimes(true);
    std::vector<PictureCopy> copies;
    // Copying in plan order makes the CR2 the first copy, which is the one whose log line carries
    // the sidecars.
    for (const PlannedCopy& planned : job->plan().copies()) {
        copies.push_back(job->copyPicture(*planned.picture));
    }

    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(ReadFile(out / "p000001.xmp"),
              "<x:xmpmeta><rdf:Description xmp:CreateDate=\"2011-09-26T17:15:09\" "
              "xmp:MetadataDate=\"2011-09-26T16:15:09\"/></x:xmpmeta>");
    EXPECT_EQ(ReadFile(out / "p000001.cr2.xmp"), "of the raw");
    EXPECT_EQ(ReadFile(out / "p000002.thm"), "thumbnail");
    EXPECT_EQ(ReadFile(out / "p000002.wav"), "sound");
    EXPECT_EQ(ReadFile(out / "p000002M01.XML"), "<NonRealTimeMeta/>");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out)) {
        names.insert(entry.path().filename().string());
    }
    // The expected set shows which extensions keep their case and which are lowered. The clip's
    // sidecars take the new name p000002, and the XML keeps its M01 suffix.
    EXPECT_EQ(names, (std::set<std::string>{"p000001.JPG", "p000001.cr2", "p000001.cr2.xmp",
                                            "p000001.xmp", "p000002.mp4", "p000002.thm",
                                            "p000002.wav", "p000002M01.XML"}));
    // A line per file: the shot's sidecar once, with its first file.
    // The pictures here are of no kind that takes a time, the XMP sidecar is.
    EXPECT_EQ(copies[0].logLine, u"\r\n#copy  [ok] " + TextOf(cam / "IMG_0001.CR2") + u"   -->   " +
                                     TextOf(out / "p000001.cr2") +
                                     TimeKeptNote(TimeKept::KindNotCorrected) +
                                     u"\r\n#copy  [ok] " + TextOf(cam / "IMG_0001.XMP") +
                                     u"   -->   " + TextOf(out / "p000001.xmp") +
                                     u"\r\n#copy  [ok] " + TextOf(cam / "IMG_0001.CR2.xmp") +
                                     u"   -->   " + TextOf(out / "p000001.cr2.xmp"));
    // The shot's XMP was already copied with the CR2, so the JPG's line does not mention it again.
    EXPECT_EQ(copies[1].logLine.find(u".xmp"), std::u16string::npos);
    // Only pictures are counted: three pictures, with their sidecars not added.
    EXPECT_EQ(job->copiedCount(), 3);
    EXPECT_EQ(job->failedSidecarCount(), 0);
}

// The rows of the manifest in `folder`.
std::vector<ManifestRow> ManifestRows(const fs::path& folder) {
    ManifestReading reading;
    // ReadManifest gives a false value on success, and the manifest must have no damaged rows.
    EXPECT_FALSE(ReadManifest(folder, reading)) << folder;
    EXPECT_EQ(reading.damagedRows, 0u);
    return reading.rows;
}

// Gives the hex SHA-256 of the file's whole content, the form manifest digests are compared in.
std::string DigestText(const fs::path& file) {
    Sha256 hash;
    hash.add(ReadFile(file));
    return HexOf(hash.finish());
}

TEST_F(ExportJobTest, VerifiedCopiesAreReadBackAndListedInTheManifestOfTheirFolder) {
    const fs::path day1 = folder / "out" / "2011-09-26" / "";
    const fs::path day2 = folder / "out" / "2011-09-27" / "";
    AddPicture(folder / "cam" / "a.jpg", 100, day1);
    // A source name the manifest must quote: a comma, and double quotes where
    // the file system allows them in names (Windows does not).
#ifdef _WIN32
    const fs::path quoted = folder / "cam" / "b,c.jpg";
#else
    // The quoted name needs CSV quoting in the manifest, because it contains a comma and double
    // quotes.
    const fs::path quoted = folder / "cam" / "b,\"c\".jpg";
#endif
    AddPicture(quoted, 200, day1);
    const CaptureTime recorded = LocalCaptureTime(2011, 9, 26, 16, 15, 9);
    fixture::WritePicture(folder / "cam", "IMG_0001.JPG", "2011:09:26 16:15:09");
    PictureEntry& moved = pictureList.append(
        PictureEntry{TextOf(folder / "cam" / "IMG_0001.JPG"), recorded + 4207, TextOf(day2)});
    moved.recordedTime = recorded;
    // A 4207-second offset is 1:10:07, so the recorded 16:15:09 is written as 17:25:16 and the
    // offset as +01:10:07.
    moved.clockOffset = 4207;

    pictureList.sort();
    job.emplace(pictureList, ExportPlan(pictureList, u"image_", 0, ExistingFiles::Replace));
    job->setWriteCorrectedTimes(true);
    // With verification on, finish reads each copy back against its record and writes a manifest
    // into each folder.
    job->setVerifyCopies(true);
    for (const PlannedCopy& planned : job->plan().copies()) {
        EXPECT_EQ(job->copyPicture(*planned.picture).result, CopyResult::Success);
    }
    // Something changes the second copy before it is read back.
    WriteFile(day1 / "image_000001.jpg", "b,\"c\".jpG");

    // The one changed copy yields one failure line. It is counted as failed (copied goes from 3 to
    // 2) and is not deleted.
    const std::vector<std::u16string> lines = job->finish();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              VerifyFailureLine(TextOf(quoted), TextOf(day1 / "image_000001.jpg"), false));
    EXPECT_EQ(ReadFile(day1 / "image_000001.jpg"), "b,\"c\".jpG"); // left where it is
    EXPECT_EQ(job->copiedCount(), 2);
    EXPECT_EQ(job->failedCount(), 1);
    EXPECT_EQ(job->verifiedCount(), 2);
    EXPECT_EQ(job->differingCount(), 1);
    EXPECT_EQ(job->failedManifestCount(), 0);

    const std::vector<ManifestRow> first = ManifestRows(day1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].copy, u"image_000000.jpg");
    EXPECT_EQ(first[0].source, TextOf(folder / "cam" / "a.jpg"));
    // The size is 5 because the source holds "a.jpg". The capture time is empty because this
    // picture had no time to correct.
    EXPECT_EQ(first[0].size, 5u);
    EXPECT_EQ(HexOf(*first[0].sha256), DigestText(folder / "cam" / "a.jpg"));
    EXPECT_EQ(first[0].captureTime, "");
    // The changed copy's row holds what it should hold: its source's digest.
    EXPECT_EQ(first[1].copy, u"image_000001.jpg");
    EXPECT_EQ(HexOf(*first[1].sha256), DigestText(quoted));

    const std::vector<ManifestRow> second = ManifestRows(day2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].copy, u"image_000000.JPG");
    // The rewritten copy's digest is taken from the copy itself, because its date bytes differ
    // from the source's.
    EXPECT_EQ(HexOf(*second[0].sha256), DigestText(day2 / "image_000000.JPG"));
    EXPECT_NE(second[0].sha256, first[0].sha256);
    EXPECT_EQ(second[0].captureTime, "2011:09:26 17:25:16");
    EXPECT_EQ(second[0].offset, "+01:10:07");
}

TEST_F(ExportJobTest, AContinuedExportAddsItsRowsToTheManifestAndWithoutVerifyingWritesNone) {
    const fs::path out = folder / "out" / "";
    AddPicture(folder / "cam" / "a.jpg", 100, out);
    Export(u"image_", 0);
    EXPECT_TRUE(job->finish().empty());
    // An export run without verification writes no manifest.
    EXPECT_FALSE(fs::exists(out / std::string(ManifestFileName)));

    for (int run = 0; run < 2; ++run) {
        // Each continued run copies the same picture under the next free number, first
        // image_000001 and then image_000002, adding a manifest row each time.
        job.emplace(pictureList,
                    ExportPlan(pictureList, u"image_", 0, ExistingFiles::ContinueNumbering));
        job->setVerifyCopies(true);
        EXPECT_EQ(job->copyPicture(*pictureList.begin()).result, CopyResult::Success);
        EXPECT_TRUE(job->finish().empty());
    }
    // With image_000001 removed, the next continued run still uses image_000003, and the manifest
    // no longer lists the removed copy.
    fs::remove(out / "image_000001.jpg");
    job.emplace(pictureList,
                ExportPlan(pictureList, u"image_", 0, ExistingFiles::ContinueNumbering));
    job->setVerifyCopies(true);
    job->copyPicture(*pictureList.begin());
    EXPECT_TRUE(job->finish().empty());

    // The copy made without verifying has no row; the removed one lost its row.
    std::vector<std::u16string> names;
    for (const ManifestRow& row : ManifestRows(out)) {
        names.push_back(row.copy);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"image_000002.jpg", u"image_000003.jpg"}));
}

} // namespace
} // namespace velmora
