// The composers of the list rows that stand for more than their field's
// value (field_table.h): each builds a row of the legally relevant lists
// (field_views.h, CompositeRow) from what it reads of the register, by the
// row's field, label and item number:
// - one element of an indexed table: a ticket header or footer line, the
//   name of a start or end prompt;
// - two slots of a table side by side: home-screen and delivery-setup
//   slots, linearization points;
// - a record read on request: the port the screen has loaded, a trigger,
//   the level of a transfer's tank, a service's activation;
// - the service of an analog input, by name; the name of one of the sensor
//   board's analog inputs, by the row;
// - a digital input or output of the one the screen has selected;
// - the meter's board and name, the field the split display shows, the I/O
//   board's hardware revision.
//
// The element's position comes from the row itself: a digit of its label,
// or its item number. An element of an indexed table (a line, a slot, a
// linearization point, a trigger, the level of a transfer's tank, the name
// of a sensor-board input) is read through LRGlobal::ReadAt, which gives the
// register its selection back, so that drawing a row never moves the element
// the pages read and write next. A selection the register refuses leaves the
// row as it was, rather than show the element selected before under this
// row's label.
#pragma once

#include <cstdint>

namespace Application {

class CompositeRow;

bool ComposeIndexedLine(CompositeRow& row, int32_t fieldNum);
bool ComposeSlotPair(CompositeRow& row, int32_t fieldNum);
bool ComposeLinearization(CompositeRow& row, int32_t fieldNum);
bool ComposeTransferLevel(CompositeRow& row, int32_t fieldNum);
bool ComposePort(CompositeRow& row, int32_t fieldNum);
bool ComposeAnalogService(CompositeRow& row, int32_t fieldNum);
bool ComposeSensorPortName(CompositeRow& row, int32_t fieldNum);
bool ComposeServiceActivation(CompositeRow& row, int32_t fieldNum);
bool ComposeTrigger(CompositeRow& row, int32_t fieldNum);
bool ComposeDigitalIO(CompositeRow& row, int32_t fieldNum);
bool ComposeMeterAndBoard(CompositeRow& row, int32_t fieldNum);
bool ComposeSplitScreenField(CompositeRow& row, int32_t fieldNum);
bool ComposeBoardRevision(CompositeRow& row, int32_t fieldNum);

}  // namespace Application
