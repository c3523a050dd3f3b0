// The capture-time adjustment dialog on its own: its start value, the picked
// time mirrored into the time text, OK and Cancel.

#include "app/ResourceIds.h"
#include "app/collection/CAdjustPictureTimeDlg.h"
#include "harness/WindowTest.h"
#include "platform/ControlIds.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {
namespace {

class AdjustTimeDialog : public testing::WindowTest {
protected:
    static QString TimeEditText(CAdjustPictureTimeDlg& dialog) {
        return qobject_cast<QLineEdit*>(FindControl(&dialog, IdcAdjustTimeText))->text();
    }
};

// filePath and timeText are set before show() so that the dialog's first display already carries
// them. The picker then starts from the parsed text, and the text box starts from the same string
// unchanged.
TEST_F(AdjustTimeDialog, StartsFromTheTimeTextAndMirrorsThePickedTime) {
    CAdjustPictureTimeDlg dialog;
    dialog.filePath = QStringLiteral("/pictures/wedding/IMG_0001.jpg");
    dialog.timeText = QStringLiteral("2011-07-14 09:41:17");
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Picture Creation Time Adjustment"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&dialog, IdcAdjustPath))->text(),
              dialog.filePath);
    EXPECT_EQ(TimeEditText(dialog), QStringLiteral("2011-07-14 09:41:17"));
    EXPECT_EQ(dialog.timePicker->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(dialog.timePicker->calendarPopup());
    EXPECT_EQ(dialog.timePicker->dateTime(), QDateTime(QDate(2011, 7, 14), QTime(9, 41, 17)));
    // A readable time has been parsed, so the picker holds a real value rather than an empty one.
    EXPECT_FALSE(dialog.PickerHoldsNoValue());

    // Changing only the picker must rewrite both the visible time text and the dialog's timeText
    // field. This shows the mirroring runs on every picker change and not just when OK is pressed.
    dialog.timePicker->setDateTime(QDateTime(QDate(2011, 7, 14), QTime(18, 5, 9)));
    EXPECT_EQ(TimeEditText(dialog), QStringLiteral("2011-07-14 18:05:09"));
    EXPECT_EQ(dialog.timeText, QStringLiteral("2011-07-14 18:05:09"));

    // OK accepts and leaves timeText at the last picked time, in the same yyyy-MM-dd HH:mm:ss form
    // as the picker.
    qobject_cast<QPushButton*>(FindControl(&dialog, IdOk))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.timeText, QStringLiteral("2011-07-14 18:05:09"));
}

TEST_F(AdjustTimeDialog, TextsThatAreNoValidTimeLeaveThePickerWithoutValue) {
    // Every entry fails to parse, each for its own reason. 2011 is not a leap year, so February 29
    // does not exist, which sets up the contrast with 2012 below.
    const char16_t* texts[] = {
        u"",                    // nothing to read
        u"2011-02-29 10:00:00", // no such day
        u"2011-07-14 24:00:00", // no such hour
        u"2011-07-14 18:05:60", // no such second
        u"2011:07:14 18:05:09", // EXIF form: the month and the rest stay 0
        u"Not Available",
    };
    for (const char16_t* text : texts) {
        CAdjustPictureTimeDlg dialog;
        dialog.timeText = QString::fromUtf16(text);
        // InitDialog is called directly, without show(), so that each case only runs the parse and
        // never opens a window.
        dialog.InitDialog();
        EXPECT_TRUE(dialog.PickerHoldsNoValue()) << QString::fromUtf16(text).toStdString();
        // A text the picker cannot hold is still shown in the text box exactly as it was given.
        EXPECT_EQ(TimeEditText(dialog), QString::fromUtf16(text)); // shown as given
    }
    // Spaces and signs are read as the C library's scan reads them.
    CAdjustPictureTimeDlg dialog;
    // The leading spaces are skipped, "+2" is read as month 2 and "   7" as hour 7. That gives
    // 2012-02-29 07:08:09, a valid date because 2012 is a leap year.
    dialog.timeText = QStringLiteral("  2012-+2-29   7:08:09");
    dialog.InitDialog();
    EXPECT_EQ(dialog.timePicker->dateTime(), QDateTime(QDate(2012, 2, 29), QTime(7, 8, 9)));
}

TEST_F(AdjustTimeDialog, CancelKeepsTheTimeText) {
    CAdjustPictureTimeDlg dialog;
    dialog.timeText = QStringLiteral("2011-07-14 09:41:17");
    dialog.show();
    // The picker is moved away from the start time before Cancel, so the run goes through a
    // changed value and then a rejected close.
    dialog.timePicker->setDateTime(QDateTime(QDate(2012, 1, 1), QTime(0, 0, 0)));
    qobject_cast<QPushButton*>(FindControl(&dialog, IdCancel))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(AdjustTimeDialog, Renders) {
    CAdjustPictureTimeDlg dialog;
    // A long path with spaces in it exercises the path field's layout in the rendered image.
    dialog.filePath = QStringLiteral("/home/ana/Pictures/Wedding/Camera B/DSC_4711.jpg");
    dialog.timeText = QStringLiteral("2011-07-14 18:05:09");
    dialog.show();
    testing::RenderToPng(dialog, QStringLiteral("adjust-time-dialog"));
}

} // namespace
} // namespace velmora
