// The log record builders bound to a service: the differential-pressure
// records (service 4) and the smart-pump records (service 9). Each selects
// its service through the service selection, composes nothing while the
// service is not activated (nor, for the differential pressure, while its
// transducer is not connected) and selects again the service it found. The
// record is composed and stamped as the other builders do
// (foundation/log/log_record_texts.h) and stored nowhere.
//
// Results: 0 (also when nothing was composed), 1 for a null format, 17 when
// the text could not be formatted, or the code of the service selection.
#pragma once

#include <cstdint>

// "Live: corrected, raw, flow rate" during a delivery (the live values),
// "End : ..." from the last delivery's fields otherwise.
uint8_t CreatedPLogRecordParams(bool liveDelivery);
// The text cut to 63 characters.
uint8_t CreatedPLogRecordText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "sale, product, average flow rate, pump state" with the sale number.
uint8_t CreateSmartLogRecordParams();
// The text cut to 63 characters, with sale number 0.
uint8_t CreateSmartLogRecordText(const char* format, ...) __attribute__((format(printf, 1, 2)));
