// The texts of the delivery tickets (delivery/tickets/ticket_texts.h), one set per
// language, and the tables that choose a set by ticket format.
#include "delivery/tickets/ticket_texts.h"

#include "fields/records/delivery_state_words.h"

// Holds the fixed wording of the tickets as constant tables and does no composing of its own.
// Wording that depends on language takes two steps: the ticket format (0-12) picks a language's
// set from a table, then the unit, type or label number picks the text inside that set. Wording
// shared by the languages is indexed directly by its code. Position carries the meaning
// throughout, so an entry moved in one table silently changes what is printed. The format index
// below is mutable and starts at 1, which selects English in each language table; it must stay
// within 0-12 to index them.
uint8_t DeliveryTicketIX = 1;

// Tables: one entry per line.
// clang-format off

namespace {

// The languages' label sets, by label number.
const TicketTextSet<kTicketLabels> kEnglishLabels = {
    "TICKET NUMBER",  // 0
    "CUSTOMER ID",  // 1
    "SALE #",  // 2
    "SALE NUMBER    ",  // 3
    "METER NUMBER  ",  // 4
    "UNIT ID  ",  // 5
    "DATE",  // 6
    "START ",  // 7
    "FINISH",  // 8
    "TIME START   ",  // 9
    "TIME END     ",  // 10
    "COUNT:",  // 11
    " START",  // 12
    "END",  // 13
    "START COUNT  ",  // 14
    "END GROSS COUNT",  // 15
    "END NET COUNT  ",  // 16
    "GROSS DELIVERY",  // 17
    "NET DELIVERY",  // 18
    "AUX QUANTITY",  // 19
    "START TOTALIZER",  // 20
    "END TOTALIZER  ",  // 21
    "VOLUME CORRECTED TO",  // 22
    "AVERAGE FLOW RATE",  // 23
    "AVERAGE TEMPERATURE",  // 24
    "AVERAGE DENSITY",  // 25
    "WEIGHT (REF.)",  // 26
    "AVERAGE",  // 27
    "LOW ",  // 28
    "HIGH",  // 29
    "PRICE",  // 30
    "PRICE WITH TAXES",  // 31
    "TAX",  // 32
    "TOTAL",  // 33
    "DP",  // 34
    "CORRECTED DP",  // 35
    "   PRODUCT INJECTED w/ ADDITIVE",  // 36
    "- MULTIPLE DELIVERIES AT ONE SITE -\r\n",  // 37
    "---- FAULT:  CHECK DIAGNOSTICS ----\r\n",  // 38
    "TANK NUMBER",  // 39
    "START TANK VOLUME",  // 40
    "END TANK VOLUME",  // 41
    "TOTAL RECOVERY VOLUME",  // 42
};
// Shares its numbering with the English set, so an entry added or removed here must be matched in
// the other two languages. Trailing blanks are part of the text: "TEMPERATURA MEDIA" has 17
// characters and gets two blanks to reach the 19 of "AVERAGE TEMPERATURE". Trimming them would
// shift whatever a line prints directly after the label.
const TicketTextSet<kTicketLabels> kSpanishLabels = {
    "COMPROBANTE #",  // 0
    "CLIENTE ID ",  // 1
    "VENTA",  // 2
    "NUMERO DE VENTA",  // 3
    "NUMERO MEDIDOR",  // 4
    "ID UNIDAD",  // 5
    "FECHA",  // 6
    "INICIO",  // 7
    "FIN   ",  // 8
    "INICIO TIEMPO",  // 9
    "FIN DE TIEMPO",  // 10
    "",  // 11
    "INICIO      ",  // 12
    "FIN",  // 13
    "INICIO CONTEO",  // 14
    "FIN DE CONTEO  ",  // 15
    "FIN CONTEO NETO",  // 16
    "ENTREGA BRUTO ",  // 17
    "ENTREGA NETO",  // 18
    "CANTIDAD AUX",  // 19
    "INICIO TOTALIZ.",  // 20
    "FIN TOTALIZADOR",  // 21
    "VOLUMEN CORREGIDO A",  // 22
    "FLUJO PROMEDIO   ",  // 23
    "TEMPERATURA MEDIA  ",  // 24
    "DENSIDAD MEDIA ",  // 25
    "PESO (REF.)  ",  // 26
    "MEDIA  ",  // 27
    "BAJO",  // 28
    "ALTO",  // 29
    "PREC.",  // 30
    "PRECIO CON IMPU.",  // 31
    "IMP",  // 32
    "TOTAL",  // 33
    "PD",  // 34
    "PD CORREGIDO",  // 35
    "   PRODUCTO CON ADITIVO        ",  // 36
    "-- MULTIPLES ENTREGAS EN 1 SITIO --\r\n",  // 37
    " FALLA: IMPRIMIR TICKETDIAGNOSTICO \r\n",  // 38
    "",  // 39
    "",  // 40
    "",  // 41
    "",  // 42
};
// Format 6 alone selects this set; formats 5 and 7 combine English labels with French units.
// Entries 31, 32 and 36 are worded in English here. Labels 37 and 38 are complete lines in the
// three languages: 35 characters plus "\r\n" make 37 bytes, which with the terminator exactly
// fills a 38-byte slot, so rewording must keep the length.
const TicketTextSet<kTicketLabels> kFrenchLabels = {
    "BILLET #  ",  // 0
    "CLIENT ID  ",  // 1
    "VENTE#",  // 2
    "VENTE",  // 3
    "# COMPTEUR",  // 4
    "# UNITE",  // 5
    "",  // 6
    "DEBUT",  // 7
    "FIN",  // 8
    "",  // 9
    "",  // 10
    "",  // 11
    "",  // 12
    "",  // 13
    "QUANTITE DEBUT",  // 14
    "TOTAL FIN",  // 15
    "TOTAL NET FIN",  // 16
    "LIVRAIS. BRUT",  // 17
    "LIVRAIS. NET",  // 18
    "QUANTITE AUX.",  // 19
    "TOTALISATEUR FIN",  // 20
    "TOTALIS. NET FIN",  // 21
    "VOL. CORRIGE A",  // 22
    "DEBIT MOYEN",  // 23
    "TEMPERATURE MOYENNE",  // 24
    "",  // 25
    "",  // 26
    "",  // 27
    "",  // 28
    "",  // 29
    "SOUS TOTAL",  // 30
    "PRICE WITH TAXES",  // 31
    "TAX",  // 32
    "TOTAL",  // 33
    "DP",  // 34
    "",  // 35
    "   PRODUCT INJECTED w/ ADDITIVE",  // 36
    "LIVRAISON MULTIPLES AU MEME ENDROIT\r\n",  // 37
    "DEFAUT: IMPRIMER DES DIAGNOSTIQUES \r\n",  // 38
    "",  // 39
    "",  // 40
    "",  // 41
    "",  // 42
};

// Plural and singular volume units, by VolumeUOM; 9 the fallback.
const TicketTextSet<kVolumeUnitFallback + 1> kEnglishUnitsP = {
    "GALLONS", "LITRES", "CUBIC M", "LBS", "KGS", "BARRELS", "OTHER", "IMP GAL", "DLITRES", "-------"};
// No unit name, plural or singular, is longer than the seven dashes of the fallback in any of the
// three languages. A longer name would widen the lines that print it.
const TicketTextSet<kVolumeUnitFallback + 1> kSpanishUnitsP = {
    "GALONES", "LITROS", "METROCU", "LIBRAS", "KILOS", "BARRIL", "OTROS", "IMP GAL", "DLITROS", "-------"};
const TicketTextSet<kVolumeUnitFallback + 1> kFrenchUnitsP = {
    "GALLONS", "LITRES", "METRES3", "LBS", "KGS", "BARILS", "AUTRE", "IMP GAL", "DLITRES", "-------"};
const TicketTextSet<kVolumeUnitFallback + 1> kEnglishUnitsS = {
    "GALLON", "LITRE", "CUBIC M", "LB", "KG", "BARREL", "OTHER", "IMP GAL", "DLITRE", "-------"};
// Must keep the order of the plural set, since the same unit code indexes both. Code 2, for
// example, gives "METROCU" in the plural and "M3" here.
const TicketTextSet<kVolumeUnitFallback + 1> kSpanishUnitsS = {
    "GALON", "LITRO", "M3", "LIBRA", "KILO", "BARRIL", "OTRO", "IMP GAL", "DLITRO", "-------"};
const TicketTextSet<kVolumeUnitFallback + 1> kFrenchUnitsS = {
    "GALLON", "LITRE", "METRE3", "LB", "KG", "BARIL", "AUTRE", "IMP GAL", "DLITRE", "-------"};

// Product types, by ProductType; 8 the fallback (the French one is wider).
const TicketTextSet<kProductTypeFallback + 1> kEnglishProductTypes = {
    "AMMONIA", "AVIATION", "DISTILL.", "GASOLINE", "METHANOL", "LPG", "LUBE OIL", "", "--------"};
// Names are abbreviated to at most 8 characters, the width of the dashes; "DESTIL." is cut for
// that reason.
const TicketTextSet<kProductTypeFallback + 1> kSpanishProductTypes = {
    "AMONIACO", "AVIACION", "DESTIL.", "GASOLINA", "METANOL", "GLP", "LUBRIC.", "", "--------"};
const TicketTextSet<kProductTypeFallback + 1> kFrenchProductTypes = {
    "AMMON.", "AVIAT.", "DIST.", "ESS.", "METH.", "GPL", "LUB.", "", "----------"};

// Compensation types, their parameter's label and their base temperature's
// unit, by CompensationType; 11 the fallback.
const TicketTextSet<kCompTypeFallback + 1> kEnglishCompTypes = {
    "NONE", "LINEAR F", "LINEAR C", "TABLE 24", "TABLE 54/54E", "TABLE 6B", "TABLE 54B", "TABLE 54C",
    "TABLE 54D", "NH3", "TABLE 60B", "------------"};
// The compensation type indexes three parallel groups of sets: name, parameter label and
// base-temperature unit. Type 5 reads "TABLA 6B", "GRAD API" and "GRAD.F" across the Spanish ones.
// A new type therefore needs an entry at the same position in all eight sets, ahead of the
// fallback.
const TicketTextSet<kCompTypeFallback + 1> kSpanishCompTypes = {
    "NINGUNO", "LINEAL F", "LINEAL C", "TABLA 24", "TABLA 54/54E", "TABLA 6B", "TABLA 54B", "TABLA 54C",
    "TABLA 54D", "AMONIACO", "TABLA 60B", "------------"};
const TicketTextSet<kCompTypeFallback + 1> kFrenchCompTypes = {
    "AUCUN", "F LINEAIR", "C LINEAIR", "TABLE 24", "TABLE 54/54E", "TABLE 6B", "TABLE 54B", "TABLE 54C",
    "TABLE 54D", "NH3", "TABLE 60B", "------------"};
const TicketTextSet<kCompTypeFallback + 1> kEnglishCompParams = {
    "NONE", "PER DEG. F", "PER DEG. C", "SG", "KG/M3", "DEG. API", "KG/M3", "PER DEG. C", "KG/M3", "KG/M3",
    "KG/M3", "----------"};
const TicketTextSet<kCompTypeFallback + 1> kSpanishCompParams = {
    "NINGUNO", "POR GRAD.F", "POR GRAD.C", "SG", "KG/M3", "GRAD API", "KG/M3", "POR GRAD.C", "KG/M3", "KG/M3",
    "KG/M3", "----------"};
// Has the same wording as the English set, but must exist under its own name because
// FR(CompParams) expands to it.
const TicketTextSet<kCompTypeFallback + 1> kFrenchCompParams = {
    "NONE", "PER DEG. F", "PER DEG. C", "SG", "KG/M3", "DEG. API", "KG/M3", "PER DEG. C", "KG/M3", "KG/M3",
    "KG/M3", "----------"};
// The unit follows from the compensation type, not from the temperature unit chosen for display:
// type 3 gives "DEG. F" and type 4 gives "DEG. C".
const TicketTextSet<kCompTypeFallback + 1> kEnglishCompTempUnits = {
    "", "DEG. F", "DEG. C", "DEG. F", "DEG. C", "DEG. F", "DEG. C", "DEG. C", "DEG. C", "DEG. C", "DEG. C", "------"};
const TicketTextSet<kCompTypeFallback + 1> kSpanishCompTempUnits = {
    "", "GRAD.F", "GRAD.C", "GRAD.F", "GRAD.C", "GRAD.F", "GRAD.C", "GRAD.C", "GRAD.C", "GRAD.C", "GRAD.C", "------"};

// Temperature units, by TemperatureUOM; 2 the fallback.
const TicketTextSet<kTempUnitFallback + 1> kEnglishTempUnits = {"DEG. C", "DEG. F", "------"};
// Here Celsius is 0 and Fahrenheit is 1, while among the compensation types linear F (1) comes
// before linear C (2). The two codes are not interchangeable as indexes.
const TicketTextSet<kTempUnitFallback + 1> kSpanishTempUnits = {"GRAD.C", "GRAD.F", "------"};

// Flow-rate time bases, by FlowRateBase; 3 the fallback.
const TicketTextSet<kRateUnitFallback + 1> kEnglishRateUnits = {"SEC", "MIN", "HOUR", "----"};
// Four characters is the limit for a time base: a three-character short volume unit, the slash and
// "HORA" come to 8, exactly what FlowRateUnitText keeps before cutting.
const TicketTextSet<kRateUnitFallback + 1> kSpanishRateUnits = {"SEG", "MIN", "HORA", "----"};

const char kEnglishDuplicate[] = "-------- DUPLICATE  TICKET --------\r\n";
const char kSpanishDuplicate[] = "-------- TICKET DUPLICADO ---------\r\n";
const char kEnglishFrenchDuplicate[] = "------- DUPLICATE/DUPLICATA -------\r\n";
const char kFrenchDuplicate[] = "------- DUPLICATA DE BILLET -------\r\n";
// sizeof counts the terminator, hence the minus 1. The checks let one length constant describe the
// notice in any language; an edit that changes a text's length stops the build instead of leaving
// the constant wrong.
static_assert(sizeof kEnglishDuplicate - 1 == DuplicateTicketTextLen);
static_assert(sizeof kSpanishDuplicate - 1 == DuplicateTicketTextLen);
static_assert(sizeof kEnglishFrenchDuplicate - 1 == DuplicateTicketTextLen);
static_assert(sizeof kFrenchDuplicate - 1 == DuplicateTicketTextLen);

}  // namespace

