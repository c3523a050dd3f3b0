#pragma once

// The text of a number as a default-configured text stream writes it:
// decimal integers; floating-point values with six significant digits in the
// shorter of the fixed and the exponent form, without trailing zeros (0.005,
// 72, 0.393701, 3.93701e-05). A float is widened to double first. The classic
// "C" locale is used whatever the program's global locale, so no digit
// grouping ever appears. Throws BadConversion when the stream fails.
// Pure; any thread.

#include "metadata/BadConversion.h"

#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace velmora {

template <typename T>
requires std::is_arithmetic_v<T> std::u16string TypeT2WString(T value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    if constexpr (std::is_same_v<T, float>) {
        stream << static_cast<double>(value);
    } else {
        stream << value;
    }
    if (stream.fail() || stream.bad()) {
        throw BadConversion();
    }
    const std::string text = stream.str(); // digits, signs, '.', 'e', "inf", "nan": ASCII only
    return {text.begin(), text.end()};
}

} // namespace velmora
