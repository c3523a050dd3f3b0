#include "collection/NativePath.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

#ifdef _WIN32
// Windows keeps names as UTF-16: the text is the name, code unit for code
// unit, and any unpaired surrogate names no file.
TEST(NativePath, EveryNameMakesTheRoundTripExactly) {
    for (const std::u16string text : {u"C:\\pics\\a.jpg", u"\u00e9t\u00e9.JPG", u"\u65e5\u672c",
                                      u"\xD83D\xDE00.jpg", u"\xDBFF\xDFFF", u"\\\\?\\C:\\x"}) {
        const auto path = FileSystemPathOf(text);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->native(), std::wstring(text.begin(), text.end()));
        EXPECT_EQ(TextOfFileSystemPath(*path), text);
    }
    for (const std::u16string text : {u"\xD800", u"a\xDC00", u"\xDC7F", u"\xDC80", u"\xDCFF.jpg",
                                      u"\xDC00\xD800", u"\xD83D.jpg"}) {
        EXPECT_FALSE(FileSystemPathOf(text).has_value());
    }
    // UTF-8 texts that are not names (strict).
    EXPECT_EQ(TextOfUtf8("\xc3\xa9t\xc3\xa9"), u"\u00e9t\u00e9");
    EXPECT_FALSE(TextOfUtf8("a\xff").has_value());
}
#else
TEST(NativePath, EveryNameMakesTheRoundTripExactly) {
    struct Name {
        std::string bytes;
        std::u16string text;
        bool utf8; // valid UTF-8, which TextOfUtf8 (strict) takes
    };
    const Name names[] = {
        {"/pics/a.jpg", u"/pics/a.jpg", true},
        {"\xc3\xa9t\xc3\xa9.JPG", u"\u00e9t\u00e9.JPG", true},
        {"\xe6\x97\xa5\xe6\x9c\xac", u"\u65e5\u672c", true},
        {"\xf0\x9f\x98\x80.jpg", u"\xD83D\xDE00.jpg", true},
        {"\xf4\x8f\xbf\xbf", u"\xDBFF\xDFFF", true},
        {"back\\slash", u"back\\slash", true},
        // Bytes outside valid UTF-8, each as U+DC80 + (byte - 0x80).
        {"a\xff\xfe.jpg", u"a\xDCFF\xDCFE.jpg", false},           // invalid lead
        {"\x80", u"\xDC80", false},                               // stray continuation
        {"\xc0\xaf", u"\xDCC0\xDCAF", false},                     // overlong '/'
        {"\xe0\x80\xaf", u"\xDCE0\xDC80\xDCAF", false},           // overlong
        {"\xed\xa0\x80", u"\xDCED\xDCA0\xDC80", false},           // CESU surrogate
        {"\xf4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", false}, // above U+10FFFF
        {"\xe2\x82", u"\xDCE2\xDC82", false},                     // cut at the end
        {"a\xc3(\xc3\xa9", u"a\xDCC3(\u00e9", false},             // cut, then valid
        {"\xf0\x9f\x98\x80\xff", u"\xD83D\xDE00\xDCFF", false},   // pair, then a byte
    };
    for (const Name& name : names) {
        EXPECT_EQ(TextOfFileSystemPath(std::filesystem::path(name.bytes)), name.text) << name.bytes;
        const auto path = FileSystemPathOf(name.text);
        ASSERT_TRUE(path.has_value()) << name.bytes;
        EXPECT_EQ(path->native(), name.bytes);
        EXPECT_EQ(TextOfUtf8(name.bytes).has_value(), name.utf8) << name.bytes;
    }

    // Any other unpaired surrogate names no file.
    for (const std::u16string text :
         {u"\xD800", u"a\xDC00", u"\xDC7F", u"\xDD00", u"\xDC00\xD800", u"\xD83D.jpg"}) {
        EXPECT_FALSE(FileSystemPathOf(text).has_value());
    }
}
#endif

TEST(NativePath, AppendsTheSeparatorOnlyWhereItIsMissing) {
    const std::u16string sep(1, NativeSeparator);
    EXPECT_EQ(WithTrailingSeparator(u""), u"");
    EXPECT_EQ(WithTrailingSeparator(u"out"), u"out" + sep);
    EXPECT_EQ(WithTrailingSeparator(u"out" + sep), u"out" + sep);
}

} // namespace
} // namespace velmora
