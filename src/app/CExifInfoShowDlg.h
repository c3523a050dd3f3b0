#pragma once

// The EXIF information window: the path of one picture and a two-column table
// of its EXIF properties, sortable by a click on either column header. It
// opens tall enough for every row and can be made larger; the table takes
// the room it gains, and its value column the width.
//
// UI thread only.

#include "metadata/ExifProperty.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <vector>

class QLineEdit;
class QTableWidget;

namespace velmora {

class Prompter;

class CExifInfoShowDlg : public QDialog {
    Q_OBJECT

public:
    // `prompter` shows the box for a picture without EXIF data; it must outlive
    // the window.
    explicit CExifInfoShowDlg(Prompter& prompter, QWidget* parent = nullptr);

    // The picture shown, as its path text. Set it before the window is shown.
    QString picturePath;
    // The file read for it, as the file system named it when the picture was
    // loaded; when empty, the file that picturePath names (FileSystemPathOfText).
    std::filesystem::path pictureFile;

    // Fills the path field and the table from `picturePath`. Runs once, when
    // the window is first shown (before it becomes visible, so the box for a
    // picture without EXIF data comes first); tests may call it directly.
    void InitDialog();

    // The direction of the next header sort is taken by flipping this flag,
    // which is shared by every EXIF window of the process and never reset.
    static bool sortAscending;

    // Compares the names (column 0) or the values (column 1) of two rows,
    // letters A to Z equal to a to z, every other character by its code:
    // negative, 0 or positive for first before, equal to or after second, and
    // the other way round when `sortAscending` is false.
    static int CompareExifProperties(const ExifProperty& first, const ExifProperty& second,
                                     int column);

    void setVisible(bool visible) override;

protected:
    // Widens the value column by what the list gains (and narrows it by what
    // it loses, down to its opening width).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the table its two columns, their headers and widths.
    void SetUpColumns();
    // Empties the table, sets its columns and lists `rows` in `order`.
    void FillTable();
    // Flips `sortAscending` and sorts the table by `column`.
    void SortByColumn(int column);
    // Writes the rows in `order` into the table's cells.
    void ShowRows();

    Prompter& prompter;
    bool initialised = false;
    // The rows live as long as the window; the table refers to them in `order`.
    ExifPropertyList rows;
    std::vector<const ExifProperty*> order;
    QLineEdit* pathEdit = nullptr;
    QTableWidget* list = nullptr;
};

} // namespace velmora
