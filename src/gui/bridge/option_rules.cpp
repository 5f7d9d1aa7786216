// The option rules of the list fields. Each rule names an option table of the
// global object and the number of entries a field takes from it; five fields
// offer only a subset, and the fields listed in kTableOrder keep the table's
// order where every other list is sorted. Texts are copied, never parsed: the
// stored value of a list field is its index into ListItems, and the editors
// map a choice in ActiveListItems back to it by text.
#include "gui/bridge/option_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

#include "gui/bridge/global_operations.h"

namespace QVRFields {

namespace {

using Tables = Application::LRGlobalTables;
using TableOf = const XString* (*)(const Tables&);

// The table is held as a function and not as a pointer because the rules are compile-time
// constants, while the global object is reached only at run time. ApplyOptionRule calls the
// function each time it fills a field.
struct Rule {
    int32_t number;
    TableOf table;  // nullptr: the lists are emptied
    // Entries are taken from the front of the table, at indices 0 to size - 1. A null table goes
    // with size 0.
    int32_t size;
};

// A table of at least n entries (checked when the rule is compiled).
template <auto Member, int32_t N>
const XString* tableOf(const Tables& tables)
{
    // The member expression has a const reference type, for which std::tuple_size_v has no value,
    // so the qualifiers are stripped first. A rule that asks for more entries than its table holds
    // stops the build here, and the fill loop needs no bounds check of its own.
    static_assert(N <= int32_t(std::tuple_size_v<std::remove_cvref_t<decltype(tables.*Member)>>));
    return (tables.*Member).data();
}

// Writes the count twice from one argument, once for the check in tableOf and once as the rule's
// size, so the two cannot differ. LIST(YesNoListItems, 2) becomes
// &tableOf<&Tables::YesNoListItems, 2>, 2.
#define LIST(member, n) &tableOf<&Tables::member, n>, n

// Sorted by number; the deadman settings and times of both boards
// (32677-32688) share one table.
constexpr Rule kRules[] = {
    {0, LIST(ProdNumListItems, 16)},
    {8, LIST(ResidualListItems, 2)},
    {16, LIST(YesNoListItems, 2)},
    {19, LIST(DateFormatListItems, 3)},
    {27, LIST(PresetTypeListItems, 5)},
    {28, LIST(PulseOutputEdgeListItems, 2)},
    {31, LIST(YesNoListItems, 2)},
    {32, LIST(YesNoListItems, 2)},
    {35, LIST(TemperatureUnitOfMeasureListItems, 2)},
    {37, LIST(YesNoListItems, 2)},
    {38, LIST(UnitOfMeasureListItems, 9)},
    {39, LIST(DecimalDigitsListItems, 4)},
    {40, LIST(FlowDirectionListItems, 2)},
    {41, LIST(FlowRateBaseListItems, 3)},
    {49, LIST(AuxUnitPerMeasureListItems, 9)},
    {51, LIST(LinearPointListItems, 16)},
    {55, LIST(LinearizationModeListItems, 2)},
    {56, LIST(PrinterListItems, 8)},
    {57, LIST(CompensationTypeListItems, 11)},
    {73, LIST(SecurityListItems, 2)},
    {82, LIST(QVRResetListItems, 3)},
    {85, LIST(PresetsAllowedListItems, 4)},
    {86, LIST(Aux1OutputListItems, 10)},
    {87, LIST(Aux2OutputListItems, 11)},
    {94, LIST(ProdTypeListItems, 8)},
    {107, LIST(ShiftPasswordListItems, 3)},
    {108, LIST(UseCustomerListItems, 2)},
    {114, LIST(FSPortListItems, 5)},
    {115, LIST(FSBaudListItems, 7)},
    {117, LIST(TxEnableListItems, 7)},
    {260, LIST(PulserTypeListItems, 5)},
    {261, LIST(YesNoListItems, 2)},
    {265, LIST(TimeFormatListItems, 2)},
    {266, LIST(MonetaryPrecListItems, 5)},
    {269, LIST(JurisdictionListItems, 3)},
    {270, LIST(YesNoListItems, 2)},
    {271, LIST(PulserBehaviorListItems, 4)},
    {272, LIST(FuelingScreenColorListItems, 16)},
    {275, LIST(MenuAccessListItems, 3)},
    {276, LIST(DeliveryTicketListItems, 13)},
    {277, LIST(YesNoListItems, 2)},
    {278, LIST(YesNoListItems, 2)},
    {279, LIST(YesNoListItems, 2)},
    {282, LIST(YesNoListItems, 2)},
    {284, LIST(ValveLogicTypeListItems, 3)},
    {285, LIST(YesNoListItems, 2)},
    {286, LIST(YesNoListItems, 2)},
    {288, LIST(MassUnitOfMeasureListItems, 2)},
    {289, LIST(DensityUnitOfMeasureListItems, 8)},
    {294, LIST(YesNoListItems, 2)},
    {295, LIST(YesNoListItems, 2)},
    {298, LIST(YesNoListItems, 2)},
    {299, LIST(YesNoListItems, 2)},
    {300, LIST(YesNoListItems, 2)},
    {301, LIST(YesNoListItems, 2)},
    {306, LIST(YesNoListItems, 2)},
    {311, LIST(AnalogPortActivationListItems, 3)},
    {313, LIST(AnalogPortActionListItems, 4)},
    {314, LIST(AnalogOutputListItems, 6)},
    {315, LIST(AnalogBelow4mAListItems, 2)},
    {316, LIST(AnalogAbove20mAListItems, 2)},
    {318, LIST(AnalogPortUOMListItems, 3)},
    {323, LIST(YesNoListItems, 2)},
    {324, LIST(YesNoListItems, 2)},
    {325, LIST(YesNoListItems, 2)},
    {334, LIST(AnalogPortActivationListItems, 3)},
    {336, LIST(AnalogPortActionListItems, 4)},
    {337, LIST(SXBAnalogOutputListItems, 4)},
    {338, LIST(AnalogBelow4mAListItems, 2)},
    {339, LIST(AnalogAbove20mAListItems, 2)},
    {341, LIST(AnalogPortUOMListItems, 3)},
    {346, LIST(YesNoListItems, 2)},
    {347, LIST(YesNoListItems, 2)},
    {348, LIST(YesNoListItems, 2)},
    {350, LIST(WiFiModeListItems, 3)},
    {351, LIST(AffectOfQVRHostListItems, 3)},
    {357, LIST(PricePresetTargetListItems, 2)},
    {358, LIST(RemoteDisplayListItems, 2)},
    {360, LIST(BTModeListItems, 2)},
    {374, LIST(TankDataPresentationListItems, 2)},
    {375, LIST(TankInputMethodListItems, 4)},
    {379, LIST(ProdNumListItems, 16)},
    {382, LIST(TankNameListItems, 12)},
    {383, LIST(DecimalDigitsListItems, 4)},
    {385, LIST(YesNoListItems, 2)},
    {391, LIST(YesNoListItems, 2)},
    {392, LIST(SelectableBoardListItems, 252)},
    {393, LIST(SelectableBoardListItems, 252)},
    {395, LIST(AnalogPortActivationListItems, 3)},
    {397, LIST(AnalogPortActionListItems, 4)},
    {398, LIST(SelectableBoardListItems, 252)},
    {399, LIST(AnalogOutputListItems, 6)},
    {400, LIST(SelectableBoardListItems, 252)},
    {415, LIST(YesNoListItems, 2)},
    {423, LIST(YesNoListItems, 2)},
    {425, LIST(YesNoListItems, 2)},
    {427, LIST(YesNoListItems, 2)},
    {433, LIST(YesNoListItems, 2)},
    {434, LIST(EthernetModeListItems, 2)},
    {435, LIST(YesNoListItems, 2)},
    {436, LIST(YesNoListItems, 2)},
    {437, LIST(YesNoListItems, 2)},
    {438, LIST(YesNoListItems, 2)},
    {440, LIST(SelectableBoardListItems, 252)},
    {441, LIST(YesNoListItems, 2)},
    {32661, LIST(DefaultDeliveryScreenItems, 2)},
    {32666, LIST(SearchKeyListItems, 2)},
    {32668, LIST(TransmitterTypeListItems, 4)},
    {32671, LIST(YesNoListItems, 2)},
    {32677, LIST(DeadmanSettingListItems, 3)},
    {32678, LIST(DeadmanSettingListItems, 3)},
    {32679, LIST(DeadmanSettingListItems, 3)},
    {32680, LIST(DeadmanSettingListItems, 3)},
    {32681, LIST(DeadmanSettingListItems, 3)},
    {32682, LIST(DeadmanSettingListItems, 3)},
    {32683, LIST(DeadmanSettingListItems, 3)},
    {32684, LIST(DeadmanSettingListItems, 3)},
    {32685, LIST(DeadmanSettingListItems, 3)},
    {32686, LIST(DeadmanSettingListItems, 3)},
    {32687, LIST(DeadmanSettingListItems, 3)},
    {32688, LIST(DeadmanSettingListItems, 3)},
    {32690, LIST(SDXDigitalInputs, 13)},
    {32691, LIST(SDXDigitalInputs5, 1)},
    {32693, LIST(SDXDigitalOutputs, 16)},
    {32695, LIST(SDXSolenoidOutputs, 1)},
    {32705, LIST(MasterSlaveListItems, 2)},
    {32708, LIST(HostSupportListItems, 2)},
    {32709, LIST(LanguageSelectionListItems, 15)},
    {32722, LIST(CompTranListItems, 4)},
    {32725, LIST(YesNoListItems, 2)},
    {32726, LIST(FSPortListItems, 5)},
    {32728, LIST(ServiceSerialPortListItems, 2)},
    {32729, LIST(FSBaudListItems, 7)},
    {32732, LIST(TxEnableListItems, 7)},
    {32735, LIST(ServiceTypeListItems, 3)},
    {32736, LIST(YesNoListItems, 2)},
    {32740, LIST(DigitalInputs, 14)},
    {32741, LIST(DigitalInputs7, 2)},
    {32743, LIST(DigitalOutputs, 16)},
    {32745, LIST(SolenoidOutputs, 4)},
    {32746, LIST(ProfileListItems, 20)},
    {32752, LIST(YesNoListItems, 2)},
    {32772, LIST(ProdNumListItems, 16)},
    {32774, LIST(ServiceNameListItems, 17)},
    {32775, LIST(LogDataTypeListItems, 11)},
    {32787, LIST(LogStartTimeTypeListItems, 2)},
    {32788, LIST(LogEndTimeTypeListItems, 2)},
    {32794, LIST(ServiceNameListItems, 17)},
    {32795, LIST(ServiceNameListItems, 17)},
    {32797, nullptr, 0},
    {32798, LIST(DriveListItems, 2)},
    {32799, LIST(ConfigStyleListItems, 2)},
    {32800, LIST(YesNoListItems, 2)},
    {32805, LIST(ANAListItems, 7)},
    {32806, LIST(ServiceNameListItems, 17)},
    {32808, LIST(ServiceNameListItems, 17)},
    {32817, LIST(LogTypeListItems, 4)},
    {32819, LIST(ServiceNameListItems, 17)},
    {32828, LIST(TankNameListItems, 12)},
    {32829, LIST(IOActiveTankLevelSensorListItems, 1)},
    {32833, LIST(TankNameListItems, 12)},
    {32834, LIST(TankNameListItems, 12)},
    {32838, LIST(IOWaterSensorListItems, 1)},
    {32839, LIST(SelectableBoardListItems, 252)},
    {32843, LIST(IOWasteOilInterlockListItems, 7)},
};

#undef LIST

// Entries left out of ActiveListItems, as bits by table index.
struct Subset {
    int32_t number;
    // With 32 bits, just the table indices 0 to 31 can be left out; in a longer list the entries
    // from 32 on are always offered.
    uint32_t leftOut;
};

// Builds the mask from table indices: bits({3, 4}) is 0x08 | 0x10 = 0x18. The indices must lie in
// 0 to 31; in the constant tables below, a shift outside that range does not compile.
constexpr uint32_t bits(std::initializer_list<int> indices)
{
    uint32_t mask = 0;
    for (int i : indices)
        mask |= 1u << i;
    return mask;
}

// The entry for 32709 is inverted, so it names the indices that stay. Of the 15 taken from its
// table, 0, 1, 3, 4, 5, 9, 13 and 14 are offered and the other seven are left out. The mask's bits
// from 15 up are set too but have no effect, since the fill loop ends at the rule's size.
constexpr Subset kSubsets[] = {
    {27, bits({3, 4})},                          // inventory and required presets are set elsewhere
    {86, bits({6})},                             // Comptran
    {87, bits({5, 6})},                          // on density, Comptran
    {32709, ~bits({0, 1, 3, 4, 5, 9, 13, 14})},  // the languages with a kit language
    {32774, bits({1})},
};

// Lists shown in table order.
constexpr int32_t kTableOrder[] = {0,     39,    51,    115,   276,   314,   337,   375,   382,   383,
                                   399,   32690, 32691, 32693, 32695, 32709, 32729, 32740, 32741, 32743,
                                   32745, 32747, 32748, 32749, 32750, 32772, 32774, 32794, 32795, 32806,
                                   32808, 32819, 32828, 32829, 32833, 32834, 32838, 32843};

// Checks both number lists while compiling. The comparison is >=, so a number entered twice fails
// just as one out of order does.
constexpr bool sortedByNumber()
{
    for (size_t i = 1; i < std::size(kRules); ++i)
        if (kRules[i - 1].number >= kRules[i].number)
            return false;
    // ApplyOptionRule searches this list with std::binary_search, which can miss a number in an
    // unsorted list; the field would then be sorted although it should keep table order.
    for (size_t i = 1; i < std::size(kTableOrder); ++i)
        if (kTableOrder[i - 1] >= kTableOrder[i])
            return false;
    return true;
}
static_assert(sortedByNumber(), "the rules are looked up by binary search");
// Catches a row lost or added by accident, which the order check cannot see. Whoever adds or
// removes a rule on purpose changes this count as well.
static_assert(std::size(kRules) == 165, "165 field numbers take an option rule");

// Finds a field's rule by binary search, or gives nullptr when the number has none.
const Rule* ruleOf(int32_t number)
{
    const auto* end = std::end(kRules);
    const auto* rule =
        std::lower_bound(std::begin(kRules), end, number, [](const Rule& r, int32_t n) { return r.number < n; });
    // lower_bound stops at the first rule whose number is not below the one sought, so the hit
    // must still be compared: 17 stops at the rule for 19 and gives nullptr. A number above the
    // last rule gives end, which must not be read, so that test comes first.
    return rule != end && rule->number == number ? rule : nullptr;
}

// The mask of table indices a field does not offer. A number without an entry gives 0, which
// leaves nothing out.
uint32_t leftOutOf(int32_t number)
{
    for (const Subset& subset : kSubsets)
        if (subset.number == number)
            return subset.leftOut;
    return 0;
}

// The lists are sorted as they always have been, into the texts' order. The
// exchange sort they were sorted with (the first text swapped with any later
// one that sorts before it) takes n*(n-1)/2 comparisons, 31,626 for a list of
// 252 texts, and every field object is sorted when it is made; texts that
// compare equal are the same text, so any sort gives the same list.
void sortActive(QVRField& field)
{
    // The size is limited to the capacity because OptionTexts gives an empty text for an index
    // beyond it and drops a write there.
    const int32_t count = std::min(field.ActiveListSize, OptionTexts::Capacity);
    // Lists of no or one entry need no sorting. This also covers a field whose lists were just
    // emptied, such as 32797.
    if (count < 2)
        return;
    OptionTexts& items = field.ActiveListItems;
    // std::sort needs iterators, so the texts are sorted in a vector and then written back over
    // the same slots. ListItems is not touched, so the indices that stored values refer to stay
    // the same.
    std::vector<XString> texts;
    texts.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(items[i]);
    // The test must be strictly below 0: std::sort requires that a text does not sort before an
    // equal one, and <= 0 would break that.
    std::sort(texts.begin(), texts.end(), [](const XString& a, const XString& b) { return EwCompString(a, b) < 0; });
    for (int32_t i = 0; i < count; ++i)
        items.Set(i, texts[size_t(i)]);
}

}  // namespace

// Works in two steps: the rule, if there is one, fills the lists, and then the offered texts are
// sorted unless the number keeps table order. The second step does not depend on the first, so a
// number without a rule still has the offered texts it holds sorted. Slots beyond the new sizes
// are not cleared and may hold texts of an earlier, longer list, so readers must go by ListSize
// and ActiveListSize.
void ApplyOptionRule(QVRField& field)
{
    const int32_t number = field.FieldNum;
    if (const Rule* rule = ruleOf(number)) {
        if (!rule->table) {
            field.ListSize = 0;
            field.ActiveListSize = 0;
        } else {
            // Fetched anew on each call, so applying the rule again after a change of the tables
            // picks up their new texts.
            const XString* table = rule->table(Application::GlobalObject());
            const uint32_t leftOut = leftOutOf(number);
            int32_t active = 0;
            for (int32_t i = 0; i < rule->size; ++i) {
                // Each entry goes into ListItems at its table index, even one that is not offered.
                // A stored index therefore keeps its meaning and its text can still be shown.
                field.ListItems.Set(i, EwShareString(table[i]));
                // The i < 32 test must come first: shifting a 32-bit value by 32 or more is
                // undefined, and some tables here give 252 entries.
                if (i < 32 && (leftOut >> i) & 1u)
                    continue;
                // Offered entries close up over the gaps. For 32774, index 1 is left out, so table
                // index 2 goes to slot 1 and the 17 entries give 16 offered ones. From here on, a
                // position in ActiveListItems is no longer a table index.
                field.ActiveListItems.Set(active++, field.ListItems[i]);
            }
            field.ListSize = rule->size;
            field.ActiveListSize = active;
        }
    }
    // Runs after the sizes are set, because sortActive goes by ActiveListSize.
    if (!std::binary_search(std::begin(kTableOrder), std::end(kTableOrder), number))
        sortActive(field);
}

}  // namespace QVRFields
