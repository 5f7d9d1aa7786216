// The log-setup, storage and configuration-load pages' operations: the
// settings of one log kind, the root file system's figures and the sizes of
// the log folders, and the list of a folder's configuration files.
//
// The log settings (32762-32766) address the log kind selected last through
// LogIX (32761). The pages edit a start or end time as a date and a time of
// their own (GUI-only fields) with a type field that says whether there is a
// limit at all; the register gives "0" for a time that sets no limit.
#include "gui/global/lr_global.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/worker_jobs.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// The storage page's figures, in the order the native gives them.
constexpr int32_t kDiskFields[] = {GUIF_DriveSize, GUIF_MemoryAvailable, GUIF_MemoryUsed, GUIF_UsePercent};

// The log folders asked for, each with the field that shows its size.
struct LogFolder {
    const char* path;
    int32_t field;
};
constexpr LogFolder kLogFolders[] = {
    {"/root/Message_Log", GUIF_MsgDirSize}, {"/root/Trans_Log", GUIF_TransDirSize},
    {"/root/Water_Log", GUIF_WaterDirSize}, {"/root/Smart_Log", GUIF_SmartPumpDirSize},
    {"/root/dP_Log/", GUIF_dPGaugeDirSize},
};
// The order in which the sizes are shown: transaction, message, water,
// smart-pump and differential-pressure log.
constexpr int kShownOrder[] = {1, 0, 2, 3, 4};

// Returned when the log kind of the page cannot be selected.
constexpr uint16_t kLogNotSelected = 210;

// A text as the file natives take it: one byte a character, a character
// beyond 8 bits a blank.
std::string latin1(const XString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const XChar c : text)
        bytes.push_back(c > 0xFF ? ' ' : char(c));
    return bytes;
}

// True when a copy of a start or end time sets no limit: the register's 0,
// the page's own text for it (kept when a later read failed), or nothing
// read yet. A date never reads as 0 here, whatever the date format.
bool sets_no_limit(const XString& value, const XStringConstant& noLimitText)
{
    return value.empty() || value == u"0" || value == EwGetVariantOfString(noLimitText);
}

bool ends_with(const std::string& name, const std::string& suffix)
{
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// ---- Log settings ----

void LRGlobal::ReadLogSettings(const XString& logIndex)
{
    if (SetQVRFieldValue(QVRF_LogIX, logIndex) != 0)
        return;

    struct Limit {
        int32_t timeField;
        const XStringConstant& noLimitText;
        int32_t typeField;
        int32_t dateField;
        int32_t clockField;
    };
    const Limit limits[] = {
        {QVRF_LogStartTime, QVRStringsContinuous, GUIF_LogStartTimeType, GUIF_LoggingStartDate, GUIF_LoggingStartTime},
        {QVRF_LogEndTime, QVRStringsIndefinite, GUIF_LogEndTimeType, GUIF_LoggingEndDate, GUIF_LoggingEndTime},
    };
    for (const Limit& limit : limits) {
        (void)RefreshCopy(limit.timeField);
        QVRFields::QVRField* time = GetQVRField(limit.timeField);
        if (!time)
            continue;
        if (sets_no_limit(time->FieldValue, limit.noLimitText)) {
            time->OnSetFieldValue(EwGetVariantOfString(limit.noLimitText));
            (void)SetQVRFieldValue(limit.typeField, u"0");
            (void)SetQVRFieldValue(limit.dateField, XString());
            (void)SetQVRFieldValue(limit.clockField, XString());
        } else {
            SplitDateAndTime();
            (void)SetQVRFieldValue(limit.typeField, u"1");
        }
    }

    for (int32_t n : {QVRF_LogRetain, QVRF_LogCheckState, QVRF_LogControl})
        (void)RefreshCopy(n);
}

void LRGlobal::SplitDateAndTime()
{
    struct Split {
        int32_t timeField;
        const XStringConstant& noLimitText;
        int32_t dateField;
        int32_t clockField;
    };
    const Split splits[] = {
        {QVRF_LogStartTime, QVRStringsContinuous, GUIF_LoggingStartDate, GUIF_LoggingStartTime},
        {QVRF_LogEndTime, QVRStringsIndefinite, GUIF_LoggingEndDate, GUIF_LoggingEndTime},
    };
    for (const Split& split : splits) {
        QVRFields::QVRField* time = GetQVRField(split.timeField);
        if (!time)
            continue;
        // The no-limit text of one side is no date: splitting it would show
        // "Continuous" as the start date of a log that only has an end.
        XString date;
        XString clock;
        if (!sets_no_limit(time->FieldValue, split.noLimitText)) {
            const XString& value = time->FieldValue;
            const std::size_t space = value.find(u' ');
            date = value.substr(0, space);
            if (space != XString::npos)
                clock = value.substr(space + 1);
        }
        (void)SetQVRFieldValue(split.dateField, date);
        (void)SetQVRFieldValue(split.clockField, clock);
    }
}

uint16_t LRGlobal::WriteLogParam(int32_t fieldNum, const XString& fieldValStr)
{
    if (SetQVRFieldValue(QVRF_LogIX, EwNewStringInt(device().CurrentLogIndex)) != 0)
        return kLogNotSelected;
    return SetQVRFieldValue(fieldNum, fieldValStr);
}

// ---- Drive statistics ----

namespace {

// Whether a field object's text is the native's text already; compared in
// place, so that a pass that changes nothing makes no string.
bool same_text(const XString& value, const char* text)
{
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i)
        if (i >= value.size() || value[i] != XChar(static_cast<unsigned char>(text[i])))
            return false;
    return i == value.size();
}

// Stores a figure that changed in its field object and tells the field's
// widgets; an unchanged one tells nobody.
void show_figure(LRGlobal& global, int32_t fieldNum, const char* text)
{
    QVRFields::QVRField* field = global.GetQVRField(fieldNum);
    if (!field || same_text(field->FieldValue, text))
        return;
    field->OnSetFieldValue(EwNewStringAnsi(text));
    EwNotifyObjObservers(&device(), uint32_t(fieldNum));
}

}  // namespace

