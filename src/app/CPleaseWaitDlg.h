#pragma once

#include <QDialog>

namespace velmora {

// The "Please Wait..." indicator shown over the main window while a worker
// runs: a small window without caption that only paints itself. It takes no
// input and leaves the main window usable. UI thread only.
class CPleaseWaitDlg final : public QDialog {
public:
    // The indicator's size in dialog units.
    static constexpr int WidthUnits = 117;
    static constexpr int HeightUnits = 32;

    // Creates the hidden indicator, owned by `mainWindow`.
    explicit CPleaseWaitDlg(QWidget* mainWindow);

    // The font of the text: Arial, 10 points, bold; the generic sans-serif
    // family when Arial is not installed.
    static QFont IndicatorFont();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
