// The many-to-one channel: values come out in the order sent, whether the
// receiver takes them one at a time or all that are queued at once, and a
// receiver that waits is woken by a sender.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/channel.hpp"

namespace {

using Values = std::vector<int>;

TEST(PlatformChannel, KeepsTheOrderSentHoweverTheValuesAreTaken) {
    platform::Channel<int> channel;
    Values taken;
    EXPECT_FALSE(channel.take_queued(taken));
    EXPECT_FALSE(channel.take_all_until(std::chrono::steady_clock::now(), taken));
    EXPECT_TRUE(taken.empty());

    for (int value : {1, 2, 3}) channel.send(value);
    EXPECT_EQ(channel.receive(), 1);
    channel.send(4);
    // The rest after one was received, and the one sent since.
    EXPECT_TRUE(channel.take_queued(taken));
    EXPECT_EQ(taken, (Values{2, 3, 4}));
    // After what the vector holds already.
    channel.send(5);
    EXPECT_TRUE(channel.take_all_until(std::chrono::steady_clock::now(), taken));
    EXPECT_EQ(taken, (Values{2, 3, 4, 5}));

    // Into the emptied vector, then one at a time again.
    taken.clear();
    for (int value : {6, 7, 8}) channel.send(value);
    channel.take_all(taken);
    EXPECT_EQ(taken, (Values{6, 7, 8}));
    channel.send(9);
    EXPECT_EQ(channel.receive_until(std::chrono::steady_clock::now()), std::optional<int>(9));
    EXPECT_FALSE(channel.receive_until(std::chrono::steady_clock::now()).has_value());
}

TEST(PlatformChannel, AWaitingReceiverTakesWhatASenderSends) {
    platform::Channel<int> channel;
    Values taken;
    std::thread sender([&] { channel.send(10); });
    channel.take_all(taken);
    sender.join();
    EXPECT_EQ(taken, (Values{10}));
}

}  // namespace
