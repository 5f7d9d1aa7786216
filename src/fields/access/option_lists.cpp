// The option texts of the list field types. The stored value of a list field
// is the index of its option; Yes/No groups list "Yes" first, so 0 means Yes.
// Each line is one group, named by its type code, with the fields that use it.
#include <iterator>

#include "fields/access/field_catalogue.h"

// Tables: one row per line, as wide as a row needs.
// clang-format off

namespace {

// The position of a text is the stored value, so putting an option in front of others, or removing
// one, changes what values already stored mean; a new one belongs at the end. Here the text is one
// more than the value: 0 shows "1" and 15 shows "16".
constexpr const char* Options50[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};  // 0, 88, 379
constexpr const char* Options51[] = {"None", "Gross", "Net", "Both", "Mass"};  // 85
// The empty eighth text still counts as an option: std::size gives 8, so 7 is a valid index and
// shows as a blank line.
constexpr const char* Options52[] = {"Ammonia", "Aviation", "Distillate", "Gasoline", "Methanol", "LPG", "Lube Oil", ""};  // 94
// The value picks which part of the date comes first: 0 the month, 1 the day, 2 the year.
constexpr const char* Options53[] = {"MM/DD/YY", "DD/MM/YY", "YY/MM/DD"};  // 19
// Options56 holds the same nine texts in the same order but is a separate group. An edit here does
// not reach it, so change both if their values are to keep the same meaning.
constexpr const char* Options54[] = {"Gallons", "Litres", "Cubic M", "LBS", "KGS", "Barrels", "Other", "Imperial Gallons", "Decalitres"};  // 38
// A stored value must not be tested as a C++ bool: Yes is 0 and so false, while No is 1 and so
// true.
constexpr const char* Options55[] = {"Yes", "No"};  // 16, 31, 32, 37, 261, 270, 277, 278, 279, 282, 285, 286, 294, 295, 298, 299, 300, 301, 306, 323, 324, 325, 346, 347, 348, 384, 385, 391, 415, 423, 424, 425, 426, 427, 433, 435, 436, 437, 438, 32666, 32671, 32723, 32724, 32725, 32736, 32752, 32765
constexpr const char* Options56[] = {"Gallons", "Litres", "Cubic M", "LBS", "KGS", "Barrels", "Other", "Imperial Gallons", "Decalitres"};  // 49
constexpr const char* Options57[] = {"Clear", "Multiple", "Retain", "Inventory", "Required"};  // 27
constexpr const char* Options58[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};  // 29
constexpr const char* Options59[] = {"Rising", "Falling"};  // 28
// Celsius is 0 here, but in Options68 the first "Deg. C" is at 2, so values of the two types
// cannot be exchanged.
constexpr const char* Options60[] = {"Deg. C", "Deg. F"};  // 35
// Each step up lengthens the time base sixty times: a rate of 1 at value 0 is 60 at value 1 and
// 3600 at value 2.
constexpr const char* Options61[] = {"Per Second", "Per Minute", "Per Hour"};  // 41
constexpr const char* Options62[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};  // 51
// Locked comes first, so a zeroed value reads as locked.
constexpr const char* Options63[] = {"Locked", "UnLocked"};  // 73
// The value equals the number of decimal places: 0 for whole units, 2 for hundredths. Reordering
// the texts would break that match.
constexpr const char* Options64[] = {"Whole", "Tenths", "Hundredths", "Thousandths"};  // 39, 383
// Options67 and Options68 run in step with this list, eleven entries each. Index 5, for example,
// is "Table 6B" here, "API Gravity" there and "Deg. F" in the third. An entry added to one needs
// its partner in the other two at the same index.
constexpr const char* Options65[] = {"None", "Linear F", "Linear C", "Table 24", "Table 54/54E", "Table 6B", "Table 54B", "Table 54C", "Table 54D", "NH3", "Table 60B"};  // 57
// The closing "End of List" is an ordinary entry, not a terminator: it sits at index 27 and is
// part of the count of 28.
constexpr const char* Options66[] = {"ROM Checksum", "Temperature", "VCF Type", "VCF Parameter", "VCF Domain", "Meter Calibration", "Pulser", "Preset Stop", "No Flow Stop", "Stop Requested", "Delivery End Request", "Power Fail", "Preset", "No Terminal", "Printer Not Ready", "Data Access Error", "Delivery Ticket Pending", "Shift Ticket Pending", "Flow Active", "Delivery Active", "Gross Preset Active", "Net Preset Active", "Gross Preset Stop", "Net Preset Stop", "TVC Active", "S1 Close", "Init Warning", "End of List"};  // 64
// Texts repeat, since several correction types take the same kind of parameter: "Coefficient"
// stands at 1, 2 and 7. A search by text therefore cannot give back the index.
constexpr const char* Options67[] = {"N/A", "Coefficient", "Coefficient", "SG 60", "Density KG/L", "API Gravity", "Density KG/CubicM", "Coefficient", "Density KG/CubicM", "N/A", "Density"};  // 83
constexpr const char* Options68[] = {"N/A", "Deg. F", "Deg. C", "Deg. F", "Deg. C", "Deg. F", "Deg. C", "Deg. C", "Deg. C", "Deg. C", "Deg. C"};  // 84
// The font letters change order between the first two pairs: B comes before A at 0 and 1, A before
// B at 2 and 3.
constexpr const char* Options69[] = {"Epson NewFontB", "Epson NewFontA", "Epson OldFontA", "Epson OldFontB", "Okidata ML184T", "Blaster", "Zebra", "DataMax"};  // 56
constexpr const char* Options70[] = {"Round", "Truncate"};  // 8
constexpr const char* Options71[] = {"==>", "<=="};  // 40
// Options73 shares these texts but orders them differently: "Off" is 1 here and 2 there, and "On"
// is 2 here and 3 there. A value copied from one type to the other would select another function.
constexpr const char* Options72[] = {"On - During Active Delivery", "Off", "On", "On - Flow Rate Monitor", "Toggle Flow Rate", "Reset Pulse/Delivery Start", "On - CompTran Records Pending", "On - During Run State", "On - Reverse Flow", "Calibrated Scaled Pulse Output"};  // 86
// "On - Density Range Error" at 5 has no counterpart in Options72, which has ten entries against
// eleven here.
constexpr const char* Options73[] = {"On - Reverse Flow", "On - During Active Delivery", "Off", "On", "Toggle Flow Rate", "On - Density Range Error", "On - CompTran Records Pending", "Reset Pulse/Delivery Start", "On - During Run State", "Calibrated Scaled Pulse Output", "On - Flow Rate Monitor"};  // 87
// "Clear All" is 0 and "No" is 1, so a zeroed value selects clearing, not doing nothing.
constexpr const char* Options74[] = {"Clear All", "No", "Rebuild"};  // 82
constexpr const char* Options75[] = {"Applied", "Setup"};  // 55
constexpr const char* Options76[] = {"None", "Delivery", "Shift"};  // 107
// These are the first two options of Options76, so 0 and 1 mean the same in both types; only
// "Shift" at 2 is absent.
constexpr const char* Options77[] = {"None", "Delivery"};  // 108
constexpr const char* Options78[] = {"1", "2", "3", "4", "5", "6"};  // 418
// The value is not a channel count: 2 is one dual channel, 3 is two dual channels and 4 is a
// triple channel.
constexpr const char* Options100[] = {"None", "All Single Channel", "Dual Channel", "Two Dual Channels", "Triple Channel"};  // 260
constexpr const char* Options101[] = {"HH:MM:SS", "AM/PM"};  // 265
constexpr const char* Options102[] = {"NTEP", "Measurement Canada", "OIML", "EU"};  // 269
// Adding 8 to an index below 8 gives the brighter partner of that colour: Blue is 1 and Light Blue
// 9, Red is 4 and Light Red 12.
constexpr const char* Options103[] = {"Black", "Blue", "Green", "Cyan", "Red", "Magenta", "Brown", "Light Gray", "Gray", "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Yellow", "White"};  // 272
// The order also reads as two bits, 1 for forward and 2 for reverse, with 3 being both.
constexpr const char* Options104[] = {"Ignore", "Forward Count Only", "Reverse Count Only", "Count Forward and Reverse"};  // 271
constexpr const char* Options105[] = {"None", "Main Menu", "Setup Menu"};  // 275
// Layouts are not grouped by language throughout: English/French ones take 5 to 7 and Spanish ones
// 9 to 11, with custom layouts at 8 and 12.
constexpr const char* Options106[] = {"No Ticket", "Standard Long Form", "Standard Short Form", "Detailed with Totalizers", "Long Form without Time", "English/French Long Form", "English/French Short Form", "English/French Custom Ticket", "Vardel Custom Ticket", "Spanish Long Form", "Spanish Short Form", "Spanish Detailed with Totalizers", "Waste Oil Custom Ticket"};  // 276
constexpr const char* Options107[] = {"Two-Stage Preset Valve", "Single/Dual Option Preset Valve", "Digital Valve"};  // 284
constexpr const char* Options108[] = {"lb", "kg"};  // 288
// The index is four times the mass unit (lb 0, kg 1) plus the volume unit (gal 0, L 1, m3 2, bbl
// 3), so kg/m3 is 4 + 2 = 6.
constexpr const char* Options109[] = {"lb/gal", "lb/L", "lb/m3", "lb/bbl", "kg/gal", "kg/L", "kg/m3", "kg/bbl"};  // 289
constexpr const char* Options110[] = {"Disable", "JSON", "XML", "CSV"};  // 32661, 32722
// The one counting list that starts at "0", so text and value agree; in the others the text is one
// more than the value.
constexpr const char* Options111[] = {"0", "1", "2", "3", "4"};  // 266
constexpr const char* Options112[] = {"1", "2", "3", "4", "5", "6", "7", "8"};  // 302
constexpr const char* Options113[] = {"ppm", "Percent", "psi"};  // 318, 341
constexpr const char* Options114[] = {"1", "2", "3", "4", "5", "6"};  // 329
constexpr const char* Options115[] = {"1", "2", "3", "4"};  // 310, 333, 394
constexpr const char* Options116[] = {"None", "Below", "Above"};  // 311, 334, 395
// Stopping and ending a delivery are separate choices, at 1 and 2.
constexpr const char* Options117[] = {"None", "Stop Delivery", "End Delivery", "Signal"};  // 313, 336, 397
constexpr const char* Options118[] = {"None", "Error"};  // 315, 338
// Equal to Options118 for now, yet a type of its own, so either list can change without touching
// the fields of the other.
constexpr const char* Options119[] = {"None", "Error"};  // 316, 339
constexpr const char* Options120[] = {"D-Out1", "D-Out2", "D-Out3", "D-Out4", "D-Out5", "D-Out6"};  // 314, 337, 399
constexpr const char* Options121[] = {"Station Mode", "Wi-Fi Direct", "Static IP"};  // 350
constexpr const char* Options122[] = {"No More than the Entered Price", "At Least the Entered Price"};  // 357
constexpr const char* Options123[] = {"Quantity", "Flow Rate"};  // 358
constexpr const char* Options124[] = {"Manual Mode", "Auto Connect"};  // 360
constexpr const char* Options125[] = {"Percentage", "Fraction"};  // 374
constexpr const char* Options126[] = {"None", "Manual Input", "Active Sensor", "TitanLogix Finch-II"};  // 375
constexpr const char* Options127[] = {"ANA1", "ANA2", "ANA3", "ANA4", "ANA5", "ANA6"};  // 376
constexpr const char* Options128[] = {"Pump and Print Disabled", "Pump and Print Allowed", "QVRHost Required"};  // 351
// Absence is 0 here, the reverse of the Yes/No groups, where 0 is the affirmative answer.
constexpr const char* Options129[] = {"None", "I/O Board"};  // 392, 393, 398, 400, 440
// Two sets of inputs share this list. The terminal number is index + 1 up to index 5 and index + 5
// from 6 on, so 6 shows "D-SDXIn11".
constexpr const char* Options130[] = {"D-In1", "D-In2", "D-In3", "D-In4", "D-In5", "D-In6", "D-SDXIn11", "D-SDXIn12", "D-SDXIn13", "D-SDXIn14"};  // 441
// Serial ports take 0 to 4, Bluetooth 5, Wi-Fi 6 and 7, Ethernet 8 and 9. Catalogue row 32726 has
// the matching maximum of 9.
constexpr const char* Options131[] = {"COM0", "COM1", "COM2", "COM3", "COM4", "BT0", "WF0", "WF1", "ETH0", "ETH1"};  // 32726
// The order differs from Options133: 57600 is 0 here but 1 there, and 115200 is 5 here but 0
// there.
constexpr const char* Options132[] = {"57600", "19200", "9600", "4800", "2400", "115200"};  // none
// The speeds fall from 115200 to 2400, except that 38400 stands last, at 6. Moving it into numeric
// place would shift the meaning of the values from 2 up.
constexpr const char* Options133[] = {"115200", "57600", "19200", "9600", "4800", "2400", "38400"};  // 32729
// After "None", odd values carry the "!" form and the even value after each carries the plain one:
// 3 is !DTR and 4 is DTR.
constexpr const char* Options134[] = {"None", "!RTS", "RTS", "!DTR", "DTR", "!RTS!DTR", "RTSDTR"};  // 32732
constexpr const char* Options135[] = {"RS232", "RS485", "4-20 mA"};  // 32728
// 136: no options
// The service type and the language list are those of the pseudo fields that
// use them: the language setter accepts 0-14.
constexpr const char* Options137[] = {"Serial", "Modbus", "Application", "Bluetooth", "Wi-Fi", "D-In1 ChA", "D-In2 ChB"};  // 32735
// Only the first three inputs carry a pulser channel letter; in Options150 it is only the first
// two.
constexpr const char* Options138[] = {"D-In1 ChA", "D-In2 ChB", "D-In3 ChC", "D-In4", "D-In5", "D-In6"};  // 32739
// Options151 lacks "VAV14 Present", which stands at 10 here. From there on the two differ by one:
// "Flush Interlock" is 11 here and 10 there, so these values need translating between the types.
constexpr const char* Options139[] = {"Not Used", "Pulser Channel A", "Pulser Channel B", "Pulser Channel C", "Smart Pump Sensor", "Deadman", "Remote Print", "Remote Start", "Remote Stop", "Waste Oil Interlock", "VAV14 Present", "Flush Interlock", "Flush Tank Empty", "Flush Tank Full"};  // 32740
constexpr const char* Options140[] = {"Not Used", "Optical Air Eliminator"};  // 32741
constexpr const char* Options141[] = {"D-Out1", "D-Out2", "D-Out3", "D-Out4", "D-Out5", "D-Out6"};  // 32742
// Options154 repeats these sixteen texts in the same order, so a function has the same number in
// both: "Deadman" is 11 in each.
constexpr const char* Options142[] = {"Not Used", "Aux 1 Calibration Mode Setting", "Aux 2 Calibration Mode Setting", "On - During Active Delivery", "On - During Run State", "On - Reverse Flow", "Calibrated Scaled Pulse Output", "Reset Pulse/Delivery Start", "XL Display A", "XL Display B", "Smart Pump", "Deadman", "Pump Control", "Flush Charge", "Flush Clearance", "Flush Valve"};  // 32743
// The solenoid number is index + 1 here and index + 5 in Options155.
constexpr const char* Options143[] = {"S1", "S2", "S3", "S4"};  // 32744
constexpr const char* Options144[] = {"Not Used", "S1 Solenoid", "S2 Solenoid", "Air Solenoid"};  // 32745
constexpr const char* Options145[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};  // 32747
// Catalogue row 32749 has the maximum 23, the last index of these 24 entries; a longer list needs
// that limit raised too.
constexpr const char* Options146[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"};  // 32749
constexpr const char* Options147[] = {"Night Mode", "Day Mode"};  // 32758
// "Master" is the last entry, at 14, which is also the maximum of catalogue row 32709. A language
// added after it needs a higher limit there and in the setter.
constexpr const char* Options148[] = {"English", "Spanish", "Italian", "French", "German", "Portuguese", "Russian", "Swedish", "Danish", "Chinese", "Japanese", "Arabic", "Greek", "Hebrew", "Master"};  // 32709
constexpr const char* Options149[] = {"Master", "Slave"};  // 32705
constexpr const char* Options150[] = {"D-In11 ChA", "D-In12 ChB", "D-In13", "D-In14"};  // 114, 32689
constexpr const char* Options151[] = {"Not Used", "Pulser Channel A", "Pulser Channel B", "Pulser Channel C", "Smart Pump Sensor", "Deadman", "Remote Print", "Remote Start", "Remote Stop", "Waste Oil Interlock", "Flush Interlock", "Flush Tank Empty", "Flush Tank Full"};  // 115, 32690
// With a single option, 0 is the only index; catalogue row 32691 has both minimum and maximum at
// 0.
constexpr const char* Options152[] = {"Not Used"};  // 117, 32691
// The terminal number is index + 11, so 0 shows "D-Out11" and 3 shows "D-Out14".
constexpr const char* Options153[] = {"D-Out11", "D-Out12", "D-Out13", "D-Out14"};  // 32692
constexpr const char* Options154[] = {"Not Used", "Aux 1 Calibration Mode Setting", "Aux 2 Calibration Mode Setting", "On - During Active Delivery", "On - During Run State", "On - Reverse Flow", "Calibrated Scaled Pulse Output", "Reset Pulse/Delivery Start", "XL Display A", "XL Display B", "Smart Pump", "Deadman", "Pump Control", "Flush Charge", "Flush Clearance", "Flush Valve"};  // 32693
constexpr const char* Options155[] = {"S5", "S6", "S7"};  // 32694
constexpr const char* Options156[] = {"Not Used"};  // 32695
// Three states, so the value is not an on/off flag: 2 asks for oscillation. The six catalogue rows
// of this type have the maximum 2.
constexpr const char* Options157[] = {"Off", "On", "Oscillate"};  // 32680, 32681, 32682, 32686, 32687, 32688
constexpr const char* Options158[] = {"None", "VAV14", "RUD26", "VED45"};  // 32668
constexpr const char* Options159[] = {"Dynamic IP", "Static IP"};  // 434
constexpr const char* Options160[] = {"Full Screen", "Detailed Screen"};  // none

} // namespace

// Row n holds the group of type 50 + n, so the order of the rows is what ties a type code to its
// texts: Options55 is row 5. An array stored as a pointer loses its length, which is why
// NumQVRListGroupEntries keeps it beside this table. The explicit bound makes too many rows a
// compile error, but too few would leave null pointers at the end.
const char* const* const QVRListGroupText[NumQVRListGroups] = {
    Options50,
    Options51,
    Options52,
    Options53,
    Options54,
    Options55,
    Options56,
    Options57,
    Options58,
    Options59,
    Options60,
    Options61,
    Options62,
    Options63,
    Options64,
    Options65,
    Options66,
    Options67,
    Options68,
    Options69,
    Options70,
    Options71,
    Options72,
    Options73,
    Options74,
    Options75,
    Options76,
    Options77,
    Options78,
};

// Row for row the lengths of QVRListGroupText; a swapped row would give a span that ends early or
// runs past its array. std::size takes the length from the array itself, so a new option is
// counted without an edit here. Since the values are constants in braces, a group of more than 255
// options would not compile.
const uint8_t NumQVRListGroupEntries[NumQVRListGroups] = {
    std::size(Options50),
    std::size(Options51),
    std::size(Options52),
    std::size(Options53),
    std::size(Options54),
    std::size(Options55),
    std::size(Options56),
    std::size(Options57),
    std::size(Options58),
    std::size(Options59),
    std::size(Options60),
    std::size(Options61),
    std::size(Options62),
    std::size(Options63),
    std::size(Options64),
    std::size(Options65),
    std::size(Options66),
    std::size(Options67),
    std::size(Options68),
    std::size(Options69),
    std::size(Options70),
    std::size(Options71),
    std::size(Options72),
    std::size(Options73),
    std::size(Options74),
    std::size(Options75),
    std::size(Options76),
    std::size(Options77),
    std::size(Options78),
};

// Row n holds the group of type 100 + n. Type 136 keeps a null row, at 36, because leaving it out
// would move the later groups down by one and show type 137 the texts of 138.
const char* const* const QVRKxListGroupText[NumQVRKxListGroups] = {
    Options100,
    Options101,
    Options102,
    Options103,
    Options104,
    Options105,
    Options106,
    Options107,
    Options108,
    Options109,
    Options110,
    Options111,
    Options112,
    Options113,
    Options114,
    Options115,
    Options116,
    Options117,
    Options118,
    Options119,
    Options120,
    Options121,
    Options122,
    Options123,
    Options124,
    Options125,
    Options126,
    Options127,
    Options128,
    Options129,
    Options130,
    Options131,
    Options132,
    Options133,
    Options134,
    Options135,
    nullptr,  // 136 has no options
    Options137,
    Options138,
    Options139,
    Options140,
    Options141,
    Options142,
    Options143,
    Options144,
    Options145,
    Options146,
    Options147,
    Options148,
    Options149,
    Options150,
    Options151,
    Options152,
    Options153,
    Options154,
    Options155,
    Options156,
    Options157,
    Options158,
    Options159,
    Options160,
};

// The lengths of QVRKxListGroupText in the same order. The row of type 136 is a written 0, as
// there is no array for std::size to measure, and it has to stay so that the later rows line up.
const uint8_t NumQVRKxListGroupEntries[NumQVRKxListGroups] = {
    std::size(Options100),
    std::size(Options101),
    std::size(Options102),
    std::size(Options103),
    std::size(Options104),
    std::size(Options105),
    std::size(Options106),
    std::size(Options107),
    std::size(Options108),
    std::size(Options109),
    std::size(Options110),
    std::size(Options111),
    std::size(Options112),
    std::size(Options113),
    std::size(Options114),
    std::size(Options115),
    std::size(Options116),
    std::size(Options117),
    std::size(Options118),
    std::size(Options119),
    std::size(Options120),
    std::size(Options121),
    std::size(Options122),
    std::size(Options123),
    std::size(Options124),
    std::size(Options125),
    std::size(Options126),
    std::size(Options127),
    std::size(Options128),
    std::size(Options129),
    std::size(Options130),
    std::size(Options131),
    std::size(Options132),
    std::size(Options133),
    std::size(Options134),
    std::size(Options135),
    0,  // 136
    std::size(Options137),
    std::size(Options138),
    std::size(Options139),
    std::size(Options140),
    std::size(Options141),
    std::size(Options142),
    std::size(Options143),
    std::size(Options144),
    std::size(Options145),
    std::size(Options146),
    std::size(Options147),
    std::size(Options148),
    std::size(Options149),
    std::size(Options150),
    std::size(Options151),
    std::size(Options152),
    std::size(Options153),
    std::size(Options154),
    std::size(Options155),
    std::size(Options156),
    std::size(Options157),
    std::size(Options158),
    std::size(Options159),
    std::size(Options160),
};

// Turns a type code into a view of its option texts by finding which of the two type ranges holds
// it and using the offset as the row. Type 148, for example, is row 48 of the second pair of
// tables and gives 15 texts. The view points at static arrays, so it stays valid and nobody frees
// it. A caller has to compare a stored value with the size before indexing, because a span does
// not check.
std::span<const char* const> OptionTexts(uint8_t type)
{
    // The upper bound is exclusive: with 29 groups from 50, type 78 is the last accepted and 79
    // falls through.
    if (type >= fieldtype::FirstQVRList && type < fieldtype::FirstQVRList + NumQVRListGroups) {
        // The test above has ruled out types below the first, so the subtraction cannot wrap.
        const unsigned group = type - fieldtype::FirstQVRList;
        return {QVRListGroupText[group], NumQVRListGroupEntries[group]};
    }
    // The ranges do not touch: types 79 to 99 match neither and end at the empty result.
    if (type >= fieldtype::FirstQVRKxList && type < fieldtype::FirstQVRKxList + NumQVRKxListGroups) {
        const unsigned group = type - fieldtype::FirstQVRKxList;
        // Type 136 lies inside the range but has no texts, so it gets the same empty view as a
        // type that is not a list.
        if (QVRKxListGroupText[group] == nullptr)
            return {};
        return {QVRKxListGroupText[group], NumQVRKxListGroupEntries[group]};
    }
    // Number and text types, such as 0 or 7 in the pseudo field catalogue, end here. An empty span
    // is the sign that a type has no option list, not an error.
    return {};
}
// clang-format on
