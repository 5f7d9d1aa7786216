// What the calibration and shift tickets share: a ticket composed in 38-byte
// slots, field reads that keep the last failure as the builder's result, the
// quantity lines, and the hand-over of the finished text to its print area
// and the printer (or the network master). Inside delivery processing only.
#pragma once

#include "fields/access/field_access.h"

#include <cstddef>
#include <cstdint>

namespace slotticket {

inline constexpr std::size_t kSlotSize = 38;

// A text of `slots` slots: at most slots - 1 lines and the empty terminating
// slot. A line is cut to 37 characters by its slot; a line past the last
// usable slot is not added.
class SlotText {
public:
    SlotText(char (*lines)[kSlotSize], uint16_t slots);
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line whose format comes from one of the builders' text tables.
    void tableLine(const char* format, ...);
    uint16_t count() const { return count_; }
    // The next slot made empty.
    void terminate();

private:
    char (*lines_)[kSlotSize];
    uint16_t slots_;
    uint16_t count_ = 0;
};

// Field reads of a builder: a failure becomes its result (the last one
// wins) and the value its fallback.
class Reads {
public:
    // The raw value; false (result kept) when it cannot be read.
    bool read(uint16_t field, FieldStorage* value);
    // A list or byte setting 0-highest; else the fallback (out of range counts
    // as no failure).
    uint8_t index(uint16_t field, uint8_t highest, uint8_t fallback);
    // The same, falling back to the field's default before the fallback.
    uint8_t setting(uint16_t field, uint8_t highest, uint8_t fallback);
    int32_t number(uint16_t field);
    double real(uint16_t field);
    // A text field into out (size bytes), empty when unreadable.
    void text(uint16_t field, char* out, std::size_t size);
    // A result of another call, kept like a failed read.
    void keep(uint8_t rc)
    {
        if (rc != 0)
            result = rc;
    }
    uint8_t result = 0;
};

// The volume settings of a ticket: DecimalDigits (the default, else 1) and
// the plural unit name of VolumeUOM in the language of `format`.
struct Quantities {
    Quantities(Reads& reads, uint8_t format);
    uint8_t decimals = 1;
    uint8_t volumeUnit = 9;
    const char* unit = "";
};
// A quantity line: format is "PREFIX%*s %s\r\n"; the quantity is right in
// 19 minus the unit name's length.
void QuantityLine(SlotText& text, const char* format, int32_t quantity, const Quantities& q);
void QuantityLine(SlotText& text, const char* format, int32_t quantity, uint8_t decimals, const char* unit);

// Copies the text into its print area (state 1 during the copy, 2 after).
void StorePrintArea(uint8_t* state, void* area, const void* text, std::size_t size);

// Queues a ticket job locally (the pending bit set once it is sent), or
// requests print kind `kind` of the network master. False when the job could
// not be queued.
bool QueueTicket(uint8_t job, uint8_t format, uint8_t pendingBit, unsigned kind);

// 120: a delivery is open. The builders walk the products; switching
// products under a delivery would change its calibration.
bool DeliveryOpen();

}  // namespace slotticket
