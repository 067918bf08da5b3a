// Whether a Qt program may open windows. Qt ends the process with an abort when the platform
// it picks has nothing to connect to, so programs ask first.
#pragma once

#include <string>

namespace platform {

enum class DisplayState
{
    Usable,     // a display answered, or a Qt platform was named that needs none (offscreen, ...)
    None,       // neither $DISPLAY nor $WAYLAND_DISPLAY nor a Qt platform is set
    Unreachable // one is set, but what Qt would connect to does not answer
};

struct DisplayCheck
{
    DisplayState state = DisplayState::None;
    std::string tried; // for Unreachable: what did not answer, e.g. "the X11 display \":99\""
};

// Finds out, the way Qt will choose, whether its platform can be opened: the platform named by
// a "-platform NAME" argument, else $QT_QPA_PLATFORM, else the session's (Wayland when
// $XDG_SESSION_TYPE says so, else X11); each of a list "a;b" is tried in turn. X11 is asked
// through libxcb (a real connection, with its authorisation); Wayland by connecting to the
// compositor's socket.
DisplayCheck CheckDisplay(int argc, char** argv);

} // namespace platform
