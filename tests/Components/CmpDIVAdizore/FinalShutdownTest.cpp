// The final shut-down flag is process-wide and stays set: this test has a process of its own.
#include "HandlerRuntime.h"

namespace {

using plchtest::HandlerRuntime;

TEST_F(HandlerRuntime, FinalShutDownStopsTheManagerAndTheNextStartIsANewOne)
{
    auto first = handler();
    ASSERT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(first->SetFinalShutDown(), RESULT_OK);
    first.reset();
    EXPECT_EQ(log.count("RUVOZAV Control shutdown done"), 1u);

    auto next = handler();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(log.count("RUVOZAV Control ready"), 2u);
    next.reset();
    EXPECT_EQ(log.count("RUVOZAV Control shutdown done"), 2u);
}

} // namespace
