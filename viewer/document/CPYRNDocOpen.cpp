// The document's open pipeline on the UI thread, its worker, and the File-Open and CSV save
// commands.
#include "formats/archive/CZipFile.h"
#include "formats/common/FileHelpers.h"
#include "formats/joblog/ExportDataLines.h"
#include "formats/joblog/JobLogFile.h"
#include "formats/pagestream/CDornComFile.h"
#include "platform/MappedFile.h"
#include "viewer/app/CPYRNApp.h"
#include "viewer/common/MessageBoxes.h"
#include "viewer/common/ResourceModule.h"
#include "viewer/dialogs/DocumentFileDialog.h"
#include "viewer/dialogs/PasswordDialog.h"
#include "viewer/dialogs/ProgressDialog.h"
#include "viewer/document/CPYRNDoc.h"
#include "viewer/document/OpenLogPipeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <malloc.h>

namespace {

constexpr unsigned kOpenErrorMessage = 186;
constexpr unsigned kWriteErrorMessage = 195;
// Where the file dialogs last were, in the application's profile.
const QString kFolderSection = QStringLiteral("Folders");
const QString kOpenFolder = QStringLiteral("Open");
const QString kSaveFolder = QStringLiteral("Save");

// While a log is read and built, large blocks too (the row index, the growing lookup tables)
// come from the heap: then the reader can ready the heap for the records at once, on huge
// pages (platform::AdviseHeapGrowth). Afterwards they are mapped again. What the open freed is
// given back once the log is on screen: it would otherwise stay with the process while the
// filter's candidates and the thumbnails' planes come on top of it.
class HeapForTheLog
{
public:
    HeapForTheLog() { mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * platform::kHeapGrowthPiece)); }
    ~HeapForTheLog()
    {
        mallopt(M_MMAP_THRESHOLD, kDefaultMappingThreshold);
        QTimer::singleShot(0, qApp, [] { malloc_trim(0); });
    }
    HeapForTheLog(const HeapForTheLog&) = delete;
    HeapForTheLog& operator=(const HeapForTheLog&) = delete;

private:
    static constexpr int kDefaultMappingThreshold = 128 * 1024; // glibc's starting value
};

// What the worker thread runs a run's work through; none: the work is called.
WorkCaller g_workCaller;

void ShowOpenError(const QString& code)
{
    ShowErrorMessage(kOpenErrorMessage, code, CPYRNDoc::MainWindow());
}

// A file dialog object as both commands build it: owned by the main window, Qt's own dialog
// (not the desktop's), asking before it overwrites, the chosen file need not exist.
std::unique_ptr<QFileDialog> MakeFileDialog(unsigned titleId, unsigned extensionId,
                                            unsigned filterId)
{
    auto dialog =
        std::make_unique<QFileDialog>(CPYRNDoc::MainWindow(), ResourceModule::String(titleId));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(ResourceModule::String(extensionId));
    dialog->setNameFilters(FileDialogNameFilters(ResourceModule::String(filterId)));
    return dialog;
}

// The folder a file dialog starts in: the one of the file last chosen in it, kept across runs;
// the user's home the first time, or when that folder is gone.
QString StartFolder(const QString& entry)
{
    const QString folder = theApp.GetProfileString(kFolderSection, entry, QString());
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolder(const QString& entry, const QString& chosen)
{
    theApp.WriteProfileString(kFolderSection, entry, QFileInfo(chosen).absolutePath());
}

} // namespace

WorkCaller SetWorkCaller(WorkCaller caller)
{
    std::swap(g_workCaller, caller);
    return caller;
}

bool CPYRNDoc::RunWorker(ProgressDialog& dialog, std::function<void()> work)
{
    if (m_worker.joinable()) {
        m_worker.join();
    }
    bool finished = false;
    try {
        m_worker = std::thread([&dialog, &finished, caller = g_workCaller, work = std::move(work)] {
            const WorkerDoneGuard done(&dialog);
            try {
                caller ? caller(work) : work();
                finished = true;
            } catch (...) {
                // Nothing may escape the thread; the run failed.
            }
        });
    } catch (...) {
        return false; // no thread: nothing ran
    }
    dialog.m_hThread = &m_worker;
    dialog.exec();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    return finished;
}

