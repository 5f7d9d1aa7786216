// The delivery requests of one simulated board, served from its flow model.
//
// The I/O board serves 0x30-0x37, 0x3E, 0x42 and 0xC2; the sensor board 0xC0,
// 0xC1 and 0xC2. A parameter record sent in blocks (0x31, 0xC1, 0x42) is
// taken whole only from a run of its blocks in order, each exactly as long as
// its place in the record demands (253 bytes, the last one the rest); any
// other block is answered 113 and the run starts over with the next block 0.
// Only a whole record reaches the flow model and sets dvStatus bit 0.
//
// Every request is decoded into the log line: a block's members (those whose
// last byte it carries), the register-state word of a poll and the values
// answered, the outputs with the quantities and flow rate metered when they
// came, the calibration and preset records, the arguments of the correction
// factor and the factor answered. A reference resistance written to field
// 75 or 76 becomes the first or second point of the calibration record,
// with the converter's count at it (ten counts an ohm, as the board's
// factory points). The factor the board
// computes (0x3E) is 1 for compensation type 0, otherwise
// 1 - compParam x (temp - baseTemp), unless a test set the factor to answer.
#pragma once

#include "sim/board/flow_model.h"
#include "sim/board/wire_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class DeliveryBoard {
public:
    explicit DeliveryBoard(bool sensor);
    // Serves a delivery request; false when the board does not serve its code.
    bool serve(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json);
    // A control command of the flow model (see board_sim_main.cpp); empty
    // when the verb is not one of them.
    std::string control(const std::vector<std::string>& words);
    // The probe input calibrated at a reference resistance (ohms): point 1
    // (field 75) or 2 (field 76) of the calibration record takes the
    // reference and the count the input's converter reads at it, so that
    // the record read after the step (0x34) holds the new point.
    void calibrate_probe(unsigned point, double resistance, std::string& json);
    FlowModel& model() { return model_; }

private:
    // A record on its way in blocks: the bytes so far and the next block due.
    struct Assembly {
        Record record;
        unsigned next = 0;
    };
    // Takes one block; true when it completed the record. The answer is the
    // result byte.
    bool take_block(Assembly& a, const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json);
    bool serves(uint8_t code) const;
    // The correction factor a test set for the answers to 0x3E ("getvcf X";
    // "getvcf off" goes back to computing it), and the factor answered.
    std::string vcf_answer_control(const std::vector<std::string>& words);
    double answered_vcf(double computed) const;
    std::string quantities_json() const;

    bool sensor_;
    FlowModel model_;
    Assembly params_;
    Assembly valve_;
    Record calibration_;
    bool vcfSet_ = false;
    double vcfAnswer_ = 1.0;
    uint8_t oscillatingOutput_ = 0;
    int16_t oscillateTime_ = 0;
};

}  // namespace sim
