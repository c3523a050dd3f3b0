// The export plan: new paths, the folder overview, taken names, continued
// numbering, and a job that copies what its plan says.

#include "export/ExportPlan.h"

#include "collection/NativePath.h"
#include "collection/PictureList.h"
#include "export/CopyPictureFile.h"
#include "export/ExistingCopies.h"
#include "export/ExportJob.h"
#include "export/PictureShots.h"
#include "support/FileText.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

using fixture::ReadFile;
using fixture::WriteFile;

std::u16string TextOf(const fs::path& path) {
    return TextOfFileSystemPath(path);
}

// A shot: the files of one folder with one stem, whatever the case of its
// letters, taken at most a moment apart.
TEST(PictureShots, GroupsTheFilesOfOneFolderAndStem) {
    constexpr CaptureTime T = 1300000000;
    const std::vector<std::pair<std::u16string, CaptureTime>> files = {
        {u"/a/IMG_1.CR2", T},   {u"/a/img_1.jpg", T + 1},   {u"/b/IMG_1.JPG", T},
        {u"/A/IMG_1.JPG", T},   {u"/a/IMG_10.JPG", T},      {u"/a.b/IMG_2", T},
        {u"/a.b/img_2.jpg", T}, {u"/a/IMG_1.JPG", T + 600}, {u"/a/IMG_1.xmp.JPG", T}};
    std::vector<PictureEntry> entries;
    for (const auto& [path, time] : files) {
        entries.emplace_back(path, time, u"");
    }
    std::vector<const PictureEntry*> order;
    for (const PictureEntry& entry : entries) {
        order.push_back(&entry);
    }
    std::vector<std::vector<std::u16string>> shots;
    for (const auto& shot : GroupShots(order)) {
        shots.emplace_back();
        for (const PictureEntry* file : shot) {
            shots.back().push_back(file->sourcePath);
        }
    }
    const std::vector<std::vector<std::u16string>> expected = {{u"/a/IMG_1.CR2", u"/a/img_1.jpg"},
                                                               {u"/b/IMG_1.JPG"},
                                                               {u"/A/IMG_1.JPG"},
                                                               {u"/a/IMG_10.JPG"},
                                                               {u"/a.b/IMG_2", u"/a.b/img_2.jpg"},
                                                               {u"/a/IMG_1.JPG"},
                                                               {u"/a/IMG_1.xmp.JPG"}};
    EXPECT_EQ(shots, expected);
}

TEST(ExistingCopies, TakesExactlyTheNamesAnExportWrites) {
    struct Case {
        std::string name;
        std::optional<std::int64_t> index;
    };
    const Case cases[] = {
        {"image_000000.jpg", 0},
        {"image_000042.JPG", 42},
        {"image_000042.tiff", 42},
        {"image_000042", 42},           // a source without extension
        {"image_000042.tar.gz", 42},    // any extension
        {"image_1234567.jpg", 1234567}, // past six digits
        {"image_999999999999999999.jpg", 999'999'999'999'999'999},
        {"image_1000000000000000000.jpg", {}},     // above MaxContinuedIndex
        {"image_99999999999999999999999.jpg", {}}, // would overflow
        {"image_0001234.jpg", {}},                 // padded past six digits: not ours
        {"image_12345.jpg", {}},                   // too short
        {"image_000042x.jpg", {}},
        {"image_000042 (2).jpg", {}},
        {"image_.jpg", {}},
        {"image_\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa1.jpg", {}}, // Arabic-Indic digits
#ifdef _WIN32
        // Windows' file systems take names that differ in case for one name.
        {"IMAGE_000042.jpg", 42},
        {"Image_000043.jpg", 43},
#else
        {"IMAGE_000042.jpg", {}}, // the prefix is case-sensitive, as Linux names are
#endif
        {"my_image_000042.jpg", {}},
        {"image", {}},
    };
    // The names as the system lists them (UTF-8 on Linux, UTF-16 on Windows).
    const auto native = [](const std::string& name) {
        return fs::path(std::u8string(name.begin(), name.end())).native();
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyIndexOfName(native(c.name), native("image_")), c.index) << c.name;
    }
    // A prefix that ends in digits is taken whole before the index.
    EXPECT_EQ(CopyIndexOfName(native("2011_000007.jpg"), native("2011_")), 7);
    EXPECT_EQ(CopyIndexOfName(native("a1000007.jpg"), native("a1")), 7);
    // Letters beyond ASCII have their case too.
#ifdef _WIN32
    EXPECT_EQ(CopyIndexOfName(native("\xc3\x89T\xc3\x89_000008.jpg"), native("\xc3\xa9t\xc3\xa9_")),
              8);
#else
    EXPECT_EQ(CopyIndexOfName(native("\xc3\x89T\xc3\x89_000008.jpg"), native("\xc3\xa9t\xc3\xa9_")),
              std::nullopt);
#endif
}

