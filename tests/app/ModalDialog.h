#pragma once

// Acting on a modal dialog that the code under test runs with exec().

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::testing {

// Once the next modal dialog runs, hands it to `act` as a Dialog; the dialog
// is rejected afterwards unless `act` ended it. Fails the test when the modal
// window is no Dialog.
template <class Dialog>
void WhenModalShown(std::function<void(Dialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "the modal window is not the expected dialog";
            if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
            return;
        }
        act(*dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

} // namespace velmora::testing
