// Checks on a package's tables in memory, shared by the targets that load or change them.
#pragma once

#include "FuzzScratch.h"
#include "msipackage/MsiDatabase.h"

#include <cstddef>

// Every row holds one value per column, its key where the key may not be null, and is found by
// that key.
inline void CheckRows(const msitransform::MsiDatabase& database)
{
    for (const auto& [name, table] : database.Tables()) {
        for (std::size_t i = 0; i < table.Rows().size(); ++i) {
            const msitransform::MsiRow& row = table.Rows()[i];
            if (row.size() != table.Columns().size()) {
                FuzzFailure("a row without one value per column");
            }
            for (std::size_t k = 0; k < table.KeyCount(); ++k) {
                if (row[k].IsNull() && !table.Columns()[k].nullable) {
                    FuzzFailure("a row without its key");
                }
            }
            if (table.FindRow(row) != i) {
                FuzzFailure("a row is not found by its key");
            }
        }
    }
}
