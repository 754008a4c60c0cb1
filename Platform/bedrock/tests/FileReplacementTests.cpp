// What a replacement does to what is already at the path: links, permissions, several names, non-files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Kernel/FileReplacement.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const fs::path& path, const std::string& text, unsigned mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

unsigned Mode(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 0777;
}

class FileReplacementTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("file-replacement-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  bool Replace(const fs::path& path, const std::string& text, bool producerFails = false) {
    Kernel::FileReplacement file{Kernel::StringUtf8(path.string())};
    file.Write(text.data(), text.size());
    if (producerFails) file.Fail("the producer failed");
    return file.Commit();
  }
  bool TemporaryLeft() const {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.path().extension() == ".tmp") return true;
    return false;
  }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  fs::path dir;
};

TEST_F(FileReplacementTest, WhatIsAtThePathKeepsItsKind) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path&)> prepare; // returns the path written to
    std::function<void(const fs::path&)> check;
  };
  const std::vector<Case> cases = {
      {"an existing file keeps its permissions",
       [](const fs::path& d) {
         Put(d / "plan.png", "old", 0604);
         return d / "plan.png";
       },
       [](const fs::path& d) {
         EXPECT_EQ(Slurp(d / "plan.png"), "new");
         EXPECT_EQ(Mode(d / "plan.png"), 0604u);
       }},
      {"a link is followed and stays a link",
       [](const fs::path& d) {
         fs::create_directories(d / "real");
         Put(d / "real" / "plan.png", "old", 0640);
         fs::create_symlink("real/plan.png", d / "link.png");
         return d / "link.png";
       },
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.png"));
         EXPECT_EQ(Slurp(d / "real" / "plan.png"), "new");
         EXPECT_EQ(Mode(d / "real" / "plan.png"), 0640u);
       }},
      {"a link to nothing yet makes the file it names",
       [](const fs::path& d) {
         fs::create_symlink("made.png", d / "link.png");
         return d / "link.png";
       },
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.png"));
         EXPECT_EQ(Slurp(d / "made.png"), "new");
       }},
      {"every name of a file with several sees the new content",
       [](const fs::path& d) {
         Put(d / "a.png", "old", 0600);
         fs::create_hard_link(d / "a.png", d / "b.png");
         return d / "a.png";
       },
       [](const fs::path& d) {
         EXPECT_EQ(Slurp(d / "b.png"), "new");
         EXPECT_EQ(fs::hard_link_count(d / "a.png"), 2u);
         EXPECT_EQ(Mode(d / "b.png"), 0600u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = c.prepare(dir);
    ASSERT_TRUE(Replace(path, "new"));
    c.check(dir);
    EXPECT_FALSE(TemporaryLeft());
  }
}

TEST_F(FileReplacementTest, AFailedProducerLeavesAFileWithSeveralNamesAsItWas) {
  Put(dir / "a.png", "old");
  fs::create_hard_link(dir / "a.png", dir / "b.png");
  EXPECT_FALSE(Replace(dir / "a.png", "new", true));
  EXPECT_EQ(Slurp(dir / "a.png"), "old");
  EXPECT_EQ(Slurp(dir / "b.png"), "old");
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(FileReplacementTest, APipeIsWrittenNotReplaced) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reading end open first, so that the write neither blocks nor needs a second thread (the bytes fit the
  // pipe's buffer).
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(Replace(fifo, "through the pipe"));
  char received[64] = {};
  const ssize_t n = ::read(reader, received, sizeof received);
  ::close(reader);
  EXPECT_EQ(std::string(received, n > 0 ? std::size_t(n) : 0), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_EQ(Kernel::FileReplacement::CheckWritable(Kernel::StringUtf8(fifo.string())), "");

  // Through a link that names no path (what /dev/stdout is when the output goes to a pipe).
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_TRUE(Replace("/proc/self/fd/" + std::to_string(ends[1]), "through a descriptor"));
  ::close(ends[1]);
  const ssize_t m = ::read(ends[0], received, sizeof received);
  ::close(ends[0]);
  EXPECT_EQ(std::string(received, m > 0 ? std::size_t(m) : 0), "through a descriptor");
}

TEST_F(FileReplacementTest, ALinkThatLoopsIsRefusedWithTheReason) {
  fs::create_symlink("b", dir / "a");
  fs::create_symlink("a", dir / "b");
  EXPECT_FALSE(Replace(dir / "a", "new"));
  Kernel::FileReplacement file{Kernel::StringUtf8((dir / "a").string())};
  EXPECT_EQ(file.Error(), std::strerror(ELOOP));
  EXPECT_TRUE(fs::is_symlink(dir / "a"));
}

} // namespace
