// make_package_seeds FOLDER PACKAGE TRANSFORM...: writes seed corpora from the built installer
// package and its transforms into FOLDER/<target>/: the transforms whole, the package without
// its large streams (the cabinet, the libraries), so the fuzzer's inputs stay short, their
// summary information, and their string pools in the form the string pool target reads. The
// cabinet target gets small cabinets of the entries it asks for, as the package's build writes
// them; the package load target the small package; the condition and formatted-text targets
// every distinct condition and text of the package's tables, in English and in each transform's
// language.
#include "msipackage/CompoundFile.h"
#include "msipackage/CompoundFileWriter.h"
#include "msipackage/MsiDatabase.h"
#include "msipackage/MsiStreamName.h"
#include "msipackage/SummaryInformation.h"
#include "msipackage/TransformReader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libgcab.h>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using msitransform::CompoundFile;

constexpr std::size_t kLargestStream = 64 << 10;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_package_seeds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The string pool target's input: the pool's length in two bytes, the pool, the data.
bool WritePool(const fs::path& path, const CompoundFile& file)
{
    auto pool = file.ReadStream(msitransform::EncodeTableStreamName("_StringPool"));
    auto data = file.ReadStream(msitransform::EncodeTableStreamName("_StringData"));
    if (!pool || !data || pool.Value().size() > 0xFFFF) {
        return true; // a pool too long for the target's form is left out
    }
    const std::size_t size = pool.Value().size();
    std::string input{static_cast<char>(size & 0xFF), static_cast<char>(size >> 8)};
    return Write(path, input + pool.Value() + data.Value());
}

bool WriteSeeds(const fs::path& folder, const fs::path& source, bool isPackage)
{
    const std::string bytes = ReadAll(source);
    auto file = CompoundFile::Parse(bytes);
    if (!file) {
        std::fprintf(stderr, "make_package_seeds: %s: %s\n", source.c_str(), file.Error().c_str());
        return false;
    }
    const std::string name = source.filename().string();
    bool ok = true;
    if (isPackage) {
        msitransform::CompoundFileWriter writer(file.Value().RootClassId());
        for (const std::u16string& stream : file.Value().StreamNames()) {
            auto content = file.Value().ReadStream(stream);
            if (content && content.Value().size() <= kLargestStream) {
                writer.AddStream(stream, content.Take());
            }
        }
        auto small = writer.Write();
        ok = small && Write(folder / "compound" / name, small.Value()) &&
             Write(folder / "package" / name, small.Value());
    } else {
        ok = Write(folder / "compound" / name, bytes) &&
             Write(folder / "msitransform" / name, bytes);
    }
    auto summary = file.Value().ReadStream(msitransform::SummaryInformation::StreamName());
    if (summary) {
        ok = Write(folder / "summary" / (name + ".summary"), summary.Value()) && ok;
    }
    return WritePool(folder / "stringpool" / (name + ".pool"), file.Value()) && ok;
}

struct Unref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref>;

// A cabinet of one folder holding `entries` (name, bytes), empty on failure.
std::string Cabinet(GCabCompression compression,
                    const std::vector<std::pair<const char*, std::string>>& entries)
{
    Owned<GCabCabinet> cabinet(gcab_cabinet_new());
    Owned<GCabFolder> folder(gcab_folder_new(compression));
    for (const auto& [name, bytes] : entries) {
        GBytes* data = g_bytes_new(bytes.data(), bytes.size());
        Owned<GCabFile> file(gcab_file_new_with_bytes(name, data));
        g_bytes_unref(data);
        if (!gcab_folder_add_file(folder.get(), file.get(), FALSE, nullptr, nullptr)) {
            return {};
        }
    }
    Owned<GOutputStream> output(g_memory_output_stream_new_resizable());
    if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), nullptr) ||
        !gcab_cabinet_write_simple(cabinet.get(), output.get(), nullptr, nullptr, nullptr,
                                   nullptr) ||
        !g_output_stream_close(output.get(), nullptr, nullptr)) {
        return {};
    }
    auto* memory = G_MEMORY_OUTPUT_STREAM(output.get());
    return std::string(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                       g_memory_output_stream_get_data_size(memory));
}

