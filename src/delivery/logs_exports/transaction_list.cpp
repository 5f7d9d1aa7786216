// The paged list of transaction log files (delivery/logs_exports/log_views.h).
//
// The folder is listed once, sorted by name, which is the order of the files'
// dates; the pages walk the listing from its end downwards, so the newest
// file comes first. A page records the listing indexes of its first and last
// rows and is rebuilt from them when it is shown again. The walk position
// stays on the entry last taken; a page is the last one when that position
// is below 1 (only "." and ".." sort there).
//
// A row shows the file's delivery date in the register's date format, its
// time and its sale number, taken from the fixed positions of the name
// "YYYYmmdd_HHMMSS_nnnnnn_Trans_Log.log".
#include "delivery/logs_exports/log_views.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/log/transaction_log.h"
#include "foundation/util/string_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>

DisplayTransList TransactionList[kTransListRows];
TransListScreen* FirstTransList = nullptr;
TransListScreen* CurrentTransList = nullptr;
TransListScreen* LastTransList = nullptr;

namespace {

constexpr unsigned kMostRows = kTransListRows;
constexpr std::size_t kMostWidth = 32;
constexpr const char* kDashes = "--/--/--     --:--:--     -------";

void ClearRows() { std::memset(TransactionList, 0, sizeof TransactionList); }

bool DotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

const char* EntryName(int index)
{
    if (!TransList.nameList || index < 0 || index >= TransList.numFilesInDir || !TransList.nameList[index])
        return nullptr;
    return TransList.nameList[index]->d_name;
}

// Copies the characters [from, from + count) of the name to a column of the
// text, as far as the name has them.
void Put(char* text, std::size_t column, const char* name, std::size_t from, std::size_t count)
{
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < count && from + i < length; ++i)
        text[column + i] = name[from + i];
}

void FormatTransNameForDisplay(DisplayTransList& row)
{
    row.displayTransID[0] = '\0';
    if (row.transactionID[0] == '\0' && row.displayTransID[0] == '\0')
        return;
    FieldStorage format{};
    if (GetFieldValue(QVRF_DateFormat, &format, false) != fieldrc::Ok)
        return;
    char text[sizeof row.displayTransID] = {};
    const std::size_t width = TransList.maxLineWidth;
    if (width == 0)
        return;
    (void)strncpy0(text, kDashes, width);
    const char* name = row.transactionID;
    // Name positions: year 2-3, month 4-5, day 6-7.
    constexpr std::size_t kYear = 2, kMonth = 4, kDay = 6;
    std::size_t order[3] = {};
    bool dated = true;
    switch (format._Byte) {
    case 0: order[0] = kMonth, order[1] = kDay, order[2] = kYear; break;
    case 1: order[0] = kDay, order[1] = kMonth, order[2] = kYear; break;
    case 2: order[0] = kYear, order[1] = kMonth, order[2] = kDay; break;
    default: dated = false; break;
    }
    if (dated) {
        Put(text, 0, name, order[0], 2);
        Put(text, 3, name, order[1], 2);
        Put(text, 6, name, order[2], 2);
    }
    Put(text, 13, name, 9, 2);
    Put(text, 16, name, 11, 2);
    Put(text, 19, name, 13, 2);
    Put(text, 26, name, 16, 6);
    text[std::min(width, sizeof text - 1)] = '\0';
    (void)strncpy0(row.displayTransID, text, sizeof row.displayTransID);
}

void FillRow(int row, const char* name)
{
    (void)strncpy0(TransactionList[row].transactionID, name, sizeof TransactionList[row].transactionID);
    FormatTransNameForDisplay(TransactionList[row]);
}

// Continues the walk downwards from index `from` until the page is full or
// the listing is exhausted.
void Walk(TransListScreen* page, int from)
{
    int index = from;
    for (; index >= 0 && page->actualNumLines < static_cast<int>(TransList.maxLines); --index) {
        const char* name = EntryName(index);
        if (!name || DotEntry(name))
            continue;
        FillRow(page->actualNumLines++, name);
        if (page->startFileInDir < 0)
            page->startFileInDir = index;
        page->endFileInDir = index;
        if (page->actualNumLines == static_cast<int>(TransList.maxLines))
            break;
    }
    TransList.currentFileInDir = index;
    if (TransList.currentFileInDir < 1)
        LastTransList = page;
}

void Rebuild(const TransListScreen* page)
{
    ClearRows();
    if (page->startFileInDir < 0)
        return;
    int row = 0;
    for (int index = page->startFileInDir; index >= page->endFileInDir && row < kTransListRows; --index) {
        const char* name = EntryName(index);
        if (name && !DotEntry(name))
            FillRow(row++, name);
    }
}

TransListScreen* NewPage() { return std::make_unique<TransListScreen>().release(); }
void FreePage(TransListScreen* page) { std::unique_ptr<TransListScreen> owned(page); }

void FreeListing()
{
    if (TransList.nameList) {
        for (int i = 0; i < TransList.numFilesInDir; ++i)
            std::free(TransList.nameList[i]);
        std::free(TransList.nameList);
        TransList.nameList = nullptr;
    }
    TransList.numFilesInDir = 0;
}

}  // namespace

int GetFirstListTrans(std::size_t maxLineWidth, unsigned maxLines)
{
    (void)CloseTransList();
    TransList.currentFileInDir = 0;
    TransList.numFilesInDir = 0;
    TransList.maxLines = std::min(maxLines, kMostRows);
    TransList.maxLineWidth = std::min(maxLineWidth, kMostWidth);
    ClearRows();
    TransListScreen* page = NewPage();
    if (GetTransactionLogDir() != 0) {
        FreePage(page);
        (void)CloseTransList();
        return 1;
    }
    Walk(page, TransList.numFilesInDir - 1);
    if (!FirstTransList)
        FirstTransList = page;
    CurrentTransList = page;
    return 0;
}

int GetNextListTrans()
{
    ClearRows();
    if (!FirstTransList || !CurrentTransList)
        return 1;
    if (CurrentTransList->next) {
        CurrentTransList = CurrentTransList->next;
        Rebuild(CurrentTransList);
        return 0;
    }
    if (CurrentTransList == LastTransList) {
        // Nothing follows: the page stays as it is shown.
        Rebuild(CurrentTransList);
        return 0;
    }
    TransListScreen* page = NewPage();
    page->previous = CurrentTransList;
    Walk(page, TransList.currentFileInDir - 1);
    CurrentTransList->next = page;
    CurrentTransList = page;
    return 0;
}

int GetPreviousListTrans()
{
    if (!FirstTransList || !CurrentTransList)
        return 1;
    if (CurrentTransList == FirstTransList)
        return 0;
    if (!CurrentTransList->previous)
        return 1;
    CurrentTransList = CurrentTransList->previous;
    Rebuild(CurrentTransList);
    return 0;
}

int CloseTransList()
{
    int rc = 0;
    FreeListing();
    if (TransList.dirPtr) {
        if (::closedir(TransList.dirPtr) != 0)
            rc = 1;
        TransList.dirPtr = nullptr;
    }
    for (TransListScreen* page = FirstTransList; page;) {
        TransListScreen* next = page->next;
        FreePage(page);
        page = next;
    }
    FirstTransList = CurrentTransList = LastTransList = nullptr;
    return rc;
}
