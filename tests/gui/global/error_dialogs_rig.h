// The rig (gui_rig.h) for the error dialogs' tests: a sealed register, the
// UI state word as the records hold it, a damaged record as the start-up
// check finds it, and this register printing through the register network
// master's printer, with the printer code's state set as the network service
// sets it and put back after every case.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_internal.h"
#include "delivery/printing/printer_status.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/field_text_natives.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {

// The printer's and the network master's state as a test leaves them
// (they are the register's globals, shared by every test of a process).
inline void ResetPrinter()
{
    QVRKxNetPrinter = false;
    QVRKxNetMasterOnline = false;
    QVRKxNetPRNStatus = 0x60;
    PauseOnError = false;
    QueuedPauseOnError = false;
    std::lock_guard lock(DBmutex);
    QVRKxNetStatus = 0;
}

class DialogRig : public GuiRig {
protected:
    // Cleared records leave the register in calibration mode, its seal open
    // (security level 3), where the dP and analog alarms stay silent and a
    // waiting board update starts at once. The dialogs are tested on a
    // sealed register: the board reports the seal closed, and the register
    // state leaves calibration mode (security level 1).
    void PrepareRecords() override
    {
        SetBoardWords([](IOBoardDataRWStructure& w) {
            w.status &= ~IOB_WM_SEAL_OPEN;
            w.registerState &= ~REG_CALIBRATION_MODE;
        });
    }

    void TearDown() override
    {
        GuiRig::TearDown();
        ResetPrinter();
    }

    // GuiRig::Shown is the text a field object holds; these two ask a view.
    using GuiRig::Shown;
    static bool Shown(Core::Group& group, const std::string& name) { return guitest::Shown(group, name); }

    // The UI state word (32759) as the records hold it.
    static std::string UIStateRecord() { return Record(QVRF_UIState); }

    // A stored profile copy damaged, as the start-up check of the image
    // finds it: a byte changed under its CRC, then every copy checked.
    static void DamageARecord()
    {
        std::lock_guard lock(DBmutex);
        auto* bytes = reinterpret_cast<uint8_t*>(&NVSRAM.Profile[NUM_PROFILES - 1]);
        bytes[sizeof(NVSRAM.Profile[0]) - 1] ^= 0xA5;
        ValidateAllStructures();
    }

    // ---- The network master's printer ----

    // This register prints through the master's printer, and the master
    // answers (as the register network service sets it when the master
    // polls); the master's printer reports `status`.
    static void UseNetworkPrinter(uint8_t status)
    {
        QVRKxNetPrinter = true;
        QVRKxNetMasterOnline = true;
        QVRKxNetPRNStatus = status;
    }
    // A new status of the master's printer, as its answer brings it.
    static void MasterPrinterStatus(uint8_t status) { QVRKxNetPRNStatus = status; }
    // A calibration ticket asked of the master, which pauses on a printer
    // error (what the ticket code does when printing through the network).
    static void RequestCalibrationTicket() { RequestPausingNetworkPrint(3); }
    // The master reports the print ended: no pause waits any more.
    static void MasterEndsPrint() { PauseOnError = false; }
    // The operator's answers in the network print word (continue, cancel),
    // taken as the master takes them when it reads the word.
    static uint32_t TakeNetAnswers()
    {
        std::lock_guard lock(DBmutex);
        const uint32_t answers = QVRKxNetStatus & (kNetContinue | kNetCancel);
        QVRKxNetStatus &= ~(kNetContinue | kNetCancel);
        return answers;
    }
    static constexpr uint32_t kNetContinue = 0x40000000;
    static constexpr uint32_t kNetCancel = 0x80000000;
};

}  // namespace guitest
