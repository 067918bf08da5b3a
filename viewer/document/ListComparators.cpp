#include "viewer/document/ListComparators.h"

#include "viewer/document/ListSorting.h"

bool MailLessByNumber(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 0) < 0;
}
bool MailLessByKind(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 1) < 0;
}
bool MailLessByProgress(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 2) < 0;
}
bool MailLessByResult(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 3) < 0;
}
bool MailLessByStart(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 4) < 0;
}
bool MailLessByEnd(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 5) < 0;
}

bool MailGreaterByNumber(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 0) > 0;
}
bool MailGreaterByKind(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 1) > 0;
}
bool MailGreaterByProgress(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 2) > 0;
}
bool MailGreaterByResult(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 3) > 0;
}
bool MailGreaterByStart(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 4) > 0;
}
bool MailGreaterByEnd(const MailRecord* a, const MailRecord* b)
{
    return CompareMailRecords(*a, *b, 5) > 0;
}

bool MailEqualProgress(const MailRecord* a, const MailRecord* b)
{
    return a->strProgress == b->strProgress;
}
bool MailEqualResult(const MailRecord* a, const MailRecord* b)
{
    return a->nState == b->nState && a->strErrorNo == b->strErrorNo;
}
bool MailEqualStart(const MailRecord* a, const MailRecord* b)
{
    return a->strStartTime == b->strStartTime;
}
bool MailEqualEnd(const MailRecord* a, const MailRecord* b)
{
    return a->strEndTime == b->strEndTime;
}

bool SheetLessByNumber(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 0) < 0;
}
bool SheetLessByTray(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 1) < 0;
}
bool SheetLessByResult(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 2) < 0;
}
bool SheetLessByTime(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 3) < 0;
}
bool SheetLessByFrontPage(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 4) < 0;
}
bool SheetLessByBackPage(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 5) < 0;
}

bool SheetGreaterByNumber(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 0) > 0;
}
bool SheetGreaterByTray(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 1) > 0;
}
bool SheetGreaterByResult(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 2) > 0;
}
bool SheetGreaterByTime(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 3) > 0;
}
bool SheetGreaterByFrontPage(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 4) > 0;
}
bool SheetGreaterByBackPage(const SheetRecord* a, const SheetRecord* b)
{
    return CompareSheetRecords(*a, *b, 5) > 0;
}

bool SheetEqualResult(const SheetRecord* a, const SheetRecord* b)
{
    return a->nState == b->nState && a->strErrorNo == b->strErrorNo;
}
bool SheetEqualTime(const SheetRecord* a, const SheetRecord* b)
{
    return a->strTime == b->strTime;
}
