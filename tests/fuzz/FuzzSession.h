// The installer's run on the built package, made once per fuzzing process: the properties,
// folders and components that the package's conditions and formatted texts see.
#pragma once

#include "FuzzScratch.h"
#include "installer/InstallerPackage.h"
#include "installer/InstallerUi.h"
#include "installer/Session.h"

inline installer::Session& PackageSession()
{
    static installer::QuietUi ui;
    static installer::Session session(
        [] {
            auto package = installer::InstallerPackage::Open(PYRN_FUZZ_PACKAGE);
            if (!package) {
                FuzzFailure("cannot open the built package");
            }
            return package.Take();
        }(),
        {}, installer::RunMode::Install, ui);
    static const bool costed = session.Cost();
    (void)costed; // a package that cannot be costed still formats, with empty folders
    return session;
}
