/*
 * Builds the application from the command line and returns what Run returns as the exit code.
 */
#include "app/CVelmoraApp.h"

int main(int argc, char* argv[]) {
    velmora::CVelmoraApp application(argc, argv);
    return application.Run();
}
