// The system dialogs that the device object and the global object open: the
// general message box (selected by a command number), the error screen (by
// a result code), the loading screen (by its wait text), the print-progress
// dialog, the two shutdown overlays and the configuration-load error list.
// Each is a full-screen kit group of 800 x 480 pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/kit/kit.h"

namespace Application {

class ConfirmationScreen : public Core::Group {
public:
    ConfirmationScreen();
    ~ConfirmationScreen() override;
    // Selects the message, its title and its keys; the same number again
    // changes nothing.
    void OnSetCommand(uint8_t command);
    uint8_t Command = 0;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class ErrorScreen : public Core::Group {
public:
    ErrorScreen();
    ~ErrorScreen() override;
    // Stores the result code and builds the title and text from it.
    void OnSetrc(uint16_t rc);
    // Sets the title shown above the error (before OnSetrc).
    void OnSetTitle(const XString& title);
    // Watches the smart pump (and the K-factor of a K-factor error) while
    // it is the top screen.
    void UpdateViewState(int32_t state) override;
    // The code shown: 288 and 284 are the smart-pump and host-connection
    // alarms, which a delivery opening leaves standing.
    uint16_t rc = 0;
    XString Title;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class LoadingScreen : public Core::Group {
public:
    LoadingScreen();
    ~LoadingScreen() override;
    // Stores and shows the wait text, which selects the job to run.
    void OnSetMessageInfo(const XString& text);
    XString MessageInfo;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class PrintInProgress : public Core::Group {
public:
    PrintInProgress();
    ~PrintInProgress() override;
    // Follows the printer status while it is the top screen.
    void UpdateViewState(int32_t state) override;
    // True while the next status may turn the dialog into the printer-error
    // prompt.
    bool CheckPrinterStatus = true;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class dPShutDownScreen : public Core::Group {
public:
    dPShutDownScreen();
    ~dPShutDownScreen() override;
    // Polls the three dP values while it is the top screen.
    void UpdateViewState(int32_t state) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class WaterSensorShutDownScreen : public Core::Group {
public:
    WaterSensorShutDownScreen();
    ~WaterSensorShutDownScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class LoadConfigErrorsScreen : public Core::Group {
public:
    LoadConfigErrorsScreen();
    ~LoadConfigErrorsScreen() override;
    // Shows the errors of a failed configuration load, from the first row.
    void OnSetErrorText(const XString& text);
    // Leaves when a delivery opens, while it is the top screen.
    void UpdateViewState(int32_t state) override;
    XString ErrorText;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Application

namespace Application {

// The context of one flash-percentage event.
class FlashProgressContext : public XObject {
public:
    void OnSetPercent(int8_t value) { Percent = value; }
    int8_t Percent = 0;
};

// The context of one worker-result event.
class AsyncWorkContext : public XObject {
public:
    void OnSetrc(uint8_t value) { rc = value; }
    uint8_t rc = 0;
};

}  // namespace Application
