// The escapes of the tools' lines: every name prints as one field of one
// line, and different names print differently.

#include "tools/EscapedText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmora::cli {
namespace {

TEST(EscapedText, EscapesWhatWouldMakeALineAmbiguousAndNothingElse) {
    struct Case {
        std::u16string text;
        std::string printed;
    };
    const Case cases[] = {
        {u"/photos/Été 2011/IMG_0001.JPG", "/photos/\xc3\x89t\xc3\xa9 2011/IMG_0001.JPG"},
        {u"\U0001F4F7 camera", "\xf0\x9f\x93\xb7 camera"},
        {u"a\\b", "a\\\\b"},
        {u"tab\there\r\nnext", "tab\\there\\r\\nnext"},
        {std::u16string(u"nul\0esc\x1b del\x7f", 13), "nul\\x00esc\\x1b del\\x7f"},
        // Bytes of a Linux name that are not UTF-8, as TextOfFileNameBytes keeps them.
        {u"a\xdcff\xdcfe.jpg", "a\\xff\\xfe.jpg"},
        {u"a\xdc80.jpg", "a\\x80.jpg"},
        // Unpaired surrogates of a Windows name.
        {u"lone\xd800 and \xdc00", "lone\\ud800 and \\udc00"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escaped(c.text), c.printed);
    }
    EXPECT_EQ(EscapedBytes("a\xff\xfe.jpg"), "a\\xff\\xfe.jpg");
    EXPECT_EQ(EscapedBytes("\xc3\x89t\xc3\xa9\\"), "\xc3\x89t\xc3\xa9\\\\");

    // Names that a replacement character, or a missing escape of the
    // backslash, would print alike.
    const std::set<std::string> printed = {Escaped(u"a\xdcff.jpg"), Escaped(u"a\xdcfe.jpg"),
                                           Escaped(u"a\\xff.jpg"),  Escaped(u"a\xfffd.jpg"),
                                           Escaped(u"a\xd800.jpg"), Escaped(u"a\\ud800.jpg")};
    EXPECT_EQ(printed.size(), 6u);
}

} // namespace
} // namespace velmora::cli
