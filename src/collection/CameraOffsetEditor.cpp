/*
 * Implements the offset editor over its private copy of the pictures. The constructor groups the
 * cameras, splits again the cameras split earlier, and restores a remembered reference. After that
 * the caller edits the typed texts, the reference and the suggestions, and every split calls
 * regroup to rebuild the groups. check() then validates the texts, and apply() parses them,
 * applies the offsets to the copy and reports which groups changed. Suggestions are cleared
 * whenever the reference or the grouping changes.
 */
#include "collection/CameraOffsetEditor.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

std::u16string OffsetTextOf(std::int64_t offset) {
    const std::string text = FormatClockOffset(offset);
    // Each char of the formatted offset becomes one char16_t.
    return {text.begin(), text.end()};
}

// The same six characters as isspace in the C locale.
bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' ||
           unit == u'\f';
}

} // namespace

std::optional<std::int64_t> ParseSignedClockOffset(std::u16string_view text) {
    // Blanks are trimmed at both ends first, so " +01:00:00 " passes the sign test.
    // ParseClockOffset still receives the sign.
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    // The sign is asked for: "25:00:00" is no offset here.
    if (text.empty() || (text.front() != u'+' && text.front() != u'-')) {
        return std::nullopt;
    }
    return ParseClockOffset(text);
}

CameraOffsetEditor::CameraOffsetEditor(const PictureList& pictures, CameraOffsets inForce,
                                       CameraOffsets kept, const CameraChoices& choices)
    : working(pictures), applied(std::move(inForce)), remembered(std::move(kept)) {
    // The cameras are grouped first, because splitByFolder and markReference look the cameras up
    // in cameraGroups.
    regroup();
    for (const std::u16string& camera : choices.splitCameras) {
        // Only splits that take effect are recorded as offered; a camera whose pictures now come
        // from one folder is not.
        if (splitByFolder(camera)) {
            splitAgain.insert(camera);
        }
    }
    if (!choices.reference.empty() && markReference(choices.reference)) {
        // Overwrites the Chosen reason set by markReference, so choices() still keeps this
        // reference while the caller can tell it came from an earlier event.
        referenceChoice.reason = ReferenceReason::Remembered;
    }
}

void CameraOffsetEditor::regroup() {
    cameraGroups = GroupCameras(working, applied);
    // A reference whose camera is still a group and that has a reason is kept. Otherwise
    // ChooseReference picks one again.
    if (std::none_of(cameraGroups.begin(), cameraGroups.end(),
                     [&](const CameraGroup& g) { return g.camera == referenceChoice.camera; }) ||
        referenceChoice.reason == ReferenceReason::None) {
        referenceChoice = ChooseReference(cameraGroups, working);
    }
}

bool CameraOffsetEditor::markReference(const std::u16string& camera) {
    if (std::none_of(cameraGroups.begin(), cameraGroups.end(),
                     [&](const CameraGroup& g) { return g.camera == camera; })) {
        return false;
    }
    referenceChoice = {camera, ReferenceReason::Chosen, 0};
    suggestionsByCamera.clear();
    return true;
}

CameraChoices CameraOffsetEditor::choices() const {
    CameraChoices kept;
    // A reference picked by ChooseReference is not remembered, so the next event picks afresh.
    if (referenceChoice.reason == ReferenceReason::Chosen ||
        referenceChoice.reason == ReferenceReason::Remembered) {
        kept.reference = referenceChoice.camera;
    }
    kept.splitCameras = splitCameras;
    return kept;
}

std::u16string CameraOffsetEditor::offsetText(const std::u16string& camera) const {
    if (const auto found = typed.find(camera); found != typed.end()) {
        return found->second;
    }
    const auto inForce = applied.find(camera);
    const std::int64_t offset = inForce != applied.end() ? inForce->second : 0;
    // With nothing in force (or +00:00:00) and 3600 remembered, the remembered text is shown. With
    // 120 in force, that offset is shown and any remembered one is ignored. A typed text wins even
    // when it does not parse.
    if (offset == 0) {
        if (const auto kept = remembered.find(camera);
            kept != remembered.end() && kept->second != 0) {
            return OffsetTextOf(kept->second);
        }
    }
    return OffsetTextOf(offset);
}

