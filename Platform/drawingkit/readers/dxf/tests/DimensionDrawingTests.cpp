// Dimensions without a block are drawn from their definition points and dimension style. Each fixture holds
// dimensions as a CAD program wrote them, with the blocks it made; read again with the block names removed, every
// dimension must draw the same pieces as its block, within a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DrawingKit.h"
#include "Kernel/Log.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file without the block names of its dimensions (group 2 of DIMENSION and ARC_DIMENSION).
std::string WithoutDimensionBlocks(const std::string& text) {
  std::istringstream in(text);
  std::string code, value, out, entity;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::stoi(code);
    if (c == 0) entity = value;
    if (c == 2 && (entity == "DIMENSION" || entity == "ARC_DIMENSION")) continue;
    out += code + "\n" + value + "\n";
  }
  return out;
}

bool Near(const OdGePoint3d& a, const OdGePoint3d& b, double tol) { return a.distanceTo(b) <= tol; }

double AngleGap(double a, double b) {
  const double d = std::fabs(std::remainder(a - b, 2.0 * 3.14159265358979323846));
  return d;
}

std::string Describe(const OdRxObjectPtr& piece) {
  std::ostringstream s;
  s.precision(10);
  if (auto line = OdDbLine::cast(piece.get()); !line.isNull()) {
    s << "LINE " << line->startPoint().x << "," << line->startPoint().y << " " << line->endPoint().x << ","
      << line->endPoint().y;
  } else if (auto arc = OdDbArc::cast(piece.get()); !arc.isNull()) {
    s << "ARC " << arc->center().x << "," << arc->center().y << " r" << arc->radius() << " " << arc->startAngle()
      << ".." << arc->endAngle();
  } else if (auto solid = OdDbSolid::cast(piece.get()); !solid.isNull()) {
    s << "SOLID";
    for (int i = 0; i < 4; ++i) {
      OdGePoint3d p;
      solid->getPointAt(i, p);
      s << " " << p.x << "," << p.y;
    }
  } else if (auto text = OdDbMText::cast(piece.get()); !text.isNull()) {
    s << "MTEXT '" << text->contents().toUtf8() << "' " << text->location().x << "," << text->location().y << " dir "
      << text->direction().x << "," << text->direction().y << " h" << text->textHeight();
  } else if (auto ref = OdDbBlockReference::cast(piece.get()); !ref.isNull()) {
    s << "INSERT " << ref->position().x << "," << ref->position().y << " rot " << ref->rotation() << " scale "
      << ref->scaleFactors().sx;
  } else {
    s << "other";
  }
  if (auto e = OdDbEntity::cast(piece.get()); !e.isNull()) s << " colour " << e->colorIndex();
  return s.str();
}

// The two readings are two databases: a block is known by its name.
OdString BlockName(const OdDbBlockReference& ref) {
  OdDbObjectPtr block = ref.blockTableRecord().openObject();
  return block.isNull() ? OdString() : OdDbBlockTableRecord::cast(block.get())->getName();
}

bool Same(const OdRxObjectPtr& a, const OdRxObjectPtr& b, double tol) {
  if (OdDbEntity::cast(a.get())->colorIndex() != OdDbEntity::cast(b.get())->colorIndex()) return false;
  if (auto la = OdDbLine::cast(a.get()), lb = OdDbLine::cast(b.get()); !la.isNull() && !lb.isNull())
    return (Near(la->startPoint(), lb->startPoint(), tol) && Near(la->endPoint(), lb->endPoint(), tol)) ||
           (Near(la->startPoint(), lb->endPoint(), tol) && Near(la->endPoint(), lb->startPoint(), tol));
  if (auto aa = OdDbArc::cast(a.get()), ab = OdDbArc::cast(b.get()); !aa.isNull() && !ab.isNull()) {
    const double angleTol = tol / aa->radius();
    return Near(aa->center(), ab->center(), tol) && std::fabs(aa->radius() - ab->radius()) <= tol &&
           AngleGap(aa->startAngle(), ab->startAngle()) <= angleTol &&
           AngleGap(aa->endAngle(), ab->endAngle()) <= angleTol;
  }
  if (auto sa = OdDbSolid::cast(a.get()), sb = OdDbSolid::cast(b.get()); !sa.isNull() && !sb.isNull()) {
    for (int i = 0; i < 4; ++i) {
      OdGePoint3d p;
      sa->getPointAt(i, p);
      bool found = false;
      for (int j = 0; j < 4 && !found; ++j) {
        OdGePoint3d q;
        sb->getPointAt(j, q);
        found = Near(p, q, tol);
      }
      if (!found) return false;
    }
    return true;
  }
  if (auto ta = OdDbMText::cast(a.get()), tb = OdDbMText::cast(b.get()); !ta.isNull() && !tb.isNull())
    return ta->contents() == tb->contents() && Near(ta->location(), tb->location(), tol) &&
           ta->direction().normal().isEqualTo(tb->direction().normal(), OdGeTol(1e-6)) &&
           std::fabs(ta->textHeight() - tb->textHeight()) <= 1e-9 && ta->attachment() == tb->attachment();
  if (auto ra = OdDbBlockReference::cast(a.get()), rb = OdDbBlockReference::cast(b.get()); !ra.isNull() && !rb.isNull())
    return BlockName(*ra) == BlockName(*rb) && Near(ra->position(), rb->position(), tol) &&
           AngleGap(ra->rotation(), rb->rotation()) <= 1e-6 &&
           std::fabs(ra->scaleFactors().sx - rb->scaleFactors().sx) <= 1e-9;
  return false;
}

