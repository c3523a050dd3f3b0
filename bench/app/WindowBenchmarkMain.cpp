// The main function of the window benchmarks: Qt's offscreen platform unless
// another is asked for, and a temporary home with its own settings, so a run
// never touches the user's settings or pictures.

#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    const velmora::fixture::TemporaryFolder home("velmora-bench-home");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.Path() / "config").string()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
