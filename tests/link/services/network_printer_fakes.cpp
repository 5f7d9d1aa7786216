/*
 * Plays the ticket printer for the register network and keeps what it was asked to print. HandDown
 * resets the shared values and passes their addresses, so a test can steer the network code by
 * plain assignment afterwards. The printed texts, their holders and the shift count sit behind
 * recordMutex, and the readers return copies taken under it.
 */
#include "tests/link/services/network_printer_fakes.h"

#include "link/services/register_network.h"

#include <mutex>

namespace netfakes {

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;
std::atomic<uint8_t> QVRKxNetPRNStatus{0x60};
qv_mutex PRNmutex;
uint8_t PRNaccess = 0;
uint8_t PRNmasterStatusMask = 0;
bool PauseOnError = false;
std::atomic<int> PrinterStatus{0};
std::atomic<int> FaultAfterPrints{0};
std::atomic<uint8_t> PrintRc{0};

namespace {

std::mutex recordMutex;
std::vector<std::string> printed;
std::vector<int> printedUnder;
int shiftsClosed = 0;

// The size comes from QVRKxNetTicketFormats, so a format beyond the 13 banners here would hold a
// null pointer.
const char* const kBanners[QVRKxNetTicketFormats] = {
    "DUPLICATE 0\r\n",  "DUPLICATE 1\r\n",  "DUPLICATE 2\r\n",  "DUPLICATE 3\r\n", "DUPLICATE 4\r\n",
    "DUPLICATE 5\r\n",  "DUPLICATE 6\r\n",  "DUPLICATE 7\r\n",  "DUPLICATE 8\r\n", "DUPLICATE 9\r\n",
    "DUPLICATE 10\r\n", "DUPLICATE 11\r\n", "DUPLICATE 12\r\n",
};

int read_status(bool, bool) { return PrinterStatus.load(); }

uint8_t print(const char* text, uint32_t size, bool)
{
    // A refused print is neither recorded nor counted towards FaultAfterPrints.
    const uint8_t rc = PrintRc.load();
    if (rc != 0)
        return rc;
    std::lock_guard lock(recordMutex);
    printed.emplace_back(text, size);
    // A mask of 1 and an access of 2 are stored as 1 << 8 | 2 = 258.
    printedUnder.push_back(PRNmasterStatusMask << 8 | PRNaccess);
    // Equality makes the fault fire once, on the print that reaches the count. With 2, the second
    // print is recorded, sets the status to 0x40 and still returns 0; if the test then clears the
    // status, the third print leaves it clear.
    if (FaultAfterPrints > 0 && int(printed.size()) == FaultAfterPrints)
        PrinterStatus = 0x40;
    return 0;
}

uint8_t close_shift()
{
    std::lock_guard lock(recordMutex);
    ++shiftsClosed;
    return 0;
}

}  // namespace

void HandDown()
{
    // The static initialiser runs once per process, so a repeated HandDown does not initialise
    // PRNmutex a second time.
    static const bool ready = (qv_mutex_init(&PRNmutex), true);
    (void)ready;
    {
        std::lock_guard lock(recordMutex);
        printed.clear();
        printedUnder.clear();
        shiftsClosed = 0;
    }
    QVRKxNetStatus = 0;
    QVRKxNetPrinter = false;
    QVRKxNetMasterOnline = false;
    QVRKxNetSlaveTicket = false;
    QVRKxNetPRNStatus = 0x60;
    PRNaccess = 0;
    PRNmasterStatusMask = 0;
    PauseOnError = false;
    PrinterStatus = 0;
    FaultAfterPrints = 0;
    PrintRc = 0;
    QVRKxNetPrinterCalls c{};
    c.QVRKxNetStatus = &QVRKxNetStatus;
    c.QVRKxNetPrinter = &QVRKxNetPrinter;
    c.QVRKxNetMasterOnline = &QVRKxNetMasterOnline;
    c.QVRKxNetSlaveTicket = &QVRKxNetSlaveTicket;
    c.QVRKxNetPRNStatus = &QVRKxNetPRNStatus;
    c.PRNmutex = &PRNmutex;
    c.PRNaccess = &PRNaccess;
    c.PRNmasterStatusMask = &PRNmasterStatusMask;
    c.PauseOnError = &PauseOnError;
    c.ReadPrinterStatus = read_status;
    c.PrintUserText = print;
    c.ClearShiftTotals = close_shift;
    c.DuplicateTicketText = kBanners;
    SetQVRKxNetPrinterCalls(c);
}

std::vector<std::string> Printed()
{
    std::lock_guard lock(recordMutex);
    return printed;
}

std::vector<int> PrintedUnder()
{
    std::lock_guard lock(recordMutex);
    return printedUnder;
}

int ShiftsClosed()
{
    std::lock_guard lock(recordMutex);
    return shiftsClosed;
}

}  // namespace netfakes
