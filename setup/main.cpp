#include "platform/InstallerFolders.h"
#include "setup/CSetupApp.h"

int main(int argc, char** argv)
{
    platform::PrepareRootPrefix();
    CSetupApp app(argc, argv);
    return app.Run();
}
