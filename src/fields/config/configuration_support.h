// What the export, the import and the image copy share: the selections they
// move, the drive they work on, the file's name, and the names the file gives
// to services, fields and options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fields/access/field_access.h"

namespace config {

// The watchdog credit each step renews.
inline constexpr uint32_t kStepCreditMs = 5000;

// A selection field moved for the accesses through it and put back as it was
// found when the object goes. DBmutex is taken first and held until after
// the restore, so no other thread works through the selection meanwhile.
// A selection that cannot be read is not moved (select() answers its read's
// result) and not restored.
class Selection {
public:
    // With restoreAlways the selection is put back even when this object did
    // not move it (a setter called meanwhile may have).
    explicit Selection(uint16_t selector, bool restoreAlways = false);
    ~Selection();
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // The result of reading the selection as found.
    uint8_t rc() const { return foundRc_; }
    // Moves the selection to value (committed, as an operator's change).
    uint8_t select(unsigned value);
    // The value as found.
    unsigned found() const;

private:
    uint16_t selector_;
    uint8_t foundRc_;
    uint8_t size_ = 1;
    bool moved_ = false;
    FieldStorage found_{};
};

// The product selection: the product field also makes its value the default
// product, tells the boards and sends the ticket header line and the
// linearisation point selections back to their first; all are put back. The
// results the product setter passes on from the board link (off line, not
// installed, no answer) still select the product.
class ProductSelection {
public:
    ProductSelection();
    ~ProductSelection();
    ProductSelection(const ProductSelection&) = delete;
    ProductSelection& operator=(const ProductSelection&) = delete;

    uint8_t rc() const { return rc_; }
    uint8_t select(uint8_t product);

private:
    // Restored in the reverse order: the product first.
    Selection linearPoint_;
    Selection headerLine_;
    Selection defaultProduct_;
    Selection product_;
    uint8_t rc_;
};

// Every selection the configuration file moves, read when the object is
// made and put back when it goes wherever a setting's setter moved it
// meanwhile (the number of tanks, slaves or sensor boards moves the
// selections within them). Each restore holds DBmutex; the whole run does
// not. The import leaves out the profile, which the file sets.
class SelectionSnapshot {
public:
    explicit SelectionSnapshot(bool withProfile);
    ~SelectionSnapshot();
    SelectionSnapshot(const SelectionSnapshot&) = delete;
    SelectionSnapshot& operator=(const SelectionSnapshot&) = delete;

private:
    struct Kept {
        uint16_t field;
        uint8_t rc;
        FieldStorage value;
    };
    std::vector<Kept> kept_;
};

// The drive a JSON export or import works on: mounted for the time of the
// object, unless the register was started from the SD card and the drive
// is the SD card.
class DriveSession {
public:
    explicit DriveSession(uint8_t drive);
    // The mount's result; nothing else is done on a drive whose mount failed.
    uint8_t rc() const { return mountRc_; }
    // Unmounts (when it mounted); the unmount's result.
    uint8_t finish();

private:
    uint8_t drive_;
    bool managed_;
    bool mounted_ = false;
    uint8_t mountRc_ = 0;
};

// The logical path of a JSON file on the drive: its folder and the name,
// with ".json" added unless the name already ends in it. False for a name
// that is empty or leaves the folder.
bool JsonFilePath(uint8_t drive, const char* fileName, std::string* path);
// The drive's JSON folder, logical.
std::string JsonFolder(uint8_t drive);

// The name of service 0-16, through the service selection (put back after);
// 86 for another number, or the selection's error.
uint8_t ServiceNameOf(unsigned service, std::string* name);
// The name a field number goes by in the file: the screen-only pseudo
// fields by their own names, every other field by its catalogue name, ""
// for a number without one.
std::string FieldNameOf(uint16_t fieldNum);
// The number of a name among the screen-only pseudo fields; false when it
// is none of them.
bool EWPseudoFieldOfName(const char* name, uint16_t* fieldNum);
// The option text of value among the options of a list field (the names of
// the ports, inputs and outputs its selection offers); "" past them.
std::string OptionName(uint16_t listField, unsigned value);
// The key of a numbered member: its prefix and its number, padded with
// zeros to width digits ("TicketHeader" 3 width 2: "TicketHeader03").
struct Numbered {
    const char* prefix;
    unsigned width;
};
std::string Key(Numbered name, unsigned n);
// Whether the product setter's result selected the product.
bool ProductSelected(uint8_t rc);

}  // namespace config