bool WriteCabinets(const fs::path& folder)
{
    const std::vector<std::pair<const char*, std::string>> entries = {
        {"PYRN", "\x7F"
                 "ELF program"},
        {"PYRN.ini", "[Section]"},
        {"kwel_pyrnLanguageResourceJP.so", ""}};
    bool ok = true;
    for (const auto& [name, compression] : {std::pair{"plain.cab", GCAB_COMPRESSION_NONE},
                                            std::pair{"mszip.cab", GCAB_COMPRESSION_MSZIP}}) {
        const std::string bytes = Cabinet(compression, entries);
        ok = !bytes.empty() && Write(folder / "cabinet" / name, bytes) && ok;
    }
    const std::string climbing = Cabinet(GCAB_COMPRESSION_NONE, {{"../PYRN", "x"}});
    return !climbing.empty() && Write(folder / "cabinet" / "climbing.cab", climbing) && ok;
}

// The columns whose texts are conditions, and those whose texts are formatted or shown.
constexpr std::pair<const char*, const char*> kConditions[] = {
    {"InstallExecuteSequence", "Condition"},
    {"InstallUISequence", "Condition"},
    {"AdminExecuteSequence", "Condition"},
    {"AdvtExecuteSequence", "Condition"},
    {"Component", "Condition"},
    {"LaunchCondition", "Condition"},
    {"ControlCondition", "Condition"},
    {"ControlEvent", "Condition"},
    {"Condition", "Condition"}};
constexpr std::pair<const char*, const char*> kTexts[] = {
    {"Property", "Value"},      {"Registry", "Key"},           {"Registry", "Name"},
    {"Registry", "Value"},      {"Shortcut", "Target"},        {"Shortcut", "Name"},
    {"CustomAction", "Target"}, {"DrLocator", "Path"},         {"LaunchCondition", "Description"},
    {"Error", "Message"},       {"Control", "Text"},           {"Dialog", "Title"},
    {"UIText", "Text"},         {"ActionText", "Description"}, {"ActionText", "Template"},
    {"RadioButton", "Text"},    {"ControlEvent", "Argument"}};

void Collect(const msitransform::MsiDatabase& database,
             std::span<const std::pair<const char*, const char*>> columns,
             std::set<std::string>& texts)
{
    for (const auto& [tableName, columnName] : columns) {
        const msitransform::MsiTable* table = database.FindTable(tableName);
        const auto column = table != nullptr ? table->ColumnIndex(columnName) : std::nullopt;
        for (std::size_t row = 0; column && row < table->Rows().size(); ++row) {
            const msitransform::MsiValue& value = table->Rows()[row][*column];
            if (!value.IsNull() && !value.text.empty()) {
                texts.insert(value.text);
            }
        }
    }
}

bool WriteTexts(const fs::path& folder, const std::set<std::string>& texts)
{
    bool ok = true;
    std::size_t number = 0;
    for (const std::string& text : texts) {
        ok = Write(folder / (std::to_string(++number) + ".txt"), text) && ok;
    }
    return ok;
}

// The package's conditions and texts, as it is and with each transform applied.
bool WriteConditionsAndTexts(const fs::path& folder, char** paths, int count)
{
    auto package = msitransform::MsiDatabase::Load(paths[0]);
    if (!package) {
        std::fprintf(stderr, "make_package_seeds: %s\n", package.Error().c_str());
        return false;
    }
    std::set<std::string> conditions;
    std::set<std::string> texts;
    for (int i = 0; i < count; ++i) {
        msitransform::MsiDatabase database = package.Value();
        if (i > 0 && !msitransform::ApplyTransform(database, ReadAll(paths[i]))) {
            std::fprintf(stderr, "make_package_seeds: cannot apply %s\n", paths[i]);
            return false;
        }
        Collect(database, kConditions, conditions);
        Collect(database, kTexts, texts);
    }
    return WriteTexts(folder / "condition", conditions) &&
           WriteTexts(folder / "formattedtext", texts);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_package_seeds FOLDER PACKAGE TRANSFORM...\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    for (const char* target : {"compound", "msitransform", "summary", "stringpool", "cabinet",
                               "package", "condition", "formattedtext"}) {
        fs::remove_all(folder / target, error);
        fs::create_directories(folder / target, error);
    }
    if (error) {
        std::fprintf(stderr, "make_package_seeds: cannot make %s\n", folder.c_str());
        return 1;
    }
    bool ok = WriteCabinets(folder) && WriteConditionsAndTexts(folder, argv + 2, argc - 2);
    for (int i = 2; i < argc; ++i) {
        ok = WriteSeeds(folder, argv[i], i == 2) && ok;
    }
    return ok ? 0 : 1;
}
