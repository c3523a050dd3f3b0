#include "collection/NativePath.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

TEST(NativePath, ConvertsValidNamesBothWaysAndRefusesOthers) {
    struct Valid {
        std::string bytes;
        std::u16string text;
    };
    const Valid valid[] = {
        {"/pics/a.jpg", u"/pics/a.jpg"},
        {"\xc3\xa9t\xc3\xa9.JPG", u"\u00e9t\u00e9.JPG"},
        {"\xe6\x97\xa5\xe6\x9c\xac", u"\u65e5\u672c"},
        {"\xf0\x9f\x98\x80.jpg", u"\xD83D\xDE00.jpg"},
        {"\xf4\x8f\xbf\xbf", u"\xDBFF\xDFFF"},
        {"back\\slash", u"back\\slash"},
    };
    for (const Valid& v : valid) {
        EXPECT_EQ(TextOfFileSystemPath(std::filesystem::path(v.bytes)), v.text) << v.bytes;
        const auto path = FileSystemPathOf(v.text);
        ASSERT_TRUE(path.has_value()) << v.bytes;
        EXPECT_EQ(path->native(), v.bytes);
    }

    // Names that are not UTF-8 have no faithful text.
    for (const std::string bytes : {"\xff.jpg", "\x80", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80",
                                    "\xf4\x90\x80\x80", "\xe2\x82", "a\xc3"}) {
        EXPECT_FALSE(TextOfFileSystemPath(std::filesystem::path(bytes)).has_value()) << bytes;
    }
    // Texts with unpaired surrogates name no file.
    for (const std::u16string text : {u"\xD800", u"a\xDC00", u"\xDC00\xD800", u"\xD83D.jpg"}) {
        EXPECT_FALSE(FileSystemPathOf(text).has_value());
    }
}

TEST(NativePath, AppendsTheSeparatorOnlyWhereItIsMissing) {
    const std::u16string sep(1, NativeSeparator);
    EXPECT_EQ(WithTrailingSeparator(u""), u"");
    EXPECT_EQ(WithTrailingSeparator(u"out"), u"out" + sep);
    EXPECT_EQ(WithTrailingSeparator(u"out" + sep), u"out" + sep);
}

} // namespace
} // namespace velmora
