#pragma once

// Every control of a window carries the numeric identifier its window's layout
// gives it, so that handlers, tests and tools can find it by that number.

class QWidget;

namespace velmora {

// UI thread. Records `id` on `control`.
void SetControlId(QWidget* control, int id);

// UI thread. The identifier recorded on `control`, or 0 when it has none.
int ControlId(const QWidget* control);

// UI thread. The first child of `window` (at any depth) recorded with `id`, or
// null. Identifier -1 (unnamed static controls) is never looked up.
QWidget* FindControl(const QWidget* window, int id);

} // namespace velmora
