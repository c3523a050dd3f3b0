// velmora-cli's command line: the command lines it accepts, what it reads
// from them, and the exact message for each one it refuses.

#include "tools/CliArguments.h"

#include "collection/NativePath.h"
#include "tools/CliHelp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {
namespace {

// Reads `words` as the arguments after the program's name.
std::optional<std::string> Read(const std::vector<const char*>& words, Arguments& arguments) {
    // Puts a program name first, as a real argv has, so the words under test start at index 1.
    std::vector<const char*> argv{"velmora-cli"};
    argv.insert(argv.end(), words.begin(), words.end());
    return ReadArguments(static_cast<int>(argv.size()), argv.data(), arguments);
}

TEST(ReadArguments, RefusesUnusableCommandLinesWithTheirMessage) {
    struct Case {
        std::vector<const char*> words;
        std::string message;
    };
    // One message covers the whole range: a negative value, a value one past 2147483647, empty
    // text and trailing letters all give it.
    const std::string badStart = "--start needs a whole number from 0 to 2147483647";
    // The tail of every bad-offset message; each case puts `bad offset "` and the value given in
    // front of it.
    const std::string badOffset = "\": give CAMERA=+HH:MM:SS or CAMERA=-HH:MM:SS (hours 0 to "
                                  "99999, minutes and seconds 00 to 59)";
    const Case cases[] = {
        {{}, "no command given"},
        {{"show", "a"}, "unknown command: show"},
        {{"list"}, "no PATH given"},
        {{"list", "--"}, "no PATH given"},
        // An unknown option names the nearest one the command takes.
        {{"list", "--recurse", "a"}, "unknown option: --recurse (did you mean --recursive?)"},
        {{"export", "--to", "o", "--prefx", "p", "a"},
         "unknown option: --prefx (did you mean --prefix?)"},
        {{"export", "--to", "o", "--write-time", "a"},
         "unknown option: --write-time (did you mean --write-times?)"},
        // The options of export are unknown to the other commands.
        {{"list", "--to", "out", "a"}, "unknown option: --to (did you mean --help?)"},
        {{"cameras", "--write-times", "a"},
         "unknown option: --write-times (did you mean --recursive?)"},
        {{"help", "show"}, "unknown command: show"},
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
    // Each case reads into a fresh Arguments, and the printed words show which case failed.
    for (const Case& c : cases) {
        Arguments arguments;
        EXPECT_EQ(Read(c.words, arguments), c.message) << testing::PrintToString(c.words);
    }
    // The most extreme value inside the stated range, negative and with 99999 hours, 59 minutes
    // and 59 seconds, reads without a message.
    Arguments largest;
    EXPECT_EQ(Read({"list", "--offset", "cam=-99999:59:59", "a"}, largest), std::nullopt);
}

// --help, -h and "help" ask for the help of the tool or of one command,
// wherever they stand before "--"; the rest of the line is not read.
TEST(ReadArguments, TakesEveryFormOfTheHelp) {
    struct Case {
        std::vector<const char*> words;
        std::string command;
    };
    // In the last case, --bogus, which the refusing test shows to be an error, follows -h and
    // brings no message.
    const Case cases[] = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"help"}, ""},
        {{"help", "export"}, "export"},
        {{"list", "--help"}, "list"},
        {{"export", "--prefix", "", "-h", "--bogus"}, "export"},
    };
    for (const Case& c : cases) {
        Arguments arguments;
        // Each form reads without a message: help is set, and command holds the command named, or
        // stays empty for the tool's own help.
        EXPECT_EQ(Read(c.words, arguments), std::nullopt) << testing::PrintToString(c.words);
        EXPECT_TRUE(arguments.help);
        EXPECT_EQ(arguments.command, c.command);
    }
    // After "--" it is a path.
    Arguments path;
    // ASSERT stops the test if reading fails, since the field checks below would then mean
    // nothing.
    ASSERT_EQ(Read({"list", "--", "--help"}, path), std::nullopt);
    EXPECT_FALSE(path.help);
    EXPECT_EQ(path.paths, std::vector<std::u16string>{u"--help"});
}

