#pragma once

// Setting the cameras' clock offsets of a collection, without a widget: the
// cameras as groups, the offset typed for each, the reference camera, the
// suggestions and what taking them does, splitting a camera by folder, and
// the check and application of the offsets. The Cameras window draws it and
// hands it the user's actions; velmora-cli and later tools may drive it as
// they are.
//
// Works on a copy of the collection: nothing changes the caller's pictures;
// apply() gives the copy with the offsets applied.
//
// One thread at a time (the UI thread for the Cameras window).

#include "collection/CameraOffsets.h"
#include "collection/OffsetSuggestion.h"
#include "collection/PictureList.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora {

// What the user chose for the cameras at earlier events besides their
// offsets: the reference camera and the cameras split by folder.
struct CameraChoices {
    std::u16string reference; // empty: none was chosen
    std::set<std::u16string> splitCameras;
};

class CameraOffsetEditor {
public:
    // Starts from `pictures` (copied) with the offsets `applied` in force;
    // `remembered` are offsets kept from earlier events, offered (as the
    // typed offset) to a camera that has none in force, never applied by
    // themselves. The cameras of `choices` split at earlier events are split
    // again (splitByFolder; offered like the offsets: nothing changes before
    // apply()); the reference is the one chosen then when it is here,
    // otherwise the camera ChooseReference picks.
    CameraOffsetEditor(const PictureList& pictures, CameraOffsets applied, CameraOffsets remembered,
                       const CameraChoices& choices = {});

    // The cameras, as GroupCameras gives them for the copy and the offsets
    // in force (most pictures first).
    const std::vector<CameraGroup>& groups() const { return cameraGroups; }
    // The copy the editor works on (for a suggestion run, or to pick two
    // pictures of one moment); its effective times are those in force.
    const PictureList& pictures() const { return working; }
    const CameraOffsets& appliedOffsets() const { return applied; }

    // The reference camera: its clock is right, the others are set against it.
    const std::u16string& reference() const { return referenceChoice.camera; }
    // The reference and why it is the one (ReferenceReasonText says it).
    const ReferenceChoice& referenceReason() const { return referenceChoice; }
    // Makes `camera` (one of groups()) the reference; the suggestions, made
    // against the old one, are dropped. False for a camera that is not there.
    bool markReference(const std::u16string& camera);
    // The cameras split at earlier events and split again here.
    const std::set<std::u16string>& offeredSplits() const { return splitAgain; }
    // What is to be remembered for the next event: the reference when the
    // user chose it (now or then), every camera split by folder, now or then.
    CameraChoices choices() const;

    // The offset text of `camera`: as typed, else its remembered offset when
    // it has none in force, else its offset in force ("+00:00:00").
    std::u16string offsetText(const std::u16string& camera) const;
    // True when the text shown is the remembered offset, not yet applied.
    bool offersRemembered(const std::u16string& camera) const;
    // The user's text for the offset of `camera`, checked only by check().
    void setOffsetText(const std::u16string& camera, std::u16string text);

    // Suggestions for the cameras (a finished suggestion run), replacing any
    // earlier ones; dropSuggestions() forgets them.
    void setSuggestions(std::vector<CameraSuggestion> found);
    void dropSuggestions() { suggestionsByCamera.clear(); }
    bool hasSuggestions() const { return !suggestionsByCamera.empty(); }
    // The suggestion for `camera`; null when there is none.
    const CameraSuggestion* suggestion(const std::u16string& camera) const;
    // The suggestion for `camera` when it suggests an offset; null otherwise.
    const CameraSuggestion* usableSuggestion(const std::u16string& camera) const;
    // Takes the usable suggestion of `camera` as its typed offset; false
    // when it has none.
    bool useSuggestion(const std::u16string& camera);
    // Takes every usable suggestion; false when there was none.
    bool useEverySuggestion();

    // Splits `camera` into one camera per folder of its pictures
    // (SplitCameraByFolder): each part takes over its typed text and its
    // offset in force; a split reference leaves the reference to
    // ChooseReference; the suggestions are dropped. False (nothing changed)
    // when its pictures come from one folder.
    bool splitByFolder(const std::u16string& camera);

    // The first camera, in the order of groups(), whose offset text is no
    // clock offset: ParseClockOffset of the text without its surrounding
    // blanks, and written with its sign ("25:00:00" is refused). Nothing when
    // every text is an offset.
    std::optional<std::u16string> check() const;

    // What apply() did to one camera whose offset changed.
    struct Change {
        CameraGroup group;         // after the change (its new offset)
        std::int64_t previous = 0; // its offset in force before
    };
    struct Applied {
        PictureList pictures;        // the copy, offsets applied, in time order
        CameraOffsets offsets;       // every camera's offset now in force
        std::vector<Change> changes; // in the order of GroupCameras
    };
    // Applies the offset texts (check() must have found none refused; a text
    // that is no offset then counts as the offset in force) to the copy.
    // The editor is spent: call it once.
    Applied apply();

private:
    void regroup();

    PictureList working;
    CameraOffsets applied;
    CameraOffsets remembered;
    std::vector<CameraGroup> cameraGroups;
    ReferenceChoice referenceChoice;
    std::set<std::u16string> splitCameras;
    std::set<std::u16string> splitAgain;
    std::map<std::u16string, std::u16string> typed;
    std::map<std::u16string, CameraSuggestion> suggestionsByCamera;
};

// The offset of a text as the Cameras window takes it: with its sign, blanks
// around it ignored; nothing for any other text.
std::optional<std::int64_t> ParseSignedClockOffset(std::u16string_view text);

} // namespace velmora
