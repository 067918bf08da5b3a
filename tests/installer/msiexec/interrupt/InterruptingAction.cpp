// A stand-in for the package's custom-action library, for interrupted runs: its
// HideCancelButton, which runs after every file, shortcut, registry value and the product's
// record are in place, sends its own process the signal numbered in $INTERRUPTING_SIGNAL.
#include <csignal>
#include <cstdint>
#include <cstdlib>

extern "C" [[gnu::visibility("default")]] unsigned int HideCancelButton(std::uint32_t)
{
    if (const char* number = std::getenv("INTERRUPTING_SIGNAL")) {
        std::raise(std::atoi(number));
    }
    return 0;
}
