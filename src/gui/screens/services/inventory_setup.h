// The inventory setup of one tank and the tank-to-tank transfer.
//
// The inventory setup (screen 74) is opened from the tank level screen with
// the device's CurrentTankIndex naming the tank. It shows the tank's product,
// inventory, percentage full, recirculation setting and capacity; a tank
// whose inventory is entered by hand (input method 1) also offers adding to
// the inventory (row 5) and the transfer to another tank (row 6). The
// capacity is shown but held read-only while the setup is open, without
// changing its class. The rows depend on the input method, which the setup
// reads when it is made.
//
// The tank transfer (screen 108) moves a quantity from a source tank (preset
// to the managed tank at each opening) to a destination tank. F5 asks the
// register for the transfer and shows the outcome (confirmation 47 or 48);
// the quantity is emptied after a transfer that moved something, so a second
// F5 moves nothing. Each focus gain shows both tanks' inventories again.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

namespace InventoryRows {
constexpr int32_t kProduct = 0;
constexpr int32_t kInventory = 2;
constexpr int32_t kPercentFull = 3;
// Input method 1 (entered by hand).
constexpr int32_t kAddToInventory = 5;
constexpr int32_t kTransfer = 6;
constexpr int32_t kRecirculation = 8;
constexpr int32_t kCapacity = 10;
// Every other input method.
constexpr int32_t kOtherRecirculation = 5;
constexpr int32_t kOtherCapacity = 7;
constexpr int32_t kCount = 16;
}  // namespace InventoryRows

namespace TransferRows {
constexpr int32_t kFromTank = 0;
constexpr int32_t kFromInventory = 1;
constexpr int32_t kToTank = 2;
constexpr int32_t kToInventory = 3;
constexpr int32_t kQuantity = 4;
constexpr int32_t kCount = 16;
}  // namespace TransferRows

// The definitions, for the checks that walk them: the inventory setup of a
// tank whose inventory is entered by hand, of any other tank, and the
// transfer.
const Frame::Pages::Definition& ManualInventorySetupDefinition();
const Frame::Pages::Definition& InventorySetupDefinition();
const Frame::Pages::Definition& TankTransferDefinition();

class InventorySetupScreen : public Frame::Pages::Page {
public:
    InventorySetupScreen();
    ~InventorySetupScreen() override;
};

class TankTransferScreen : public Frame::Pages::Page {
public:
    TankTransferScreen();
    ~TankTransferScreen() override;
};

}  // namespace Screens
