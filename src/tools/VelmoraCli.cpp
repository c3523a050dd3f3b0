// velmora-cli: Velmora's collection and export engine without windows. The
// commands, their options and the exit statuses are described in
// CliCommands.h; the command line is read by ReadArguments (CliArguments.h).
//
// main reads the command line, checks an export's prefix, loads the
// collection (CliCollection.h), applies the camera offsets and runs the
// command; a picture that could not be read turns a successful command's
// status into 1.

#include "collection/CameraOffsets.h"
#include "collection/PictureList.h"
#include "tools/CliArguments.h"
#include "tools/CliCollection.h"
#include "tools/CliCommands.h"
#include "tools/CliHelp.h"
#include "tools/CliOutput.h"
#include "tools/ToolConsole.h"

#include <iostream>

using namespace velmora;
using namespace velmora::cli;

int main(int argc, char** argv) {
    const ToolConsole console(argc, argv);
    Arguments arguments;
    if (const auto problem = ReadArguments(console.argc(), console.argv(), arguments)) {
        return UsageError(*problem);
    }
    if (arguments.help) {
        std::cout << HelpText(arguments.command);
        return ExitSuccess;
    }
    if (arguments.command == "verify") {
        return Verify(arguments);
    }
    if (arguments.command == "export" && !PrefixAccepted(arguments.prefix)) {
        return ExitUsage;
    }
    PictureList pictureList;
    bool unreadable = false;
    if (const auto problem = LoadPictures(arguments, pictureList, unreadable)) {
        if (problem->status == ExitUsage) {
            return UsageError(problem->message);
        }
        std::cerr << "velmora-cli: " << problem->message << "\n";
        return problem->status;
    }
    CameraOffsets offsets;
    if (const auto problem = ApplyOffsets(arguments, pictureList, offsets)) {
        std::cerr << "velmora-cli: " << *problem << "\n";
        return ExitUsage;
    }
    const int status = arguments.command == "list"      ? List(pictureList)
                       : arguments.command == "cameras" ? Cameras(pictureList, offsets)
                                                        : Export(arguments, pictureList);
    return status == ExitSuccess && unreadable ? ExitUnreadable : status;
}
