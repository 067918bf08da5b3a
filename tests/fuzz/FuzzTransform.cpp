// Transforms on any bytes, applied to the built package as msiexec applies them: a refused
// transform leaves the package as it was; an applied one leaves every row whole, with the keys
// its columns demand, and found by them.
#include "FuzzScratch.h"
#include "FuzzTables.h"
#include "msipackage/MsiDatabase.h"
#include "msipackage/TransformReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using msitransform::MsiDatabase;

namespace {

const MsiDatabase& Package()
{
    static const MsiDatabase package = [] {
        auto loaded = MsiDatabase::Load(PYRN_FUZZ_PACKAGE);
        if (!loaded) {
            FuzzFailure("cannot load the built package");
        }
        return loaded.Take();
    }();
    return package;
}

bool SameTables(const MsiDatabase& a, const MsiDatabase& b)
{
    if (a.CodePage() != b.CodePage() || a.Tables().size() != b.Tables().size()) {
        return false;
    }
    for (const auto& [name, table] : a.Tables()) {
        const msitransform::MsiTable* other = b.FindTable(name);
        if (other == nullptr || other->Rows() != table.Rows()) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MsiDatabase database = Package();
    auto applied = msitransform::ApplyTransform(
        database, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!applied) {
        if (!SameTables(database, Package())) {
            FuzzFailure("a refused transform changed the package");
        }
        return 0;
    }
    CheckRows(database);
    return 0;
}