// The sets of the formats 0-12: labels and unit tables.
#define EN(set) &kEnglish##set
// The macros paste the language in front of the set name, so ES(UnitsP) becomes &kSpanishUnitsP. A
// language without its own set fails to compile: there is no kFrenchTempUnits, so the French
// columns of that table must say EN.
#define ES(set) &kSpanish##set
#define FR(set) &kFrench##set

//                                                      0            1            2            3            4            5            6            7            8            9            10           11           12
TicketLanguageTable<kTicketLabels> TicketLabels =             {EN(Labels),  EN(Labels),  EN(Labels),  EN(Labels),  EN(Labels),  EN(Labels),  FR(Labels),  EN(Labels),  EN(Labels),  ES(Labels),  ES(Labels),  ES(Labels),  EN(Labels)};
// Columns 5 and 7 are French here although their labels are English. Format 5 with volume unit 5
// thus prints "BARILS" next to an English label.
TicketLanguageTable<kVolumeUnitFallback + 1> QtyUOMTextP =    {EN(UnitsP),  EN(UnitsP),  EN(UnitsP),  EN(UnitsP),  EN(UnitsP),  FR(UnitsP),  FR(UnitsP),  FR(UnitsP),  EN(UnitsP),  ES(UnitsP),  ES(UnitsP),  ES(UnitsP),  EN(UnitsP)};
TicketLanguageTable<kVolumeUnitFallback + 1> QtyUOMTextS =    {EN(UnitsS),  EN(UnitsS),  EN(UnitsS),  EN(UnitsS),  EN(UnitsS),  FR(UnitsS),  FR(UnitsS),  FR(UnitsS),  EN(UnitsS),  ES(UnitsS),  ES(UnitsS),  ES(UnitsS),  EN(UnitsS)};
TicketLanguageTable<kProductTypeFallback + 1> ProductTypeText = {EN(ProductTypes), EN(ProductTypes), EN(ProductTypes), EN(ProductTypes), EN(ProductTypes), FR(ProductTypes), FR(ProductTypes), FR(ProductTypes), EN(ProductTypes), ES(ProductTypes), ES(ProductTypes), ES(ProductTypes), EN(ProductTypes)};
TicketLanguageTable<kCompTypeFallback + 1> CompTypeText =     {EN(CompTypes), EN(CompTypes), EN(CompTypes), EN(CompTypes), EN(CompTypes), FR(CompTypes), FR(CompTypes), FR(CompTypes), EN(CompTypes), ES(CompTypes), ES(CompTypes), ES(CompTypes), EN(CompTypes)};
// Each column must name the same language as in CompTypeText, or a ticket would mix languages
// between a compensation type and its parameter.
TicketLanguageTable<kCompTypeFallback + 1> CompParamLabel =   {EN(CompParams), EN(CompParams), EN(CompParams), EN(CompParams), EN(CompParams), FR(CompParams), FR(CompParams), FR(CompParams), EN(CompParams), ES(CompParams), ES(CompParams), ES(CompParams), EN(CompParams)};
// The French base-temperature units are the English ones.
TicketLanguageTable<kCompTypeFallback + 1> CompTempUOMText =  {EN(CompTempUnits), EN(CompTempUnits), EN(CompTempUnits), EN(CompTempUnits), EN(CompTempUnits), EN(CompTempUnits), EN(CompTempUnits), EN(CompTempUnits), EN(CompTempUnits), ES(CompTempUnits), ES(CompTempUnits), ES(CompTempUnits), EN(CompTempUnits)};
// Formats 5 to 7 take the English set, as there is no French one; the rate units below do the
// same.
TicketLanguageTable<kTempUnitFallback + 1> TempUOMText =      {EN(TempUnits), EN(TempUnits), EN(TempUnits), EN(TempUnits), EN(TempUnits), EN(TempUnits), EN(TempUnits), EN(TempUnits), EN(TempUnits), ES(TempUnits), ES(TempUnits), ES(TempUnits), EN(TempUnits)};
TicketLanguageTable<kRateUnitFallback + 1> FlowRateTimeUOM =  {EN(RateUnits), EN(RateUnits), EN(RateUnits), EN(RateUnits), EN(RateUnits), EN(RateUnits), EN(RateUnits), EN(RateUnits), EN(RateUnits), ES(RateUnits), ES(RateUnits), ES(RateUnits), EN(RateUnits)};

