#include "setup/CSetupApp.h"

#include "platform/Display.h"
#include "platform/ProcessLauncher.h"
#include "platform/StringTables.h"
#include "setup/CInstallMgr.h"
#include "setup/CSetupDlg.h"
#include "setup/LanguageTable.h"
#include "setup/ProductNames.h"
#include "setup/SetupLog.h"
#include "setup/UiLanguage.h"
#include "widgets/CaptionedMessageBox.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned kCaptionString = 2169;
constexpr unsigned kFailureString = 2170;
constexpr unsigned kNoInstallerString = 2171;
constexpr int kWindowsXp = 106;
constexpr const char* kNoDisplay = "no display for its windows: set DISPLAY (X11) or "
                                   "WAYLAND_DISPLAY (Wayland) to the desktop that is to show them";
constexpr const char* kUnreachableDisplay = "no display for its windows: %s cannot be opened; set "
                                            "DISPLAY (X11, with XAUTHORITY) or WAYLAND_DISPLAY "
                                            "(Wayland) to the desktop that is to show them";

QString SetupString(unsigned id, unsigned languageId)
{
    return QString::fromStdString(platform::LoadLanguageString(id, languageId));
}

// SIGTERM, SIGINT and SIGHUP go on to the installer program while it runs and close setup's
// own windows, so that the run still ends through ExitInstance and its log.
volatile std::sig_atomic_t g_endSignal = 0;
int g_endSignalPipe[2] = {-1, -1};

void OnEndSignal(int signal)
{
    const int savedErrno = errno;
    g_endSignal = signal;
    platform::ForwardSignalToChild(signal);
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(g_endSignalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Closes every modal window, the innermost first, as their close buttons would.
void CloseModalWindows()
{
    char bytes[16];
    while (::read(g_endSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    for (int i = 0; i < 8; ++i) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    }
}

} // namespace

CSetupApp::CSetupApp(int& argc, char** argv)
    : m_isUserAnAdmin([] { return ::geteuid() == 0; }),
      m_showError([](const QString& text, const QString& caption) {
          widgets::CaptionedMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
          box.exec();
      }),
      m_runDialog([](CSetupDlg& dialog) { return dialog.DoModal(); }), m_argc(argc), m_argv(argv)
{}

CSetupApp::~CSetupApp() = default;

void CSetupApp::CatchEndSignals()
{
    if (::pipe2(g_endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

int CSetupApp::Run()
{
    InitInstance();
    return ExitInstance();
}

bool CSetupApp::InitInstance()
{
    SetupLog* log = SetupLog::GetInstance();
    log->Open(kLogName, GetLogSettingsPath());

    if (QApplication::instance() == nullptr) {
        // Qt would abort the run without a display it can open: say what to set, and end it
        // as a failure.
        const platform::DisplayCheck display = platform::CheckDisplay(m_argc, m_argv);
        if (display.state != platform::DisplayState::Usable) {
            const QByteArray line =
                display.state == platform::DisplayState::None
                    ? QByteArray(kNoDisplay)
                    : QString::asprintf(kUnreachableDisplay, display.tried.c_str()).toUtf8();
            std::fprintf(stderr, "setup: %s\n", line.constData());
            log->Printf(LogLevel::Error, "%s", line.constData());
            m_exitCode = 1;
            return false;
        }
        // The threads Qt starts keep the end signals blocked: only this thread takes them, the
        // one that knows when the installer program is reaped.
        sigset_t signals;
        sigset_t old;
        sigemptyset(&signals);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&signals, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &signals, &old);
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (g_endSignalPipe[0] >= 0 && m_endSignals == nullptr) {
        m_endSignals = std::make_unique<QSocketNotifier>(g_endSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_endSignals.get(), &QSocketNotifier::activated, CloseModalWindows);
    }

    if (m_mutex.Acquire(kSetupName) == platform::LockResult::HeldElsewhere) {
        log->Printf(LogLevel::Error, "Process already exists.");
        return false;
    }

    const int row = FindLanguageRow(GetUiLanguageCode());
    const unsigned languageId = row >= 0 ? LanguageTable[static_cast<std::size_t>(row)].langId : 0;
    const QString caption = SetupString(kCaptionString, languageId);
    if (!m_isUserAnAdmin()) {
        m_showError(SetupString(kFailureString, languageId), caption);
        return false;
    }

    CInstallMgr installMgr;
    if (installMgr.ExtractPackage() != 0) {
        m_showError(SetupString(kFailureString, languageId), caption);
    } else if (installMgr.IsMaintenanceMode()) {
        if (g_endSignal == 0) {
            installMgr.GetResourceMgr().m_noRunas = GetOsVersionCode() == kWindowsXp ? 1 : 0;
            const int result = installMgr.ExecuteMaintenance();
            log->Printf(LogLevel::Error, "ExecuteMaintenance result:%d", result);
        }
    } else if (g_endSignal == 0) {
        CSetupDlg dialog;
        if (m_runDialog(dialog) == IDOK && g_endSignal == 0) {
            log->Printf(LogLevel::Info, "Install \"%s\"...", kProductName);
            const int result = installMgr.InstallProduct(dialog.m_languageIndex);
            log->Printf(LogLevel::Info, "result:%d", result);
        }
    }
    // A run that found no installer program to start tells the user, in the run's language.
    if (installMgr.GetResourceMgr().StartFailed() && g_endSignal == 0) {
        const LanguageRow* row = LanguageRowAt(installMgr.GetLanguageRow());
        const unsigned runLanguage = row != nullptr ? row->langId : languageId;
        m_showError(SetupString(kNoInstallerString, runLanguage),
                    SetupString(kCaptionString, runLanguage));
    }
    return false;
}

int CSetupApp::ExitInstance()
{
    SetupLog::GetInstance()->Close();
    SetupLog::DeleteInstance();
    m_mutex.Release();
    return m_exitCode;
}
