#pragma once

// The command line and the standard streams of a command-line tool, the same
// on every system: the arguments as UTF-8 (on Windows taken from the UTF-16
// command line, so that any name comes through, not only those of the code
// page), and the standard streams written byte for byte (on Windows without
// the text mode's carriage return before each line feed).
//
// Main thread, first thing in main.

#include <string>
#include <vector>

namespace velmora::cli {

class ToolConsole {
public:
    ToolConsole(int argc, char** argv);

    int argc() const { return static_cast<int>(pointers.size()); }
    // The arguments, the program's name first, as C strings that live as long
    // as this object.
    const char* const* argv() const { return pointers.data(); }

private:
    std::vector<std::string> arguments;
    std::vector<const char*> pointers;
};

} // namespace velmora::cli
