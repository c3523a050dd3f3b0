/*
 * Answers prompts from a first-in, first-out queue of typed answers and records every prompt in
 * shown, whether or not an answer was there. Each Show or Choose method fills a ShownPrompt from
 * its request and passes it to TakeAnswer. TakeAnswer fails the test when the front of the queue
 * is not the kind the prompt needs, and the method then returns what a dismissed or cancelled
 * prompt would give. The destructor fails the test for answers never taken.
 */
#include "harness/ScriptedPrompter.h"

#include "platform/ApplicationName.h"

#include <gtest/gtest.h>

namespace velmora::testing {

ScriptedPrompter::~ScriptedPrompter() {
    EXPECT_TRUE(answers.empty()) << answers.size() << " queued prompt answer(s) never used";
}

void ScriptedPrompter::QueueAnswer(MessageAnswer answer) {
    answers.emplace_back(answer);
}

// Each kind of answer has its own alternative in the variant, so TakeAnswer can tell a choice
// index from a message answer and a folder from a file list.
void ScriptedPrompter::QueueChoice(int buttonIndex) {
    answers.emplace_back(ChoiceAnswer{buttonIndex});
}

void ScriptedPrompter::QueueFilesToOpen(QStringList files) {
    answers.emplace_back(std::move(files));
}

void ScriptedPrompter::QueueFolder(QString folder) {
    answers.emplace_back(FolderAnswer{std::move(folder)});
}

// Choice boxes are recorded with Kind::Message too, so their texts appear here among the message
// boxes' texts.
QStringList ScriptedPrompter::MessageTexts() const {
    QStringList texts;
    for (const ShownPrompt& prompt : shown) {
        if (prompt.kind == ShownPrompt::Kind::Message) {
            texts.append(prompt.text);
        }
    }
    return texts;
}

MessageAnswer ScriptedPrompter::ShowMessage(QWidget*, const MessageBoxRequest& request) {
    ShownPrompt prompt;
    prompt.kind = ShownPrompt::Kind::Message;
    prompt.title = ApplicationName;
    prompt.text = request.text;
    // Records the icon and default the box would show once ShownIcon and ShownDefaultAnswer fill
    // in what the request leaves open, not the raw request fields.
    prompt.icon = ShownIcon(request);
    prompt.buttons = request.buttons;
    prompt.defaultAnswer = ShownDefaultAnswer(request);
    // With no fitting answer queued, returns what dismissing the box gives for these buttons, for
    // example Cancel for OkCancel.
    return TakeAnswer<MessageAnswer>(prompt).value_or(DismissedAnswer(request.buttons));
}

int ScriptedPrompter::ShowChoice(QWidget*, const ChoiceRequest& request) {
    ShownPrompt prompt;
    prompt.kind = ShownPrompt::Kind::Message;
    prompt.title = ApplicationName;
    prompt.text = request.text;
    prompt.icon = request.icon;
    prompt.buttonTexts = request.buttonTexts;
    prompt.defaultButton = request.defaultButton;
    const auto answer = TakeAnswer<ChoiceAnswer>(prompt);
    // With no fitting answer, the box counts as escaped.
    if (!answer) {
        return request.escapeButton;
    }
    // An index outside the buttons fails the test but is still returned.
    EXPECT_TRUE(answer->buttonIndex >= 0 && answer->buttonIndex < request.buttonTexts.size())
        << "no button " << answer->buttonIndex << " in: " << request.text.toStdString();
    return answer->buttonIndex;
}

QStringList ScriptedPrompter::ChooseFilesToOpen(QWidget*, const FileOpenRequest& request) {
    ShownPrompt prompt;
    prompt.kind = ShownPrompt::Kind::FilesToOpen;
    prompt.title = request.title;
    prompt.filter = request.filter;
    prompt.selectedFilter = request.selectedFilter;
    prompt.startFolder = request.startFolder;
    // An empty list stands for a cancelled dialog, and is also what comes back when no answer was
    // queued.
    return TakeAnswer<QStringList>(prompt).value_or(QStringList());
}

QString ScriptedPrompter::ChooseFolder(QWidget*, const FolderRequest& request) {
    ShownPrompt prompt;
    prompt.kind = ShownPrompt::Kind::Folder;
    prompt.title = request.title;
    return TakeAnswer<FolderAnswer>(prompt).value_or(FolderAnswer()).folder;
}

template <class T>
std::optional<T> ScriptedPrompter::TakeAnswer(const ShownPrompt& prompt) {
    shown.push_back(prompt);
    // The prompt is recorded before this check, so even an unexpected one appears in Shown. An
    // answer of the wrong kind at the front stays in the queue and is not skipped.
    if (answers.empty() || !std::holds_alternative<T>(answers.front())) {
        // Indexed by ShownPrompt::Kind, so this order must match the enum's: Message, FilesToOpen,
        // Folder.
        static const char* const kinds[] = {"message box", "file-open dialog", "folder picker"};
        ADD_FAILURE() << "unexpected " << kinds[static_cast<int>(prompt.kind)] << ": "
                      << (prompt.text.isEmpty() ? prompt.title : prompt.text).toStdString();
        return std::nullopt;
    }
    T answer = std::get<T>(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace velmora::testing
