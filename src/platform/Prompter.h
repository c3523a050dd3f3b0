#pragma once

// Everything the program asks the user in a separate window goes through a
// Prompter: message boxes, the file-open dialog and the folder picker. The
// program uses QtPrompter; tests use a scripted one that records each prompt
// and gives queued answers.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace velmora {

enum class MessageIcon { Default, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// A message box. Its title is always the application's name.
struct MessageBoxRequest {
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    // Default: the warning icon for boxes without Yes and No, the question
    // icon for boxes with them.
    MessageIcon icon = MessageIcon::Default;
    // Unset: Yes where there is one, otherwise the first button.
    std::optional<MessageAnswer> defaultAnswer;
};

// Any thread. The icon and default button `request` is shown with.
MessageIcon ShownIcon(const MessageBoxRequest& request);
MessageAnswer ShownDefaultAnswer(const MessageBoxRequest& request);

// Any thread. The answer of a box closed without choosing a button (Escape or
// the close box): Cancel where there is one, No for Yes/No, otherwise Ok.
MessageAnswer DismissedAnswer(MessageButtons buttons);

// A message box whose buttons carry the program's own texts, for a question
// that Ok, Yes, No and Cancel cannot answer. Its title is the application's
// name; it is answered with the index of the chosen button.
struct ChoiceRequest {
    QString text;
    // The button texts, left to right; at least one.
    QStringList buttonTexts;
    MessageIcon icon = MessageIcon::Question;
    // Indexes into buttonTexts: the button that Return presses, and the
    // answer of a box closed without choosing (Escape or the close box).
    int defaultButton = 0;
    int escapeButton = 0;
};

// A file-open dialog for one or several existing files.
struct FileOpenRequest {
    QString title;
    QString filter; // for example "JPEG Image files (*.jpg)"
    // The filter chosen when the dialog opens, one of `filter`'s; empty: the first.
    QString selectedFilter;
    bool multipleFiles = true;
    // A folder, or a file: its folder opens with it chosen; empty: the
    // dialog's own choice.
    QString startFolder;
};

// A folder picker for one existing folder.
struct FolderRequest {
    QString title;
    QString startFolder; // empty: the picker's own choice
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // UI thread. Shows the box modally over `parent` and returns the answer.
    virtual MessageAnswer ShowMessage(QWidget* parent, const MessageBoxRequest& request) = 0;

    // UI thread. Shows the choice modally over `parent` and returns the index
    // of the chosen button (escapeButton when the box was dismissed).
    virtual int ShowChoice(QWidget* parent, const ChoiceRequest& request) = 0;

    // UI thread. The chosen files with native separators; empty when cancelled.
    virtual QStringList ChooseFilesToOpen(QWidget* parent, const FileOpenRequest& request) = 0;

    // UI thread. The chosen folder with native separators; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const FolderRequest& request) = 0;
};

} // namespace velmora
