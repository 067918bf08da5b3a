#include "msipackage/MsiDatabase.h"

#include "msipackage/CompoundFile.h"
#include "msipackage/GObjectPtr.h"
#include "msipackage/MsiStreamName.h"
#include "msipackage/StringPool.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <libmsi.h>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

namespace msitransform {

namespace {

struct GFree
{
    void operator()(gpointer memory) const { g_free(memory); }
};
using GText = std::unique_ptr<gchar, GFree>;

Outcome<std::vector<std::vector<std::string>>> QueryTexts(LibmsiDatabase* db,
                                                          const std::string& sql)
{
    GError* error = nullptr;
    GObjectPtr<LibmsiQuery> query(libmsi_query_new(db, sql.c_str(), &error));
    if (!query || !libmsi_query_execute(query.get(), nullptr, &error)) {
        return GlibFailure(sql, error);
    }
    std::vector<std::vector<std::string>> rows;
    while (GObjectPtr<LibmsiRecord> record{libmsi_query_fetch(query.get(), nullptr)}) {
        std::vector<std::string> fields;
        for (guint i = 1; i <= libmsi_record_get_field_count(record.get()); ++i) {
            GText text(libmsi_record_get_string(record.get(), i));
            fields.emplace_back(text ? text.get() : "");
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

Outcome<MsiTable> LoadTable(LibmsiDatabase* db, const std::string& name)
{
    GError* error = nullptr;
    GObjectPtr<LibmsiRecord> keys(libmsi_database_get_primary_keys(db, name.c_str(), &error));
    if (!keys) {
        return GlibFailure("primary keys of " + name, error);
    }
    const guint keyCount = libmsi_record_get_field_count(keys.get());

    const std::string sql = "SELECT * FROM `" + name + "`";
    GObjectPtr<LibmsiQuery> query(libmsi_query_new(db, sql.c_str(), &error));
    if (!query || !libmsi_query_execute(query.get(), nullptr, &error)) {
        return GlibFailure(sql, error);
    }
    GObjectPtr<LibmsiRecord> names(
        libmsi_query_get_column_info(query.get(), LIBMSI_COL_INFO_NAMES, &error));
    GObjectPtr<LibmsiRecord> types(
        error == nullptr ? libmsi_query_get_column_info(query.get(), LIBMSI_COL_INFO_TYPES, &error)
                         : nullptr);
    if (!names || !types) {
        return GlibFailure("columns of " + name, error);
    }
    std::vector<MsiColumn> columns;
    const guint count = libmsi_record_get_field_count(names.get());
    for (guint i = 1; i <= count; ++i) {
        GText columnName(libmsi_record_get_string(names.get(), i));
        GText type(libmsi_record_get_string(types.get(), i));
        // Key columns lead every table.
        std::optional<MsiColumn> column = MsiColumn::FromTypeText(
            columnName ? columnName.get() : "", type ? type.get() : "", i <= keyCount);
        if (!column) {
            return Failure{"unknown column type in " + name};
        }
        columns.push_back(std::move(*column));
    }

    MsiTable table(name, columns);
    while (GObjectPtr<LibmsiRecord> record{libmsi_query_fetch(query.get(), nullptr)}) {
        MsiRow row;
        for (guint i = 1; i <= count; ++i) {
            const MsiColumn& column = columns[i - 1];
            if (libmsi_record_is_null(record.get(), i)) {
                row.emplace_back();
            } else if (column.kind == ColumnKind::Integer) {
                row.push_back(MsiValue::Int(libmsi_record_get_int(record.get(), i)));
            } else if (column.kind == ColumnKind::Stream) {
                row.push_back(MsiValue{MsiValue::Kind::Stream, 0, {}});
            } else {
                GText text(libmsi_record_get_string(record.get(), i));
                row.push_back(MsiValue::Str(text ? text.get() : ""));
            }
        }
        for (std::size_t k = 0; k < table.KeyCount(); ++k) {
            if (row[k].IsNull() && !columns[k].nullable) {
                return Failure{"a row without its key in " + name};
            }
        }
        if (table.FindRow(row)) {
            return Failure{"two rows with one key in " + name};
        }
        table.InsertRow(std::move(row));
    }
    return table;
}

// The database's code page, which libmsi shows only through its export of _ForceCodepage:
// two empty lines, then "<code page>\t_ForceCodepage".
int ReadCodePage(LibmsiDatabase* db)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
    if (!file || !libmsi_database_export(db, "_ForceCodepage", fileno(file.get()), nullptr)) {
        return 0;
    }
    std::rewind(file.get());
    char line[64];
    int codePage = 0;
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        if (std::sscanf(line, "%d\t_ForceCodepage", &codePage) == 1) {
            break;
        }
    }
    return codePage;
}

// A name of the database: a letter or "_", then letters, digits, "_" and ".".
bool IsIdentifier(std::string_view name)
{
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '.'; });
}

// A column type: its size, then the localizable, kind, nullable and key bits.
constexpr int kTypeBits = 0x4000;

constexpr std::size_t kMaxPackageBytes = std::size_t{256} << 20;

// The database library trusts the file's structure: a broken sector chain or string pool
// makes it read through null pointers. Our checked readers see the file first: every stream
// of the container whole, and the string pool consistent with its data, each string referred
// to.
Status CheckStructure(const std::string& path)
{
    std::optional<std::string> bytes = platform::ReadSmallFile(path, kMaxPackageBytes);
    if (!bytes) {
        return Failure{"cannot read " + path};
    }
    auto file = CompoundFile::Parse(std::move(*bytes));
    if (!file) {
        return Failure{path + ": " + file.Error()};
    }
    for (const std::u16string& name : file.Value().StreamNames()) {
        if (!file.Value().ReadStream(name)) {
            return Failure{path + ": a stream cannot be read"};
        }
    }
    auto pool = file.Value().ReadStream(EncodeTableStreamName("_StringPool"));
    auto data = file.Value().ReadStream(EncodeTableStreamName("_StringData"));
    if (!pool || !data) {
        return Failure{path + ": no string pool"};
    }
    auto strings = StringPool::Parse(pool.Value(), data.Value());
    if (!strings) {
        return Failure{path + ": " + strings.Error()};
    }
    // A string that no row refers to is written as none; the library would keep it and never
    // free it.
    const std::string& entries = pool.Value();
    for (std::size_t at = 4; at + 4 <= entries.size(); at += 4) {
        if ((entries[at] != 0 || entries[at + 1] != 0) && entries[at + 2] == 0 &&
            entries[at + 3] == 0) {
            return Failure{path + ": a string without references"};
        }
    }
    return Success();
}

} // namespace

