#pragma once

// The About window: the application icon, the product name with its version,
// a link to the maker's web page and the terms of use.
//
// UI thread only.

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace velmora {

// The version the About window shows. A fixed text of the program, not read
// from any version resource.
inline const QString VersionText = QStringLiteral("1.1");

// The maker named by the About window's link, and the page it opens.
inline const QString MakerName = QStringLiteral("Tarnwick");
inline const QString MakerAddress = QStringLiteral("https://www.tarnwick.example/velmora");

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // Without an owner the window is still modal to the whole application
    // when it runs with exec().
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The terms text as composed when the window was built, each line break
    // written as "\r\n".
    const QString& Text() const { return text; }

private:
    // Composes the terms text and the version line and puts them into their
    // controls.
    void InitDialog();

    QString text;
    QLabel* versionLine = nullptr;
    QPlainTextEdit* terms = nullptr;
};

} // namespace velmora