// Each command's help explains every option it takes, with an example, and
// no option it does not take; the tool's help explains them all.
TEST(HelpText, ExplainsEveryOptionOfTheCommand) {
    // These options must appear in every command's help, each as a line indented by two spaces
    // followed by a line indented by six where its explanation starts.
    const std::vector<std::string> common = {"--recursive", "--offset CAMERA=+HH:MM:SS", "--help"};
    // Only the tool's help (empty command) and export's help may explain these; any other
    // command's help must not hold them in that two-line form.
    const std::vector<std::string> exporting = {"--to DIR",
                                                "--date-folders",
                                                "--prefix TEXT",
                                                "--start N",
                                                "--existing replace|continue|fail",
                                                "--write-times",
                                                "--verify"};
    // Each literal is copied into a std::string, and SCOPED_TRACE names the command in any
    // failure.
    for (const std::string command : {"", "list", "cameras", "export"}) {
        SCOPED_TRACE(command);
        const std::string help = HelpText(command);
        // Every help text begins with the shared usage text; the end is checked for a final
        // newline below.
        EXPECT_TRUE(help.starts_with(UsageText));
        for (const std::string& option : common) {
            EXPECT_NE(help.find("\n  " + option + "\n      "), std::string::npos) << option;
        }
        for (const std::string& option : exporting) {
            EXPECT_EQ(help.find("\n  " + option + "\n      ") != std::string::npos,
                      command.empty() || command == "export")
                << option;
        }
        // The --write-times example line must show up exactly where export's options are
        // explained, and nowhere else.
        EXPECT_EQ(help.find("\n      e.g. --write-times\n") != std::string::npos,
                  command.empty() || command == "export");
        EXPECT_TRUE(help.ends_with("\n"));
    }
    // verify takes no option but --help.
    const std::string verify = HelpText("verify");
    // verify's help must hold the command's own one-line description.
    EXPECT_NE(verify.find("\n  verify    checks the copies in FOLDER"), std::string::npos);
    EXPECT_NE(verify.find("\n  --help\n"), std::string::npos);
    for (const std::string& option : exporting) {
        // Absence is checked with a broader pattern than above: the option alone on an indented
        // line, whatever follows it.
        EXPECT_EQ(verify.find("\n  " + option + "\n"), std::string::npos) << option;
    }
    EXPECT_EQ(verify.find("\n  --recursive\n"), std::string::npos);
}

TEST(ReadArguments, ReadsEveryOptionOfAnExport) {
    Arguments arguments;
    // One export uses every option, with paths before the options, after them and after "--".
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
    // 2147483647, the upper end of --start's range, is accepted.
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
    // Two explicit --existing values, and one run without the option, which must give Fail.
    for (const Case c :
         {Case{"fail", ExistingChoice::Fail}, Case{"replace", ExistingChoice::Replace},
          Case{nullptr, ExistingChoice::Fail}}) {
        Arguments arguments;
        std::vector<const char*> words{"export", "--to", "out", "p\xff.jpg"};
        if (c.existing) {
            // --existing is added after the path, so an option must still be read after a path.
            words.insert(words.end(), {"--existing", c.existing});
        }
        ASSERT_EQ(Read(words, arguments), std::nullopt);
        EXPECT_EQ(arguments.existing, c.choice);
        // The defaults when no option sets them: prefix image_, start 0, no date folders, no
        // written times, sub-folders skipped.
        EXPECT_EQ(arguments.prefix, u"image_");
        EXPECT_EQ(arguments.startIndex, 0);
        EXPECT_FALSE(arguments.dateFolders);
        EXPECT_FALSE(arguments.writeTimes);
        EXPECT_EQ(arguments.subFolders, SubFolders::Skip);
        // A name that is not UTF-8 names the same file again.
        ASSERT_EQ(arguments.paths.size(), 1U);
        // FileSystemPathOf turns the stored UTF-16 text back into the original bytes, 0xff
        // included.
        EXPECT_EQ(FileSystemPathOf(arguments.paths[0]), std::filesystem::path("p\xff.jpg"));
    }
}

} // namespace
} // namespace velmora::cli