class ExportPlanTest : public ::testing::Test {
protected:
    // Adds a picture whose file holds its own name.
    PictureEntry& AddPicture(const std::string& name, CaptureTime time,
                             const fs::path& destination) {
        const fs::path path = folder / "cam" / name;
        WriteFile(path, name);
        return pictureList.append(PictureEntry{TextOf(path), time, TextOf(destination)});
    }

    std::vector<std::u16string> NewPaths(const ExportPlan& plan) {
        std::vector<std::u16string> paths;
        for (const PlannedCopy& copy : plan.copies()) {
            paths.push_back(copy.newPath);
        }
        return paths;
    }

    fixture::TemporaryFolder folder;
    const fs::path main = folder / "out" / "";
    const fs::path day1 = folder / "out" / "2011-05-07" / "";
    const fs::path day2 = folder / "out" / "2011-05-08" / "";
    PictureList pictureList;
};

TEST_F(ExportPlanTest, PlansEveryCopyInExportOrderAndSumsUpEachFolder) {
    AddPicture("c.JPG", 300, day2);
    AddPicture("undated.jpg", 0, main);
    AddPicture("a.jpg", 100, day1);
    AddPicture("b.jpg", 100, day1); // ties with a.jpg and comes later
    WriteFile(day1 / "p000006.jpg", "an earlier copy");
    fs::create_directories(day2 / "p000005.JPG"); // a folder takes the name too

    const ExportPlan plan(pictureList, u"p", 5, ExistingFiles::Replace);

    EXPECT_EQ(NewPaths(plan), (std::vector<std::u16string>{
                                  TextOf(main / "p000005.jpg"), TextOf(day1 / "p000005.jpg"),
                                  TextOf(day1 / "p000006.jpg"), TextOf(day2 / "p000005.JPG")}));
    EXPECT_EQ(plan.copies()[1].fileName(), u"p000005.jpg");
    EXPECT_EQ(plan.copies()[2].picture->sourcePath, TextOf(folder / "cam" / "b.jpg"));
    ASSERT_EQ(plan.folders().size(), 3u);
    const PlannedFolder& first = plan.folders()[1];
    EXPECT_EQ(first.folder, TextOf(day1));
    EXPECT_EQ(first.count, 2u);
    EXPECT_EQ(first.firstName, u"p000005.jpg");
    EXPECT_EQ(first.lastName, u"p000006.jpg");
    EXPECT_EQ(first.existingCount, 1u);
    EXPECT_EQ(plan.folders()[2].firstName, plan.folders()[2].lastName);

    EXPECT_EQ(plan.existingCount(), 2u);
    EXPECT_EQ(plan.existingPaths(1), std::vector<std::u16string>{TextOf(day1 / "p000006.jpg")});
    EXPECT_EQ(plan.existingPaths(9).size(), 2u);
    EXPECT_EQ(plan.find(*pictureList.begin()), &plan.copies()[3]);
    EXPECT_EQ(plan.find(PictureEntry{}), nullptr);
}

