// Records of the delivery requests with a distinct value in every member, the
// members of a record by name as JSON texts, and their comparison with what
// the board simulator decoded by its own member tables.
#pragma once

#include "link/protocol/delivery_requests.h"

#include <string>
#include <utility>
#include <vector>

namespace qvtest {

using Members = std::vector<std::pair<std::string, std::string>>;

QVRDeliveryParams sample_delivery_params();
QVRSondrixParams sample_sondrix_params();
QVRDigitalValveParams sample_valve_params();

Members members_of(const QVRDeliveryParams& p);
Members members_of(const QVRSondrixParams& p);
Members members_of(const QVRDigitalValveParams& v);
Members members_of(const QVRDeliveryValues& v);
Members members_of(const QVRSondrixValues& v);
Members members_of(const QVRCalibrationParams& c);
Members members_of(const QVRDeliveryPresets& p);

// The names of the members whose value in the JSON object `decoded` differs
// from the expected one (or is missing), as a JSON list: "[]" when all agree.
std::string mismatches(const std::string& decoded, const Members& expected);

}  // namespace qvtest
