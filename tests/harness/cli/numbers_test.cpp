// The number rules shared by --test-threads, --shuffle-seed,
// TEST_SHUFFLE_SEED and TEST_THREADS, and their three error texts in the
// option messages.
#include <string>

#include "harness/internal/text/numbers.hpp"
#include "command_line_fixture.hpp"

namespace {

using harness::NumberError;

// One text with the outcome that parse_decimal_u64 must give for it. In rows with a value the
// error keeps its default and is not compared.
struct NumberCase {
    std::string text;
    std::optional<std::uint64_t> value;
    NumberError error = NumberError::InvalidDigit;  // when value is absent
};

// The limit is 2^64 - 1, which is 18446744073709551615; one more is TooLarge. Length alone decides
// nothing, as a long run of zeros before a 1 still gives 1. One plus may lead, but a digit must
// follow it, and a minus is refused even in -0. Only the empty text gives Empty; a lone sign is an
// invalid digit.
const NumberCase number_cases[] = {
    {"0", 0},
    {"4", 4},
    {"+4", 4},
    {"007", 7},
    {"18446744073709551615", 18446744073709551615u},
    {"+18446744073709551615", 18446744073709551615u},
    {"", std::nullopt, NumberError::Empty},
    {"+", std::nullopt, NumberError::InvalidDigit},
    {"-", std::nullopt, NumberError::InvalidDigit},
    {"-1", std::nullopt, NumberError::InvalidDigit},
    {"-0", std::nullopt, NumberError::InvalidDigit},
    {"++1", std::nullopt, NumberError::InvalidDigit},
    {" 1", std::nullopt, NumberError::InvalidDigit},
    {"1 ", std::nullopt, NumberError::InvalidDigit},
    {"1_000", std::nullopt, NumberError::InvalidDigit},
    {"1,000", std::nullopt, NumberError::InvalidDigit},
    {"0x10", std::nullopt, NumberError::InvalidDigit},
    {"1e3", std::nullopt, NumberError::InvalidDigit},
    {"\xD9\xA3", std::nullopt, NumberError::InvalidDigit},  // ARABIC-INDIC DIGIT THREE
    {"18446744073709551616", std::nullopt, NumberError::TooLarge},
    {"99999999999999999999", std::nullopt, NumberError::TooLarge},
    {"000000000000000000000000000001", 1},
    // A stray character makes any length an invalid digit.
    {"99999999999999999999x", std::nullopt, NumberError::InvalidDigit},
};

TEST(CliNumbers, DecimalDigitsWithOneOptionalPlusUpToTwoToTheSixtyFour) {
    for (const NumberCase& c : number_cases) {
        SCOPED_TRACE("'" + c.text + "'");
        auto parsed = harness::parse_decimal_u64(c.text);
        // A mismatch leaves the test here, before value() or error() is asked of the wrong kind of
        // outcome. The rows after it are then not tried.
        ASSERT_EQ(parsed.ok(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(parsed.value(), *c.value);
        } else {
            EXPECT_EQ(parsed.error(), c.error);
        }
    }
}

TEST(CliNumbers, OptionMessagesQuoteTheNumberError) {
    struct Case {
        std::string value;
        std::string error_text;
    };
    const Case cases[] = {
        {"", "cannot parse integer from empty string"},
        {"-1", "invalid digit found in string"},
        {"+", "invalid digit found in string"},
        {"four", "invalid digit found in string"},
        {"18446744073709551616", "number too large to fit in target type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.value + "'");
        // The value may be joined with an equals sign or come as the next argument, and both must
        // give the same message. In the second form an empty argument still counts as the value,
        // and -1 is taken as the value and not as an option.
        EXPECT_EQ(cli_test::parse({"--test-threads=" + c.value}).error(),
                  "argument for --test-threads must be a number > 0 (error: " + c.error_text + ")");
        EXPECT_EQ(cli_test::parse({"--test-threads", c.value}).error(),
                  "argument for --test-threads must be a number > 0 (error: " + c.error_text + ")");
        // The full unlock is given so that the gate on unstable options cannot be the source of
        // the error. This message asks for a number, without the "> 0" of the thread count.
        EXPECT_EQ(cli_test::parse({"-Zunstable-options", "--shuffle-seed=" + c.value}, cli_test::unlocked_env())
                      .error(),
                  "argument for --shuffle-seed must be a number (error: " + c.error_text + ")");
    }
}

}  // namespace
