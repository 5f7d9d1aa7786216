// The register network setup (gui/screens/services/services_pages.h): its
// rows as data, the master's rows shown by the role, and the line under the
// features' heading.
//
// The role, the slave count and the selected slave are edited on this page
// and change what its other rows show (a new role also puts the network's
// settings back to their defaults), so every row is loaded again at each
// focus gain, once the editor that changed them has closed.
#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/services/services_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace No = Application::ScreenNo;

// The role's option Slave.
constexpr int32_t kSlave = 1;

// The rows a master shows and a slave does not.
constexpr int32_t kNumSlavesRow = 2;
constexpr int32_t kSlaveDeviceRow = 4;
constexpr int32_t kSlaveNodeRow = 5;
constexpr int32_t kPassThroughRow = 9;

bool is_slave()
{
    Application::LRGlobal& g = Frame::global();
    const QVRFields::QVRField* role = g.GetQVRField(QVRF_QVRKxNetRole);
    return role && g.StringToInt32(role->FieldValue) == kSlave;
}

bool row_shown(Page&, int32_t item)
{
    switch (item) {
    case kNumSlavesRow:
    case kSlaveDeviceRow:
    case kSlaveNodeRow:
    case kPassThroughRow: return !is_slave();
    default: return true;
    }
}

// The features' heading: a bold title in the label's place, without the
// label's suffix (written to the view, so the row's label stays empty).
void fill_features_heading(Page&, Widgets::LRListItem& row, const Row&)
{
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
    row.OnSetLabel(XString());
    row.LabelText.OnSetFont(&QVRResources::FontSemiBoldM());
    row.LabelText.OnSetConstant(QVRStringsFeaturesSupported);
}

// A plain row of the page: the field's label, not its edit label.
Row labelled(int32_t field, ValueFrom value = ValueFrom::FieldValue)
{
    Row row = NLRRow(field, value);
    row.label = LabelFrom::FieldLabel;
    return row;
}

// The role as the register holds it now decides the rows; every row is
// loaded again.
void on_activated(Page& page)
{
    (void)Frame::global().RefreshCopy(QVRF_QVRKxNetRole);
    page.LR.VerticalList.InvalidateItems(0, page.LR.VerticalList.OnGetNoOfItems() - 1);
}

Definition network_setup_page()
{
    Definition d;
    d.number = No::QVRKxNetworkSetup;
    d.heading = &QVRStringsQVRKxNetworkSetup;
    d.headingBox = {230, 9, 580, 42};
    d.closeLabel = &QVRStringsCloseButton;
    d.rows = {
        labelled(QVRF_QVRKxNetRole, ValueFrom::OptionText),
        BlankRow(),
        labelled(QVRF_QVRKxNetNumSlaves),
        BlankRow(),
        labelled(QVRF_QVRKxNetSlaveDeviceIX),
        labelled(QVRF_QVRKxNetSlaveNode),
        BlankRow(),
        OwnRow(-1, 0, fill_features_heading, DrawnBy::NLR),
        labelled(QVRF_QVRKxNetTicketPrinting, ValueFrom::OptionText),
        labelled(QVRF_QVRKxNetPassThroughQVP, ValueFrom::OptionText),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
    };
    d.rowShown = row_shown;
    d.onActivated = on_activated;
    // Home returns without applying the port assignments; Left and Right
    // do nothing (no neighbours).
    return d;
}

}  // namespace

const Frame::Pages::Definition& NetworkSetupDefinition()
{
    static const Definition d = network_setup_page();
    return d;
}

QVRKxNetworkSetup::QVRKxNetworkSetup()
    : Page(NetworkSetupDefinition())
{
    Application::ScreenParts::Builder b(*this);
    b.Underline(FeaturesLine, "FeaturesLine", {11, 246}, {224, 246}, 3, XColor::Rgb(0x000000));
}

QVRKxNetworkSetup::~QVRKxNetworkSetup() = default;

}  // namespace Screens
