#include "tools/orvsim/replay/line_pacer.h"

#include <gtest/gtest.h>

#include "tools/orvsim/capture/time_text.h"

namespace orv::tools {
namespace {

std::vector<sim::Time> Times(const std::vector<LinePacer::Delivery>& deliveries) {
    std::vector<sim::Time> times;
    for (const auto& d : deliveries) {
        EXPECT_EQ(d.count, 1u);
        times.push_back(d.time);
    }
    return times;
}

TEST(LinePacer, WithoutABaudRateALineArrivesWhole) {
    LinePacer line(std::nullopt);
    const auto deliveries = line.Send(50 * sim::kMillisecond, 10);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].time, 50 * sim::kMillisecond);
    EXPECT_EQ(deliveries[0].offset, 0u);
    EXPECT_EQ(deliveries[0].count, 10u);
    EXPECT_TRUE(line.Send(60 * sim::kMillisecond, 0).empty());
    EXPECT_EQ(line.lastArrival(), 50 * sim::kMillisecond);
}

TEST(LinePacer, EachByteArrivesWhenItsTenBitsHaveCrossed) {
    LinePacer line(9600u);
    // 10 / 9600 s = 1041.67 us: arrivals rounded to 100 ns, with no drift along the burst.
    EXPECT_EQ(Times(line.Send(0, 3)), (std::vector<sim::Time>{10'417, 20'833, 31'250}));
    // A line that starts while the previous bytes are still on the wire queues behind them.
    EXPECT_EQ(Times(line.Send(20'000, 1)), (std::vector<sim::Time>{41'667}));
    // An idle line starts from the capture's time again.
    EXPECT_EQ(Times(line.Send(100'000, 2)), (std::vector<sim::Time>{110'417, 120'833}));
    EXPECT_EQ(line.lastArrival(), 120'833);

    // Ten reports in a row at 9600 baud: 100 bytes take 104.17 ms.
    LinePacer burst(9600u);
    EXPECT_EQ(burst.Send(0, 100).back().time, 1'041'667);

    LinePacer fast(1'000'000u);
    EXPECT_EQ(Times(fast.Send(7, 2)), (std::vector<sim::Time>{107, 207}));
    LinePacer slow(1u);  // ten seconds a byte, from the latest time a capture can name
    EXPECT_EQ(slow.Send(kMaxTime, 1).back().time, kMaxTime + 10 * sim::kSecond);
}

}  // namespace
}  // namespace orv::tools
