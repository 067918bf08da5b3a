// Small text helpers shared by the document and the filter dialogs.
#pragma once

#include <memory>
#include <vector>

// Destroys the strings and the vector; `strings` is empty (null) afterwards. A template, as
// the viewer's vectors hold QString and this library knows no Qt.
template <typename String>
void DeleteStringVector(std::unique_ptr<std::vector<String>>& strings)
{
    strings.reset();
}
