#pragma once

#include <QLineEdit>

#include <functional>

class QToolButton;

namespace velmora {

// A folder field: a read-only text with a browse button "..." inside its right
// end. The button asks `chooseFolder` (given the current text) for a folder
// and, when one was chosen, shows it in the field. The button does not take
// the keyboard focus, so leaving the field stays the user's own act.
class FolderBrowseEdit final : public QLineEdit {
public:
    using FolderChooser = std::function<QString(const QString& current)>;

    // UI thread.
    explicit FolderBrowseEdit(QWidget* parent = nullptr);

    // UI thread. Sets what the browse button asks; without one it does nothing.
    void SetFolderChooser(FolderChooser chooser);

    // UI thread. The browse button, as the user would press it.
    void Browse();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* browseButton;
    FolderChooser chooseFolder;
};

} // namespace velmora
