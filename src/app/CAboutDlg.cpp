/*
 * Builds the fixed-size modal About window from labels, a read-only text box and an OK button,
 * each placed in dialog units. The constructor creates every control first and calls InitDialog
 * only at the end, because InitDialog writes into the terms box and the version label. InitDialog
 * joins the four terms pieces into the member text, which keeps its \r\n breaks. The box gets a
 * copy in which each break is turned into \n.
 */
#include "app/CAboutDlg.h"

#include "app/ApplicationIcon.h"
#include "app/ResourceIds.h"
#include "platform/ControlIds.h"
#include "platform/DialogUnits.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmora {

namespace {

// The pieces of the terms text, in order. The product line ends with one line
// break; the free-use sentence with a line break, a space and another line
// break, so that an empty-looking line separates it from the disclaimer.
constexpr const char16_t* ProductLine =
    u"Velmora puts the JPEG pictures of several cameras into one sequence of files, "
    u"ordered by the time each picture was taken.\r\n";
constexpr const char16_t* FreeUseSentence =
    u"You may use this program free of charge, privately and commercially.\r\n \r\n";
constexpr const char16_t* DisclaimerSentence =
    u"The program is provided \"as is\", without warranty of any kind. ";
constexpr const char16_t* LiabilitySentence =
    u"In no event shall the author be liable for any damage or loss of data arising "
    u"from its use; keep a copy of your pictures.";

constexpr const char16_t* VersionPrefix = u"Velmora, Version: ";
constexpr const char16_t* NoticeLine = u"\u00a9 2026 Tarnwick";

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Velmora"));
    // The size is fixed, so nothing moves the controls: their dialog-unit geometries are final.
    setFixedSize(DialogSize(276, 135));
    setModal(true);
    setFont(DialogFont());

    auto* icon = new QLabel(this);
    icon->setGeometry(DialogRect(19, 14, 20, 20));
    // Takes the 32-pixel pixmap from the multi-size icon and sets it at the top left of the label.
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // InitDialog replaces this text with the version prefix followed by VersionText.
    versionLine = new QLabel(QStringLiteral("Velmora"), this);
    versionLine->setGeometry(DialogRect(53, 14, 150, 8));
    SetControlId(versionLine, IdcAboutVersion);

    auto* notice = new QLabel(QString::fromUtf16(NoticeLine), this);
    notice->setGeometry(DialogRect(53, 26, 86, 8));

    auto* link = new QLabel(this);
    link->setGeometry(DialogRect(182, 24, 83, 11));
    // The anchor shows MakerName and points at MakerAddress. It becomes clickable only once the
    // rich-text format and the link interaction flags below are set.
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(MakerAddress, MakerName));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setOpenExternalLinks(true); // opens the page with QDesktopServices::openUrl
    SetControlId(link, IdcAboutLink);

    terms = new QPlainTextEdit(this);
    terms->setGeometry(DialogRect(8, 38, 259, 70));
    terms->setReadOnly(true);
    // A plain text edit wraps lines at its width by default, so only vertical scrolling is ever
    // needed.
    terms->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    terms->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetControlId(terms, IdcAboutTerms);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DialogRect(112, 114, 50, 14));
    ok->setDefault(true);
    SetControlId(ok, IdOk);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    InitDialog();
}

void CAboutDlg::InitDialog() {
    text += QString::fromUtf16(ProductLine);
    text += QString::fromUtf16(FreeUseSentence);
    text += QString::fromUtf16(DisclaimerSentence);
    text += QString::fromUtf16(LiabilitySentence);
    // The copy is what gets changed, because QString::replace works in place and text, returned by
    // Text(), must keep its \r\n breaks.
    QString shown = text;
    // After the replacement the free-use ending "\r\n \r\n" becomes "\n \n": a line holding one
    // space between that sentence and the disclaimer.
    terms->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The label reads the prefix followed by "1.1".
    versionLine->setText(QString::fromUtf16(VersionPrefix) + VersionText);
}

} // namespace velmora
