// Small text helpers shared by the reader, the document and the filter dialogs.
#pragma once

#include <memory>
#include <vector>

// Destroys the strings and the vector; `strings` is empty (null) afterwards. The document and
// the filter dialogs hold their text vectors as QString, the reader as std::string.
template <typename String>
void DeleteStringVector(std::unique_ptr<std::vector<String>>& strings)
{
    strings.reset();
}
