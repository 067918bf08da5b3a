// The string pool reader on any bytes: the first two bytes give the pool stream's length, the
// pool follows, the rest is the data stream. A parsed pool has a text for every number up to
// its count and none beyond; every text goes back into the pool's code page, and a pool
// written from them reads back to the same texts.
#include "FuzzScratch.h"
#include "msipackage/StringPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using msitransform::StringPool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t poolSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    auto pool = StringPool::Parse(bytes.substr(2, poolSize), bytes.substr(2 + poolSize));
    if (!pool) {
        return 0;
    }
    const std::uint32_t count = static_cast<std::uint32_t>((poolSize - 4) / 4);
    if (pool.Value().Text(count + 1) != nullptr || pool.Value().Text(0) == nullptr ||
        !pool.Value().Text(0)->empty()) {
        FuzzFailure("texts beyond the pool's count");
    }
    StringPool written(pool.Value().CodePage());
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t id = 1; id <= count; ++id) {
        const std::string* text = pool.Value().Text(id);
        if (text == nullptr) {
            FuzzFailure("a number within the pool without a text");
        }
        auto number = written.Add(*text);
        if (!number) {
            FuzzFailure("a text read from the pool has no form in its code page");
        }
        numbers.push_back(number.Value());
    }
    const std::string poolStream = written.PoolStream();
    const std::string dataStream = written.DataStream();
    auto again = StringPool::Parse(poolStream, dataStream);
    if (!again) {
        FuzzFailure("a pool written from read texts does not read back");
    }
    for (std::uint32_t id = 1; id <= count; ++id) {
        const std::string* text = again.Value().Text(numbers[id - 1]);
        if (text == nullptr || *text != *pool.Value().Text(id)) {
            FuzzFailure("a text changed once written");
        }
    }
    return 0;
}
