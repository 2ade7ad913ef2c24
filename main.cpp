/*
 * Runs start, main loop and exit in order; a failed start returns 1 and skips the rest.
 */
#include "app/CVemoraApp.h"

int main(int argc, char* argv[])
{
    CVemoraApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    const int result = app.Run();
    return app.ExitInstance(result);
}