Outcome<MsiDatabase> MsiDatabase::Load(const std::string& path)
{
    Status structure = CheckStructure(path);
    if (!structure) {
        return structure.TakeFailure();
    }
    GError* error = nullptr;
    GObjectPtr<LibmsiDatabase> db(
        libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &error));
    if (!db) {
        return GlibFailure("cannot open " + path, error);
    }
    MsiDatabase database;
    auto tables = QueryTexts(db.get(), "SELECT `Name` FROM `_Tables`");
    if (!tables) {
        return tables.TakeFailure();
    }
    auto columns = QueryTexts(db.get(), "SELECT `Table`, `Number`, `Name`, `Type` FROM `_Columns`");
    if (!columns) {
        return columns.TakeFailure();
    }
    // The numbers of each table's columns; 0 for a column without a name or of a type outside
    // the known bits.
    std::map<std::string, std::vector<int>> numbers;
    for (const std::vector<std::string>& row : columns.Value()) {
        int number = 0;
        int type = 0;
        std::from_chars(row.at(1).data(), row.at(1).data() + row.at(1).size(), number);
        std::from_chars(row.at(3).data(), row.at(3).data() + row.at(3).size(), type);
        numbers[row.at(0)].push_back(
            IsIdentifier(row.at(2)) && type > 0 && type < kTypeBits ? number : 0);
    }
    for (const std::vector<std::string>& row : tables.Value()) {
        // The library reads a table without columns, named outside the pool, or whose columns
        // are not numbered 1 to n once each, through pointers it never set.
        std::vector<int>& numbered = numbers[row.at(0)];
        std::sort(numbered.begin(), numbered.end());
        bool whole = IsIdentifier(row.at(0)) && !numbered.empty();
        for (std::size_t i = 0; i < numbered.size(); ++i) {
            whole = whole && numbered[i] == static_cast<int>(i + 1);
        }
        if (!whole) {
            return Failure{"the table \"" + row.at(0) + "\" has no name or not its columns in " +
                           path};
        }
        auto table = LoadTable(db.get(), row.at(0));
        if (!table) {
            return table.TakeFailure();
        }
        database.AddTable(table.Take());
    }
    database.m_codePage = ReadCodePage(db.get());

    GObjectPtr<LibmsiSummaryInfo> summary(libmsi_summary_info_new(db.get(), 0, &error));
    if (!summary) {
        return GlibFailure("summary information of " + path, error);
    }
    auto summaryText = [&](LibmsiProperty property) {
        const gchar* text = libmsi_summary_info_get_string(summary.get(), property, nullptr);
        return std::string(text != nullptr ? text : "");
    };
    database.m_summary.templateText = summaryText(LIBMSI_PROPERTY_TEMPLATE);
    database.m_summary.packageCode = summaryText(LIBMSI_PROPERTY_UUID);
    database.m_summary.minimumInstaller =
        libmsi_summary_info_get_int(summary.get(), LIBMSI_PROPERTY_VERSION, nullptr);
    return database;
}

MsiTable* MsiDatabase::FindTable(std::string_view name)
{
    const auto found = m_tables.find(name);
    return found == m_tables.end() ? nullptr : &found->second;
}

const MsiTable* MsiDatabase::FindTable(std::string_view name) const
{
    const auto found = m_tables.find(name);
    return found == m_tables.end() ? nullptr : &found->second;
}

void MsiDatabase::AddTable(MsiTable table)
{
    std::string name = table.Name();
    m_tables.insert_or_assign(std::move(name), std::move(table));
}

std::optional<std::string> MsiDatabase::Property(std::string_view name) const
{
    const MsiTable* table = FindTable("Property");
    const MsiValue* value =
        table != nullptr ? table->Cell({MsiValue::Str(std::string(name))}, "Value") : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    return value->text;
}

} // namespace msitransform
