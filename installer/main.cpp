// msiexec: installs, repairs and removes the viewer from its installer package for setup.
// Its 32-bit result (0, 1602, 1603, ...) goes back to setup through the launcher's pipe; the
// exit status holds its low 8 bits.
#include "installer/InstallerLog.h"
#include "installer/InstallerPackage.h"
#include "installer/InterruptSignals.h"
#include "installer/InterruptibleUi.h"
#include "installer/MsiexecCommand.h"
#include "installer/ProductStore.h"
#include "installer/Session.h"
#include "installer/WindowTexts.h"
#include "installer/WindowUi.h"
#include "platform/Display.h"
#include "platform/MachineLock.h"
#include "platform/ProcessLauncher.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace installer;

// One installation at a time on the machine, as Windows Installer's own lock has it.
constexpr const char* kInstallLock = "_MSIExecute";

// The language and product name of the package a refused command names, read only for the
// refusal's message: the package with its transforms, or the installed product's own.
struct RefusalLanguage
{
    int languageId = 1033;
    std::string productName;
};

RefusalLanguage LanguageOf(const MsiexecCommand& command)
{
    RefusalLanguage language;
    std::string package = command.package;
    std::vector<std::string> transforms = command.transforms;
    if (!command.productCode.empty()) {
        const std::optional<ProductRecord> record = ProductStore().Find(command.productCode);
        if (!record) {
            return language;
        }
        const std::string folder = ProductStore::FolderOf(record->productCode).Path();
        package = folder + ProductRecord::kPackageName;
        for (const std::string& name : record->transforms) {
            transforms.push_back(folder + name);
        }
    }
    auto opened = InstallerPackage::Open(package);
    if (!opened) {
        return language;
    }
    for (const std::string& transform : transforms) {
        if (!opened.Value().ApplyTransform(transform)) {
            return language;
        }
    }
    language.languageId = std::atoi(opened.Value().Property("ProductLanguage").c_str());
    language.productName = opened.Value().Property("ProductName");
    return language;
}

// A refusal before the package is read: the line on standard error, and for a run with
// windows a message box as well, in the package's language where it is known.
int Refuse(Refusal refusal, const std::string& line, int result, const MsiexecCommand* command,
           int& argc, char** argv, bool windows)
{
    LogLine(line);
    if (windows) {
        const RefusalLanguage language = command ? LanguageOf(*command) : RefusalLanguage();
        const RefusalTexts texts = RefusalTextsFor(refusal, language.languageId);
        const QApplication application(argc, argv);
        WindowUi().ShowError(language.productName.empty() ? texts.caption : language.productName,
                             texts.text, texts.okButton);
    }
    return result;
}

int Run(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = MsiexecCommand::Parse(arguments);
    const MsiexecCommand* command = std::get_if<MsiexecCommand>(&parsed);
    const bool quiet = command != nullptr ? command->quiet : MsiexecCommand::AsksQuiet(arguments);
    // Qt would abort without a display it can open. Windows are not silently made a quiet run,
    // which would act without asking (or, in maintenance, do nothing).
    bool windows = !quiet;
    if (windows) {
        const platform::DisplayCheck display = platform::CheckDisplay(argc, argv);
        windows = display.state == platform::DisplayState::Usable;
        if (command != nullptr && !windows) {
            LogLine(display.state == platform::DisplayState::None
                        ? std::string("no display for its windows: set DISPLAY (X11) or "
                                      "WAYLAND_DISPLAY (Wayland), or add /qn to run without "
                                      "windows")
                        : "no display for its windows: " + display.tried +
                              " cannot be opened; set DISPLAY (X11, with XAUTHORITY) or "
                              "WAYLAND_DISPLAY (Wayland) to a desktop that answers, or add /qn "
                              "to run without windows");
            return kResultFailure;
        }
    }
    if (command == nullptr) {
        return Refuse(Refusal::InvalidCommandLine, std::get<std::string>(parsed),
                      kResultInvalidCommandLine, nullptr, argc, argv, windows);
    }
    // Caught before the lock is taken, so that the lock is always given back.
    InterruptSignals::Install();
    platform::MachineLock lock;
    std::string failure;
    switch (lock.Acquire(kInstallLock, &failure)) {
    case platform::LockResult::Acquired:
        break;
    case platform::LockResult::HeldElsewhere:
        return Refuse(Refusal::AlreadyRunning, "another installation is running",
                      kResultAlreadyRunning, command, argc, argv, windows);
    case platform::LockResult::Failed:
        return Refuse(Refusal::LockUnavailable,
                      "the installation lock cannot be taken: " + failure +
                          (::geteuid() != 0 ? " (the installer must run as root)" : ""),
                      kResultFailure, command, argc, argv, windows);
    }

    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<InstallerUi> shown;
    if (quiet) {
        application = std::make_unique<QCoreApplication>(argc, argv);
        shown = std::make_unique<QuietUi>();
    } else {
        application = std::make_unique<QApplication>(argc, argv);
        shown = std::make_unique<WindowUi>();
    }
    InterruptibleUi ui(std::move(shown), command->request == MaintenanceRequest::Remove);
    const int result =
        !command->productCode.empty()
            ? RunMaintenance(command->productCode, command->request, ui, quiet)
            : RunInstall(command->package, command->transforms, command->request, ui, quiet);
    if (const int signal = InterruptSignals::Received(); signal != 0) {
        LogLine(std::string(InterruptSignals::NameOf(signal)) +
                (ui.Cancelled() ? ": the run was cancelled and what it changed undone"
                                : ": it came when the run could not be cancelled any more; the run "
                                  "was finished"));
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int result = Run(argc, argv);
    platform::ReportProcessResult(static_cast<uint32_t>(result));
    return result & 0xFF;
}