// Follows the label and unit languages together: formats 5 and 7, which mix the two, get the
// bilingual notice, and format 6 gets the French one.
const char* const DuplicateTicketText[kTicketFormats] = {
    kEnglishDuplicate, kEnglishDuplicate, kEnglishDuplicate, kEnglishDuplicate, kEnglishDuplicate,
    kEnglishFrenchDuplicate, kFrenchDuplicate, kEnglishFrenchDuplicate, kEnglishDuplicate, kSpanishDuplicate,
    kSpanishDuplicate, kSpanishDuplicate, kEnglishDuplicate};

#undef EN
#undef ES
#undef FR

// The index counts from 0 while the text counts from 1: index 0 prints " 1" and index 15 prints
// "16". Index 16 is the dashes for an unusable number. The leading blank keeps single digits two
// characters wide.
const char* const CalibrationText[kProductFallback + 1] = {
    " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15", "16", "--"};
// Any value other than 0 or 1 has to be mapped to 2 before indexing, because a plain array does no
// bounds check.
const char* const FlowDirectionText[3] = {"->", "<-", "--"};

// One set serves all formats. Entries stay within three characters so that a flow-rate unit fits
// its 8.
const char* const QtyUOMTextA[kVolumeUnitFallback + 1] = {"GAL", "L", "M3", "LB", "KG", "BBL", "???", "IMP", "DL", "---"};
// Pounds fill entries 0-3 and kilograms 4-7, each in the order gallon, litre, cubic metre, barrel.
// KGS/M3 is therefore 4 + 2 = 6.
const char* const DensityUOMText[kDensityUnitFallback + 1] = {
    "LBS/GAL", "LBS/L", "LBS/M3", "LBS/BBL", "KGS/GAL", "KGS/L", "KGS/M3", "KGS/BBL", "-------"};
