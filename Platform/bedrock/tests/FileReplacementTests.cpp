// What a replacement does to what is already at the path: links, permissions, several names, non-files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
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

TEST_F(FileReplacementTest, APipeThatNobodyReadsFailsAtOnce) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  Kernel::FileReplacement file{Kernel::StringUtf8(fifo.string())};
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.Error(), "no program reads from the pipe");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Writes in a file system of its own, 64 KiB large (a tmpfs in a mount namespace of a child process): whether the
// disk fills while the new content is written or only while it is copied over a file with two names, both names
// keep the old content; where there is room, both see the new one. Skipped where the system lets no process mount.
TEST_F(FileReplacementTest, AFullDiskLeavesEveryNameOfAFileAsItWas) {
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  // In the child: 0 when every check held, 77 when no file system could be mounted, the failed step otherwise.
  auto inChild = [&disk]() -> int {
    if (::unshare(CLONE_NEWNS) != 0) {
      const uid_t uid = ::getuid();
      const gid_t gid = ::getgid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
      return 77;
    const std::string old(8 << 10, 'o');
    Put(disk / "a.png", old);
    fs::create_hard_link(disk / "a.png", disk / "b.png");
    Put(disk / "filler", std::string(16 << 10, 'f'));
    auto replace = [&](std::size_t size) {
      const std::string text(size, 'n');
      Kernel::FileReplacement file{Kernel::StringUtf8((disk / "a.png").string())};
      file.Write(text.data(), text.size());
      return file.Commit();
    };
    auto bothHold = [&](const std::string& text) {
      return Slurp(disk / "a.png") == text && Slurp(disk / "b.png") == text && fs::hard_link_count(disk / "a.png") == 2;
    };
    // 40 KiB are free: 48 KiB do not fit as a temporary, 32 KiB do but not twice over (the copy needs 24 KiB more
    // than the file's own 8 KiB while the temporary still holds 32).
    if (replace(48 << 10) || !bothHold(old)) return 1;
    if (replace(32 << 10) || !bothHold(old)) return 2;
    if (std::distance(fs::directory_iterator(disk), fs::directory_iterator()) != 3) return 3;
    if (!replace(16 << 10) || !bothHold(std::string(16 << 10, 'n'))) return 4;
    return 0;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(inChild());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no file system of its own could be mounted";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed";
}

// Makes every open of an unnamed file (O_TMPFILE) in this process fail with EOPNOTSUPP, as on a file system that
// cannot make one.
bool WithoutUnnamedFiles() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// While it is written, the new content has no name where the file system can make unnamed files: a process killed
// then leaves nothing behind. Where it cannot (in a child process that is refused them), the temporary has a
// hidden name from the start and the replacement works as ever.
TEST_F(FileReplacementTest, TheTemporaryHasNoNameUntilItIsComplete) {
  const int probe = ::open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) GTEST_SKIP() << "the file system of " << dir << " makes no unnamed files";
  ::close(probe);
  // 0 when the temporary was named while written (or not, as `named` says) and the file replaced; else the step.
  const auto replace = [this](bool named) {
    Put(dir / "plan.png", "old");
    Kernel::FileReplacement file{Kernel::StringUtf8((dir / "plan.png").string())};
    file.Write("new", 3);
    if (TemporaryLeft() != named) return 1;
    if (!file.Commit() || Slurp(dir / "plan.png") != "new") return 2;
    return TemporaryLeft() || EntryCount() != 1 ? 3 : 0;
  };
  EXPECT_EQ(replace(false), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(WithoutUnnamedFiles() ? replace(true) : 77);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed without unnamed files (77: none refused)";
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