TEST(CaptureOrder, TiesGoTheSameWayInTheListAndThePlan) {
    struct Picture {
        std::u16string name;
        CaptureTime time;
        std::int32_t subSecond; // microseconds, -1 when not recorded
    };
    // In load order.
    const Picture pictures[] = {
        {u"a", 11, -1},                    // its time becomes 10 after the first sort
        {u"b", 10, 500000},                // SubSecTimeOriginal "5"
        {u"c", 10, 490000},                // "49": before "5"
        {u"d", 10, -1},                    // none: the start of its second
        {u"e", 10, 500000},                // ties with b in full: load order
        {u"f", 9, 900000},  {u"g", 10, 0}, // "0": ties with none
    };
    PictureList list;
    for (const Picture& picture : pictures) {
        PictureEntry& entry = list.append(PictureEntry{picture.name, picture.time, u"/out/"});
        entry.subSecond = picture.subSecond;
    }
    list.sort();
    for (PictureEntry& entry : list) {
        if (entry.sourcePath == u"a") {
            entry.captureTime = 10; // now ties with d and g, though it stands last
        }
    }
    const std::vector<std::u16string> expected = {u"f", u"a", u"d", u"g", u"c", u"b", u"e"};

    const ExportPlan plan(list, u"p", 0, ExistingFiles::Replace);
    std::vector<std::u16string> planned;
    for (const PlannedCopy& copy : plan.copies()) {
        planned.push_back(copy.picture->sourcePath);
    }
    EXPECT_EQ(planned, expected);

    list.sort();
    std::vector<std::u16string> listed;
    for (const PictureEntry& entry : list) {
        listed.push_back(entry.sourcePath);
    }
    EXPECT_EQ(listed, expected);
}

TEST_F(ExportPlanTest, ContinuesEachFolderAfterItsHighestCopyOfThePrefix) {
    AddPicture("a.jpg", 100, day1);
    AddPicture("b.jpg", 200, day1);
    AddPicture("c.jpg", 300, day2);
    AddPicture("d.jpg", 400, main);
    for (const char* name : {"p000003.jpg", "p000011.TIFF", "p000002", "p0000099.jpg",
                             "p000500x.jpg", "P000600.jpg", "q000700.jpg", "p12345.jpg"}) {
        WriteFile(day1 / name, "not to be counted past p000011");
    }
    fs::create_directories(day2 / "p000001"); // any kind of entry holds its name
    WriteFile(main / "p000001.jpg", "below the start index");

    const ExportPlan plan(pictureList, u"p", 5, ExistingFiles::ContinueNumbering);

#ifdef _WIN32
    // Windows compares names without letter case, so P000600.jpg is a copy of "p" there.
    const char* firstInDay1 = "p000601.jpg";
    const char* secondInDay1 = "p000602.jpg";
#else
    const char* firstInDay1 = "p000012.jpg";
    const char* secondInDay1 = "p000013.jpg";
#endif
    EXPECT_EQ(NewPaths(plan), (std::vector<std::u16string>{
                                  TextOf(day1 / firstInDay1), TextOf(day1 / secondInDay1),
                                  TextOf(day2 / "p000005.jpg"), TextOf(main / "p000005.jpg")}));
    EXPECT_EQ(plan.existingCount(), 0u);

    // Each prefix continues after its own copies; a folder without any starts
    // at the start index.
    const ExportPlan fresh(pictureList, u"q", 3, ExistingFiles::ContinueNumbering);
    EXPECT_EQ(fresh.copies()[0].newPath, TextOf(day1 / "q000701.jpg"));
    EXPECT_EQ(fresh.copies()[2].newPath, TextOf(day2 / "q000003.jpg"));
}

TEST_F(ExportPlanTest, TheJobCopiesWhatThePlanSaysAndReplacesOnlyOtherFiles) {
    AddPicture("a.jpg", 100, main);
    AddPicture("b.jpg", 200, main);
    WriteFile(main / "p000000.jpg", "an earlier copy");
    const ExportPlan plan(pictureList, u"p", 0, ExistingFiles::ContinueNumbering);
    // Files that appear after planning change nothing.
    WriteFile(main / "p000009.jpg", "appeared later");

    ExportJob job(pictureList, plan);
    for (const PictureEntry& picture : pictureList) {
        EXPECT_EQ(job.copyPicture(picture).newPath, plan.find(picture)->newPath);
    }
    EXPECT_EQ(ReadFile(main / "p000001.jpg"), "a.jpg");
    EXPECT_EQ(ReadFile(main / "p000002.jpg"), "b.jpg");
    EXPECT_EQ(ReadFile(main / "p000000.jpg"), "an earlier copy");
    EXPECT_EQ(job.copiedCount(), 2);

    // Replacing: the earlier copy gives way.
    ExportJob replacing(pictureList, u"p", 0);
    EXPECT_EQ(replacing.plan().existingCount(), 2u);
    for (const PictureEntry& picture : pictureList) {
        replacing.copyPicture(picture);
    }
    EXPECT_EQ(ReadFile(main / "p000000.jpg"), "a.jpg");
    EXPECT_EQ(replacing.copiedCount(), 2);

    // A picture the plan does not hold is not copied.
    PictureList later;
    PictureEntry& stranger = later.append(
        PictureEntry{TextOf(folder / "cam" / "a.jpg"), 1, TextOf(folder / "elsewhere" / "")});
    EXPECT_EQ(job.copyPicture(stranger).result, CopyResult::UnknownFailure);
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    EXPECT_EQ(job.failedCount(), 1);
}