bool CPYRNDoc::OnOpenDocument(const QString& path)
{
    QString tempFolder;
    if (!MakeTempFolder(tempFolder)) {
        ShowOpenError(QStringLiteral("03005"));
        return false;
    }
    const QString tempZip = tempFolder + QStringLiteral("/Temp.zip");
    // A FIFO or a device is refused here rather than read.
    if (!CopyRegularFile(path, tempZip)) {
        ShowOpenError(QStringLiteral("03005"));
        return false;
    }
    const auto removeCopy = [&tempZip] { QFile::remove(tempZip); };
    if (QFile copy(tempZip); !copy.open(QIODevice::ReadOnly)) {
        removeCopy();
        return false;
    }

    bool needsPassword = false;
    const int test = CZipFile::TestArchive(tempZip.toStdString(), needsPassword);
    if (test != 0) {
        ShowOpenError(test == -2 ? QStringLiteral("03002") : QStringLiteral("03003"));
        removeCopy();
        return false;
    }
    QString password;
    if (needsPassword) {
        PasswordDialog dialog;
        dialog.m_strArchivePath = tempZip;
        if (dialog.exec() != QDialog::Accepted) {
            removeCopy();
            return false;
        }
        password = dialog.GetPassword();
    }

    const HeapForTheLog heap;
    OpenLogContext context;
    ProgressDialog progress(MainWindow());
    progress.m_nRange = 100;
    progress.m_nPos = 0;
    context.pProgressDialog = &progress;
    context.strTempFolder = tempFolder;
    context.pZipFile = theApp.m_pZipFile.get();
    context.strTempZipPath = tempZip;
    context.strArchivePath = path;
    context.pPassword = &password;
    if (!RunWorker(progress, [&context] { OpenLogThread(&context); }) && context.bOk) {
        // The thread did not get through its steps: the open fails at the first.
        context.bOk = false;
        context.strCode = QStringLiteral("03006");
        DeleteJobLog(context.pJobLogFile);
    }

    if (context.bOk) {
        if (!context.bHasPageImages && !context.strCode.isEmpty()) {
            ShowWarningMessage(kOpenErrorMessage, context.strCode, MainWindow());
        }
        FillDocument(context);
    } else {
        if (!tempFolder.isEmpty()) {
            bool ignored = false;
            DeleteFolderTree(tempFolder.toStdString(), std::string(), ignored);
        }
        ShowOpenError(context.strCode);
    }
    removeCopy();
    // A failed open is not reported as done: the caller knows the log was not loaded.
    return context.bOk;
}

void CPYRNDoc::OnFileOpen()
{
    const auto dialog = MakeFileDialog(131, 189, 190);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(StartFolder(kOpenFolder));
    if (const std::optional<QString> path = GetFileDialogRunner()(*dialog)) {
        RememberFolder(kOpenFolder, *path);
        OnOpenDocument(*path);
    }
}

void CPYRNDoc::OnFileSaveCsv()
{
    if (m_strCsvBaseName.isEmpty()) {
        return;
    }
    const auto dialog = MakeFileDialog(134, 191, 188);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDirectory(StartFolder(kSaveFolder));
    dialog->selectFile(GetCsvBaseName() + QLatin1Char('.') + dialog->defaultSuffix());
    if (const std::optional<QString> path = GetFileDialogRunner()(*dialog)) {
        RememberFolder(kSaveFolder, *path);
        if (!OnSaveDocument(*path)) {
            ShowErrorMessage(kWriteErrorMessage, QStringLiteral("04001"), MainWindow());
        }
    }
}

bool CPYRNDoc::OnSaveDocument(const QString& path)
{
    if (m_strCsvPath.isEmpty()) {
        return false;
    }
    return ExportDataLines(m_strCsvPath.toStdString(), path.toStdString()) == 0;
}
