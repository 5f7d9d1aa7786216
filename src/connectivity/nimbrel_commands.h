// The command lines of Nimbrel's requests, and what each request belongs to.
#pragma once

#include "connectivity/connection_table.h"
#include "connectivity/wireless_families.h"
#include "connectivity/wireless_monitor.h"

#include <optional>
#include <string>

// The family whose words a request's reply sets; none for the requests whose
// reply is not used ("wl status all").
std::optional<WirelessFamily> nimbrel_family(uint8_t ID);

// The requests that address a connection-table entry through `arg`.
bool nimbrel_entry_request(uint8_t ID);

// The index of the entry arg points at, or -1 when it points at none.
int connection_index(const void* arg);

// The device address text of an entry: "wifi://" or "bl://" by its type, its
// pass text and '@' when it is secured, then the WiFi name or the Bluetooth
// address with '_' for ':'.
std::string build_connect_url(const Connection_t& entry);

// The command line of a request, without its line end. A line that would
// carry a control character is not a command: clean is then false.
struct NimbrelCommand {
    std::string line;
    bool clean = true;
};
NimbrelCommand nimbrel_command_line(const NimbrelMessage& message);
