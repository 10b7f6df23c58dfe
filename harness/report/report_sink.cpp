// The output sink: line buffering and colour around words.
#include "harness/report/report_sink.hpp"

#include <utility>

#include "platform/stdio.hpp"

namespace harness {

ReportSink ReportSink::standard_output() {
    return ReportSink([](std::string_view bytes) { return platform::write_standard_output(bytes); },
                      platform::make_standard_output_terminal());
}

ReportSink::ReportSink(Writer writer, std::unique_ptr<platform::Terminal> terminal)
    : writer_(std::move(writer)), terminal_(std::move(terminal)) {}

ReportSink::ReportSink(ReportSink&&) noexcept = default;
ReportSink& ReportSink::operator=(ReportSink&&) noexcept = default;
ReportSink::~ReportSink() = default;

OutputResult ReportSink::write(std::string_view text) {
    pending_.append(text);
    std::size_t last_break = pending_.rfind('\n');
    if (last_break == std::string::npos) return {};
    std::string ready = pending_.substr(0, last_break + 1);
    pending_.erase(0, last_break + 1);
    return writer_(ready);
}

OutputResult ReportSink::flush() {
    if (pending_.empty()) return {};
    std::string ready = std::exchange(pending_, std::string());
    return writer_(ready);
}

OutputResult ReportSink::write_coloured(std::string_view word, Colour colour, bool use_colour) {
    if (!use_colour || !terminal_) return write(word);
    // A console changes colour by a call, which acts on what has reached it
    // so far: the text before and the word itself must be passed on first.
    bool by_call = terminal_->changes_by_call();
    if (by_call) {
        if (auto flushed = flush(); !flushed) return flushed;
    }
    if (auto set = write(terminal_->set_foreground(static_cast<int>(colour))); !set) return set;
    if (auto written = write(word); !written) return written;
    if (by_call) {
        if (auto flushed = flush(); !flushed) return flushed;
    }
    return write(terminal_->reset());
}

}  // namespace harness
