#pragma once

// "Set from Two Pictures": the user picks a picture of one camera and a
// picture of the reference camera that show the same moment; the camera's
// offset is the difference of their times. Each list is in time order, and
// the chosen picture of each shows as a thumbnail beside the other.
//
// UI thread only.

#include "collection/PictureEntry.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;

namespace velmora {

class CSameMomentDlg : public QDialog {
    Q_OBJECT

public:
    // `camera` lists the camera's pictures whose time an offset moves, by
    // recorded time; `reference` the reference camera's pictures, by
    // effective time. Both outlive the dialog.
    CSameMomentDlg(const QString& cameraName, std::vector<const PictureEntry*> camera,
                   const QString& referenceName, std::vector<const PictureEntry*> reference,
                   QWidget* parent = nullptr);

    // Makes the given pictures (rows of the two lists) the chosen ones and
    // scrolls each list to show its own near the middle.
    void OpenAt(int cameraRow, int referenceRow);

    QListWidget* CameraList() const { return cameraList; }
    QListWidget* ReferenceList() const { return referenceList; }

    // The offset the two chosen pictures give: the reference picture's
    // effective time minus the camera picture's recorded time. Nothing while
    // either list has no current picture.
    std::optional<std::int64_t> ChosenOffset() const;

private:
    void ShowThumbnail(QListWidget* list, QLabel* label,
                       const std::vector<const PictureEntry*>& pictures);

    std::vector<const PictureEntry*> cameraPictures;
    std::vector<const PictureEntry*> referencePictures;
    QListWidget* cameraList = nullptr;
    QListWidget* referenceList = nullptr;
    QLabel* cameraThumbnail = nullptr;
    QLabel* referenceThumbnail = nullptr;
    QLabel* offsetLine = nullptr;
};

} // namespace velmora
