/*
 * Tests how an export names its copies. FileExtensionOf takes the extension from the source's file
 * name, ExportNumbering hands out an index for each destination folder, and BuildExportName joins
 * folder, prefix, zero-padded index and extension; NumbersTwoPicturesOfOneFolder traces that path
 * end to end. CopyExtensionOf gives the extension lowercased, except that JPEG files keep theirs
 * as written. The prefix checks count and list invalid characters, reject an empty prefix or one
 * that begins like an unfinished copy's name, and word the problem for a message box or a log.
 */
#include "export/ExportNaming.h"

#include "collection/NativePath.h"
#include "export/ExportNumbering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// One-character string of the platform separator, so the paths below split at the same place on
// every platform.
const std::u16string Sep(1, NativeSeparator);

TEST(FileExtensionOf, TakesTheTextAfterTheLastDotOfTheFileName) {
    struct Case {
        std::u16string path;
        std::u16string extension;
    };
    // Only the text after the last separator is searched for a dot, and a trailing dot gives an
    // empty extension.
    const Case cases[] = {
        {Sep + u"cam" + Sep + u"IMG_0001.JPG", u"JPG"},
        {Sep + u"cam" + Sep + u"b.jpg", u"jpg"},
        {u"a.jpeg", u"jpeg"},
        {Sep + u"my.pics" + Sep + u"a.jpg", u"jpg"},
        {u"two.dots.Jpg", u"Jpg"},
        {u"no_dot", u""},
        {u"trailing.", u""},
        // A dot only in a folder name must not make the folder part of the new name.
        {Sep + u"my.pics" + Sep + u"noext", u""},
        {u"a/b.c/noext", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExtensionOf(c.path), c.extension)
            << std::string(c.path.begin(), c.path.end());
    }
}

TEST(BuildExportName, JoinsFolderPrefixPaddedIndexAndExtension) {
    struct Case {
        std::int64_t index;
        std::u16string extension;
        std::u16string name;
    };
    // Indices get at least six digits, so 7 becomes 000007 while 1234567 keeps all seven. An empty
    // extension leaves no dot behind.
    const Case cases[] = {
        {0, u"jpg", u"Trip_000000.jpg"},
        {7, u"JPG", u"Trip_000007.JPG"},
        {999999, u"jpg", u"Trip_999999.jpg"},
        {1234567, u"jpg", u"Trip_1234567.jpg"},
        // Past the 32-bit range an index keeps counting instead of wrapping.
        {2147483648LL, u"jpg", u"Trip_2147483648.jpg"},
        {12, u"", u"Trip_000012"},
    };
    const std::u16string folder = Sep + u"Export" + Sep;
    for (const Case& c : cases) {
        EXPECT_EQ(BuildExportName(folder, u"Trip_", c.index, c.extension), folder + c.name);
    }
    // Nothing is inserted between the parts, and nothing is shortened.
    EXPECT_EQ(BuildExportName(u"", u"", 1, u"jpg"), u"000001.jpg");
    const std::u16string longFolder = Sep + std::u16string(5000, u'x') + Sep;
    // The size is the folder's plus 11: one for the prefix p, six for 000001 and four for .jpg.
    // Even a 5002-character folder is kept whole.
    EXPECT_EQ(BuildExportName(longFolder, u"p", 1, u"jpg").size(), longFolder.size() + 11);
}

TEST(ExportNaming, NumbersTwoPicturesOfOneFolder) {
    const std::u16string folder = Sep + u"Export" + Sep;
    // Numbering starts at 1, so the two sources get 000001 and 000002 in one folder. Each copy
    // keeps its source extension's case, JPG then jpg.
    ExportNumbering numbering(1);
    std::vector<std::u16string> names;
    for (const std::u16string& source :
         {Sep + u"cam" + Sep + u"IMG_0001.JPG", Sep + u"cam" + Sep + u"b.jpg"}) {
        names.push_back(
            BuildExportName(folder, u"Trip_", numbering.next(folder), FileExtensionOf(source)));
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{folder + u"Trip_000001.JPG",
                                                  folder + u"Trip_000002.jpg"}));
}

TEST(ExportNaming, CopiesKeepTheirKindInLowerCaseAndJpegFilesTheirExtension) {
    // JPEG sources keep their extension as written, other kinds are lowercased, and a dot in a
    // folder name still yields no extension.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {Sep + u"cam" + Sep + u"IMG_0001.JPG", u"JPG"},
        {u"a.jpeg", u"jpeg"},
        {u"IMG_0042.CR2", u"cr2"},
        {u"IMG_0042.HEIC", u"heic"},
        {u"C0001.MP4", u"mp4"},
        {u"clip.Mov", u"mov"},
        {Sep + u"MY.PICS" + Sep + u"noextension", u""},
        {u"\u00c4.\u00c4RW", u"\u00c4rw"}, // only ASCII letters change
    };
    // In the last case only the ASCII R and W become lowercase, while both Ä characters stay as
    // they are.
    for (const auto& [source, extension] : cases) {
        EXPECT_EQ(CopyExtensionOf(source), extension);
    }
}

