#include "collection/CameraBodies.h"

#include "collection/AsciiCase.h"
#include "metadata/CaptureRecord.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

constexpr CaptureTime ShotTolerance = 2; // as the export's shots

using NativeChar = std::filesystem::path::value_type;
using NativeView = std::basic_string_view<NativeChar>;

struct Body {
    std::u16string_view model; // the identity without its serial and suffix
    bool hasSerial = false;
    bool videos = false;
};

// "Make Model #serial (videos)": the parts a body is told by. A serial is
// what follows the last " #". The model is a view of `camera`.
Body BodyOf(std::u16string_view camera) {
    Body body;
    if (camera.ends_with(VideoGroupSuffix)) {
        body.videos = true;
        camera.remove_suffix(VideoGroupSuffix.size());
    }
    const std::size_t mark = camera.rfind(u" #");
    body.hasSerial = mark != std::u16string_view::npos;
    body.model = body.hasSerial ? camera.substr(0, mark) : camera;
    return body;
}

bool IsSeparator(NativeChar c) {
#ifdef _WIN32
    return c == L'\\' || c == L'/';
#else
    return c == '/';
#endif
}

// An entry looked at: its folder (the path up to and with its last
// separator) and its file name's stem, both views of the entry's path,
// which the join leaves alone.
struct Noted {
    const PictureEntry* entry = nullptr;
    NativeView folder;
    NativeView stem;
};

Noted NoteOf(const PictureEntry& entry) {
    const NativeView path = entry.file.native();
    std::size_t nameStart = path.size();
    while (nameStart > 0 && !IsSeparator(path[nameStart - 1])) {
        --nameStart;
    }
    // As std::filesystem::path::stem: up to the last dot, unless the name
    // starts with it or is "..".
    static constexpr NativeChar DotDot[] = {'.', '.', 0};
    NativeView stem = path.substr(nameStart);
    if (const std::size_t dot = stem.rfind(NativeChar('.'));
        dot != NativeView::npos && dot > 0 && stem != DotDot) {
        stem = stem.substr(0, dot);
    }
    return {&entry, path.substr(0, nameStart), stem};
}

// The order of shot keys: the folder as it is, then the stem whatever the
// case of its ASCII letters. Equal for the files of one shot.
bool ShotKeyLess(const Noted& a, const Noted& b) {
    if (a.folder != b.folder) {
        return a.folder < b.folder;
    }
    return std::lexicographical_compare(
        a.stem.begin(), a.stem.end(), b.stem.begin(), b.stem.end(),
        [](NativeChar x, NativeChar y) { return AsciiLower(x) < AsciiLower(y); });
}

bool SameShotKey(const Noted& a, const Noted& b) {
    return !ShotKeyLess(a, b) && !ShotKeyLess(b, a);
}

// Folder, model and kind of file: the bodies a picture without a serial may
// join.
struct BodyKey {
    NativeView folder;
    std::u16string_view model;
    bool videos = false;
    friend auto operator<=>(const BodyKey&, const BodyKey&) = default;
};

BodyKey BodyKeyOf(const Noted& noted) {
    const Body body = BodyOf(noted.entry->camera);
    return {noted.folder, body.model, body.videos};
}

bool SameShotTimes(CaptureTime a, CaptureTime b) {
    return a > 0 && b > 0 && (a > b ? a - b : b - a) <= ShotTolerance;
}

// The serial-bearing identities of one folder, model and kind of file, as
// they were before the join: one of them, or several. Owns its texts: the
// join changes the entries' identities.
struct BodyGroup {
    NativeView folder;
    std::u16string model;
    bool videos = false;
    std::u16string single; // the identity when it is the only one
    bool several = false;

    BodyKey key() const { return {folder, model, videos}; }
};

} // namespace

