#include "msipackage/MsiTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using msitransform::ColumnKind;
using msitransform::MsiColumn;
using msitransform::MsiRow;
using msitransform::MsiTable;
using msitransform::MsiValue;

TEST(MsiColumnTest, TypeTextsGiveTheirColumnOrNone)
{
    struct Case
    {
        const char* type;
        bool valid;
        ColumnKind kind;
        int width;
        bool nullable;
    };
    const Case cases[] = {
        {"s72", true, ColumnKind::String, 72, false},
        {"L0", true, ColumnKind::String, 0, true},
        {"g255", true, ColumnKind::String, 255, false},
        {"i2", true, ColumnKind::Integer, 2, false},
        {"J4", true, ColumnKind::Integer, 4, true},
        {"V0", true, ColumnKind::Stream, 0, true},
        {"i3", false, {}, 0, false}, // integers are 2 or 4 bytes
        {"i8", false, {}, 0, false},
        {"s", false, {}, 0, false}, // no width
        {"", false, {}, 0, false},
        {"x72", false, {}, 0, false},  // no such kind
        {"s72a", false, {}, 0, false}, // trailing text
        {"s-1", false, {}, 0, false},
        {"s99999999999", false, {}, 0, false}, // beyond an int
    };
    for (const Case& c : cases) {
        const auto column = MsiColumn::FromTypeText("Name", c.type, true);
        ASSERT_EQ(column.has_value(), c.valid) << c.type;
        if (column) {
            EXPECT_EQ(column->kind, c.kind) << c.type;
            EXPECT_EQ(column->width, c.width) << c.type;
            EXPECT_EQ(column->nullable, c.nullable) << c.type;
            EXPECT_TRUE(column->key) << c.type;
        }
    }
}

MsiTable TwoKeyTable()
{
    return MsiTable("Pair", {{"First", ColumnKind::String, 72, false, true},
                             {"Second", ColumnKind::String, 72, true, true},
                             {"Value", ColumnKind::Integer, 4, true, false}});
}

// A key's text may hold any byte a string pool can: no text may pass for another row's keys.
TEST(MsiTableTest, EveryRowIsFoundByItsOwnKeysAlone)
{
    const std::vector<std::vector<MsiValue>> rows = {
        {MsiValue::Str("a"), MsiValue::Str("b"), MsiValue::Int(1)},
        {MsiValue::Str("a\x1F"
                       "2b"),
         MsiValue::Str("c"), MsiValue::Int(2)},
        {MsiValue::Str("a"),
         MsiValue::Str("b\x1F"
                       "2c"),
         MsiValue::Int(3)},
        {MsiValue::Str("a:"), MsiValue::Str("b"), MsiValue::Int(4)},
        {MsiValue::Str("a"), MsiValue::Str(":b"), MsiValue::Int(5)},
        {MsiValue::Str("1"), MsiValue::Str("b"), MsiValue::Int(6)},
        {MsiValue::Str("a"), MsiValue{}, MsiValue::Int(7)}, // a null second key
        {MsiValue::Str("a"), MsiValue::Str("0"), MsiValue::Int(8)},
        {MsiValue::Str("a\x1F"), MsiValue{}, MsiValue::Int(9)},
    };
    MsiTable table = TwoKeyTable();
    for (const MsiRow& row : rows) {
        ASSERT_FALSE(table.FindRow(row)) << row[2].integer << " found before it was added";
        table.InsertRow(row);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(table.FindRow(rows[i]), i) << rows[i][2].integer;
        EXPECT_EQ(*table.Cell(rows[i], "Value"), rows[i][2]);
    }
    // Deleting re-indexes what follows; too few keys, or an unknown column, find nothing.
    table.DeleteRow(1);
    EXPECT_FALSE(table.FindRow(rows[1]));
    EXPECT_EQ(table.FindRow(rows[2]), 1U);
    EXPECT_FALSE(table.FindRow({MsiValue::Str("a")}));
    EXPECT_EQ(table.Cell(rows[0], "Missing"), nullptr);
}

} // namespace
