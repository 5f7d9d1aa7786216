// The low-power monitor with the real host link: a host on the other end of
// a wire asks the register once a simulated minute, and the monitor reads the
// host link's own minutes since its last request. The tick clock runs ahead
// of the monotonic clock by the simulated minutes; the display and keypad
// lights are read from their sysfs files in the sandbox root.
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/low_power_monitor.h"
#include "foundation/os/ticks.h"
#include "link/services/host_link.h"
#include "tests/link/services/host_link_fixture.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr uint8_t kYes = 0;
constexpr int kPassSeconds = 30;
// A request with data: the host's status request.
const qvtest::Bytes kHostRequest{0x01};

long long offsetSeconds = 0;
void AheadClock(long long* s, long* ns)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    *s = now.tv_sec + offsetSeconds;
    *ns = now.tv_nsec;
}

class LowPowerHost : public qvtest::HostLinkTest {
protected:
    void SetUp() override
    {
        HostLinkTest::SetUp();
        qv_ticks_set_clock(AheadClock);
        FieldStorage yes{};
        yes._List = kYes;
        ASSERT_EQ(SetFieldValue(QVRF_EnableLowPowerMode, &yes, true, false), 0);
        SetSleepMonitorCalls(
            {GetFieldValue, QVRF_EnableLowPowerMode, [] { return uint32_t{0}; }, QVP02_MinSinceLastRequest});
        lcd_backlight_brightness(80);
        sm_process();
    }
    void TearDown() override
    {
        qv_ticks_set_clock(nullptr);
        HostLinkTest::TearDown();
    }
    bool dark() const
    {
        return qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")) == "00"
            && qvtest::read_file(root.at("/sys/class/leds/kypdled/brightness")) == "0" && sm_in_low_power_mode();
    }
    // Passes of the main loop over the minutes, the host asking at the start
    // of each minute when asked to; whether the register stayed lit.
    bool pass_minutes(int minutes, bool hostAsks)
    {
        bool lit = true;
        for (int step = 0; step < minutes * 60 / kPassSeconds; ++step) {
            offsetSeconds += kPassSeconds;
            if (hostAsks && offsetSeconds % 60 == 0) {
                EXPECT_FALSE(ask(kHostRequest).empty());
            }
            sm_process();
            lit = lit && !dark();
        }
        return lit;
    }
};

TEST_F(LowPowerHost, AHostAskingEveryMinuteKeepsTheRegisterAwake)
{
    EXPECT_TRUE(pass_minutes(30, true)) << "dark while the host asked every minute";
    EXPECT_LT(QVP02_MinSinceLastRequest(), 1.0);
    // The host falls silent: ten minutes after its last request it sleeps.
    EXPECT_TRUE(pass_minutes(9, false));
    pass_minutes(1, false);
    EXPECT_TRUE(dark());
}

}  // namespace
