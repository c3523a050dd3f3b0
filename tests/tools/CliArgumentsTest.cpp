// velmora-cli's command line: the command lines it accepts, what it reads
// from them, and the exact message for each one it refuses.

#include "tools/CliArguments.h"

#include "collection/NativePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {
namespace {

// Reads `words` as the arguments after the program's name.
std::optional<std::string> Read(const std::vector<const char*>& words, Arguments& arguments) {
    std::vector<const char*> argv{"velmora-cli"};
    argv.insert(argv.end(), words.begin(), words.end());
    return ReadArguments(static_cast<int>(argv.size()), argv.data(), arguments);
}

TEST(ReadArguments, RefusesUnusableCommandLinesWithTheirMessage) {
    struct Case {
        std::vector<const char*> words;
        std::string message;
    };
    const std::string badStart = "--start needs a whole number from 0 to 2147483647";
    const std::string badOffset = "\": give CAMERA=+HH:MM:SS or CAMERA=-HH:MM:SS (hours 0 to "
                                  "99999, minutes and seconds 00 to 59)";
    const Case cases[] = {
        {{}, "no command given"},
        {{"show", "a"}, "unknown command: show"},
        {{"list"}, "no PATH given"},
        {{"list", "--"}, "no PATH given"},
        {{"list", "--bogus", "a"}, "unknown option: --bogus"},
        // The options of export are unknown to the other commands.
        {{"list", "--to", "out", "a"}, "unknown option: --to"},
        {{"cameras", "--write-times", "a"}, "unknown option: --write-times"},
        {{"export", "a"}, "export needs --to DIR"},
        {{"export", "--to", "", "a"}, "export needs --to DIR"},
        {{"export", "a", "--to"}, "--to needs a value"},
        {{"export", "a", "--prefix"}, "--prefix needs a value"},
        {{"export", "--to", "out", "--start", "-1", "a"}, badStart},
        {{"export", "--to", "out", "--start", "2147483648", "a"}, badStart},
        {{"export", "--to", "out", "--start", "", "a"}, badStart},
        {{"export", "--to", "out", "--start", "12x", "a"}, badStart},
        {{"export", "--to", "out", "--existing", "skip", "a"},
         "--existing needs replace, continue or fail"},
        {{"list", "a", "--offset"}, "--offset needs a value CAMERA=+HH:MM:SS"},
        {{"list", "--offset", "=+01:00:00", "a"}, "bad offset \"=+01:00:00" + badOffset},
        {{"list", "--offset", "cam", "a"}, "bad offset \"cam" + badOffset},
        {{"list", "--offset", "cam=+01:60:00", "a"}, "bad offset \"cam=+01:60:00" + badOffset},
        // The range the message gives, and not one hour more.
        {{"list", "--offset", "cam=+100000:00:00", "a"},
         "bad offset \"cam=+100000:00:00" + badOffset},
    };
    for (const Case& c : cases) {
        Arguments arguments;
        EXPECT_EQ(Read(c.words, arguments), c.message) << testing::PrintToString(c.words);
    }
    Arguments largest;
    EXPECT_EQ(Read({"list", "--offset", "cam=-99999:59:59", "a"}, largest), std::nullopt);
}

TEST(ReadArguments, ReadsEveryOptionOfAnExport) {
    Arguments arguments;
    ASSERT_EQ(Read({"export",
                    "first",
                    "--to",
                    "out",
                    "--date-folders",
                    "--prefix",
                    "x_",
                    "--start",
                    "2147483647",
                    "--existing",
                    "continue",
                    "--recursive",
                    "--offset",
                    "Cam A=+01:00:00",
                    "--offset",
                    "Cam A=-00:00:30",
                    "--offset",
                    "a=b=+27:00:00",
                    "--write-times",
                    "--",
                    "--second",
                    "--to"},
                   arguments),
              std::nullopt);

    EXPECT_EQ(arguments.command, "export");
    EXPECT_EQ(arguments.destination, u"out");
    EXPECT_TRUE(arguments.dateFolders);
    EXPECT_EQ(arguments.prefix, u"x_");
    EXPECT_EQ(arguments.startIndex, 2147483647);
    EXPECT_EQ(arguments.existing, ExistingChoice::Continue);
    EXPECT_EQ(arguments.subFolders, SubFolders::Include);
    EXPECT_TRUE(arguments.writeTimes);
    // The last offset for a camera wins; a camera name may hold "=".
    const std::map<std::u16string, std::int64_t> offsets = {{u"Cam A", -30}, {u"a=b", 27 * 3600}};
    EXPECT_EQ(arguments.offsets, offsets);
    // After "--" every argument is a path.
    EXPECT_EQ(arguments.paths, (std::vector<std::u16string>{u"first", u"--second", u"--to"}));
}

TEST(ReadArguments, DefaultsToAFirstStartOfVelmoraAndKeepsPathBytes) {
    struct Case {
        const char* existing;
        ExistingChoice choice;
    };
    for (const Case c :
         {Case{"fail", ExistingChoice::Fail}, Case{"replace", ExistingChoice::Replace},
          Case{nullptr, ExistingChoice::Fail}}) {
        Arguments arguments;
        std::vector<const char*> words{"export", "--to", "out", "p\xff.jpg"};
        if (c.existing) {
            words.insert(words.end(), {"--existing", c.existing});
        }
        ASSERT_EQ(Read(words, arguments), std::nullopt);
        EXPECT_EQ(arguments.existing, c.choice);
        EXPECT_EQ(arguments.prefix, u"image_");
        EXPECT_EQ(arguments.startIndex, 0);
        EXPECT_FALSE(arguments.dateFolders);
        EXPECT_FALSE(arguments.writeTimes);
        EXPECT_EQ(arguments.subFolders, SubFolders::Skip);
        // A name that is not UTF-8 names the same file again.
        ASSERT_EQ(arguments.paths.size(), 1U);
        EXPECT_EQ(FileSystemPathOf(arguments.paths[0]), std::filesystem::path("p\xff.jpg"));
    }
}

} // namespace
} // namespace velmora::cli
