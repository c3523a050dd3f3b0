/*
 * Groups pictures into shots by a key: the folder text plus the file's stem, compared without
 * regard to ASCII case. A file joins its key's latest shot only when the capture times match. The
 * custom hash and equality let GroupShots compare keys as views into source paths; ShotKeyOf
 * builds the same key as text. InExportOrder sorts by CapturedEarlier, and ShotCount groups that
 * order.
 */
#include "export/PictureShots.h"

#include "collection/AsciiCase.h"
#include "collection/CaptureOrder.h"
#include "collection/NativePath.h"
#include "export/ExportNaming.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace velmora {

namespace {

// Both '/' and the native separator end a folder; the terminating null lets find_last_of take the
// array as a string.
constexpr char16_t SeparatorChars[] = {u'/', NativeSeparator, u'\0'};

std::size_t NameStartOf(std::u16string_view path) {
    const std::size_t separator = path.find_last_of(SeparatorChars);
    return separator == std::u16string_view::npos ? 0 : separator + 1;
}

// A dot in a folder name, before the file name, is no stem end: "a.b/c" gives the path's full
// size.
std::size_t StemEndIn(std::u16string_view path) {
    const std::size_t nameStart = NameStartOf(path);
    const std::size_t dot = path.rfind(u'.');
    return dot == std::u16string_view::npos || dot < nameStart ? path.size() : dot;
}

// A shot key as a view of a source path, up to the end of its stem: equal
// for the same folder and the same stem whatever the case of its ASCII
// letters, as the texts ShotKeyOf makes. No text is made per picture.
struct ShotKeyHash {
    std::size_t operator()(std::u16string_view key) const {
        const std::size_t nameStart = NameStartOf(key);
        // The folder part is hashed exactly and only the name part in lower case, the same split
        // ShotKeyEqual uses, so equal keys hash alike.
        std::size_t hash = std::hash<std::u16string_view>{}(key.substr(0, nameStart));
        for (const char16_t c : key.substr(nameStart)) {
            hash = hash * 31 + AsciiLower(c);
        }
        return hash;
    }
};

struct ShotKeyEqual {
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        const std::size_t nameStart = NameStartOf(a);
        // Equal sizes and equal name starts make the case-blind comparison run over the same range
        // in both views.
        return a.size() == b.size() && NameStartOf(b) == nameStart &&
               a.substr(0, nameStart) == b.substr(0, nameStart) &&
               std::equal(a.begin() + static_cast<std::ptrdiff_t>(nameStart), a.end(),
                          b.begin() + static_cast<std::ptrdiff_t>(nameStart),
                          [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
    }
};

} // namespace

std::u16string ShotKeyOf(std::u16string_view sourcePath) {
    const std::size_t nameStart = NameStartOf(sourcePath);
    std::u16string key(sourcePath.substr(0, nameStart));
    key +=
        AsciiLowerCase<char16_t>(sourcePath.substr(nameStart, StemEndIn(sourcePath) - nameStart));
    return key;
}

std::u16string_view StemEndOf(std::u16string_view sourcePath) {
    return sourcePath.substr(StemEndIn(sourcePath));
}

bool ShotTimesMatch(CaptureTime a, CaptureTime b) {
    // Files without a time (0 or -1) have nothing but their stem in common.
    return a > 0 && b > 0 && (a > b ? a - b : b - a) <= ShotTimeTolerance;
}

std::vector<std::vector<const PictureEntry*>>
GroupShots(const std::vector<const PictureEntry*>& order) {
    std::vector<std::vector<const PictureEntry*>> shots;
    shots.reserve(order.size());
    // The latest shot of each key.
    std::unordered_map<std::u16string_view, std::size_t, ShotKeyHash, ShotKeyEqual> latestShot;
    latestShot.reserve(order.size());
    for (const PictureEntry* picture : order) {
        const std::u16string_view path = picture->sourcePath;
        const auto [found, added] = latestShot.try_emplace(path.substr(0, StemEndIn(path)));
        // A time that does not match the first file of the key's latest shot starts a new shot,
        // which becomes the latest. IMG_0042.JPG at 100 and IMG_0042.CR2 at 101 form one shot; a
        // later IMG_0042.JPG at 500 starts another.
        if (!added &&
            ShotTimesMatch(shots[found->second].front()->captureTime, picture->captureTime)) {
            shots[found->second].push_back(picture);
            continue;
        }
        found->second = shots.size();
        shots.push_back({picture});
    }
    return shots;
}

std::vector<const PictureEntry*> InExportOrder(const PictureList& pictureList) {
    std::vector<const PictureEntry*> order;
    order.reserve(pictureList.size());
    for (const PictureEntry& entry : pictureList) {
        order.push_back(&entry);
    }
    // stable_sort keeps the list order of pictures that CapturedEarlier does not tell apart.
    std::stable_sort(order.begin(), order.end(), [](const PictureEntry* a, const PictureEntry* b) {
        return CapturedEarlier(*a, *b);
    });
    return order;
}

std::size_t ShotCount(const PictureList& pictureList) {
    return GroupShots(InExportOrder(pictureList)).size();
}

} // namespace velmora
