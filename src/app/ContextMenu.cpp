/*
 * Builds a popup menu from the command table in ascending command order, runs it modally, and
 * returns the chosen entry's command number (kept in the action's data), or 0 when dismissed.
 */
#include "app/ContextMenu.h"

#include <QAction>
#include <QMenu>

namespace velmora {

std::int32_t ShowContextMenu(const ContextMenuTable& table, QPoint point, QWidget* owner) {
    QMenu menu(owner);
    for (const auto& [command, entry] : table) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        action->setData(command);
        action->setEnabled(entry.enabled);
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
    }
    const QAction* chosen = menu.exec(point);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

} // namespace velmora