TEST(ExportNumbering, RestartsPerFolderAndContinuesAFolderThatRecurs) {
    struct Case {
        const char* what;
        std::int64_t startIndex;
        std::vector<std::u16string> folders;
        std::vector<std::int64_t> indices;
    };
    // Each new folder starts at startIndex, and a folder seen before resumes after its last index.
    // /a/ and /A/ are different folders, the empty string is a folder of its own, and indices past
    // 2147483647 keep growing.
    const Case cases[] = {
        {"one folder", 0, {u"/a/", u"/a/", u"/a/"}, {0, 1, 2}},
        {"date folders", 5, {u"/e/2011-05-07/", u"/e/2011-05-07/", u"/e/2011-05-08/"}, {5, 6, 5}},
        {"recurring folder continues",
         1,
         {u"/a/", u"/a/", u"/b/", u"/a/", u"/b/"},
         {1, 2, 1, 3, 2}},
        {"folders compare case-sensitively", 0, {u"/a/", u"/A/", u"/a/"}, {0, 0, 1}},
        {"an empty folder is a folder too", 3, {u"", u"", u"/a/"}, {3, 4, 3}},
        {"high start index", 2147483647, {u"/a/", u"/a/"}, {2147483647, 2147483648LL}},
    };
    for (const Case& c : cases) {
        ExportNumbering numbering(c.startIndex);
        std::vector<std::int64_t> indices;
        for (const std::u16string& folder : c.folders) {
            indices.push_back(numbering.next(folder));
        }
        EXPECT_EQ(indices, c.indices) << c.what;
    }
}

TEST(PrefixCheck, CountsListsAndWordsEveryForm) {
    struct Case {
        std::u16string prefix;
        bool usable;
        int count;
        std::u16string listText;
        std::u16string boxText;
        std::u16string logText;
    };
    const std::u16string empty =
        u"The file prefix is empty. Please complete it in order to continue the export process.";
    const std::u16string partName = u"The file prefix cannot begin with \".velmora-\": Velmora "
                                    u"gives that name to copies it has not finished.";
    // Empty and .velmora- prefixes fail without counting anything. A prefix that only contains
    // .velmora-, or is .velmora without the dash, passes, and so does '|'. Each distinct invalid
    // character counts once, so a*b?* gives 2 and the list "? * ".
    const Case cases[] = {
        {u"", false, 0, u"", empty, u"\r\n" + empty},
        {u".velmora-", false, 0, u"", partName, u"\r\n" + partName},
        {u".velmora-0123456789abcdef", false, 0, u"", partName, u"\r\n" + partName},
        {u"x.velmora-", true, 0, u"", u"", u""},
        {u".velmora", true, 0, u"", u"", u""},
        {u"Trip_", true, 0, u"", u"", u""},
        {u"x|y", true, 0, u"", u"", u""},
        {u"x:y", false, 1, u": ",
         u"Your prefix file name contains one of the next invalid file name char: :  Please "
         u"replace it and try again.",
         u"\r\nYour prefix file name contains one of the next invalid file name char: :  Please "
         u"replace in order to continue the export process."},
        {u"a*b?*", false, 2, u"? * ",
         u"Your prefix file name contains 2 invalid file name chars ( ? * ). Please replace them "
         u"and try again.",
         u"\r\nYour prefix file name contains 2 invalid file name chars ( ? * ). Please replace "
         u"them in order to continue the export process."},
        {u"/*?\"\\',:><", false, 10, u"< > : , ' \\ \" ? * / ",
         u"Your prefix file name contains 10 invalid file name chars ( < > : , ' \\ \" ? * / ). "
         u"Please replace them and try again.",
         u"\r\nYour prefix file name contains 10 invalid file name chars ( < > : , ' \\ \" ? * / "
         u"). Please replace them in order to continue the export process."},
    };
    // CheckPrefix and IsValidPrefix must agree, and both text forms are built from the count and
    // list that CheckPrefix filled in.
    for (const Case& c : cases) {
        const std::string name(c.prefix.begin(), c.prefix.end());
        int count = 0;
        std::u16string listText;
        EXPECT_EQ(CheckPrefix(c.prefix, count, listText), c.usable) << name;
        EXPECT_EQ(count, c.count) << name;
        EXPECT_EQ(listText, c.listText) << name;
        EXPECT_EQ(IsValidPrefix(c.prefix), c.usable) << name;
        // The Box form asks to try again, while the Log form starts with CRLF and asks to continue
        // the export. A count of 1 uses the singular wording with the lone character and its
        // trailing space.
        EXPECT_EQ(PrefixProblemText(c.prefix, count, listText, PrefixTextForm::Box), c.boxText)
            << name;
        EXPECT_EQ(PrefixProblemText(c.prefix, count, listText, PrefixTextForm::Log), c.logText)
            << name;
    }
}

TEST(PrefixCheck, SaysInvalidCharactersBeforeTheNameOfUnfinishedCopies) {
    int count = 0;
    std::u16string listText;
    // With both problems present, the invalid-character text is the one given, word for word the
    // same as for x:y alone.
    EXPECT_FALSE(CheckPrefix(u".velmora-x:y", count, listText));
    for (const PrefixTextForm form : {PrefixTextForm::Box, PrefixTextForm::Log}) {
        EXPECT_EQ(PrefixProblemText(u".velmora-x:y", count, listText, form),
                  PrefixProblemText(u"x:y", 1, u": ", form));
    }
}

TEST(PrefixCheck, AddsToWhatTheCallerPassesIn) {
    int count = 1;
    std::u16string listText = u"< ";
    // CheckPrefix adds to the count and appends to the list it is given instead of resetting them,
    // so callers start from 0 and an empty list, as the other tests do.
    EXPECT_FALSE(CheckPrefix(u"a?", count, listText));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(listText, u"< ? ");
}

} // namespace
} // namespace velmora