const char* const MassUOMText[kMassUnitFallback + 1] = {"LBS", "KGS", "---"};
// The blank after "TANK LEVEL" brings it to the 11 characters of "WATER LEVEL", so a value printed
// after either name starts in the same column.
const char* const AnalogInputNameText[3] = {"WATER LEVEL", "TANK LEVEL ", "---"};
// The doubled percent sign becomes a single one when the text is part of a printf format; passed
// as a %s argument, both signs would print.
const char* const AnalogValueUOMText[kAnalogUnitFallback + 1] = {"ppm", "%%", "---"};

// Unlike the unit tables, this one has no dashes entry to fall back on, so a state must be checked
// against the table size before it is used as an index.
const char* const SmartPumpStateText[kSmartPumpStates] = {
    "IDLE", "ACTIVE", "RESUME", "OVERRIDE", "SHUTDOWN", "START", "INIT", "RUN", "PERFORMED", "INCOMPLETE", "FAILED"};

// Row texts are complete lines with their own line end and exist in English only, whatever the
// format. The longest, row 7, has 33 characters, within the 35 of a ticket line.
const char* const StatusText[kFaultRows] = {
    "FAULT: PULSER FAULT ERROR\r\n",           // 0
    "FAULT: POWER FAIL ERROR\r\n",             // 1
    "FAULT: OVER-PRESSURE SHUTDOWN\r\n",       // 2
    "FAULT: PRESSURE HARDWARE ERROR\r\n",      // 3
    "FAULT: REAL-TIME CLOCK ERROR\r\n",        // 4
    "FAULT: NVRAM ERROR\r\n",                  // 5
    "FAULT: DENSITY OUT OF RANGE\r\n",         // 6
    "FAULT: WATER LEVEL RANGE SHUTDOWN\r\n",   // 7
    "FAULT: WATER LEVEL RANGE STOP\r\n",       // 8
    "FAULT: ANALOG VALUE RANGE ERROR\r\n",     // 9
    "FAULT: MASS METER ERROR\r\n",             // 10
    "FAULT: TEMPERATURE PROBE ERROR\r\n",      // 11
    "FAULT: RTD ERROR\r\n",                    // 12
    "FAULT: TEMPERATURE UNDER RANGE\r\n",      // 13
    "FAULT: TEMPERATURE OVER RANGE\r\n",       // 14
    "FAULT: TEMPERATURE DOMAIN ERROR\r\n",     // 15
    "FAULT: TEMPERATURE ACCESS ERROR\r\n",     // 16
    "FAULT: VCF TABLE ERROR\r\n",              // 17
    "FAULT: VCF RANGE ERROR\r\n",              // 18
    "FAULT: VCF ACCESS ERROR\r\n",             // 19
};
// Read together with StatusText and StatusBit by row: this table tells which status word to test,
// StatusBit which bit in it. A mask has no meaning without its word: 0x0008 is the analog value
// range in row 9 (AnalogPortStatus) but the RTD error in row 12 (Status). Adding or moving a row
// means changing all three tables alike.
const FaultWord StatusWord[kFaultRows] = {
    FaultWord::RegisterState, FaultWord::RegisterState, FaultWord::FeatureState, FaultWord::FeatureState,
    FaultWord::Status, FaultWord::Status, FaultWord::FeatureState, FaultWord::AnalogPortStatus,
    FaultWord::AnalogPortStatus, FaultWord::AnalogPortStatus, FaultWord::FeatureState, FaultWord::RegisterState,
    FaultWord::Status, FaultWord::Status, FaultWord::Status, FaultWord::Status, FaultWord::Status, FaultWord::Status,
    FaultWord::Status, FaultWord::Status};
// The analog-port status word's bits: range shutdown, range stop, value range.
const uint32_t StatusBit[kFaultRows] = {
    REG_PULSER_REVERSAL_SHUTDOWN, REG_POWER_LOSS_END, FEAT_DP_OVERRANGE, FEAT_DP_TRANSDUCER_ERROR, IOB_CLOCK_FAULT,
    IOB_PARAMETER_FAULT, FEAT_DENSITY_ERROR, 0x0004, 0x0002, 0x0008, FEAT_MASS_METER_ERROR, REG_TEMPERATURE_SHUTDOWN,
    0x0008, 0x0010, 0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400};

// clang-format on