struct DimensionDrawing : ::testing::Test {
  static void SetUpTestSuite() { odInitialize(nullptr); }
  static void TearDownTestSuite() { odUninitialize(); }
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr read(const std::string& bytes) {
    return host.readBuffer(reinterpret_cast<const OdUInt8*>(bytes.data()), bytes.size(), "test.dxf");
  }
  // The dimensions of the model space, by handle.
  std::vector<std::pair<OdUInt64, OdDbDimensionPtr>> dimensions(OdDbDatabase* db) {
    std::vector<std::pair<OdUInt64, OdDbDimensionPtr>> out;
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecordPtr(db->getModelSpaceId().openObject());
    for (auto it = model->newIterator(); !it->done(); it->step())
      if (auto d = OdDbDimension::cast(it->entity().get()); !d.isNull())
        out.emplace_back(d->objectId().getHandle().value(), d);
    return out;
  }
};

TEST_F(DimensionDrawing, WithoutTheirBlocksDimensionsDrawWhatTheirBlocksHold) {
  struct Case {
    OdUInt64 handle;
    const char* kind;
    double tolerance; // where the pieces depend on the width of the text, CAD's font and ours differ
  };
  struct Fixture {
    const char* file;
    std::vector<Case> cases;
  };
  const Fixture fixtures[] = {
      {"dimensions.dxf",
       {{0x514, "rotated", 1e-6},
        {0x527, "aligned with ticks and a colour override", 1e-6},
        {0x515, "angular, three points", 1e-6},
        {0x516, "angular, two lines", 1e-6},
        {0x51F, "radius, text outside", 1.0},
        {0x522, "diameter, text placed by hand", 1.0},
        {0x525, "ordinate along y", 0.3},
        {0x526, "ordinate along x", 0.3}}},
      {"arc_dimension.dxf", {{0x399, "arc length", 0.3}}},
  };
  for (const Fixture& f : fixtures) {
    const std::string text = FileText(std::string(DIMENSION_FIXTURES) + "/" + f.file);
    ASSERT_FALSE(text.empty()) << f.file;
    OdDbDatabasePtr withBlocks = read(text), without = read(WithoutDimensionBlocks(text));
    ASSERT_FALSE(withBlocks.isNull());
    ASSERT_FALSE(without.isNull());
    const auto written = dimensions(withBlocks.get()), drawn = dimensions(without.get());
    ASSERT_EQ(written.size(), f.cases.size());
    ASSERT_EQ(drawn.size(), f.cases.size());
    for (const Case& c : f.cases) {
      SCOPED_TRACE(c.kind);
      OdRxObjectPtrArray expected, got;
      for (const auto& [h, d] : written)
        if (h == c.handle) {
          EXPECT_FALSE(d->dimBlockId().isNull());
          d->explodeGeometry(expected);
        }
      for (const auto& [h, d] : drawn)
        if (h == c.handle) {
          EXPECT_TRUE(d->dimBlockId().isNull());
          d->explodeGeometry(got);
        }
      // The block's points on the definition-point layer show nothing.
      std::vector<OdRxObjectPtr> want;
      for (unsigned i = 0; i < expected.length(); ++i)
        if (OdDbPoint::cast(expected[i].get()).isNull()) want.push_back(expected[i]);
      std::vector<bool> used(got.length(), false);
      std::string missing;
      for (const OdRxObjectPtr& w : want) {
        bool found = false;
        for (unsigned j = 0; j < got.length() && !found; ++j)
          if (!used[j] && Same(w, got[j], c.tolerance)) used[j] = found = true;
        if (!found) missing += "\n  " + Describe(w);
      }
      std::string extra;
      for (unsigned j = 0; j < got.length(); ++j)
        if (!used[j]) extra += "\n  " + Describe(got[j]);
      EXPECT_TRUE(missing.empty() && extra.empty()) << "not drawn:" << missing << "\ndrawn besides:" << extra;
    }
  }
  Kernel::TakeRecentLogLines();
}

} // namespace
