/*
 * Runs a shell command through popen, collects all of its standard output, and turns pclose's wait
 * status into an exit code; Quoted wraps a path in single quotes for such command lines.
 */
#include "support/ToolRun.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace velmora::fixture {

ToolRun RunTool(const std::string& command) {
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // If popen fails, the run keeps its empty output and status -1.
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

} // namespace velmora::fixture
