#include "app/CVelmoraApp.h"

#include "app/ApplicationIcon.h"
#include "app/CVelmoraDlg.h"
#include "metadata/LocalZoneRules.h"
#include "platform/ApplicationName.h"
#include "platform/QtPrompter.h"

#include <QApplication>

#include <system_error>

namespace velmora {

CVelmoraApp::CVelmoraApp(int& argc, char** argv)
    : application(std::make_unique<QApplication>(argc, argv)) {}

CVelmoraApp::~CVelmoraApp() = default;

int CVelmoraApp::Run() {
    InitInstance();
    return ExitInstance();
}

bool CVelmoraApp::InitInstance() {
    // 1-2. Common controls, the rich edit library and control containers: the
    //      QApplication created above provides all widgets; names and icon for
    //      the desktop.
    QApplication::setApplicationName(ApplicationName);
    QApplication::setOrganizationName(SettingsOrganisation);
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(ApplicationIcon());
    // 3. Graphics start-up: nothing beyond the QApplication.
    // 4. Shell services for the folder field: the prompter.
    QtPrompter prompter;
    // Without the rules of the system's time zone no capture time is known
    // (Windows can lack them): said before anything is loaded.
    if (const std::error_code zone = LocalZoneRulesError()) {
        MessageBoxRequest request;
        request.text = QString::fromStdString(zone.message()) +
                       QStringLiteral(": no picture's capture time is available, and an export "
                                      "that writes corrected times makes no copies.");
        request.icon = MessageIcon::Error;
        prompter.ShowMessage(nullptr, request);
    }
    // 5. The main window, run modally until it is closed.
    CVelmoraDlg window(prompter);
    window.exec();
    // 6. The window is gone; no further event loop runs.
    return false;
}

int CVelmoraApp::ExitInstance() {
    // Graphics shut-down: nothing to do.
    return 0;
}

} // namespace velmora
