// GLib objects (of libmsi and libgcab) owned by unique_ptr, and their errors as failures; for
// the package library and the installer program alike.
#pragma once

#include "msipackage/Outcome.h"

#include <glib-object.h>
#include <memory>
#include <string>

namespace msitransform {

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes `error` (may be null) and names what was being done.
inline Failure GlibFailure(const std::string& what, GError* error)
{
    std::string message = what;
    if (error != nullptr) {
        message += ": " + std::string(error->message);
        g_error_free(error);
    }
    return Failure{message};
}

} // namespace msitransform
