// The texts the delivery tickets print: the label sets of the three
// languages, the unit and product tables, the duplicate banners and the fault
// table.
//
// A ticket format (field 276 DeliveryTicket, 0-12) prints in English,
// Spanish, French or bilingual English/French wording. Every language table
// below is an array of 13 text sets indexed by the format in force
// (DeliveryTicketIX), each pointing to the English, Spanish or French set:
// the labels by the format's label set, the unit and product tables by its
// unit tables, the banners by its own column. Format 0 prints nothing; its
// entries are the English ones.
//
// The last entry of every table indexed by a setting is the fallback, taken
// when the setting cannot be read or is out of range. The texts are the
// register's stored wording: tickets already printed and stored carry them,
// so they never change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr unsigned kTicketFormats = 13;
inline constexpr unsigned kTicketLabels = 43;

// The ticket format in force (field 276 DeliveryTicket, 0-12), set by
// PrintDeliveryTicket before the formatter runs; the formats and line blocks
// take their language from it.
extern uint8_t DeliveryTicketIX;

// One language's set of a table.
template <std::size_t N>
using TicketTextSet = std::array<const char*, N>;
template <std::size_t N>
using TicketLanguageTable = const TicketTextSet<N>* const[kTicketFormats];

// Labels, 43 a set; the trailing blanks are part of them.
extern TicketLanguageTable<kTicketLabels> TicketLabels;

// By field 38 VolumeUOM (0-8, 9 the fallback): plural and singular.
inline constexpr uint8_t kVolumeUnitFallback = 9;
extern TicketLanguageTable<kVolumeUnitFallback + 1> QtyUOMTextP;
extern TicketLanguageTable<kVolumeUnitFallback + 1> QtyUOMTextS;
// By field 94 ProductType (0-7, 8 the fallback).
inline constexpr uint8_t kProductTypeFallback = 8;
extern TicketLanguageTable<kProductTypeFallback + 1> ProductTypeText;
// By field 57 CompensationType (0-10, 11 the fallback): the type, the label
// of its parameter and the temperature unit of its base temperature.
inline constexpr uint8_t kCompTypeFallback = 11;
extern TicketLanguageTable<kCompTypeFallback + 1> CompTypeText;
extern TicketLanguageTable<kCompTypeFallback + 1> CompParamLabel;
extern TicketLanguageTable<kCompTypeFallback + 1> CompTempUOMText;
// By field 35 TemperatureUOM (0-1, 2 the fallback).
inline constexpr uint8_t kTempUnitFallback = 2;
extern TicketLanguageTable<kTempUnitFallback + 1> TempUOMText;
// By field 41 FlowRateBase (0-2, 3 the fallback).
inline constexpr uint8_t kRateUnitFallback = 3;
extern TicketLanguageTable<kRateUnitFallback + 1> FlowRateTimeUOM;

// The banner after the lines of a duplicate ticket, by format; each is 37
// bytes with its "\r\n".
inline constexpr std::size_t DuplicateTicketTextLen = 37;
extern const char* const DuplicateTicketText[kTicketFormats];

// Tables without a language.
// By field 0 ProductNumber (0-15, 16 the fallback).
inline constexpr uint8_t kProductFallback = 16;
extern const char* const CalibrationText[kProductFallback + 1];
// The decimals of the compensation parameter by compensation type are the
// field layer's CompPrecision (0 for the fallback type).
extern const char* const FlowDirectionText[3];

// Short volume units, by field 38 (9 the fallback).
extern const char* const QtyUOMTextA[kVolumeUnitFallback + 1];
// By field 289 DensityUOM (0-7, 8 the fallback).
inline constexpr uint8_t kDensityUnitFallback = 8;
extern const char* const DensityUOMText[kDensityUnitFallback + 1];
// By field 288 WeightUOM (0-1, 2 the fallback).
inline constexpr uint8_t kMassUnitFallback = 2;
extern const char* const MassUOMText[kMassUnitFallback + 1];
// The name of an analog input by its service: 0 the water sensor (service
// 8), 1 the tank inventory (service 11), 2 any other.
extern const char* const AnalogInputNameText[3];
// By an analog port's unit field (0-2); "%%" prints as these two characters.
inline constexpr uint8_t kAnalogUnitFallback = 2;
extern const char* const AnalogValueUOMText[kAnalogUnitFallback + 1];
// By pseudo field 32700 SmartPumpState (0-10); the smart pump's logs print
// them too.
inline constexpr uint8_t kSmartPumpStates = 11;
extern const char* const SmartPumpStateText[kSmartPumpStates];

// The fault table: row n applies when StatusBit[n] is set in the word
// StatusWord[n] of the I/O-board record; StatusText[n] is its line.
enum class FaultWord : uint8_t { RegisterState, FeatureState, Status, AnalogPortStatus };
inline constexpr unsigned kFaultRows = 20;
// Rows 0-10 are checked on every ticket, the rest only when the temperature
// matters to it (compensated, or its average printed).
inline constexpr unsigned kFaultRowsWithoutTemperature = 11;
extern const char* const StatusText[kFaultRows];
extern const FaultWord StatusWord[kFaultRows];
extern const uint32_t StatusBit[kFaultRows];

// The entry ix of a table, or its fallback entry when ix is past it.
template <std::size_t N>
const char* TicketText(const char* const (&table)[N], unsigned ix)
{
    return table[ix < N ? ix : N - 1];
}
// The entry ix of a language table in the set of a format (0-12).
template <std::size_t N>
const char* TicketText(TicketLanguageTable<N>& table, uint8_t format, unsigned ix)
{
    const TicketTextSet<N>& set = *table[format < kTicketFormats ? format : 1];
    return set[ix < N ? ix : N - 1];
}
