#include "app/CVelmoraApp.h"

#include "app/ApplicationIcon.h"
#include "app/CVelmoraDlg.h"
#include "metadata/LocalZoneRules.h"
#include "platform/ApplicationName.h"
#include "platform/QtPrompter.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <system_error>

namespace velmora {

namespace {

// How long a later start waits for the running Velmora to take its files.
constexpr std::chrono::seconds HandOverWait{5};

} // namespace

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
    // One Velmora per user: a later start hands its files (its command line
    // names pictures and folders to load) to the running one and ends.
    QStringList files;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        files << QFileInfo(argument).absoluteFilePath();
    }
    SingleInstance instance(UserInstanceFolder());
    switch (instance.Claim(files, HandOverWait)) {
    case SingleInstance::Role::First:
        break;
    case SingleInstance::Role::HandedOver:
        return false;
    case SingleInstance::Role::NoAnswer: {
        QtPrompter prompter;
        MessageBoxRequest request;
        request.text = QStringLiteral("Velmora is already running but does not answer. Close it, "
                                      "then start Velmora again.");
        request.icon = MessageIcon::Error;
        prompter.ShowMessage(nullptr, request);
        exitCode = 1;
        return false;
    }
    }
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
    QObject::connect(&instance, &SingleInstance::FilesHandedOver, &window,
                     &CVelmoraDlg::OpenHandedFiles);
    instance.Listen();
    if (!files.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, &files] { window.OpenHandedFiles(files); });
    }
    window.exec();
    // 6. The window is gone; no further event loop runs.
    return false;
}

int CVelmoraApp::ExitInstance() {
    // Graphics shut-down: nothing to do.
    return exitCode;
}

} // namespace velmora
