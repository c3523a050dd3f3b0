/*
 * Output helpers the commands share: UTF-8 messages, escaped status-log lines, camera names and
 * the usage error.
 */
#include "tools/CliOutput.h"

#include "collection/CameraOffsets.h"
#include "metadata/Utf8ToWide.h"
#include "tools/CliArguments.h"
#include "tools/EscapedText.h"

#include <iostream>

namespace velmora::cli {

std::string Printable(std::u16string_view text) {
    return WideToUtf8(text);
}

std::string LogLine(std::u16string_view text) {
    // Removes one leading line break only; any later carriage return is escaped.
    if (text.starts_with(u"\r\n")) {
        text.remove_prefix(2);
    }
    return Escaped(text) + "\n";
}

std::u16string CameraName(const std::u16string& camera) {
    return camera.empty() ? std::u16string(UnknownCameraName) : camera;
}

int UsageError(std::string_view message) {
    std::cerr << "velmora-cli: " << message << "\n" << UsageText;
    return ExitUsage;
}

} // namespace velmora::cli
