#include <gtest/gtest.h>

#include "Kernel/MemoryInStream.h"
#include "Kernel/Path.h"
#include "Kernel/Rect.h"

using Kernel::PathUtf8;
using Kernel::RectT;

TEST(Path, PartsAndJoins) {
  const PathUtf8 p("/drawings/site/plan.v2.dwg");
  EXPECT_EQ(p.GetFilename(true), "plan.v2.dwg");
  EXPECT_EQ(p.GetFilename(false), "plan.v2");
  EXPECT_EQ(p.GetFolder(true), "/drawings/site/");
  EXPECT_EQ(PathUtf8("plan.dwg").GetFolder(true), "");
  EXPECT_EQ(PathUtf8("/a/").Append("/b").GetString(), "/a/b");
  EXPECT_EQ(PathUtf8("a").Append("b").GetString(), "a/b");
  EXPECT_TRUE(Kernel::PathTraitsUnix::IsRelative("images/x.png"));
  EXPECT_FALSE(Kernel::PathTraitsUnix::IsRelative("/images/x.png"));
}

TEST(Path, Canonicalize) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"/a/b/../c/./d", "/a/c/d"}, {"/../../x", "/x"}, {"a/../../b", "../b"},
               {"a//b/", "a/b/"},           {"./", "."},        {"/a/b/..", "/a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    PathUtf8 p(c.in);
    EXPECT_EQ(p.Canonicalize().GetString(), c.out);
  }
}

TEST(FileSystem, TestPathTellsFilesFromFolders) {
  EXPECT_EQ(Kernel::FileSystem::TestPath(CAD_SOURCE_DIR "/CMakeLists.txt"), 1);
  EXPECT_EQ(Kernel::FileSystem::TestPath(CAD_SOURCE_DIR), 2);
  EXPECT_EQ(Kernel::FileSystem::TestPath(CAD_SOURCE_DIR "/no-such-file"), 0);
}

TEST(Rect, UnionIncludingEmptyAndStrictIntersection) {
  RectT<double> r(0, 0, 0, 0);
  r.UnionRectIncludeEmpty(RectT<double>(5, 5, 5, 9)); // zero width still counts
  EXPECT_EQ(r, RectT<double>(0, 0, 5, 9));
  EXPECT_TRUE(RectT<double>::RectIntersects(RectT<double>(0, 0, 2, 2), RectT<double>(1, 1, 3, 3)));
  EXPECT_FALSE(RectT<double>(0, 0, 2, 2).RectIntersects(RectT<double>(2, 0, 4, 2))); // touching
  EXPECT_TRUE(RectT<double>(2, 2, 0, 0).RectIntersects(RectT<double>(1, 1, 3, 3)));  // reversed corners
}

TEST(MemoryInStream, ReadsWithinBounds) {
  const char bytes[] = {1, 2, 3};
  Kernel::MemoryInStream s(bytes, 3, true);
  char out[8] = {};
  EXPECT_EQ(s.Read(out, 2), 2u);
  EXPECT_EQ(s.Read(out, 8), 1u);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(s.Read(out, 8), 0u);
  EXPECT_FALSE(s.Seek(4));
  EXPECT_TRUE(s.Seek(0));
}