bool CameraOffsetEditor::offersRemembered(const std::u16string& camera) const {
    const auto inForce = applied.find(camera);
    const auto kept = remembered.find(camera);
    // Compares parsed values, so a typed text that equals the remembered offset still counts as
    // offering it.
    return (inForce == applied.end() || inForce->second == 0) && kept != remembered.end() &&
           ParseClockOffset(offsetText(camera)) == kept->second;
}

void CameraOffsetEditor::setOffsetText(const std::u16string& camera, std::u16string text) {
    // Stored without any check; a later call overwrites the text.
    typed[camera] = std::move(text);
}

void CameraOffsetEditor::setSuggestions(std::vector<CameraSuggestion> found) {
    suggestionsByCamera.clear();
    for (CameraSuggestion& suggestion : found) {
        // The camera is copied before the suggestion is moved into the map. For a duplicate
        // camera, emplace keeps the first suggestion.
        std::u16string camera = suggestion.camera;
        suggestionsByCamera.emplace(std::move(camera), std::move(suggestion));
    }
}

const CameraSuggestion* CameraOffsetEditor::suggestion(const std::u16string& camera) const {
    const auto found = suggestionsByCamera.find(camera);
    return found != suggestionsByCamera.end() ? &found->second : nullptr;
}

const CameraSuggestion* CameraOffsetEditor::usableSuggestion(const std::u16string& camera) const {
    const CameraSuggestion* found = suggestion(camera);
    // A suggestion whose source is None carries no offset to take.
    return found != nullptr && found->source != SuggestionSource::None ? found : nullptr;
}

bool CameraOffsetEditor::useSuggestion(const std::u16string& camera) {
    const CameraSuggestion* found = usableSuggestion(camera);
    if (found == nullptr) {
        return false;
    }
    typed[camera] = OffsetTextOf(found->offset);
    return true;
}

bool CameraOffsetEditor::useEverySuggestion() {
    bool used = false;
    for (const CameraGroup& group : cameraGroups) {
        // useSuggestion comes first, so short-circuiting never skips the cameras that follow.
        used = useSuggestion(group.camera) || used;
    }
    return used;
}

bool CameraOffsetEditor::splitByFolder(const std::u16string& camera) {
    const std::vector<std::u16string> parts = SplitCameraByFolder(working, camera);
    if (parts.empty()) {
        return false;
    }
    // Each part inherits the whole camera's typed text and offset in force. The camera's own
    // entries are then erased, so nothing stays keyed to a camera that is no longer a group.
    const auto typedText = typed.find(camera);
    const auto inForce = applied.find(camera);
    for (const std::u16string& part : parts) {
        if (typedText != typed.end()) {
            typed[part] = typedText->second;
        }
        if (inForce != applied.end()) {
            applied[part] = inForce->second;
        }
    }
    typed.erase(camera);
    applied.erase(camera);
    splitCameras.insert(camera);
    // The split camera is no longer a group, so it cannot stay the reference.
    if (referenceChoice.camera == camera) {
        referenceChoice = {};
    }
    suggestionsByCamera.clear();
    regroup();
    return true;
}

std::optional<std::u16string> CameraOffsetEditor::check() const {
    for (const CameraGroup& group : cameraGroups) {
        if (!ParseSignedClockOffset(offsetText(group.camera))) {
            // Texts are tested in group order, and the first failing camera is returned.
            return group.camera;
        }
    }
    return std::nullopt;
}

CameraOffsetEditor::Applied CameraOffsetEditor::apply() {
    Applied result;
    for (const CameraGroup& group : cameraGroups) {
        const auto inForce = applied.find(group.camera);
        const std::int64_t previous = inForce != applied.end() ? inForce->second : 0;
        result.offsets[group.camera] =
            ParseSignedClockOffset(offsetText(group.camera)).value_or(previous);
    }
    ApplyCameraOffsets(working, result.offsets);
    // Regroups the copy under the new offsets and compares each group's offset with the one in
    // force before; a camera with nothing in force before counts as 0. Groups come from a
    // temporary vector, so they are moved into the changes.
    for (CameraGroup& group : GroupCameras(working, result.offsets)) {
        const auto before = applied.find(group.camera);
        const std::int64_t previous = before != applied.end() ? before->second : 0;
        if (group.offset != previous) {
            result.changes.push_back({std::move(group), previous});
        }
    }
    // Moves the copy out, which leaves the editor spent.
    result.pictures = std::move(working);
    return result;
}

} // namespace velmora
