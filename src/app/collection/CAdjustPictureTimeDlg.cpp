/*
 * Sets up a modal dialog showing a file path and a capture-time text beside a date-time picker.
 * The texts live in filePath and timeText: UpdateControls copies them into the read-only edits and
 * ReadControls copies them back. On first show InitDialog parses timeText into the picker, each
 * picker change turns the picker's text into the new time text, and OK copies the edits back
 * before closing.
 */
#include "app/collection/CAdjustPictureTimeDlg.h"

#include "app/ResourceIds.h"
#include "metadata/CaptureTime.h"
#include "platform/ControlIds.h"
#include "platform/DialogUnits.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

namespace {

const QString PickerFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The picker's range. Its first moment stands for "no value" and shows as an
// empty field.
const QDateTime EarliestPick(QDate(1601, 1, 1), QTime(0, 0, 0));
const QDateTime LatestPick(QDate(9999, 12, 31), QTime(23, 59, 59));

QGroupBox* AddGroup(QWidget* parent, const QString& title, const QRect& geometry) {
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(geometry);
    return group;
}

} // namespace

CAdjustPictureTimeDlg::CAdjustPictureTimeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Picture Creation Time Adjustment"));
    setFixedSize(DialogSize(263, 132));
    setModal(true);
    setFont(DialogFont());

    // Group boxes first so that the controls inside them are drawn on top.
    AddGroup(this, QStringLiteral(" Info: "), DialogRect(6, 3, 251, 34));
    AddGroup(this, QStringLiteral("Selected File Path:"), DialogRect(6, 38, 251, 28));
    AddGroup(this, QStringLiteral("Picture Creation Time:"), DialogRect(6, 72, 251, 31));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DialogRect(133, 109, 51, 16));
    ok->setDefault(true);
    SetControlId(ok, IdOk);
    connect(ok, &QPushButton::clicked, this, &CAdjustPictureTimeDlg::accept);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(DialogRect(199, 109, 51, 16));
    SetControlId(cancel, IdCancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    pathEdit = new QLineEdit(this);
    pathEdit->setGeometry(DialogRect(10, 48, 242, 15));
    pathEdit->setReadOnly(true);
    SetControlId(pathEdit, IdcAdjustPath);

    timeEdit = new QLineEdit(this);
    timeEdit->setGeometry(DialogRect(14, 83, 104, 15));
    timeEdit->setReadOnly(true);
    timeEdit->setAlignment(Qt::AlignCenter);
    SetControlId(timeEdit, IdcAdjustTimeText);

    timePicker = new QDateTimeEdit(this);
    timePicker->setGeometry(DialogRect(153, 82, 95, 15));
    timePicker->setCalendarPopup(true);
    timePicker->setTimeSpec(Qt::LocalTime);
    timePicker->setDateTimeRange(EarliestPick, LatestPick);
    // A QDateTimeEdit shows its special value text when it holds its minimum, so EarliestPick
    // appears as a blank field.
    timePicker->setSpecialValueText(QStringLiteral(" "));
    SetControlId(timePicker, IdcAdjustTimePicker);
    // Both a changed value and finished editing refresh the time text from the picker.
    connect(timePicker, &QDateTimeEdit::dateTimeChanged, this,
            &CAdjustPictureTimeDlg::OnTimeChanged);
    connect(timePicker, &QDateTimeEdit::editingFinished, this,
            &CAdjustPictureTimeDlg::OnTimeChanged);

    auto* info = new QLabel(
        QStringLiteral(
            "Using this dialog you can adjust current picture creation time (session period)"),
        this);
    info->setGeometry(DialogRect(9, 16, 247, 16));
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setTabOrder(ok, cancel);
    setTabOrder(cancel, pathEdit);
    setTabOrder(pathEdit, timeEdit);
    setTabOrder(timeEdit, timePicker);
}

void CAdjustPictureTimeDlg::setVisible(bool visible) {
    // InitDialog runs on the first show only, so the values held in timeText and filePath at that
    // moment reach the controls.
    if (visible && !initialised) {
        InitDialog();
    }
    QDialog::setVisible(visible);
}

void CAdjustPictureTimeDlg::InitDialog() {
    if (initialised) {
        return;
    }
    initialised = true;
    UpdateControls();
    // The display format is set before the picker gets its value, so the picker's text read later
    // in OnTimeChanged follows PickerFormat.
    timePicker->setDisplayFormat(PickerFormat);

    const DateTimeFields fields = ScanDisplayDateTime(timeText.toStdU16String());
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    const QDateTime picked(date, time);
    // Six numbers that name a real calendar date and a time of day inside the
    // picker's range; its first moment is reserved for no value.
    const bool valid =
        date.isValid() && time.isValid() && picked > EarliestPick && picked <= LatestPick;
    {
        const QSignalBlocker quiet(timePicker); // setting the start value is no change
        timePicker->setDateTime(valid ? picked : EarliestPick);
    }
    UpdateControls();
}

bool CAdjustPictureTimeDlg::PickerHoldsNoValue() const {
    return timePicker->dateTime() == EarliestPick;
}

void CAdjustPictureTimeDlg::accept() {
    // The edits' current texts are copied into the fields before the dialog closes, so the fields
    // hold what was shown.
    ReadControls();
    QDialog::accept();
}

void CAdjustPictureTimeDlg::OnTimeChanged() {
    // filePath is read back from the path edit, then timeText is replaced by the picker's
    // formatted text and shown in the time edit.
    ReadControls();
    timeText = timePicker->text();
    UpdateControls();
}

void CAdjustPictureTimeDlg::UpdateControls() {
    timeEdit->setText(timeText);
    pathEdit->setText(filePath);
    pathEdit->setCursorPosition(0);
}

void CAdjustPictureTimeDlg::ReadControls() {
    timeText = timeEdit->text();
    filePath = pathEdit->text();
}

} // namespace velmora
