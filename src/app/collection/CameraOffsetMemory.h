#pragma once

// The clock offset last applied to each camera, kept in the settings beside
// the program's other values (group "CameraOffsets"), so that a camera seen
// at an earlier event is offered its offset again; so are the reference the
// user chose and the cameras split by folder.
//
// UI thread only.

#include "collection/CameraOffsetEditor.h"
#include "collection/CameraOffsets.h"

namespace velmora {

class SettingsStore;

class CameraOffsetMemory {
public:
    // `store` outlives the memory.
    explicit CameraOffsetMemory(const SettingsStore& store);

    // The remembered offsets of every camera the settings name; unreadable
    // entries are left out.
    CameraOffsets Recall() const;

    // Remembers `offsets` (an offset of 0 forgets its camera). True when the
    // settings took them.
    bool Remember(const CameraOffsets& offsets) const;

    // The reference camera the user chose and the cameras split by folder
    // at earlier events (groups "CameraReference" and "CameraSplits").
    CameraChoices RecallChoices() const;
    // Remembers `choices`: a chosen reference replaces the one kept (an
    // empty one leaves it), split cameras join those kept. True when the
    // settings took them.
    bool RememberChoices(const CameraChoices& choices) const;

private:
    const SettingsStore& store;
};

} // namespace velmora
