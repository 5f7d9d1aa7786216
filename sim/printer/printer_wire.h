// What the printers of the printer simulator hear on their wire: the command
// sequences of the printer types (ESC/POS, the Okidata set-up, the Blaster
// and Zebra label languages), and the decoder that turns a capture of the
// wire into events for comparison with golden files.
//
// Events, one a line:
//   setup A | B | C | okidata | zebra     a set-up command
//   query [BYTES]                         a status query (1D7201, 1B7601,
//                                         1B76, 1B68, !QS), or "query
//                                         qr-size" for the QR size request
//   line "TEXT"                           text up to and including "\n"
//   feed                                  a line of "\r\n" alone
//   label MARGIN "TEXT"                   a Blaster label of one line
//   qr module=M "DATA"                    ESC/POS: a stored QR symbol
//   qr height=H module=M "DATA"           Blaster and Zebra: a QR label
//   qr print | reset                      ESC/POS: print the stored symbol,
//                                         or initialise (dropping it)
//   nul                                   a zero byte between the above
//   bytes HEX                             anything else, up to the next
//                                         known start
// Texts are written with \r, \n, \", \\ and \xNN for other unprintable bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace printersim {

using Bytes = std::vector<uint8_t>;

// The status queries a printer answers.
enum class Query { None, EscPosNew, EscPosOld, MassMeter, Zebra, Blaster, QRSize };

// Printer types of the register's field 56: 5 the Blaster, 6 the Zebra, the
// others speak ESC/POS (4, the Okidata, only its set-up).
inline constexpr int kBlaster = 5;

// The events of a capture, as the printer of that type would read them.
std::vector<std::string> Decode(const Bytes& capture, int type);

// A text in the events' quoting.
std::string Quote(const uint8_t* bytes, std::size_t size);

}  // namespace printersim
