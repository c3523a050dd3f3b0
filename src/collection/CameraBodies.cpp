#include "collection/CameraBodies.h"

#include "collection/AsciiCase.h"
#include "metadata/CaptureRecord.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

constexpr CaptureTime ShotTolerance = 2; // as the export's shots

struct Body {
    std::u16string model; // the identity without its serial and suffix
    bool hasSerial = false;
    bool videos = false;
};

// "Make Model #serial (videos)": the parts a body is told by. A serial is
// what follows the last " #".
Body BodyOf(std::u16string_view camera) {
    Body body;
    if (camera.ends_with(VideoGroupSuffix)) {
        body.videos = true;
        camera.remove_suffix(VideoGroupSuffix.size());
    }
    const std::size_t mark = camera.rfind(u" #");
    body.hasSerial = mark != std::u16string_view::npos;
    body.model = std::u16string(body.hasSerial ? camera.substr(0, mark) : camera);
    return body;
}

std::filesystem::path::string_type FolderOf(const PictureEntry& entry) {
    return entry.file.parent_path().native();
}

// The folder and the stem in lower case: equal for the files of one shot.
std::filesystem::path::string_type ShotKeyOf(const PictureEntry& entry) {
    auto key = FolderOf(entry);
    key.push_back(std::filesystem::path::preferred_separator);
    key += AsciiLowerCase(
        std::basic_string_view<std::filesystem::path::value_type>(entry.file.stem().native()));
    return key;
}

bool SameShotTimes(CaptureTime a, CaptureTime b) {
    return a > 0 && b > 0 && (a > b ? a - b : b - a) <= ShotTolerance;
}

} // namespace

std::size_t JoinCameraBodies(const PictureList& loaded, PictureList& batch) {
    // The serial-bearing identities per folder, model and kind of file.
    using Key = std::pair<std::filesystem::path::string_type, std::u16string>;
    std::map<Key, std::set<std::u16string>> bodies;
    // The files of each shot key.
    std::map<std::filesystem::path::string_type, std::vector<const PictureEntry*>> shots;
    const auto note = [&](const PictureEntry& entry) {
        if (entry.camera.empty() || entry.file.empty()) {
            return;
        }
        const Body body = BodyOf(entry.camera);
        if (body.hasSerial) {
            bodies[{FolderOf(entry), body.model + (body.videos ? u"\n" : u"")}].insert(
                entry.camera);
        }
        shots[ShotKeyOf(entry)].push_back(&entry);
    };
    for (const PictureEntry& entry : loaded) {
        note(entry);
    }
    for (const PictureEntry& entry : batch) {
        note(entry);
    }
    std::set<const PictureEntry*> loadedEntries;
    for (const PictureEntry& entry : loaded) {
        loadedEntries.insert(&entry);
    }

    std::size_t changed = 0;
    for (PictureEntry& entry : batch) {
        if (entry.camera.empty() || entry.file.empty()) {
            continue;
        }
        const Body body = BodyOf(entry.camera);
        // The shot's files of the same model and kind with another identity.
        std::vector<const PictureEntry*> partners;
        for (const PictureEntry* other : shots[ShotKeyOf(entry)]) {
            if (other != &entry && other->camera != entry.camera &&
                SameShotTimes(other->recordedTime, entry.recordedTime)) {
                const Body otherBody = BodyOf(other->camera);
                if (otherBody.model == body.model && otherBody.videos == body.videos) {
                    partners.push_back(other);
                }
            }
        }
        std::u16string chosen = entry.camera;
        if (!body.hasSerial) {
            const auto found =
                bodies.find({FolderOf(entry), body.model + (body.videos ? u"\n" : u"")});
            if (found != bodies.end() && found->second.size() == 1) {
                chosen = *found->second.begin();
            } else if (found != bodies.end()) {
                for (const PictureEntry* partner : partners) {
                    if (BodyOf(partner->camera).hasSerial) {
                        chosen = partner->camera;
                        break;
                    }
                }
            }
        } else {
            // Two serial numbers for one shot: the body of the shot's loaded
            // file, else the first identity.
            for (const PictureEntry* partner : partners) {
                if (!BodyOf(partner->camera).hasSerial) {
                    continue;
                }
                if (loadedEntries.contains(partner)) {
                    chosen = partner->camera;
                    break;
                }
                chosen = std::min(chosen, partner->camera);
            }
        }
        if (chosen != entry.camera) {
            entry.camera = std::move(chosen);
            ++changed;
        }
    }
    return changed;
}

} // namespace velmora