std::size_t JoinCameraBodies(const PictureList& loaded, PictureList& batch) {
    // The entries with an identity and a path: those of `loaded`, then those
    // of `batch`, each in list order.
    std::vector<Noted> noted;
    noted.reserve(loaded.size() + batch.size());
    bool anySerial = false;
    const auto note = [&](const PictureEntry& entry) {
        if (!entry.camera.empty() && !entry.file.empty()) {
            noted.push_back(NoteOf(entry));
            anySerial = anySerial || BodyOf(entry.camera).hasSerial;
        }
    };
    for (const PictureEntry& entry : loaded) {
        note(entry);
    }
    const std::size_t loadedCount = noted.size();
    for (const PictureEntry& entry : batch) {
        note(entry);
    }
    if (!anySerial) {
        return 0; // without a serial there is no body to join
    }

    // The serial-bearing bodies, by folder, model and kind of file.
    std::vector<BodyGroup> bodies;
    {
        std::vector<std::pair<BodyKey, const std::u16string*>> serials;
        for (const Noted& n : noted) {
            if (BodyOf(n.entry->camera).hasSerial) {
                serials.emplace_back(BodyKeyOf(n), &n.entry->camera);
            }
        }
        std::sort(serials.begin(), serials.end(), [](const auto& a, const auto& b) {
            return a.first < b.first || (a.first == b.first && *a.second < *b.second);
        });
        for (const auto& [key, camera] : serials) {
            if (bodies.empty() || bodies.back().key() != key) {
                bodies.push_back({key.folder, std::u16string(key.model), key.videos, *camera});
            } else if (bodies.back().single != *camera) {
                bodies.back().several = true;
            }
        }
    }

    // The files of each shot lie side by side, in the order they were noted.
    std::vector<std::uint32_t> byShot(noted.size());
    for (std::uint32_t i = 0; i < byShot.size(); ++i) {
        byShot[i] = i;
    }
    std::stable_sort(byShot.begin(), byShot.end(), [&noted](std::uint32_t a, std::uint32_t b) {
        return ShotKeyLess(noted[a], noted[b]);
    });
    // For each noted entry, where its shot's files start in byShot.
    std::vector<std::uint32_t> shotStart(noted.size());
    for (std::size_t i = 0, start = 0; i < byShot.size(); ++i) {
        if (i > 0 && !SameShotKey(noted[byShot[i - 1]], noted[byShot[i]])) {
            start = i;
        }
        shotStart[byShot[i]] = static_cast<std::uint32_t>(start);
    }

    std::size_t changed = 0;
    std::size_t place = loadedCount;
    std::vector<std::uint32_t> partners; // places in `noted`
    for (PictureEntry& entry : batch) {
        if (entry.camera.empty() || entry.file.empty()) {
            continue;
        }
        const Noted& self = noted[place++];
        const Body body = BodyOf(entry.camera);
        // The shot's files of the same model and kind with another identity.
        partners.clear();
        for (std::size_t i = shotStart[place - 1];
             i < byShot.size() && SameShotKey(noted[byShot[i]], self); ++i) {
            const PictureEntry* other = noted[byShot[i]].entry;
            if (other != &entry && other->camera != entry.camera &&
                SameShotTimes(other->recordedTime, entry.recordedTime)) {
                const Body otherBody = BodyOf(other->camera);
                if (otherBody.model == body.model && otherBody.videos == body.videos) {
                    partners.push_back(byShot[i]);
                }
            }
        }
        const std::u16string* chosen = &entry.camera;
        if (!body.hasSerial) {
            const BodyKey key{self.folder, body.model, body.videos};
            const auto found = std::lower_bound(
                bodies.begin(), bodies.end(), key,
                [](const BodyGroup& group, const BodyKey& k) { return group.key() < k; });
            if (found != bodies.end() && found->key() == key && !found->several) {
                chosen = &found->single;
            } else if (found != bodies.end() && found->key() == key) {
                for (const std::uint32_t partner : partners) {
                    if (BodyOf(noted[partner].entry->camera).hasSerial) {
                        chosen = &noted[partner].entry->camera;
                        break;
                    }
                }
            }
        } else {
            // Two serial numbers for one shot: the body of the shot's loaded
            // file, else the first identity.
            for (const std::uint32_t partner : partners) {
                const std::u16string& camera = noted[partner].entry->camera;
                if (!BodyOf(camera).hasSerial) {
                    continue;
                }
                if (partner < loadedCount) {
                    chosen = &camera;
                    break;
                }
                if (camera < *chosen) {
                    chosen = &camera;
                }
            }
        }
        if (*chosen != entry.camera) {
            entry.camera = std::u16string(*chosen);
            ++changed;
        }
    }
    return changed;
}

} // namespace velmora
