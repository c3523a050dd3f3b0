/*
 * Checks IsJpegFileName on UTF-16 names and on native file-system names: the .jpg, .jpeg and .jpe
 * extensions count in any ASCII letter case, other extensions do not.
 */
#include "collection/JpegFileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velmora {
namespace {

TEST(IsJpegFileName, TakesTheThreeExtensionsInAnyLetterCase) {
    struct Case {
        std::u16string name;
        bool jpeg;
    };
    // A name that is only ".jpeg" counts, but "jpeg" without its dot does not.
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
        EXPECT_EQ(IsJpegFileName(c.name), c.jpeg) << std::string(c.name.begin(), c.name.end());
    }
}

TEST(IsJpegFileName, JudgesFileSystemNamesWithoutConvertingThem) {
    // Not UTF-8: Linux allows any bytes in a name.
    EXPECT_TRUE(IsJpegFileName(std::filesystem::path("\xff\xfe.JPE").native()));
    // On Linux native() gives the raw bytes, so only the extension after the invalid bytes
    // decides.
    EXPECT_FALSE(IsJpegFileName(std::filesystem::path("\xff.png").native()));
}

} // namespace
} // namespace velmora
