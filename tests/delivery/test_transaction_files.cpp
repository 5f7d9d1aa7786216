// The register's files around a delivery, against the board simulator: the
// last ticket's QR-code files go when a new delivery starts (and stay for a
// calibration delivery).
#include "delivery/delivery_control.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/delivery/delivery_fixture.h"

#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

using namespace qvtest;

const char* const kQRFiles[] = {"/var/lib/KD7000/general/DTQRCode.txt", "/var/lib/KD7000/general/DTQRCode.png",
                                "/var/lib/KD7000/general/DTQRCode.bmp"};

class TransactionFiles : public DeliveryTest {
protected:
    bool exists(const std::string& logical) const
    {
        struct stat st { };
        return ::stat(root.at(logical).c_str(), &st) == 0;
    }
    void PutQRFiles() const
    {
        for (const char* file : kQRFiles)
            write_file(root.at(file), "last ticket");
    }
};

TEST_F(TransactionFiles, ANewDeliveryRemovesTheLastTicketsQRCode)
{
    PutQRFiles();
    ASSERT_EQ(IOStartDelivery(0), 0);
    for (const char* file : kQRFiles)
        EXPECT_FALSE(exists(file)) << file;
}

TEST_F(TransactionFiles, ACalibrationDeliveryKeepsTheQRCode)
{
    PutQRFiles();
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_CALIBRATION_MODE;
    }
    ASSERT_EQ(IOStartDelivery(0), 0);
    for (const char* file : kQRFiles)
        EXPECT_TRUE(exists(file)) << file;
}

}  // namespace
