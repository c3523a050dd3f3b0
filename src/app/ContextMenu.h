#pragma once

// The grid's context menu, described as a table and shown as a popup menu.

#include <QPoint>
#include <QString>

#include <cstdint>
#include <map>

class QWidget;

namespace velmora {

struct MenuEntry {
    std::int32_t command = 0;
    QString text;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
};

// The entries of a menu, in ascending command number.
using ContextMenuTable = std::map<std::int32_t, MenuEntry>;

// UI thread. Shows `table` as a popup menu at `point` (screen coordinates),
// owned by `owner`, and waits until it closes: separators where the table
// has them, the other entries greyed when not enabled and with a check mark
// when checked. Returns the command number of the chosen entry, 0 when the
// menu was dismissed. Runs no command itself.
std::int32_t ShowContextMenu(const ContextMenuTable& table, QPoint point, QWidget* owner);

} // namespace velmora
