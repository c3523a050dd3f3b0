#pragma once

#include "platform/Prompter.h"

namespace velmora {

// UI thread. The window a prompt asked for by `requested` opens over, centred:
// the window of `requested` when it is on screen; otherwise the nearest window
// above it that is (a dialog that asks before it is shown), then the active
// window, then any visible top-level window of the program. Null when none
// of the program's windows is on screen.
QWidget* PromptOwner(QWidget* requested);

// The prompts as real Qt dialogs (QMessageBox, QFileDialog), each over the
// window PromptOwner gives for the window that asks.
class QtPrompter final : public Prompter {
public:
    MessageAnswer ShowMessage(QWidget* parent, const MessageBoxRequest& request) override;
    int ShowChoice(QWidget* parent, const ChoiceRequest& request) override;
    QStringList ChooseFilesToOpen(QWidget* parent, const FileOpenRequest& request) override;
    QString ChooseFolder(QWidget* parent, const FolderRequest& request) override;
};

} // namespace velmora
