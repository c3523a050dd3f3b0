#pragma once

// The Cameras window: every camera of the collection with its pictures, its
// first and last time, its recorded zone and its clock offset, and the ways
// to set the offsets: typed in, from two pictures of the same moment, or
// from a suggestion measured against GPS times or worked out of the
// cameras' shooting activity. A line under the table names the reference
// camera and why it is the one. The window
// draws a CameraOffsetEditor and hands it the user's actions; nothing changes
// until Apply, since the editor works on a copy of the collection. It opens
// large enough for its table and can be made larger; the table takes the
// room it gains.
//
// UI thread only.

#include "app/PictureCollection.h"
#include "app/collection/SuggestionRun.h"
#include "collection/CameraOffsetEditor.h"
#include "collection/CameraOffsets.h"
#include "collection/OffsetSuggestion.h"
#include "collection/PictureList.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QLabel;
class QTableWidget;

namespace velmora {

class Prompter;

class CCamerasDlg : public QDialog {
    Q_OBJECT

public:
    enum Column {
        CameraColumn,
        PicturesColumn,
        FirstColumn,
        LastColumn,
        ZoneColumn,
        OffsetColumn,
        SuggestedColumn,
        ConfidenceColumn,
        ColumnCount
    };

    // `collection` holds the pictures and the offsets in force,
    // `remembered` the offsets kept from earlier events; a remembered offset is
    // offered in the Offset column of a camera that has none in force, and
    // applied only with Apply. `prompter` outlives the window.
    // `choices` are those remembered from earlier events (the reference,
    // the cameras split by folder), offered as the editor offers them.
    CCamerasDlg(const PictureCollection& collection, const CameraOffsets& remembered,
                Prompter& prompter, QWidget* parent = nullptr, const CameraChoices& choices = {});

    QTableWidget* Table() const { return table; }
    // The camera of a row, and the row of the reference camera.
    std::u16string CameraOfRow(int row) const;
    int ReferenceRow() const;

    // The actions of the buttons, on the selected row. Suggest works on a
    // thread of its own (SuggestionRun) and fills the Suggested column when it
    // is done ("-02:17:36 +/- 8 s": the true offset lies within the +/- at the
    // rate UncertaintyCoverage); a change of the reference, a split or Apply
    // cancels it. Use Suggestion takes the row's suggestion, or with row -1
    // (no selection) every suggestion shown; a box says when there is none.
    // Set from Two Pictures opens at the suggestion's best-matching bursts.
    void SuggestOffsets();
    bool SuggestionRunning() const { return suggestionRun.running(); }
    void UseSuggestion(int row);
    void MarkReference(int row);
    void SplitByFolder(int row);
    void SetFromTwoPictures(int row);
    // Sets the Offset cell of `row` (as the user would type it).
    void SetOffsetText(int row, const QString& text);

    // Apply: checks every offset (a box names the first that is no offset,
    // one without its sign included, and the window stays open), applies them
    // to the copy and ends with Accepted.
    void accept() override;

    // After Apply: the collection with the offsets applied, in time order;
    // the offsets in force; one log line for each camera whose offset changed.
    PictureList& Result() { return applied.pictures; }
    const CameraOffsets& Offsets() const {
        return result() == Accepted ? applied.offsets : editor.appliedOffsets();
    }
    const QStringList& LogLines() const { return logLines; }
    // What to remember for the next event (CameraOffsetEditor::choices()).
    const CameraChoices& Choices() const { return keptChoices; }
    // The line that names the reference camera and why it is the one.
    QLabel* ReferenceLine() const { return referenceLine; }

private:
    // Sizes the window to show every column whole and up to 20 rows: as it
    // opens, or (Grow) only wider or taller than it is, once cells grew.
    enum class Fit { Open, Grow };
    void FitToTable(Fit fit);
    // The rows as the editor has them.
    void FillRows();
    int SelectedRow() const;
    int RowOf(const std::u16string& camera) const;

    CameraOffsetEditor editor;
    CameraOffsetEditor::Applied applied;
    Prompter& prompter;
    // True while FillRows writes the cells: those are no edits of the user.
    bool filling = false;
    QStringList logLines;
    QTableWidget* table = nullptr;
    QLabel* note = nullptr;
    QLabel* referenceLine = nullptr;
    CameraChoices keptChoices;
    // Last, so that its thread ends before anything it hands its result to.
    SuggestionRun suggestionRun;
};

} // namespace velmora
