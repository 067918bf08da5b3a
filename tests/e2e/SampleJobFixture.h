// The sample job copied into a folder of its own for one end-to-end test (the viewer writes its
// page index beside the archive), the English texts the checks read, and the pictures of what
// the user saw.
#pragma once

#include "tests/ScratchFolder.h"
#include "tests/e2e/ViewerSession.h"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

// English texts of the strings the checks read (the EN language library).
inline const QString kJobResultTitle =
    QStringLiteral("Job Execution Result - TARV Post Log Viewer");
inline const QString kMailListTitle =
    QStringLiteral("Mail Making Result List - TARV Post Log Viewer");
inline const QString kMailDetailTitle =
    QStringLiteral("Mail Making Result Detail - TARV Post Log Viewer");

class SampleJobFixture : public ::testing::Test
{
protected:
    explicit SampleJobFixture(const char* scratchName) : m_scratch(scratchName)
    {
        namespace fs = std::filesystem;
        m_job = m_scratch.MakeFolder("job");
        for (const char* name : {"SampleJob.zip", "SampleJobProtected.zip", "SampleJob.prn"}) {
            fs::copy_file(fs::path(PYRN_SAMPLE_DIR) / name, fs::path(m_job) / name);
        }
        std::ifstream password(fs::path(PYRN_SAMPLE_DIR) / "password.txt");
        std::getline(password, m_password);
    }

    QString Job(const char* name) const { return QString::fromStdString(m_job + "/" + name); }

    // Saves a window of the viewer (a driver path, the main window by default) as the user
    // sees it now.
    static void Screenshot(ViewerSession& viewer, const QString& name,
                           const QString& window = QStringLiteral("main"))
    {
        const QString folder = QStringLiteral(PYRN_SCREENSHOT_DIR "/e2e");
        QDir().mkpath(folder);
        viewer.Ask("grab\t" + window + "\t" + folder + "/" + name + ".png");
    }

    ScratchFolder m_scratch;
    std::string m_job;
    std::string m_password;
};
