/*
 * Restores and stores a window's size and maximised state under a name in the settings group:
 * Restore reads them back before the window is shown, Remember writes them.
 */
#include "app/WindowSizeMemory.h"

#include "app/SettingsStore.h"

#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QWidget>

namespace velmora {

namespace {

const QString GroupName = QStringLiteral("WindowSizes");

QString MaximizedKey(const QString& name) {
    return name + QStringLiteral("Maximized");
}

} // namespace

WindowSizeMemory::WindowSizeMemory(const SettingsStore& settingsStore) : store(settingsStore) {}

void WindowSizeMemory::Restore(QWidget& window, const QString& name) const {
    const auto settings = store.OpenSettingsKey(SettingsAccess::Read);
    if (!settings) {
        return;
    }
    settings->beginGroup(GroupName);
    const QSize size = settings->value(name).toSize();
    const bool maximized = settings->value(MaximizedKey(name)).toBool();
    settings->endGroup();
    // A missing or unreadable entry converts to an invalid size, so the window keeps its own size
    // and state.
    if (!size.isValid() || size.isEmpty()) {
        return;
    }
    QSize bounded = size;
    if (const QScreen* screen = window.screen()) {
        bounded = bounded.boundedTo(screen->availableGeometry().size());
    }
    window.resize(bounded);
    // The maximised state is set after the resize, so the restored size stays the window's normal
    // size.
    if (maximized) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
}

bool WindowSizeMemory::Remember(const QWidget& window, const QString& name) const {
    const bool maximized = window.isMaximized();
    // A maximised window reports its screen-filling size, so its normal geometry is stored
    // instead.
    const QSize size = maximized ? window.normalGeometry().size() : window.size();
    const auto settings = store.OpenSettingsKey(SettingsAccess::Write);
    settings->beginGroup(GroupName);
    if (size.isValid() && !size.isEmpty()) {
        settings->setValue(name, size);
    }
    settings->setValue(MaximizedKey(name), maximized);
    settings->endGroup();
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace velmora
