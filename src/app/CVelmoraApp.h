#pragma once

// The application object: prepares what the windows need, runs the main window
// until it is closed, and tidies up. Lives on the UI thread (the thread that
// runs main()).

#include <memory>

class QApplication;

namespace velmora {

class CVelmoraApp {
public:
    // Creates the Qt application from the command line: Qt's own options, then
    // the pictures and folders to load.
    CVelmoraApp(int& argc, char** argv);
    ~CVelmoraApp();

    // Start-up, the main window's run and exit, in this order. Returns the
    // process's exit code: 0, or 1 when a running Velmora did not answer.
    int Run();

private:
    bool InitInstance();
    int ExitInstance();

    std::unique_ptr<QApplication> application;
    int exitCode = 0;
};

} // namespace velmora
