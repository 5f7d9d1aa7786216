// The settings of a scenario file, shared by the tools that run the
// register's records from outside (ticket_tool, printer_tool).
//
// One setting a line ('#' begins a comment; words a tool does not know are
// left to it):
//   field N TEXT        field N written from its text, as an operator would
//   list N IX           list field N set to its option IX
//   member NAME VALUE   a record member no field writes (the delivered
//                       quantities, the delivery's averages and stamps, the
//                       state words, the print areas' state bytes), stored
//                       and committed; NAME[i] for an element
//   transducer 0|1      the differential-pressure transducer answers
//   massmeter 0|1       a mass meter's link is open
// 210 (no board on line to tell) is no refusal: the register takes the
// setting all the same.
#pragma once

#include <string>

namespace scenario {

enum class Setting { Applied, Refused, NotASetting };

// One line of a scenario; a refusal is reported on stderr.
Setting ApplyLine(const std::string& line);
// The rest of a line after its first n words, as written.
std::string Rest(const std::string& line, int words);

}  // namespace scenario
