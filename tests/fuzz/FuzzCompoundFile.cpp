// The compound file reader on any bytes: a parsed file lists each stream once, reads every
// stream it lists and none it does not, and written again with its own streams it parses back
// to the same class id and streams.
#include "FuzzScratch.h"
#include "msipackage/CompoundFile.h"
#include "msipackage/CompoundFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using msitransform::CompoundFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto file = CompoundFile::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!file) {
        if (file.Error().empty()) {
            FuzzFailure("a refusal without a reason");
        }
        return 0;
    }
    const std::vector<std::u16string> names = file.Value().StreamNames();
    const std::set<std::u16string> distinct(names.begin(), names.end());
    if (distinct.size() != names.size()) {
        FuzzFailure("a stream is listed twice");
    }
    msitransform::CompoundFileWriter writer(file.Value().RootClassId());
    std::vector<std::string> streams;
    bool complete = true;
    for (const std::u16string& name : names) {
        auto stream = file.Value().ReadStream(name);
        if (!stream) {
            complete = false;
            continue;
        }
        if (stream.Value().size() > size) {
            FuzzFailure("a stream longer than the file");
        }
        writer.AddStream(name, stream.Value());
        streams.push_back(stream.Take());
    }
    if (file.Value().ReadStream(u"\u4840no such stream")) {
        FuzzFailure("a stream that is not listed was read");
    }
    if (!complete) {
        return 0;
    }
    auto written = writer.Write();
    if (!written) {
        return 0; // names or sizes that the writer does not take
    }
    auto again = CompoundFile::Parse(written.Take());
    if (!again || again.Value().RootClassId() != file.Value().RootClassId() ||
        again.Value().StreamNames() != names) {
        FuzzFailure("the file written again does not parse to the same streams");
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto stream = again.Value().ReadStream(names[i]);
        if (!stream || stream.Value() != streams[i]) {
            FuzzFailure("a stream written again does not read back");
        }
    }
    return 0;
}
