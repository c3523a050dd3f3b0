/*
 * Stores a control's number as a dynamic Qt property named controlId and finds controls by it.
 */
#include "platform/ControlIds.h"

#include <QVariant>
#include <QWidget>

namespace velmora {

namespace {
constexpr const char* ControlIdProperty = "controlId";
}

void SetControlId(QWidget* control, int id) {
    control->setProperty(ControlIdProperty, id);
}

int ControlId(const QWidget* control) {
    // A widget without the property yields an invalid QVariant, whose toInt is 0.
    return control->property(ControlIdProperty).toInt();
}

QWidget* FindControl(const QWidget* window, int id) {
    if (id == -1) {
        return nullptr;
    }
    // findChildren searches at every depth, so when two controls share an id the first in Qt's
    // child order wins.
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ControlId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

} // namespace velmora
