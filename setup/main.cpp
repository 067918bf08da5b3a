#include "platform/InstallerFolders.h"
#include "platform/SetupFolders.h"
#include "setup/CSetupApp.h"

int main(int argc, char** argv)
{
    platform::PrepareRootPrefix();
    platform::PrepareSetupTempFolder();
    CSetupApp::CatchEndSignals();
    CSetupApp app(argc, argv);
    return app.Run();
}
