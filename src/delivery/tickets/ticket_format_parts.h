// What the ticket formatters share: the settings most formats read at their
// start, the conditions derived from them, and the lines several formats
// print alike. Inside delivery processing only.
#pragma once

#include "foundation/db/register_table_records.h"

#include <cstddef>
#include <cstdint>

namespace ticketformat {

inline constexpr int kLineLength = 35;
// A volume as text, with its terminator.
inline constexpr std::size_t kVolumeTextSize = 13;

// The ticket-number format texts of the print buffer: fixed, or made from
// label 0 of the format in force padded to 24 characters.
inline constexpr char kEnglishNumberFormat[] = "TICKET NUMBER            %10ld\r\n";
inline constexpr char kFrenchNumberFormat[] = "BILLET#                  %10ld\r\n";
struct LabelNumberFormat {
    LabelNumberFormat();
    char text[38] = "";
};

// The settings of formats 1-7 and 9-11, and what follows from them.
struct Settings {
    uint8_t decimals = 1;
    uint8_t volumeUnit = 9;
    uint8_t compType = 11;
    uint8_t productType = 8;
    uint8_t product = 16;
    bool compensated = false;
    bool showGross = true;
    bool showParameter = false;
    bool showBaseTemperature = false;
    const char* unit = "";  // the plural volume unit
};
// Reads them; format 6 does not read the print-parameter setting.
Settings ReadSettings(bool readPrintParameter = true);

// A volume as text with its decimals.
struct VolumeText {
    VolumeText(int32_t volume, uint8_t decimals);
    char text[kVolumeTextSize] = "";
};

// Label n of the format in force.
const char* Label(unsigned n);
// total minus the length of text: the width of a field that shares a column
// with that text.
int Width(int total, const char* text);
// A text field, empty when unreadable.
struct FieldText {
    explicit FieldText(uint16_t field);
    char text[65] = "";
};

// A quantity line: prefix, the quantity right in (width - len(unit)), a
// blank and the unit.
void QuantityLine(DLTicketRecord* rec, const char* prefix, int32_t quantity, const Settings& s, int width = 19,
                  const char* unit = nullptr);
// The quantity a short form ends with: the net when compensated, else the
// gross.
int32_t DeliveredQuantity(const Settings& s);
// The quantity lines of the long forms, each after its prefix and left out
// when its prefix is null: the start count, the end gross and end net counts
// and the gross and net deliveries, the gross ones when shown and the net
// ones when compensated.
struct CountPrefixes {
    const char* start;
    const char* endGross;
    const char* endNet;
    const char* gross;
    const char* net;
};
void CountLines(DLTicketRecord* rec, const Settings& s, const CountPrefixes& prefixes);
// The auxiliary quantity line after prefix, when field 48 is not 0.
void AuxQuantityLine(DLTicketRecord* rec, const char* prefix, const Settings& s);
// The product line; and the compensation parameter line when shown.
void ProductLine(DLTicketRecord* rec, const Settings& s);
void ParameterLine(DLTicketRecord* rec, const Settings& s);
// An identity line: the prefix and the text of field (the meter or unit ID)
// right in 10, when that text is not empty.
void IdentityLine(DLTicketRecord* rec, const char* prefix, uint16_t field);
// The delivery's start (field 89) or finish (field 90) stamp.
FieldText StartStamp();
FieldText FinishStamp();

}  // namespace ticketformat
