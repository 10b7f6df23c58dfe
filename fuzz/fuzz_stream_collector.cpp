// The stream reader's line collection, fed a listener's output in pieces
// whose sizes the input chooses. Each piece is a size byte (0 to 255) and
// that many bytes; a last piece may be short. Whatever the pieces, the
// capture must hold what the whole output gives at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/stream_listener.hpp"
#include "fuzz/property.hpp"
#include "platform/utf8.hpp"

namespace {

// What the capture holds after the whole output: each line with one line
// feed (a CR right before it dropped), up to the first line that is not
// UTF-8, and whether there was one; a last line without a line feed counts
// as a line.
struct Expected {
    std::string text;
    bool stopped_early = false;
};

Expected expected_capture(std::string_view output) {
    Expected expected;
    std::string& capture = expected.text;
    while (!output.empty()) {
        const std::size_t lf = output.find('\n');
        std::string_view line = output.substr(0, lf);
        if (!platform::is_valid_utf8(line)) {
            expected.stopped_early = true;
            break;
        }
        if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        capture.append(line);
        capture.push_back('\n');
        if (lf == std::string_view::npos) break;
        output.remove_prefix(lf + 1);
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string output;
    check::StreamCapture capture;
    check::LineCollector lines(capture);
    bool stopped = false;
    while (!input.empty()) {
        const std::size_t piece_size = static_cast<unsigned char>(input.front());
        input.remove_prefix(1);
        const std::string_view piece = input.substr(0, piece_size);
        input.remove_prefix(piece.size());
        output.append(piece);
        const bool taken = lines.take(piece);
        fuzz::require(!stopped || !taken, "once stopped, collection stays stopped");
        stopped = !taken;
    }
    lines.finish();

    const std::string collected = capture.copy();
    const Expected expected = expected_capture(output);
    fuzz::require(collected == expected.text, "the pieces give what the whole output gives");
    fuzz::require(capture.stopped_early().has_value() == expected.stopped_early,
                  "the capture says it stopped early exactly when a line is not UTF-8");
    return 0;
}
