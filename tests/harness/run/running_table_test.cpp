// The table of running tests that the watchers of a run's end read while
// other threads go on: a reader sees each test with its own buffer, and
// once it has frozen the table, what it sees stays, buffers alive, whatever
// the tests' threads do meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "harness/internal/run/running_table.hpp"

namespace {

using harness::CaptureBuffer;
using harness::TestDescriptor;
using harness::detail::RunningEntry;
using harness::detail::RunningSlot;
using harness::detail::RunningTable;

struct Seen {
    std::string name;
    const CaptureBuffer* buffer;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) { *out << seen.name << " with buffer " << seen.buffer; }

class RunningTableTest : public testing::Test {
protected:
    // Freezes the table, as a watcher does first, and reads it.
    std::vector<Seen> freeze_and_read() {
        table.freeze();
        std::vector<Seen> seen;
        table.for_each_frozen(
            [&](const RunningEntry& entry) { seen.push_back({std::string(entry.test->name), entry.buffer.get()}); });
        return seen;
    }

    static std::shared_ptr<CaptureBuffer> holding(std::string_view text) {
        auto buffer = std::make_shared<CaptureBuffer>();
        buffer->append(text);
        return buffer;
    }

    static TestDescriptor named(std::string_view name) {
        TestDescriptor test;
        test.name = name;
        return test;
    }

    RunningTable table{2};
    const TestDescriptor a = named("a");
    const TestDescriptor b = named("b");
    const TestDescriptor c = named("c");
};

TEST_F(RunningTableTest, AReaderSeesEachTestWithItsOwnBuffer) {
    auto buffer_a = holding("from a");
    auto buffer_b = holding("from b");
    auto buffer_c = holding("from c");
    RunningSlot* slot_a = table.take(a, buffer_a);
    ASSERT_NE(slot_a, nullptr);
    ASSERT_NE(table.take(b, buffer_b), nullptr);
    // a's slot goes to c, with c's buffer.
    EXPECT_FALSE(table.give_back(*slot_a));
    ASSERT_NE(table.take(c, buffer_c), nullptr);
    EXPECT_EQ(freeze_and_read(), (std::vector<Seen>{{"c", buffer_c.get()}, {"b", buffer_b.get()}}));
}

TEST_F(RunningTableTest, ATestEndingWhileAReaderReadsStaysWithItsBufferAlive) {
    auto buffer = holding("printed before the crash");
    const std::weak_ptr<CaptureBuffer> watched = buffer;
    RunningSlot* slot = table.take(a, buffer);
    ASSERT_NE(slot, nullptr);
    const std::vector<Seen> before = freeze_and_read();
    ASSERT_EQ(before, (std::vector<Seen>{{"a", buffer.get()}}));

    // The test's thread ends it, and every other owner lets the buffer go.
    EXPECT_TRUE(table.give_back(*slot));
    buffer.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(freeze_and_read(), before);
    std::string read;
    EXPECT_TRUE(before.front().buffer->try_read([&](std::string_view bytes) { read = bytes; }));
    EXPECT_EQ(read, "printed before the crash");
}

TEST_F(RunningTableTest, ATestStartingAfterTheFreezeIsNotNamedNorKept) {
    auto buffer_a = holding("");
    ASSERT_NE(table.take(a, buffer_a), nullptr);
    const std::vector<Seen> before = freeze_and_read();
    ASSERT_EQ(before, (std::vector<Seen>{{"a", buffer_a.get()}}));
    auto buffer = holding("too late");
    const std::weak_ptr<CaptureBuffer> watched = buffer;
    EXPECT_EQ(table.take(b, buffer), nullptr);
    buffer.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(freeze_and_read(), before);
}

TEST_F(RunningTableTest, GivenBackUnreadTheSlotLetsTheBufferGoAndServesAgain) {
    auto buffer = holding("");
    const std::weak_ptr<CaptureBuffer> watched = buffer;
    RunningSlot* slot = table.take(a, buffer);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(table.take(b, holding("")), nullptr);
    // Both slots taken: no room for a third.
    EXPECT_EQ(table.take(c, holding("")), nullptr);
    EXPECT_FALSE(table.give_back(*slot));
    buffer.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(table.take(c, holding("")), slot);
}

}  // namespace
