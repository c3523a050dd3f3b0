#pragma once

#include "platform/Prompter.h"

namespace velmora {

// The prompts as real Qt dialogs (QMessageBox, QFileDialog).
class QtPrompter final : public Prompter {
public:
    MessageAnswer ShowMessage(QWidget* parent, const MessageBoxRequest& request) override;
    QStringList ChooseFilesToOpen(QWidget* parent, const FileOpenRequest& request) override;
    QString ChooseFolder(QWidget* parent, const FolderRequest& request) override;
};

} // namespace velmora
