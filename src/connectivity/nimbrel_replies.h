// Nimbrel's replies: one JSON object per command line,
//
//     {"OK":0,"OU":{...}}      success
//     {"ER":n,"OU":{...}}      failure with error code n (not 0)
//
// and what each request makes of its reply: the result, and for the status,
// scan and connection requests the connection table and the status words.
#pragma once

#include "connectivity/wireless_monitor.h"

#include <string>
#include <string_view>

struct NimbrelOutcome {
    // 0 success, above 0 the reply's error code, below 0 an unusable reply.
    int result = -1;
    // The first member of "OU" as unformatted JSON (a text keeps its quotes),
    // at most 255 characters.
    std::string message;
};

// Parses the reply to a request and applies it.
NimbrelOutcome nimbrel_apply_reply(const NimbrelMessage& request, std::string_view reply);
