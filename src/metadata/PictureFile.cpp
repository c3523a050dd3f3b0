#include "metadata/PictureFile.h"

#include "metadata/Utf8ToWide.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

bool IsWellFormed(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\0') {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

PictureFile::PictureFile(const std::u16string& path) {
    if (path.empty() || !IsWellFormed(path)) {
        return;
    }
#ifdef _WIN32
    descriptor = _wopen(reinterpret_cast<const wchar_t*>(path.c_str()), _O_RDONLY | _O_BINARY);
#else
    do {
        descriptor = ::open(WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
#endif
}

PictureFile::~PictureFile() {
    Close();
}

void PictureFile::Close() {
    if (descriptor >= 0) {
#ifdef _WIN32
        _close(descriptor);
#else
        ::close(descriptor);
#endif
        descriptor = -1;
    }
    next = end = 0;
}

std::size_t PictureFile::ReadFromFile(std::uint8_t* bytes, std::size_t count) {
    if (descriptor < 0) {
        return 0;
    }
    for (;;) {
#ifdef _WIN32
        const int got =
            _read(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1u << 30)));
#else
        const ssize_t got = ::read(descriptor, bytes, count);
#endif
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return 0; // a read error ends the file for its reader
        }
    }
}

bool PictureFile::Refill() {
    next = 0;
    end = ReadFromFile(buffer.data(), buffer.size());
    return end > 0;
}

std::size_t PictureFile::Read(std::uint8_t* bytes, std::size_t count) {
    std::size_t done = std::min(count, end - next);
    if (done > 0) {
        std::memcpy(bytes, buffer.data() + next, done);
        next += done;
    }
    while (done < count) {
        const std::size_t missing = count - done;
        std::size_t got = 0;
        if (missing >= buffer.size()) {
            got = ReadFromFile(bytes + done, missing);
        } else if (Refill()) {
            got = std::min(missing, end);
            std::memcpy(bytes + done, buffer.data(), got);
            next = got;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    position += done;
    return done;
}

} // namespace velmora
