// The ordered start-up of every module, and the boot-time installation of
// the software components when the database cannot be reached.
#include "register/startup_handshake.h"
#include "register/startup_internal.h"

#include "connectivity/can_communication.h"
#include "connectivity/http_file_server.h"
#include "connectivity/wireless_monitor.h"
#include "connectivity/wireless_operations.h"
#include "delivery/control/delivery_control.h"
#include "delivery/control/digital_io_rules.h"
#include "delivery/control/presets_and_timers.h"
#include "delivery/field_devices/densitometer.h"
#include "delivery/field_devices/differential_pressure.h"
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/tank_gauge.h"
#include "delivery/field_devices/tank_inventory.h"
#include "delivery/logs_exports/log_printouts.h"
#include "delivery/logs_exports/transaction_log_writer.h"
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/calibration_tickets.h"
#include "delivery/tickets/sale_number_recovery.h"
#include "delivery/tickets/stored_tickets.h"
#include "delivery/tickets/ticket_texts.h"
#include "factory/factory_config.h"
#include "factory/keypad_display_tests.h"
#include "factory/network_can_usb_tests.h"
#include "factory/test_menu.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/access/register_general_settings_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/low_power_monitor.h"
#include "foundation/drivers/power_good_input.h"
#include "foundation/drivers/text_console.h"
#include "foundation/drivers/usb_watch.h"
#include "foundation/drivers/weights_measures_switch.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "foundation/system/software_integrity.h"
#include "foundation/system/software_packages.h"
#include "foundation/system/transfer_library.h"
#include "gui/bridge/gui_main_loop.h"
#include "gui/screens/gui_modules.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "link/services/host_link.h"
#include "link/services/port_services.h"
#include "link/services/register_network.h"
#include "link/services/upper_service_calls.h"
#include "platform/os_identity.h"
#include "platform/root_prefix.h"

#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <unistd.h>

