// Camera bodies: a picture without a serial number joins its folder's body of
// its model, never one elsewhere; the files of one shot land in one body.

#include "collection/CameraBodies.h"

#include "collection/CameraOffsets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velmora {
namespace {

constexpr CaptureTime Noon = 1686391200; // 2023-06-10 10:00:00 UTC

PictureEntry Picture(const std::string& path, std::u16string camera, CaptureTime recorded) {
    PictureEntry entry(std::u16string(path.begin(), path.end()), std::filesystem::path(path));
    CaptureRecord record;
    record.time = recorded;
    record.camera = std::move(camera);
    FillCaptureRecord(entry, record);
    return entry;
}

std::map<std::u16string, std::u16string> Cameras(const PictureList& list) {
    std::map<std::u16string, std::u16string> cameras;
    for (const PictureEntry& entry : list) {
        cameras[entry.sourcePath] = entry.camera;
    }
    return cameras;
}

TEST(CameraBodies, APictureWithoutSerialJoinsItsFoldersBody) {
    PictureList loaded;
    loaded.append(Picture("/a/1.jpg", u"Canon EOS R6 #111", Noon));
    PictureList batch;
    batch.append(Picture("/a/2.jpg", u"Canon EOS R6", Noon + 10));     // joins #111
    batch.append(Picture("/a/3.mp4", u"Canon EOS R6 (videos)", Noon)); // videos are not pictures
    batch.append(Picture("/b/1.jpg", u"Canon EOS R6 #222", Noon));
    batch.append(Picture("/b/2.jpg", u"Canon EOS R6 #333", Noon + 50));
    batch.append(Picture("/b/3.jpg", u"Canon EOS R6", Noon + 100)); // two bodies: stays
    batch.append(Picture("/c/1.jpg", u"Canon EOS R6", Noon));       // never a body elsewhere
    batch.append(Picture("/c/2.jpg", u"Canon EOS R5", Noon));
    batch.append(Picture("/d/1.mp4", u"SONY ILCE-7M3 #9 (videos)", Noon));
    batch.append(Picture("/d/2.mp4", u"SONY ILCE-7M3 (videos)", Noon));
    batch.append(Picture("/d/3.jpg", u"SONY ILCE-7M3", Noon)); // stills: no body here
    batch.append(Picture("/d/4.jpg", u"", Noon));

    EXPECT_EQ(JoinCameraBodies(loaded, batch), 2u);
    const std::map<std::u16string, std::u16string> expected = {
        {u"/a/2.jpg", u"Canon EOS R6 #111"},
        {u"/a/3.mp4", u"Canon EOS R6 (videos)"},
        {u"/b/1.jpg", u"Canon EOS R6 #222"},
        {u"/b/2.jpg", u"Canon EOS R6 #333"},
        {u"/b/3.jpg", u"Canon EOS R6"},
        {u"/c/1.jpg", u"Canon EOS R6"},
        {u"/c/2.jpg", u"Canon EOS R5"},
        {u"/d/1.mp4", u"SONY ILCE-7M3 #9 (videos)"},
        {u"/d/2.mp4", u"SONY ILCE-7M3 #9 (videos)"},
        {u"/d/3.jpg", u"SONY ILCE-7M3"},
        {u"/d/4.jpg", u""}};
    EXPECT_EQ(Cameras(batch), expected);
    EXPECT_EQ(loaded.begin()->camera, u"Canon EOS R6 #111");
}

TEST(CameraBodies, TheFilesOfAShotLandInOneBody) {
    PictureList loaded;
    loaded.append(Picture("/a/IMG_1.CR2", u"Canon EOS R6 #0123456789", Noon));
    PictureList batch;
    // Two bodies in the folder: the shot's RAW decides for its JPEG.
    batch.append(Picture("/a/IMG_1.JPG", u"Canon EOS R6", Noon + 1));
    batch.append(Picture("/a/IMG_2.JPG", u"Canon EOS R6 #555", Noon + 5));
    batch.append(Picture("/a/IMG_9.JPG", u"Canon EOS R6", Noon + 9));
    // One body written two ways by one shot's files.
    batch.append(Picture("/b/DSC_7.NEF", u"NIKON Z 6 #6012345", Noon));
    batch.append(Picture("/b/DSC_7.JPG", u"NIKON Z 6 #06012345", Noon));
    // The same stem, but minutes apart: another shot.
    batch.append(Picture("/b/DSC_8.NEF", u"NIKON Z 6 #6012345", Noon + 600));
    batch.append(Picture("/b/DSC_8.JPG", u"NIKON Z 6 #777", Noon));
    // A shot's stems may differ in the case of their letters.
    batch.append(Picture("/b/dsc_9.nef", u"NIKON Z 6 #6012345", Noon + 900));
    batch.append(Picture("/b/DSC_9.JPG", u"NIKON Z 6 #06012345", Noon + 900));

    JoinCameraBodies(loaded, batch);
    const std::map<std::u16string, std::u16string> expected = {
        {u"/a/IMG_1.JPG", u"Canon EOS R6 #0123456789"},
        {u"/a/IMG_2.JPG", u"Canon EOS R6 #555"},
        {u"/a/IMG_9.JPG", u"Canon EOS R6"},
        {u"/b/DSC_7.NEF", u"NIKON Z 6 #06012345"},
        {u"/b/DSC_7.JPG", u"NIKON Z 6 #06012345"},
        {u"/b/DSC_8.NEF", u"NIKON Z 6 #6012345"},
        {u"/b/DSC_8.JPG", u"NIKON Z 6 #777"},
        {u"/b/dsc_9.nef", u"NIKON Z 6 #06012345"},
        {u"/b/DSC_9.JPG", u"NIKON Z 6 #06012345"}};
    EXPECT_EQ(Cameras(batch), expected);
}

} // namespace
} // namespace velmora
