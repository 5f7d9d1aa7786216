// The active errors (the codes the status lines show, packed from the front
// of the device's list, each at most once), the texts of result codes, and
// the list of calibrated products.
#include "gui/global/lr_global.h"

#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

void LRGlobal::AddToCurrentErrors(uint16_t rc)
{
    if (rc == 0)
        return;
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    const int32_t count = device.NumActiveErrors;
    for (int32_t i = 0; i < count; ++i)
        if (device.ActiveErrorCodes[i] == rc)
            return;
    // A full list keeps the codes it holds; the poller raises far fewer at
    // once than it holds.
    if (count >= int32_t(std::size(device.ActiveErrorCodes)))
        return;
    // The code is stored before the count goes up, so whatever reacts to the new count finds the
    // entry in place.
    device.ActiveErrorCodes[count] = rc;
    device.OnSetNumActiveErrors(count + 1);
}

// Closes the gap a code leaves, keeping the order of the others; 0 or a code that is not listed
// changes nothing. It relies on each code being listed once, as only one place is closed up.
void LRGlobal::RemoveFromCurrentErrors(uint16_t rc)
{
    if (rc == 0)
        return;
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    const int32_t count = device.NumActiveErrors;
    int32_t found = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (device.ActiveErrorCodes[i] == rc) {
            device.ActiveErrorCodes[i] = 0;
            found = i;
        }
    }
    if (found < 0)
        return;
    // With 5, 7, 9 listed, removing 7 moves 9 forward and gives 5, 9, 9; the count of 2 set
    // afterwards leaves the last slot out of the list.
    for (int32_t i = found; i < count - 1; ++i)
        device.ActiveErrorCodes[i] = device.ActiveErrorCodes[i + 1];
    device.OnSetNumActiveErrors(count - 1);
}

namespace {

// Code 124 names the largest difference allowed between adjacent
// linearisation points, field 363.
XString adjacent_points_text(const XStringConstant& first, const XStringConstant& second)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // The limit is spliced in as the field object holds it now; nothing is read anew here.
    return EwGetVariantOfString(first) + device.QVRF_MaxDeltaLinearError_EW.FieldValue
        + EwGetVariantOfString(AdjacentLinearPtsSeparator) + EwGetVariantOfString(second);
}

}  // namespace

// Code 124 is composed, other codes below 300 come from the table, and an empty entry or a code
// from 300 on gives the unknown-error text with its number.
XString LRGlobal::GetErrorStr(uint16_t rc)
{
    XString text;
    if (rc == 124)
        text = adjacent_points_text(QVRStringsAdjacentLinearPtsI, QVRStringsAdjacentLinearPtsII);
    else if (rc < 300 && !ErrorStrings[rc].empty())
        text = ErrorStrings[rc];
    else
        text = EwGetVariantOfString(QVRStringsUnknownErrorColon) + EwNewStringUInt(rc);
    // The ending is evened out because WriteErrorLine appends its next sentence directly to this
    // text.
    const XChar last = text.empty() ? 0 : text.back();
    if (last != u'.' && last != u'?' && last != u'!')
        text += EwGetVariantOfString(QVRStringsPeriod);
    return text;
}

XString LRGlobal::GetErrorStrHelp(uint16_t rc)
{
    if (rc == 124)
        return adjacent_points_text(QVRStringsAdjacentLinearPtsHelpI, QVRStringsAdjacentLinearPtsHelpII);
    // The range test has to come first, as it keeps a code of 300 or more from indexing the table.
    if (rc < 300 && !ErrorStringsHelp[rc].empty())
        return ErrorStringsHelp[rc];
    return EwGetVariantOfString(QVRStringsNoHelpAvail);
}

// Matches the texts anywhere in the status, in the wording EwGetVariantOfString gives now, so a
// status composed before a language change may not match.
bool LRGlobal::IsErrorStatus(const XString& status)
{
    return EwStringContains(status, EwGetVariantOfString(QVRStringsError))
        || EwStringContains(status, EwGetVariantOfString(QVRStringsStatusPowerFailStop))
        || EwStringContains(status, EwGetVariantOfString(QVRStringsStatusPowerFailEnd))
        || EwStringContains(status, EwGetVariantOfString(QVRStringsStatusTicketPending));
}

// Only the start of the value counts here, and one that opens with the QVRStringsErrors text is
// ruled out.
bool LRGlobal::IsErrorOnField(const XString& value)
{
    return !value.empty() && EwStringStartsWith(value, EwGetVariantOfString(QVRStringsError))
        && !EwStringStartsWith(value, EwGetVariantOfString(QVRStringsErrors));
}

int32_t LRGlobal::UpdateKFactorProdArray()
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // The list is built before the loop fetches its entries by position, from 0.
    const int32_t count = EWBuildCalibratedProductList();
    for (int32_t i = 0; i < count && i < int32_t(std::size(device.KFactorArray)); ++i)
        device.KFactorArray[i] = EWGetCalibratedProduct(uint32_t(i));
    device.EWF_PsuedoProdNum.ActiveListSize = count;
    device.QVRF_TankProduct_EW.ActiveListSize = count;
    device.NumKFactorProducts = count;
    return count;
}

}  // namespace Application
