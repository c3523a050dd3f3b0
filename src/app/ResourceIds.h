#pragma once

// The identifier of every control of Velmora's windows, one list for the code
// and the tests. Handlers, tests and tools find a control by it (ControlId,
// FindControl).

namespace velmora {

enum ControlIdentifier : int {
    // Buttons every dialog shares.
    IdOk = 1,
    IdCancel = 2,

    // The main window.
    IdcAddFiles = 1000,
    IdcPrefix = 1006,
    IdcStartIndex = 1007,
    IdcDestination = 1008,
    IdcStartExport = 1012,
    IdcExit = 1013,
    IdcClear = 1014,
    IdcStatusLog = 1015,
    IdcProgress = 1016,
    IdcBrowseForFolder = 1017,
    IdcPictureInformation = 1018,
    IdcTotal = 1019,
    IdcGrid = 1025,
    IdcThumbnailFrame = 1032,
    IdcIncludeSubFolders = 1045,

    // The About window.
    IdcAboutLink = 1020,
    IdcAboutTerms = 1035,
    IdcAboutVersion = 1036,

    // The EXIF information window.
    IdcExifPath = 1023,
    IdcExifList = 1024,

    // The capture-time adjustment.
    IdcAdjustPath = 1026,
    IdcAdjustTimeText = 1028,
    IdcAdjustTimePicker = 1029,

    // The export wizard.
    IdcOneFolderRadio = 1037,
    IdcDateFoldersRadio = 1038,
    IdcMainFolder = 1039,
    IdcMainFolderBrowse = 1040,
    IdcDateFolderGrid = 1041,

    // The main window's "Cameras..." button.
    IdcCameras = 1042,

    // The preview of what Finish copies: on the first page, and under the grid.
    IdcExportPreview = 1050,
    IdcDateFolderSummary = 1051,
};

} // namespace velmora
