// RuntimeFixture.h: a test fixture that starts a chosen list of components, steps the
// communication cycle by hand and stops them again, with the log captured throughout.
#pragma once

#include "rtstest/FrameDriver.h"
#include "rtstest/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace rtstest {

class RuntimeFixture : public ::testing::Test
{
protected:
    // Enters the components and runs every start-up hook; expects all of it to succeed.
    void startRuntime(const std::vector<const RTS_COMPONENT_INFO *> &components)
    {
        ASSERT_EQ(driver.start(components), static_cast<RTS_RESULT>(ERR_OK));
    }
    void commCycle(int n = 1) { driver.commCycle(n); }
    void stopRuntime() { driver.stop(); }
    template <typename F>
    F api(const char *name, int importOptions = 0)
    {
        return driver.api<F>(name, importOptions);
    }

    void TearDown() override
    {
        if (driver.running())
            driver.stop();
    }

    LogCapture log;
    FrameDriver driver;
};

} // namespace rtstest