TEST_F(ExportPlanTest, TheFilesOfAShotShareOneIndexAndOnePlace) {
    AddPicture("IMG_0001.JPG", 100, day1);
    AddPicture("other.jpg", 101, day1);        // between the files of a shot
    AddPicture("IMG_0001.CR2", 102, day1);     // written two seconds later
    AddPicture("img_0001.xmp.jpg", 100, day1); // another stem
    AddPicture("IMG_0002.JPG", 200, day1);
    AddPicture("IMG_0002.CR2", 203, day1);   // three seconds: another shot
    AddPicture("IMG_0003.JPG", 86399, day1); // a shot across midnight goes
    AddPicture("IMG_0003.CR2", 86400, day2); // where its first file goes
    AddPicture("undated.jpg", -1, main);
    AddPicture("undated.CR2", -1, main); // no times: a stem alone makes no shot
    AddPicture("unread.jpg", 0, main);
    AddPicture("unread.CR2", 0, main);

    const ExportPlan plan(pictureList, u"p", 1, ExistingFiles::Replace);

    EXPECT_EQ(NewPaths(plan), (std::vector<std::u16string>{
                                  TextOf(main / "p000001.jpg"), TextOf(main / "p000002.cr2"),
                                  TextOf(main / "p000003.jpg"), TextOf(main / "p000004.cr2"),
                                  TextOf(day1 / "p000001.JPG"), TextOf(day1 / "p000001.cr2"),
                                  TextOf(day1 / "p000002.jpg"), TextOf(day1 / "p000003.jpg"),
                                  TextOf(day1 / "p000004.JPG"), TextOf(day1 / "p000005.cr2"),
                                  TextOf(day1 / "p000006.JPG"), TextOf(day1 / "p000006.cr2")}));
    EXPECT_EQ(plan.shotCount(), 10u);
    EXPECT_EQ(plan.copies()[5].shot, plan.copies()[4].shot);
    EXPECT_EQ(plan.copies()[5].shotStart, 4u);
    EXPECT_EQ(plan.copies()[5].shotFiles, 2u);
    ASSERT_EQ(plan.folders().size(), 2u);
    EXPECT_EQ(plan.folders()[1].count, 6u);
    EXPECT_EQ(plan.folders()[1].files, 8u);
    EXPECT_EQ(plan.folders()[1].lastName, u"p000006.cr2");
}

TEST_F(ExportPlanTest, AContinuedNumberingNeverSplitsAShot) {
    AddPicture("IMG_0001.JPG", 100, main);
    AddPicture("b.jpg", 100, main); // between the shot's files in list order
    AddPicture("IMG_0001.CR2", 101, main);
    AddPicture("c.jpg", 300, main);
    WriteFile(main / "p000001.jpg", "an earlier copy");
    const ExportPlan plan(pictureList, u"p", 0, ExistingFiles::ContinueNumbering);
    // Appears after planning: the shot moves on as a whole, and so does the rest.
    WriteFile(main / "p000002.cr2", "appeared later");

    ExportJob job(pictureList, plan);
    for (const PlannedCopy& planned : plan.copies()) {
        job.copyPicture(*planned.picture);
    }
    EXPECT_EQ(plan.copies()[0].newPath, TextOf(main / "p000002.JPG"));
    EXPECT_EQ(ReadFile(main / "p000003.JPG"), "IMG_0001.JPG");
    EXPECT_EQ(ReadFile(main / "p000003.cr2"), "IMG_0001.CR2");
    EXPECT_EQ(ReadFile(main / "p000004.jpg"), "b.jpg");
    EXPECT_EQ(ReadFile(main / "p000005.jpg"), "c.jpg");
    EXPECT_FALSE(fs::exists(main / "p000002.jpg"));
    EXPECT_EQ(job.copiedCount(), 4);
}

} // namespace
} // namespace velmora
