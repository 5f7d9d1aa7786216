// The ticket screens' rig: the ready screen's GUI rig (ready_rig.h, Custom
// profile) over a real MariaDB server, so that the sale-number browser and
// the setter of the displayed sale number (field 32667) read tickets a case
// put in the ticket table by SQL.
//
// The server is started once per test program (the test run's shared server
// when scripts/test started one, else a private one) and every case begins
// with an empty database: the register's database and user are dropped and
// made again by the register's own start, with its table descriptions. The
// case's root reaches the server through a link to its socket; the test
// thread (the GUI's thread) holds the register's connection for the whole
// case, as the register's main thread does from its start. The load of a
// stored ticket into the print buffer (with its QR-code files in the case's
// root) is handed down to the field layer as the register's start does.
//
// Use: derive the fixture from TicketRig, Seed() tickets (before or after
// BootReady()), then drive the screens as with ReadyRig.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/gui/screens/ready_rig.h"

namespace guitest {

class TicketRig : public ReadyRig {
protected:
    void SetUp() override;
    void TearDown() override;
    // Connects the case's root to the server, then ReadyRig's records.
    void PrepareRecords() override;

    // One stored ticket: its lines (at most 82 of at most 37 characters),
    // the date as "yy/mm/dd" and the time as "hh:mm:ss", as the register
    // stores them.
    struct Ticket {
        std::vector<std::string> lines;
        std::string date = "24/06/15";
        std::string time = "10:00:00";
    };
    // Stores the tickets of sales first..last, each with `ticket`'s lines,
    // date and time; without lines a ticket holds the one line "SALE <n>".
    // A fatal failure when the server refuses a row.
    void Seed(int32_t first, int32_t last, const Ticket& ticket);
    void Seed(int32_t first, int32_t last);
    // Runs statements on the register's database as the administrator: the
    // rows, tab-separated ("" for none).
    std::string Sql(const std::string& statements);

    // Makes a stored ticket the current one as the register's field layer
    // does when 32667 is written: the ticket of `sale` (or the highest stored
    // one) into the print buffer with its QR-code files, and 32667 set. The
    // field's code. With the GUI running, the next poll shows the value.
    uint8_t MakeCurrent(int32_t sale);

    // The server out of the register's reach from now on: the connection
    // closed and the case's link to the socket removed (the server runs on
    // for the other cases).
    void Unplug();

    // The device's window copy of the look-up, as numbers (-1 for a text
    // that holds none): entries 0 .. NumberOfValidSaleNumbers - 1.
    std::vector<int32_t> WindowNumbers();
    // Numbers first..last.
    static std::vector<int32_t> Range(int32_t first, int32_t last);

private:
    bool connected_ = false;
};

}  // namespace guitest