void LRGlobal::UpdateDiskValues()
{
    char figures[4][kFigureTextSize] = {};
    EWGetDiskStatistics(figures[0], figures[1], figures[2], figures[3]);
    for (int i = 0; i < 4; ++i)
        show_figure(*this, kDiskFields[i], figures[i]);
}

void LRGlobal::UpdateDirectorySizes()
{
    char sizes[std::size(kLogFolders)][kDirectorySizeText] = {};
    for (std::size_t i = 0; i < std::size(kLogFolders); ++i)
        EWGetDirectorySize(kLogFolders[i].path, sizes[i]);
    for (int i : kShownOrder)
        show_figure(*this, kLogFolders[i].field, sizes[i]);
}

// The walks take longer than a poll's period on folders of thousands of
// logs (and longer still on the board): they run as a worker job, and each
// poll shows what the last one found, in the order and with the
// notifications of the two updates above.
void LRGlobal::UpdateDriveFigures(bool disk, bool folders)
{
    static_assert(std::size(kLogFolders) <= kDriveWalkFolders);
    // Only the figures still asked for are shown: a walk started while the
    // others were followed too leaves those as they are.
    DriveWalkFigures walked{};
    if (EWTakeDriveWalk(&walked)) {
        if (disk && walked.disk)
            for (int i = 0; i < 4; ++i)
                show_figure(*this, kDiskFields[i], walked.drive[i]);
        if (folders && walked.folders == std::size(kLogFolders))
            for (int i : kShownOrder)
                show_figure(*this, kLogFolders[i].field, walked.sizes[i]);
    }
    const char* paths[std::size(kLogFolders)];
    for (std::size_t i = 0; i < std::size(kLogFolders); ++i)
        paths[i] = kLogFolders[i].path;
    (void)EWStartDriveWalk(disk, paths, folders ? uint32_t(std::size(kLogFolders)) : 0);
}

// ---- Configuration files ----

void LRGlobal::PopulateDestConfigFiles(const XString& destFolder)
{
    ResetDestConfigFiles();
    QVRFields::QVRField* choice = GetQVRField(GUIF_DestConfigFileName);
    if (!choice)
        return;
    const std::string folder = latin1(destFolder);
    const std::string extension = latin1(EwGetVariantOfString(ConfigFileExtensionText));
    const uint32_t count = EWGetDirectoryContents(folder.c_str(), extension.c_str());

    // The listing holds the archives of the folder too; only files of the
    // extension are configuration files.
    int32_t listed = 0;
    for (uint32_t i = 0; i < count && listed < QVRFields::OptionTexts::Capacity; ++i) {
        const std::string name = EWGetFileName(i);
        if (!extension.empty() && !ends_with(name, extension))
            continue;
        const XString text = EwNewStringAnsi(name);
        choice->ListItems.Set(listed, text);
        choice->ActiveListItems.Set(listed, text);
        ++listed;
    }
    choice->ListSize = listed;
    choice->ActiveListSize = listed;
    if (listed > 0) {
        (void)SetQVRFieldValue(GUIF_DestConfigFileName, u"0");
        EwNotifyObjObservers(&device(), uint32_t(GUIF_DestConfigFileName));
    }
}

void LRGlobal::ResetDestConfigFiles()
{
    if (QVRFields::QVRField* choice = GetQVRField(GUIF_DestConfigFileName)) {
        // Every name listed before goes, from both lists: a load must find
        // no earlier folder's file at any position, whatever chose it.
        const int32_t listed = std::max({choice->ListSize, choice->ActiveListSize, int32_t(1)});
        for (int32_t i = 0; i < listed && i < QVRFields::OptionTexts::Capacity; ++i) {
            choice->ListItems.Set(i, XString());
            choice->ActiveListItems.Set(i, XString());
        }
        choice->ListSize = 0;
        choice->ActiveListSize = 0;
    }
    (void)SetQVRFieldValue(GUIF_DestConfigFileName, XString());
    EwNotifyObjObservers(&device(), uint32_t(GUIF_DestConfigFileName));
}

}  // namespace Application
