/*
 * Builds four page definitions and the page classes that show them. Each definition is a
 * function-local static, built at the first call, and both the page constructor and RegisterAll
 * use that same object. The two demo pages reach each other through maker functions instead of
 * page objects, so neither definition needs the other page to exist. The two read-only pages share
 * one builder and differ in their row count.
 */
#include "tests/gui/screens/demo_page.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/texts/texts.h"

namespace DemoPages {

using namespace Frame::Pages;

const XStringConstant DemoHeading{{u"Demo page 1 of 2"}};
const XStringConstant DemoTwoHeading{{u"Demo page 2 of 2"}};
const XStringConstant DemoHeaderText{{u"Shift"}};
const XStringConstant DemoQuestionText{{u"Clear the shift?"}};
const XStringConstant DemoKeyText{{u"Demo"}};

// Nothing here sets this back, so a case must clear it or compare with the count it started from.
int f4Runs = 0;

namespace {

XPtr<Core::Group> make_two(Page&) { return EwNewObject<DemoTwoPage>(); }
XPtr<Core::Group> make_one(Page&) { return EwNewObject<DemoPage>(); }
// F4 shows only in calibration mode.
bool in_calibration(Page&)
{
    // The shift leaves bit 31 alone: 0x80000000 gives 1 and shows the key, 0x7FFFFFFF gives 0 and
    // hides it.
    return (uint32_t(EwGetAutoObject<Application::DeviceClass>()->DeliveryStatus) >> 31) != 0;
}
void count_f4(Page&) { ++f4Runs; }

Definition make_demo()
{
    Definition d;
    d.heading = &DemoHeading;
    d.headingBox = {250, 7, 550, 50};
    d.closeLabel = &QVRStringsSetupMenu;
    Row question = NLRRow(QVRF_ClearShift, ValueFrom::OptionText);
    question.label = LabelFrom::Fixed;
    question.text = &DemoQuestionText;
    // DemoRow numbers these positions, so a row put in or moved here must be moved there too.
    d.rows = {LRRow(QVRF_MeterID),
              NLRRow(QVRF_UnitID),
              LRRow(QVRF_VolumeUOM, ValueFrom::OptionText),
              NLRRow(QVRF_NoFlowTimer),
              LRRow(QVRF_TicketRequired, ValueFrom::OptionText),
              NLRRow(QVRF_PresetType, ValueFrom::OptionText),
              HeaderRow(DemoHeaderText),
              question,
              NLRRow(QVRF_DateFormat, ValueFrom::OptionText),
              LRRow(QVRF_SaleNumber)};
    d.rowCount = kDemoRows;
    d.f4 = {&DemoKeyText, in_calibration, count_f4};
    // With two pages in the ring, left and right both lead to the other one.
    d.left = make_two;
    d.right = make_two;
    return d;
}

Definition make_two_def()
{
    Definition d;
    d.heading = &DemoTwoHeading;
    d.closeLabel = &QVRStringsSetupMenu;
    d.rows = {LRRow(QVRF_GrossTotalizer), NLRRow(QVRF_UnitID)};
    d.rowCount = kDemoRows;
    d.left = make_one;
    d.right = make_one;
    return d;
}

// Counters and event numbers only: none may be edited with the seal closed.
Definition make_read_only(int32_t rows)
{
    Definition d;
    d.heading = &DemoHeading;
    d.closeLabel = &QVRStringsCloseButton;
    d.rows = {LRRow(QVRF_GrossShift), LRRow(QVRF_CalibEvent), LRRow(QVRF_ConfigEvent), LRRow(QVRF_CalibNumber),
              LRRow(QVRF_KD7000Revision)};
    // Five rows are filled, so a count of 16 leaves 11 without a field and 20 leaves 15.
    d.rowCount = rows;
    return d;
}

}  // namespace

const Definition& DemoDefinition()
{
    static const Definition d = make_demo();
    return d;
}
const Definition& DemoTwoDefinition()
{
    static const Definition d = make_two_def();
    return d;
}
const Definition& ReadOnlyDefinition()
{
    static const Definition d = make_read_only(16);
    return d;
}
const Definition& LongReadOnlyDefinition()
{
    static const Definition d = make_read_only(20);
    return d;
}

void RegisterAll()
{
    for (const Definition* d :
         {&DemoDefinition(), &DemoTwoDefinition(), &ReadOnlyDefinition(), &LongReadOnlyDefinition()})
        RegisterDefinition(*d);
}

DemoPage::DemoPage()
    : Page(DemoDefinition())
{ }
DemoTwoPage::DemoTwoPage()
    : Page(DemoTwoDefinition())
{ }
ReadOnlyPage::ReadOnlyPage()
    : Page(ReadOnlyDefinition())
{ }
LongReadOnlyPage::LongReadOnlyPage()
    : Page(LongReadOnlyDefinition())
{ }

}  // namespace DemoPages
