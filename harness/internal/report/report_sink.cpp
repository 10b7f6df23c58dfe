// The output sink: line buffering and colour around words.
#include "harness/internal/report/report_sink.hpp"

#include <utility>

#include "harness/internal/capture/capture.hpp"
#include "harness/internal/capture/standard_output.hpp"
#include "platform/terminal.hpp"

namespace harness {

ReportSink ReportSink::standard_output() {
    return ReportSink([](std::string_view bytes) { return write_standard_output_locked(bytes); },
                      platform::make_standard_output_terminal());
}

ReportSink::ReportSink(Writer writer, std::unique_ptr<platform::Terminal> terminal)
    : writer_(std::move(writer)), terminal_(std::move(terminal)) {}

ReportSink::ReportSink(ReportSink&&) noexcept = default;
ReportSink& ReportSink::operator=(ReportSink&&) noexcept = default;
ReportSink::~ReportSink() = default;

OutputResult ReportSink::write(std::string_view text) {
    // What was held before holds no line break, so only the new text is
    // searched, and the ready part is passed on from where it lies.
    const std::size_t break_in_text = text.rfind('\n');
    pending_.append(text);
    if (break_in_text == std::string_view::npos) return {};
    const std::size_t ready = pending_.size() - text.size() + break_in_text + 1;
    OutputResult written = writer_(std::string_view(pending_).substr(0, ready));
    pending_.erase(0, ready);
    return written;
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
