// The write-error report of a text file: lines that reach a full device make flush_ok() false.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/fio/textfile.hpp"

namespace {

TEST(TextWriter, FlushOkReportsAFullDevice) {
    fio::TextWriter w;
    EXPECT_FALSE(w.flush_ok());  // not open
    const std::string ok = (std::filesystem::temp_directory_path() / ("vorn_ops_flush_ok_" + std::to_string(::getpid()) + ".txt")).string();
    ASSERT_TRUE(w.open(ok));
    w.write_record("a line");
    EXPECT_TRUE(w.flush_ok());
    w.close();
    std::filesystem::remove(ok);
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(w.open("/dev/full"));
    w.write_record("a line that finds no room");
    EXPECT_FALSE(w.flush_ok());
    EXPECT_FALSE(w.flush_ok());  // stays failed
    ASSERT_TRUE(w.open(ok));     // a new file starts afresh
    EXPECT_TRUE(w.flush_ok());
    w.close();
    std::filesystem::remove(ok);
}

}  // namespace