namespace {

// The one StartDatabase result that leads inits into install_components; other non-zero results
// are only printed on the console.
constexpr uint8_t kDatabaseConnectionFailed = 25;
// StartPollIOBoardsThread answers 200 when the polling thread is up already; inits turns that into
// 0, so the board link counts as started.
constexpr uint8_t kPollThreadRunning = 200;
// With result 50 the I/O-board node read from the record is still used; other non-zero results
// stop the version query.
constexpr uint8_t kDamagedRecord = 50;
// The Ok prompt polls the key queue at this pace; every poll renews the
// watchdog credit.
constexpr unsigned kKeyPollMs = 20;
// The mode of the factory testers that run alone and never return.
constexpr unsigned kStandAloneTester = 2;

// VerifyKD7000 and UpgradeKD7000 take the bare name, the readability check takes the full path. A
// rename must change both, and the file name spelled out in the prompts of install_components.
constexpr const char* kComponentPackage = "QVRComponents-signed.tar.gz";
constexpr const char* kComponentPackagePath = "/home/user/Import/QVRComponents-signed.tar.gz";

// Ten characters and the terminator, enough for "<unknown>" with its nine. A longer board answer
// is cut.
char IOBoardVersion[11];
char SDXBoardVersion[11];

// A boot text, drawn by three GUI passes. They read no key: an Ok pressed
// as soon as the prompt shows must reach the prompt's loop, not the screens
// behind the boot text.
void show(const char* text)
{
    (void)ew_show(text);
    for (int i = 0; i < 3; ++i)
        (void)EwProcessWithoutKeys();
}

// Every piece goes through show by itself, so a long message appears in order, piece by piece,
// with its own three GUI passes.
void show_all(std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        show(text);
}

// A board-link operation that failed at start-up, in the message log as the
// polling logs its own.
void link_error(const char* operation, uint8_t rc)
{
    // The operation also takes the place of the function name, since __func__ would name this
    // helper for every caller. The file and line logged are always the ones here.
    message_log_add_error_printf(__FILE__, __LINE__, operation, "%s error; rc = %u", operation, unsigned(rc));
}

// The register-state word, for the low-power monitor.
uint32_t register_state()
{
    // The value is copied out before the lock is released, so the caller gets a consistent word
    // that may already be outdated when it is used.
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.registerState;
}

// The reference to an array of 11 keeps the size known to sizeof; a plain char pointer would give
// the pointer's size and cut the text there.
void set_unknown(char (&text)[11]) { std::snprintf(text, sizeof text, "%s", "<unknown>"); }

// Board answers are copied into the short version texts bounded, whatever
// length the board sends.
void store_version(char (&text)[11], const char* answer) { std::snprintf(text, sizeof text, "%s", answer); }

// Asks the I/O board over the link, but takes the Sondrix version from the field layer. Needs a
// started board link and texts already preset to "<unknown>": an early return or a failed query
// leaves that preset standing.
void read_board_versions(uint8_t numSDXBoards)
{
    FieldStorage node{};
    const uint8_t rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
    if (rc != 0 && rc != kDamagedRecord)
        return;
    FieldStorage answer{};
    const uint8_t versionRc = QVP02IOMustGetField(QVP02IOmh, node._Byte, QVRF_KD7000Revision, &answer);
    if (versionRc == 0) {
        // Ends the text at its last byte before it is read as a string, so an answer that fills
        // the whole field cannot make snprintf run past it. An answer of 14 characters then keeps
        // its first 10 in IOBoardVersion.
        answer._Text[sizeof answer._Text - 1] = '\0';
        store_version(IOBoardVersion, answer._Text);
    } else {
        // The failure is only logged; the banner then shows "<unknown>" and the start-up goes on.
        link_error("QVP02MustGetField", versionRc);
    }
    if (numSDXBoards != 0) {
        FieldStorage sdxAnswer{};
        if (GetFieldValue(QVRF_SDXBoardVersion, &sdxAnswer, false) == 0) {
            sdxAnswer._Text[sizeof sdxAnswer._Text - 1] = '\0';
            store_version(SDXBoardVersion, sdxAnswer._Text);
        } else {
            message_log_add_error_printf(__FILE__, __LINE__, __func__, "Can't get Sondrix board version!");
            set_unknown(SDXBoardVersion);
        }
    }
}

// Draws through show, so EwInit must have run, and the version texts must be final. The longest
// line, the Sondrix one, takes 33 characters with a full version, well inside the 64 bytes.
void show_boot_banner(uint8_t numSDXBoards)
{
    char line[64];
    show("QVR.Kx: KD7000 v1.19.00\n");
    std::snprintf(line, sizeof line, "I/O Board: KD7010 %s\n", IOBoardVersion);
    show(line);
    if (numSDXBoards != 0) {
        std::snprintf(line, sizeof line, "Sondrix Board: KD7011 %s\n", SDXBoardVersion);
        show(line);
    }
    show("Starting the register...\n");
}

constexpr const char* kComponentsRequired = "\nAdditional software components are required for this upgrade.\n\n";

// Checks in turn the board link, the watchdog thread and the package file, and installs only when
// all three are there. Whatever the outcome, the user reads a text, presses OK, and the function
// returns to the normal start-up; no result goes back to inits.
void install_components(uint8_t boardLinkResult)
{
    bool watchdogStarted = false;
    if (boardLinkResult != 0) {
        show_all({kComponentsRequired, "A \"Clear All\" operation is needed on the register so that\n",
                  "communications with the I/O board can be established. Once this\n",
                  "is done, cycle power on the register to install the additional\n", "software components.\n"});
    } else if (StartWDTThread() != 0) {
        show_all({kComponentsRequired, "There was a fatal error when starting a thread on the Linux\n",
                  "operating system. Please call the Service department of\n", "Quorvane for help with this issue.\n"});
    } else {
        // StopWDTThread may only run after a successful start: without one its event was never
        // initialised, and no thread would acknowledge the stop request.
        watchdogStarted = true;
        // Tested before the signature, so that a file that was never copied gives the user
        // instructions instead of a signature failure.
        if (::access(qv_path(kComponentPackagePath).c_str(), R_OK) != 0) {
            show_all({kComponentsRequired, "The installation of these components requires that the\n",
                      "QVRComponents-signed.tar.gz file is included in the Import\n",
                      "directory of your USB drive and copied into the register along\n",
                      "with your KD7000 upgrade file.\n"});
        } else {
            show("\nStand by while additional software components are installed...\n");
            char result[96];
            // The signature comes first: when the check fails, neither the upgrade nor the second
            // database start is attempted.
            if (VerifyKD7000(kComponentPackage) != 0) {
                std::snprintf(result, sizeof result, "%s",
                              "\nThe signature check on QVRComponents-signed.tar.gz failed!\n");
            } else {
                // While this is set, the watchdog thread draws on the boot text itself, about 30
                // dots for an installation of 30 seconds. This function therefore shows nothing
                // until the flag is cleared again.
                DisplayProgress = true;
                const uint8_t installed = UpgradeKD7000(kComponentPackage, false);
                DisplayProgress = false;
                // The same call that failed at the top of inits, repeated now that the components
                // may be in place. It runs even after a failed upgrade.
                const uint8_t started = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable);
                // A failed installation is reported as such even when the
                // database comes up without it.
                const uint8_t rc = installed != 0 ? installed : started;
                // With installed 7 and started 0 the text reports 7; with installed 0 and started
                // 25 it reports 25. Only two zeros count as success.
                if (rc != 0)
                    std::snprintf(result, sizeof result, "\nThe software components failed to install; rc = %u.\n",
                                  unsigned(rc));
                else
                    std::snprintf(result, sizeof result, "%s",
                                  "\nThe software components have been installed successfully!\n");
            }
            show(result);
        }
    }

