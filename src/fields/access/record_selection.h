// Selection of the active record instances: the product whose calibration
// records are live, the profile, the sensor board; and the list of
// calibrated products.
//
// Choosing a product is guarded by the security class of the product-number
// field and is asked for by field setters, so the selection sits with the
// field access, above the records it loads.
#pragma once

#include <cstdint>

// Makes product 0-15 active: 113 above 15, 35 when the security level may
// not change the product number, 50 when the I/O-board record is damaged;
// when the product changed and the board is to be told, the board's result,
// 210 when it is off line (the switch is made all the same).
uint8_t UseProductNumber(uint8_t product, bool updateIOBoard);
// Whether the security level lets every product be made active: 0, or 35.
// An operation that must reach every product (a rescale) asks first, so that
// it never changes some products and leaves the others as they were.
uint8_t CheckProductSelection();
// Makes the default product active (UseProductNumber, board told).
uint8_t UseDefaultProduct();
uint8_t UseProfileIX(uint16_t ix);
uint8_t UseDefaultProfileIX();
uint8_t UseActiveSDXBoard(uint8_t ix);
// Lists the calibrated products; table must hold NUM_PRODUCTS entries.
uint8_t BuildCalibratedProductList(uint8_t* count, uint8_t* table);
