// SIGTERM, SIGINT and SIGHUP while the installer runs: they count as the user's cancel. The
// handler only notes the signal and writes a byte to a pipe (which a window's event loop
// watches); the run itself checks between its actions and undoes what it did (a removal and
// the last step of an installation, which cannot be undone, are finished instead).
#pragma once

namespace installer {

class InterruptSignals
{
public:
    // Catches the three signals from now on; false when the pipe cannot be made.
    static bool Install();
    // The signal caught, or 0.
    static int Received();
    // The pipe's end to watch for reading (non-blocking); -1 before Install.
    static int NotifierDescriptor();
    // Reads what the handler wrote, so that the pipe's watcher is not woken again.
    static void Drain();
    // "SIGTERM", "SIGINT" or "SIGHUP".
    static const char* NameOf(int signal);
};

} // namespace installer
