// The rig (gui_rig.h) for the dialogs that start long jobs: the worker's
// mailboxes made as the GUI's start makes them, and taken as the main loop
// takes them in its pass; the fake jobs (job_fakes.h) reset for each case.
// A job of the register's own (deleting logs) runs on its worker thread in
// the case's root, and a case waits for its report.
#pragma once

#include <cstdint>

#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "gui/bridge/native_entry_points.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/gui/global/job_fakes.h"

namespace guitest {

class JobsRig : public GuiRig {
protected:
    void SetUp() override
    {
        MakeProgressUpdateEvent();
        jobfake::ResetJobs();
        GuiRig::SetUp();
        (void)Mailboxes(false);
    }
    void TearDown() override
    {
        // A report left over must not reach the next case, nor the loggers
        // a log job started again in this case's root go on writing there.
        (void)Mailboxes(false);
        audit_log_shutdown();
        dp_log_shutdown();
        smart_log_shutdown();
        water_log_shutdown();
        GuiRig::TearDown();
    }

    // The mailboxes taken as the main loop takes them, and what was in them
    // handed to the device (unless deliver is false): the bits taken.
    qv_flag_value_t Mailboxes(bool deliver = true)
    {
        uint8_t percent = 0, rc = 0;
        const qv_flag_value_t taken = TakeProgressUpdates(&percent, &rc);
        if (deliver && device && (taken & FlashProgressFlag))
            device->FlashPercentTriggerEvent(percent);
        if (deliver && device && (taken & AsyncReturnFlag))
            device->AsyncTriggerEvent(rc);
        if (taken & AsyncReturnFlag)
            lastResult = rc;
        return taken;
    }
    // Waits for a worker job's report, hands it to the device and runs two
    // passes: whether one came.
    bool AwaitJobResult()
    {
        if (!qvtest::wait_until([&] { return (Mailboxes() & AsyncReturnFlag) != 0; }))
            return false;
        harness->RunPasses(2);
        return true;
    }
    // A board's flash percentage, as the board link reports it, through the
    // mailbox to the device, and one pass.
    void Progress(uint8_t percent)
    {
        ew_flash_progress(percent);
        (void)Mailboxes();
        harness->RunPasses(1);
    }
    std::vector<std::string>& Calls() { return jobfake::Jobs().calls; }

    // The last worker result taken from the mailbox.
    int lastResult = -1;
};

}  // namespace guitest
