// An X server of a test's own (Xvfb) on a free display, local connections only, for the runs
// that must see what only a real display shows. Ended with the object.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

class VirtualDisplay
{
public:
    static constexpr int kTimeoutMs = 60000;

    // `arguments`: more of the server's options (screen size, resolution).
    explicit VirtualDisplay(const QStringList& arguments = {})
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            m_failure = "Xvfb is not installed";
            return;
        }
        // The server writes the display it took to descriptor 1 once it accepts connections.
        m_server.start(xvfb, QStringList{"-displayfd", "1", "-nolisten", "tcp"} + arguments);
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(kTimeoutMs)) {
            number += m_server.readAllStandardOutput();
        }
        if (!number.endsWith('\n')) {
            m_failure = "the X server did not start";
            return;
        }
        m_display = ":" + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay() { Stop(m_server); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The display's name (":N"), or empty when it could not start; then Failure() says why.
    const QString& Name() const { return m_display; }
    const QString& Failure() const { return m_failure; }

    // Ends a helper program: politely, then for good.
    static void Stop(QProcess& process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(kTimeoutMs)) {
                process.kill();
                process.waitForFinished(kTimeoutMs);
            }
        }
    }

private:
    QProcess m_server;
    QString m_display;
    QString m_failure;
};