    show("\nPress OK to continue...\n");
    // There is no time limit: the start-up stays here until OK is pressed, and other keys are
    // taken from the queue and dropped.
    while (keypad_get_keypress_only() != KEYPAD_KEY_OK)
        qv_ticks_delay_msec(kKeyPollMs);
    show("Continuing with the startup process...\n");
    if (watchdogStarted)
        (void)StopWDTThread();
}

// The factory configuration may put the board into one of the factory tests,
// which never return to the normal start.
void run_factory_test_if_asked()
{
    // The preset decides what happens if the read leaves the state untouched: the test menu opens,
    // not the normal start.
    factory_config_state state = FACTORY_TEST;
    ReadFactoryConfigFileState(&state);
    // The FACTORY_TEST case has no break and relies on TestMenu never returning; if it did return,
    // control would run on into the keypad test.
    switch (state) {
    case NO_TEST: return;
    case FACTORY_TEST: display_start(); TestMenu();
    case KEYPAD_TEST:
        display_start();
        clear_screen(&nlr_display_layer, 0);
        (void)TestKeypad(kStandAloneTester);
        return;
    case CAN_TEST:
        display_start();
        clear_screen(&nlr_display_layer, 0);
        (void)TestCANBus(kStandAloneTester);
        return;
    }
}

// The checksums the about screen, the hosts and the diagnostics show, as
// eight hex digits: the program's from the integrity check's read of its
// file, the operating system's from the file that identifies it. A sum that
// could not be taken leaves its text empty, which reads as a missing CRC.
void store_code_space_crcs()
{
    // The zero padding keeps the text at eight digits: a sum of 0x1A2B is stored as "00001A2B".
    if (SoftwareIntegrityPassed)
        (void)std::snprintf(KD7000CRCOrg, sizeof KD7000CRCOrg, "%08X", unsigned(SoftwareIntegrityCRC32));
    uint32_t os = 0;
    if (FileCRC32(qv_os_identity_file().c_str(), &os))
        (void)std::snprintf(LinuxCodeSpaceCRCText, sizeof LinuxCodeSpaceCRCText, "%08X", unsigned(os));
}

}  // namespace

