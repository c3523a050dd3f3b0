/*
 * Collects the arguments as UTF-8 strings, on Windows from the UTF-16 command line, and keeps
 * C-string pointers into them for argc and argv.
 */
#include "tools/ToolConsole.h"

#ifdef _WIN32
#include "metadata/Utf8ToWide.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
// shellapi.h builds on windows.h.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

namespace velmora::cli {

ToolConsole::ToolConsole(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            const std::wstring_view argument = wide[i];
            arguments.push_back(WideToUtf8(std::u16string(argument.begin(), argument.end())));
        }
        LocalFree(wide);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // Falls back to the C argv when no Windows arguments came. Pointers are taken only once the
    // arguments are final, because changing them could move the strings.
    if (arguments.empty()) {
        arguments.assign(argv, argv + argc);
    }
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
}

} // namespace velmora::cli
