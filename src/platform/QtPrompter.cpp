/*
 * Shows prompts as modal Qt dialogs. Each method first picks the owning window through
 * PromptOwner. It maps the program's icons, buttons and answers to QMessageBox values with the
 * ToQt overloads, then converts what the user chose back, giving paths with native separators.
 */
#include "platform/QtPrompter.h"

#include "platform/ApplicationName.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
    // Default is normally resolved by ShownIcon beforehand; here it gets the warning icon too.
    case MessageIcon::Default:
        break;
    }
    return QMessageBox::Warning;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQt(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    case MessageAnswer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

QWidget* PromptOwner(QWidget* requested) {
    // Walks up from `requested`, so a dialog not yet shown, whose parent's window is visible,
    // opens over that window.
    for (QWidget* widget = requested; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->window()->isVisible()) {
            return widget->window();
        }
    }
    if (QWidget* active = QApplication::activeWindow(); active != nullptr) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Popups and tooltips count as visible top-level widgets too, so they are excluded here.
        if (window->isVisible() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip) {
            return window;
        }
    }
    return nullptr;
}

MessageAnswer QtPrompter::ShowMessage(QWidget* parent, const MessageBoxRequest& request) {
    QMessageBox box(ToQt(ShownIcon(request)), ApplicationName, request.text, ToQt(request.buttons),
                    PromptOwner(parent));
    box.setDefaultButton(ToQt(ShownDefaultAnswer(request)));
    box.setEscapeButton(ToQt(DismissedAnswer(request.buttons)));
    // Escape and the close box return the escape button. The default branch maps any other result
    // to the same dismissed answer.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return DismissedAnswer(request.buttons);
    }
}

int QtPrompter::ShowChoice(QWidget* parent, const ChoiceRequest& request) {
    // Default has no meaning for a choice, so it becomes Question.
    QMessageBox box(
        ToQt(request.icon == MessageIcon::Default ? MessageIcon::Question : request.icon),
        ApplicationName, request.text, QMessageBox::NoButton, PromptOwner(parent));
    std::vector<QPushButton*> buttons;
    for (const QString& text : request.buttonTexts) {
        // ActionRole keeps the buttons in the order given, whatever the style.
        buttons.push_back(box.addButton(text, QMessageBox::ActionRole));
    }
    // An index outside buttonTexts gives null, which leaves the box without that default or escape
    // button.
    const auto at = [&](int index) {
        return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[index] : nullptr;
    };
    box.setDefaultButton(at(request.defaultButton));
    box.setEscapeButton(at(request.escapeButton));
    box.exec();
    // A box closed without one of these buttons, where clickedButton is null or not in the list,
    // answers escapeButton, even when that index is out of range.
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? request.escapeButton
                                   : static_cast<int>(chosen - buttons.begin());
}

QStringList QtPrompter::ChooseFilesToOpen(QWidget* parent, const FileOpenRequest& request) {
    QStringList files;
    QString selected = request.selectedFilter;
    // `selected` is a copy because the dialog writes the filter the user picked back through this
    // pointer. Null lets the dialog start on the first filter.
    QString* const chosenFilter = selected.isEmpty() ? nullptr : &selected;
    if (request.multipleFiles) {
        files = QFileDialog::getOpenFileNames(PromptOwner(parent), request.title,
                                              request.startFolder, request.filter, chosenFilter);
    } else {
        // A cancelled single-file dialog gives an empty name, which must not become a one-element
        // list.
        const QString file = QFileDialog::getOpenFileName(
            PromptOwner(parent), request.title, request.startFolder, request.filter, chosenFilter);
        if (!file.isEmpty()) {
            files.append(file);
        }
    }
    for (QString& file : files) {
        file = QDir::toNativeSeparators(file);
    }
    return files;
}

QString QtPrompter::ChooseFolder(QWidget* parent, const FolderRequest& request) {
    const QString folder =
        QFileDialog::getExistingDirectory(PromptOwner(parent), request.title, request.startFolder);
    // A cancelled picker gives an empty string, which stays empty after the conversion.
    return QDir::toNativeSeparators(folder);
}

} // namespace velmora
