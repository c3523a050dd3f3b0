#pragma once

// Running one of our command-line tools from a test, through the shell.

#include <filesystem>
#include <string>

namespace velmora::fixture {

struct ToolRun {
    std::string output; // everything the command wrote to standard output
    int status = -1;    // its exit status; -1 when it did not exit normally
};

// Runs `command` with /bin/sh and collects its standard output.
ToolRun RunTool(const std::string& command);

// `path` in single quotes for the shell (the test paths hold no quote).
std::string Quoted(const std::filesystem::path& path);

} // namespace velmora::fixture
