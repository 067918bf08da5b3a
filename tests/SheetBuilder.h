// One sheet record, its fields in the record's own order, for the tests of the records, the
// sorts and the views.
#pragma once

#include "formats/joblog/JobRecords.h"

#include <cstdint>
#include <string>
#include <utility>

inline SheetRecord Sheet(std::uint32_t number, std::int32_t tray, std::int32_t state,
                         std::string time, std::uint32_t front, std::uint32_t back,
                         std::string errorNo = {})
{
    SheetRecord sheet;
    sheet.nSheetNo = number;
    sheet.nTray = tray;
    sheet.nState = state;
    sheet.strTime = std::move(time);
    sheet.nFrontPage = front;
    sheet.nBackPage = back;
    sheet.strErrorNo = std::move(errorNo);
    return sheet;
}
