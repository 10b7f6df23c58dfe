#include "junit_schema_check.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/child.hpp"
#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "platform/this_process.hpp"

namespace machine_reports {

void expect_valid_junit(const std::string& document) {
    // Under Wine xmllint runs as a host program that sees neither the
    // Windows process's pipes nor its paths, and neither its end nor its
    // exit status comes through. So the document goes to a file of the build
    // tree, known here by both names, and a host shell leaves xmllint's
    // verdict beside it, renamed into place once complete.
    static int count = 0;
    const std::string name = "doc-" + std::to_string(platform::current_process_id()) + "-" + std::to_string(++count);
    const std::string native = platform::join_path(JUNIT_DOCUMENT_DIR, name);
    const std::string host = std::string(JUNIT_DOCUMENT_HOST_DIR) + "/" + name;
    ASSERT_TRUE(platform::write_file(native + ".xml", document));

    platform::Command command;
    command.program = SHELL_PATH;
    command.args = {"-c", std::string("'") + XMLLINT_PROGRAM + "' --noout --schema '" + JUNIT_SCHEMA_PATH + "' '" +
                              host + ".xml' 2>'" + host + ".part'; mv '" + host + ".part' '" + host + ".verdict'"};
    command.stdin_mode = platform::Stdio::Null;
    auto child = platform::Child::start(command);
    ASSERT_TRUE(child) << "cannot start " << SHELL_PATH;
    (void)child.value().wait();

    auto verdict = platform::read_file(native + ".verdict");
    for (int tries = 0; !verdict && tries < 1500; ++tries) {
        platform::sleep_for(std::chrono::milliseconds(20));
        verdict = platform::read_file(native + ".verdict");
    }
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict.value(), host + ".xml validates\n") << document;
    (void)platform::remove_file(native + ".xml");
    (void)platform::remove_file(native + ".verdict");
}

}  // namespace machine_reports
