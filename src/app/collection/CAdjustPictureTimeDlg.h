#pragma once

// The dialog in which the user picks a new capture time for one picture. It
// shows the picture's path and a time text, and offers a date-time picker
// whose choice is mirrored into the time text.
//
// UI thread only.

#include <QDialog>
#include <QString>

class QDateTimeEdit;
class QLineEdit;

namespace velmora {

class CAdjustPictureTimeDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAdjustPictureTimeDlg(QWidget* parent = nullptr);

    // Set by the caller before the dialog is shown.
    QString filePath;
    // Set by the caller before the dialog is shown ("2011-07-14 18:05:09");
    // after OK, the time the user picked in the same form.
    QString timeText;
    QDateTimeEdit* timePicker = nullptr;

    // Sets the picker's format and its value from `timeText`, or no value
    // when `timeText` does not spell a valid date and time. Runs once, when
    // the dialog is first shown; tests may call it directly.
    void InitDialog();

    // True when the picker holds no value.
    bool PickerHoldsNoValue() const;

    // OK: takes the controls' values into the members, then ends with Accepted.
    void accept() override;
    void setVisible(bool visible) override;

private:
    // The picker changed or lost the focus: `timeText` becomes its text.
    void OnTimeChanged();
    // Member values to the controls, and back.
    void UpdateControls();
    void ReadControls();

    bool initialised = false;
    QLineEdit* pathEdit = nullptr;
    QLineEdit* timeEdit = nullptr;
};

} // namespace velmora
