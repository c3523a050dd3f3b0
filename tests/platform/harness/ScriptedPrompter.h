#pragma once

#include "platform/Prompter.h"

#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace velmora::testing {

// One prompt as the program showed it.
struct ShownPrompt {
    enum class Kind { Message, FilesToOpen, Folder };

    Kind kind = Kind::Message;
    QString title; // the box title, or the dialog's title
    QString text;  // message boxes only
    MessageIcon icon = MessageIcon::Default;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
    QString filter; // file-open dialogs only, with the chosen one and where they open
    QString selectedFilter;
    QString startFolder;
    // Choice boxes only (ShowChoice): the button texts and the default's index.
    QStringList buttonTexts;
    int defaultButton = 0;
};

// A Prompter for tests: records every prompt and answers from a queue filled by
// the test beforehand. A prompt without a queued answer of its kind fails the
// running test (and is answered as if dismissed); answers left over fail it
// when the prompter is destroyed.
class ScriptedPrompter final : public Prompter {
public:
    ~ScriptedPrompter() override;

    void QueueAnswer(MessageAnswer answer);
    void QueueChoice(int buttonIndex);        // the answer to a choice box
    void QueueFilesToOpen(QStringList files); // empty list: the dialog is cancelled
    void QueueFolder(QString folder);         // empty text: the picker is cancelled

    const std::vector<ShownPrompt>& Shown() const { return shown; }
    // The texts of the message and choice boxes shown so far, in order.
    QStringList MessageTexts() const;
    // Forgets what was shown (not the queued answers).
    void ClearShown() { shown.clear(); }
    bool AllAnswersUsed() const { return answers.empty(); }

    MessageAnswer ShowMessage(QWidget* parent, const MessageBoxRequest& request) override;
    int ShowChoice(QWidget* parent, const ChoiceRequest& request) override;
    QStringList ChooseFilesToOpen(QWidget* parent, const FileOpenRequest& request) override;
    QString ChooseFolder(QWidget* parent, const FolderRequest& request) override;

private:
    struct FolderAnswer {
        QString folder;
    };
    struct ChoiceAnswer {
        int buttonIndex = 0;
    };
    using Answer = std::variant<MessageAnswer, QStringList, FolderAnswer, ChoiceAnswer>;

    // Records `prompt` and takes the next answer, which must be a T.
    template <class T>
    std::optional<T> TakeAnswer(const ShownPrompt& prompt);

    std::deque<Answer> answers;
    std::vector<ShownPrompt> shown;
};

} // namespace velmora::testing
