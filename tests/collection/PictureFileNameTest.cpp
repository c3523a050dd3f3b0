/*
 * Checks the file-name tests that pick which files count as pictures and which as JPEGs:
 * extensions are matched case-blind for ASCII letters only, sidecar and unsupported kinds are
 * refused, and names straight from the file system are judged in their own encoding. The last test
 * checks the extension tables that both tests rely on: the JPEG table must open the supported
 * table.
 */
#include "collection/PictureFileName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace velmora {
namespace {

TEST(IsJpegFileName, TakesTheThreeExtensionsInAnyLetterCase) {
    struct Case {
        std::u16string name;
        bool jpeg;
    };
    const Case cases[] = {
        {u"a.jpg", true},       {u"a.JPEG", true},
        {u"a.Jpe", true},       {u"/home/user/DCIM/100CANON/IMG_0001.JPG", true},
        {u".jpeg", true},       {u"\u00e9t\u00e9.jPg", true},
        {u"a.jfif", false},     {u"a.jpg.txt", false},
        {u"a.jp", false},       {u"a_jpg", false},
        {u"jpeg", false},       {u"a.jpgg", false},
        {u"a.j\u0130g", false}, // a non-ASCII capital is not folded
        {u"", false},
    };
    for (const Case& c : cases) {
        // The name is narrowed code unit by code unit only to print it when a case fails; the
        // non-ASCII names print garbled but are still judged in full.
        EXPECT_EQ(IsJpegFileName(c.name), c.jpeg) << std::string(c.name.begin(), c.name.end());
    }
}

TEST(IsJpegFileName, JudgesFileSystemNamesWithoutConvertingThem) {
    // Not UTF-8: Linux allows any bytes in a name.
    EXPECT_TRUE(IsJpegFileName(std::filesystem::path("\xff\xfe.JPE").native()));
    // Only the extension decides: the two bytes in front are not valid UTF-8, yet ".JPE" is taken
    // and ".png" is refused.
    EXPECT_FALSE(IsJpegFileName(std::filesystem::path("\xff.png").native()));
}

TEST(IsPictureFileName, TakesEverySupportedKindInAnyLetterCaseButNoSidecar) {
    struct Case {
        std::u16string name;
        bool picture;
        bool jpeg;
    };
    const Case cases[] = {
        {u"IMG_0001.JPG", true, true},   {u"IMG_0001.HEIC", true, false},
        {u"a.heif", true, false},        {u"a.HIF", true, false},
        {u"a.avif", true, false},        {u"_MG_1.CR2", true, false},
        {u"a.Cr3", true, false},         {u"DSC_1.NEF", true, false},
        {u"a.nrw", true, false},         {u"DSC01.ARW", true, false},
        {u"a.SR2", true, false},         {u"a.dng", true, false},
        {u"IMGP1.PEF", true, false},     {u"a.srw", true, false},
        {u"P1.ORF", true, false},        {u"P1.RW2", true, false},
        {u"DSCF1.RAF", true, false},     {u"C0001.MP4", true, false},
        {u"IMG_1.MOV", true, false},     {u"a.m4v", true, false},
        {u"a.3GP", true, false},         {u"IMG_0001.XMP", false, false},
        {u"MVI_0001.THM", false, false}, {u"IMG_0001.WAV", false, false},
        {u"a.heic.xmp", false, false},   {u"a.tif", false, false},
        {u"00001.MTS", true, false},     {u"heic", false, false},
        {u"a.m2ts", true, false},        {u"a.m2ts", true, false},
    };
    for (const Case& c : cases) {
        const std::string shown(c.name.begin(), c.name.end());
        EXPECT_EQ(IsPictureFileName(c.name), c.picture) << shown;
        EXPECT_EQ(IsJpegFileName(c.name), c.jpeg) << shown;
        // Every name here is ASCII, so the narrowed copy spells the same name, and each case is
        // judged a second time through the path's native string type, the bytes or wide text the
        // file system itself hands over.
        EXPECT_EQ(IsPictureFileName(std::filesystem::path(shown).native()), c.picture) << shown;
    }
}

TEST(SupportedExtensions, BeginWithTheJpegOnesAndAreLowerCaseAndUnique) {
    ASSERT_GE(SupportedExtensions.size(), JpegExtensions.size());
    EXPECT_TRUE(
        std::equal(JpegExtensions.begin(), JpegExtensions.end(), SupportedExtensions.begin()));
    // For every entry: it starts with a dot and has at least one letter after it, holds no ASCII
    // capital, and occurs exactly once, so a case-blind match cannot find two entries for one
    // extension.
    for (std::size_t i = 0; i < SupportedExtensions.size(); ++i) {
        const std::string_view extension = SupportedExtensions[i];
        EXPECT_TRUE(extension.size() > 1 && extension.starts_with('.')) << extension;
        EXPECT_TRUE(std::none_of(extension.begin(), extension.end(), [](char c) {
            return c >= 'A' && c <= 'Z';
        })) << extension;
        EXPECT_EQ(std::count(SupportedExtensions.begin(), SupportedExtensions.end(), extension), 1)
            << extension;
    }
}

} // namespace
} // namespace velmora