// Runs once on the main thread, and its order matters: logs before the code that reports to them,
// the call tables before the first field access made here, the board link before the version
// query, the GUI before any boot text. Most failures are logged or ignored so that the register
// still comes up. RegisterMain signals the completed start-up only after this returns.
void inits()
{
    // Kept until the end of the function, because the installation dialogue needs the keypad, the
    // GUI and the result of the board link.
    const uint8_t databaseResult = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable);
    // Printed on the console because the message log is not started yet. Result 25 stays silent
    // here, as install_components deals with it later.
    if (databaseResult != 0 && databaseResult != kDatabaseConnectionFailed)
        std::printf("%s%sStartDatabase error; rc = %u.%s\n", CONSOLE_RED, CONSOLE_WHITE_BG, unsigned(databaseResult),
                    CONSOLE_RESET);

    os_notifications_startup();
    // The shutdown thread reads curlRC and calls curl_global_cleanup only when this succeeded.
    curlRC = curl_global_init(CURL_GLOBAL_ALL);

    // The message log comes up first, and the shutdown thread closes it last, after the other four
    // in reverse order.
    message_log_startup();
    smart_log_startup();
    water_log_startup();
    dp_log_startup();
    audit_log_startup();
    RegLogInitHelpers();

    // Comes after the logs, where a failure is reported. Only the last folder of a path is
    // created, so its parents must exist.
    CreateDirectory("/root/Config");
    CreateDirectory("/home/user/Import");
    CreateDirectory("/home/user/Export");

    display_start();
    clear_screen(&nlr_display_layer, 0);
    (void)keypad_start();
    (void)wm_switch_start();
    (void)power_good_input_start();
    // Its result gates the start of deliveries.
    (void)SoftwareIntegrityCheck();
    // Must follow the integrity check, whose verdict and checksum it reads.
    store_code_space_crcs();

    // Display and keypad are up by now, while records, board link and network are still untouched;
    // a test takes over at this point.
    run_factory_test_if_asked();

    // The field layer reaches the layers above it only through these calls.
    UpperLayerCalls upperLayer{SetupRegister,       UpdateSSIDandWiFi,    InitializeSSIDandWiFi, GetSecurityLevel,
                               &MassMeterConnected, IOSetCalibrationData, PrintShiftTicket,      GetPressureCorrection,
                               GetDeliveryStatus,   GetDeliveryCode,      &NewMassMeterProduct};
    // The first eleven members are filled by position above, so their order in the structure must
    // not change; the ones from here on are set by name.
    upperLayer.ChangeHostNodeAddress = ChangeHostNodeAddress;
    upperLayer.InitializeLogs = InitializeLogs;
    upperLayer.LoadDeliveryTicket = LoadDeliveryTicket;
    // Variables are handed down by address, so the field layer reads their present value and not
    // the one at start-up.
    upperLayer.QVRKxNetStatus = &QVRKxNetStatus;
    upperLayer.InitializeGaulixStrapTable = InitializeGaulixStrapTable;
    upperLayer.ValidateGaulixMaxCapacity = ValidateGaulixMaxCapacity;
    upperLayer.ReshapeStrapTable = ReshapeStrapTable;
    upperLayer.ClearSDXAnalogDOUTBlinking = ClearSDXAnalogDOUTBlinking;
    upperLayer.InitializeGaulixLevels = InitializeGaulixLevels;
    upperLayer.ShutdownPollIOBoardsThread = ShutdownPollIOBoardsThread;
    upperLayer.StartPollIOBoardsThread = StartPollIOBoardsThread;
    upperLayer.QVP02IOInstalled = &QVP02IOInstalled;
    upperLayer.dPConnected = &dPConnected;
    SetUpperLayerCalls(upperLayer);
    // The link services reach delivery processing and connectivity likewise.
    UpperServiceCalls services{};
    services.SetupPrinter = SetupPrinter;
    services.ShutdownPrinter = ShutdownPrinter;
    services.SetupdP = SetupdP;
    services.ShutdowndP = ShutdowndP;
    services.SetupDensity = SetupDensity;
    services.ShutdownDensity = ShutdownDensity;
    services.SetupMassMeter = SetupMassMeter;
    services.ShutdownMassMeter = ShutdownMassMeter;
    services.SetupTLF2 = SetupTLF2;
    services.ShutdownTLF2 = ShutdownTLF2;
    services.SetupCANCommunication = SetupCANCommunication;
    services.ShutdownCANCommunication = ShutdownCANCommunication;
    services.PrinterConnected = &PrinterConnected;
    services.QVRKxNetPrinter = &QVRKxNetPrinter;
    services.LastIOdOutSetting = &LastIOdOutSetting;
    services.LastSDXdOutSetting = &LastSDXdOutSetting;
    services.IOStartDeliveryWithPrompts = IOStartDeliveryWithPrompts;
    services.IOPauseDelivery = IOPauseDelivery;
    services.IOEndDelivery = IOEndDelivery;
    services.PrintLastDeliveryTicket = PrintLastDeliveryTicket;
    services.PrintCalibrationTicket = PrintCalibrationTicket;
    services.PrintUserText = PrintUserText;
    services.ReadPrinterStatus = ReadPrinterStatus;
    services.LogTicketState = &LogTicketState;
    services.NumLogTicketLines = &NumLogTicketLines;
    services.LTtext = &LTtext;
    services.EndPrintLog = EndPrintLog;
    services.MassMeterReading = MassMeterReading;
    services.MassMeterConnected = &MassMeterConnected;
    SetUpperServiceCalls(services);
    // The register network reaches the ticket printing the same way.
    QVRKxNetPrinterCalls network{};
    network.QVRKxNetStatus = &QVRKxNetStatus;
    network.QVRKxNetPrinter = &QVRKxNetPrinter;
    network.QVRKxNetMasterOnline = &QVRKxNetMasterOnline;
    network.QVRKxNetSlaveTicket = &QVRKxNetSlaveTicket;
    network.QVRKxNetPRNStatus = &QVRKxNetPRNStatus;
    // Passed by address because both sides must lock the very same mutex.
    network.PRNmutex = &PRNmutex;
    network.PRNaccess = &PRNaccess;
    network.PRNmasterStatusMask = &PRNmasterStatusMask;
    network.PauseOnError = &PauseOnError;
    network.ReadPrinterStatus = ReadPrinterStatus;
    network.PrintUserText = PrintUserText;
    network.ClearShiftTotals = ClearShiftTotals;
    // Adding a ticket format on one side without a text on the other stops the build here.
    static_assert(std::size(DuplicateTicketText) == QVRKxNetTicketFormats);
    network.DuplicateTicketText = DuplicateTicketText;
    SetQVRKxNetPrinterCalls(network);
    SetSoftwarePackageCalls({GetFieldValue, SetFieldValue, WriteCalibrationData, QVRF_UIState, HoldRecords});
    // register_state goes in as a function, so the monitor can ask for the state of the moment.
    SetSleepMonitorCalls({GetFieldValue, QVRF_EnableLowPowerMode, register_state, QVP02_MinSinceLastRequest});
    (void)AccessDBInit();
    (void)ReadActiveDataStructures();
    InitializeLogs();
    // Records older than the sales already stored must not issue a stored
    // sale's number again.
    CatchUpSaleNumber();

    // Read after CatchUpSaleNumber, so the displayed number starts from the corrected one. If it
    // cannot be read, 0 is displayed.
    FieldStorage saleNumber{};
    if (GetFieldValue(QVRF_SaleNumber, &saleNumber, false) != 0)
        saleNumber._sLong = 0;
    (void)SetFieldValue(QVRF_DisplayedSaleNumber, &saleNumber, true, false);

    SetupQVP02IO();
    (void)ResetPortAssignments();
    SetupRegister();

    set_unknown(IOBoardVersion);
    FieldStorage sdxBoards{};
    // A count that cannot be read is taken as no Sondrix board: its version is not queried and its
    // banner line is left out.
    const uint8_t numSDXBoards = GetFieldValue(QVRF_NumSDXBoards, &sdxBoards, false) == 0 ? sdxBoards._Byte : 0;
    if (numSDXBoards != 0)
        set_unknown(SDXBoardVersion);

    // The result is used twice: it decides whether the versions are read, and later whether
    // install_components may go ahead or must ask for a "Clear All".
    uint8_t boardLinkResult = StartPollIOBoardsThread();
    if (boardLinkResult == kPollThreadRunning)
        boardLinkResult = 0;
    if (boardLinkResult == 0)
        read_board_versions(numSDXBoards);
    else
        link_error("StartPollIOBoardsThread", boardLinkResult);

    PurgeLogFiles();
    SetupWireless();
    (void)InitializeSSIDandWiFi();
    (void)http_start();

    // The GUI's layers are joined before it starts: the global object handed
    // down to the bridge, every screen in the screen table.
    Gui::InstallModules();
    (void)EwInit();
    show_boot_banner(numSDXBoards);

    if (databaseResult == kDatabaseConnectionFailed)
        install_components(boardLinkResult);

    // Leaves the last boot text readable for a second before it is hidden.
    qv_ticks_delay_msec(1000);
    (void)ew_hide();
}
