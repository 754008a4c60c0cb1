// The DWG reader through the kit's readFile: what the database holds for real drawings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CorpusFiles.h"
#include "DrawingKit.h"
#include "KitReading.h"
#include "Kernel/Log.h"

namespace {

using Counts = std::map<std::string, int>;

class DwgFill : public DwgTest::KitReading {
protected:
  // Entities per class in every layout's block, keyed "layout/class".
  static Counts LayoutCounts(OdDbDatabase* db, int* total = nullptr) {
    Counts counts;
    int sum = 0;
    OdDbDictionaryPtr layouts = OdDbDictionary::cast(db->getLayoutDictionaryId(false).openObject().get());
    if (layouts.isNull()) return counts;
    for (auto it = layouts->newIterator(OdRx::kDictSorted); !it->done(); it->next()) {
      OdDbLayoutPtr layout = OdDbLayout::cast(it->getObject().get());
      if (layout.isNull()) continue;
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(layout->getBlockTableRecordId().openObject().get());
      if (block.isNull()) continue;
      for (auto e = block->newIterator(); !e->done(); e->step()) {
        OdDbEntityPtr entity = e->entity();
        ++counts[layout->getLayoutName().toUtf8() + "/" + (entity.isNull() ? "?" : entity->isA()->name().toUtf8())];
        ++sum;
      }
    }
    if (total) *total = sum;
    return counts;
  }
};

#define READ_OR_SKIP(db, rel)     \
  OdDbDatabasePtr db = Read(rel); \
  if (db.isNull()) GTEST_SKIP() << "corpus file " << (rel) << " not present"

// One drawing saved by every release from R14 to R2018: the same entities in the same layouts, as many as its
// DXF twin holds (169).
TEST_F(DwgFill, EveryReleaseOfTheSampleGivesTheSameEntities) {
  READ_OR_SKIP(reference, "acadsharp/samples/sample_AC1015.dwg");
  int total = 0;
  const Counts expected = LayoutCounts(reference.get(), &total);
  EXPECT_EQ(total, 169);
  EXPECT_EQ(expected.at("Model/AcDbMLeader"), 15);
  EXPECT_EQ(expected.at("Model/AcDbText"), 29);
  EXPECT_EQ(expected.at("Model/AcDbTable"), 2);
  for (const char* v : {"1014", "1018", "1021", "1024", "1027", "1032"}) {
    SCOPED_TRACE(v);
    OdDbDatabasePtr db = Read(std::string("acadsharp/samples/sample_AC") + v + ".dwg");
    if (db.isNull()) continue;
    EXPECT_EQ(LayoutCounts(db.get()), expected);
  }
  // The R13 and R14 saves of this drawing predate some of its entities and are left out.
  for (const char* v : {"2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(v);
    OdDbDatabasePtr a = Read("libredwg/example_2000.dwg");
    OdDbDatabasePtr b = Read(std::string("libredwg/example_") + v + ".dwg");
    if (a.isNull() || b.isNull()) continue;
    EXPECT_EQ(LayoutCounts(b.get()), LayoutCounts(a.get()));
  }
  Kernel::TakeRecentLogLines();
}

// A DWG and its DXF twin: the same text in every MTEXT and tolerance, the same multileader values, the same curve for every spline (a DWG keeps only the fit points of a spline made from
// them, the DXF its control points as well), and the same viewports on every sheet (a layout lists none before
// R2004, nor when the sheet was never opened).
TEST_F(DwgFill, TwinsAgreeOnTextsSplinesAndSheetViewports) {
  const std::pair<const char*, const char*> twins[] = {
      {"acadsharp/samples/sample_AC1015.dwg", "acadsharp/samples/sample_AC1015_ascii.dxf"},
      {"acadsharp/samples/sample_AC1018.dwg", "acadsharp/samples/sample_AC1018_ascii.dxf"},
      {"acadsharp/samples/sample_AC1032.dwg", "acadsharp/samples/sample_AC1032_ascii.dxf"},
      {"libredwg/example_2000.dwg", "libredwg/example_2000.dxf"},
      {"libredwg/example_2018.dwg", "libredwg/example_2018.dxf"},
  };
  int compared = 0, frames = 0, columned = 0;
  for (const auto& [dwgName, dxfName] : twins) {
    SCOPED_TRACE(dwgName);
    OdDbDatabasePtr dwg = Read(dwgName), dxf = Read(dxfName);
    if (dwg.isNull() || dxf.isNull()) continue;
    // Text styles: the same TrueType face (a DWG keeps it in the style's extended data) and font file, so the
    // same texts are filled.
    OdSmartPtr<OdDbSymbolTable> styles = OdDbSymbolTable::cast(dxf->getTextStyleTableId().openObject().get());
    ASSERT_FALSE(styles.isNull());
    for (auto it = styles->newIterator(); !it->done(); it->step()) {
      OdSmartPtr<OdDbTextStyleTableRecord> want = OdDbTextStyleTableRecord::cast(it->getRecord().get());
      if (want.isNull()) continue;
      SCOPED_TRACE(want->getName().toUtf8());
      OdSmartPtr<OdDbTextStyleTableRecord> got =
          OdDbTextStyleTableRecord::cast(dwg->getOdDbObjectId(want->objectId().getHandle()).openObject().get());
      ASSERT_FALSE(got.isNull());
      OdString face[2];
      bool bold[2], italic[2];
      int charset[2], pitch[2];
      want->font(face[0], bold[0], italic[0], charset[0], pitch[0]);
      got->font(face[1], bold[1], italic[1], charset[1], pitch[1]);
      EXPECT_EQ(face[1].toUtf8(), face[0].toUtf8());
      EXPECT_EQ(bold[1], bold[0]);
      EXPECT_EQ(italic[1], italic[0]);
      EXPECT_EQ(got->fileName().toUtf8(), want->fileName().toUtf8());
    }
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(dxf->getModelSpaceId().openObject().get());
    ASSERT_FALSE(model.isNull());
    for (auto e = model->newIterator(); !e->done(); e->step()) {
      // Hatches: the same background colour.
      if (OdDbHatchPtr hatch = OdDbHatch::cast(e->entity().get()); !hatch.isNull()) {
        OdDbHatchPtr got = OdDbHatch::cast(dwg->getOdDbObjectId(hatch->objectId().getHandle()).openObject().get());
        ASSERT_FALSE(got.isNull());
        EXPECT_EQ(got->backgroundColor().entityColor().color(), hatch->backgroundColor().entityColor().color());
      }
      // Texts too: an ASCII DXF writes a line feed in caret notation.
      if (OdDbMTextPtr text = OdDbMText::cast(e->entity().get()); !text.isNull()) {
        OdDbMTextPtr got = OdDbMText::cast(dwg->getOdDbObjectId(text->objectId().getHandle()).openObject().get());
        ASSERT_FALSE(got.isNull());
        EXPECT_EQ(got->contents().toUtf8(), text->contents().toUtf8());
        // The column settings: extended data in both before R2018, the entity's own data after.
        EXPECT_EQ(got->getColumnType(), text->getColumnType());
        EXPECT_EQ(got->getColumnCount(), text->getColumnCount());
        EXPECT_DOUBLE_EQ(got->getColumnWidth(), text->getColumnWidth());
        EXPECT_DOUBLE_EQ(got->getColumnGutterWidth(), text->getColumnGutterWidth());
        EXPECT_DOUBLE_EQ(got->getColumnHeight(), text->getColumnHeight());
        EXPECT_EQ(got->getColumnHeights(), text->getColumnHeights());
        if (text->getColumnType() != OdDbMText::kNoColumns) ++columned;
      } else if (OdSmartPtr<OdDbMLeader> ml = OdDbMLeader::cast(e->entity().get()); !ml.isNull()) {
        // Multileaders: the entity's own values after the context (frame, leader line, style) as well as the
        // context's.
        OdSmartPtr<OdDbMLeader> got =
            OdDbMLeader::cast(dwg->getOdDbObjectId(ml->objectId().getHandle()).openObject().get());
        ASSERT_FALSE(got.isNull());
        SCOPED_TRACE(ml->objectId().getHandle().value());
        EXPECT_EQ(got->enableFrameText(), ml->enableFrameText());
        EXPECT_EQ(got->leaderLineType(), ml->leaderLineType());
        EXPECT_EQ(got->leaderLineColor().isByBlock(), ml->leaderLineColor().isByBlock());
        EXPECT_EQ(got->contentType(), ml->contentType());
        EXPECT_EQ(got->mleaderStyle().getHandle().value(), ml->mleaderStyle().getHandle().value());
        EXPECT_EQ(got->arrowSymbolId().getHandle().value(), ml->arrowSymbolId().getHandle().value());
        EXPECT_EQ(got->textStyleId().getHandle().value(), ml->textStyleId().getHandle().value());
        EXPECT_EQ(got->textAttachment(), ml->textAttachment());
        EXPECT_EQ(got->textLeftAttachmentType(), ml->textLeftAttachmentType());
        EXPECT_EQ(got->textRightAttachmentType(), ml->textRightAttachmentType());
        EXPECT_DOUBLE_EQ(got->landingGap(), ml->landingGap());
        EXPECT_DOUBLE_EQ(got->arrowSize(), ml->arrowSize());
        frames += got->enableFrameText();
      } else if (OdSmartPtr<OdDbFcf> fcf = OdDbFcf::cast(e->entity().get()); !fcf.isNull()) {
        OdSmartPtr<OdDbFcf> got = OdDbFcf::cast(dwg->getOdDbObjectId(fcf->objectId().getHandle()).openObject().get());
        ASSERT_FALSE(got.isNull());
        EXPECT_EQ(got->text().toUtf8(), fcf->text().toUtf8());
      }
      OdDbSplinePtr want = OdDbSpline::cast(e->entity().get());
      if (want.isNull()) continue;
      OdGePoint3dArray fit;
      int fitDegree = 0;
      double fitTol = 0.0;
      bool tangents = false;
      OdGeVector3d t0, t1;
      want->getFitData(fit, fitDegree, fitTol, tangents, t0, t1);
      // A fit tolerance lets the saved curve stray from its fit points by that much; ours passes through them.
      if (!fit.isEmpty() && fitTol > 1e-6) continue;
      const OdDbHandle handle = want->objectId().getHandle();
      SCOPED_TRACE(handle.value());
      OdDbSplinePtr got = OdDbSpline::cast(dwg->getOdDbObjectId(handle).openObject().get());
      ASSERT_FALSE(got.isNull());
      int degree[2];
      bool rational[2], closed[2], periodic[2];
      OdGePoint3dArray ctrl[2];
      OdGeKnotVector knots[2];
      OdGeDoubleArray weights[2];
      double tol[2];
      want->getNurbsData(degree[0], rational[0], closed[0], periodic[0], ctrl[0], knots[0], weights[0], tol[0]);
      got->getNurbsData(degree[1], rational[1], closed[1], periodic[1], ctrl[1], knots[1], weights[1], tol[1]);
      EXPECT_EQ(degree[1], degree[0]);
      ASSERT_EQ(ctrl[1].length(), ctrl[0].length());
      ASSERT_EQ(knots[1].length(), knots[0].length());
      for (unsigned i = 0; i < ctrl[0].length(); ++i)
        EXPECT_LT(ctrl[1][i].distanceTo(ctrl[0][i]), 1e-6 * (1.0 + ctrl[0][i].asVector().length())) << i;
      for (int i = 0; i < knots[0].length(); ++i) EXPECT_NEAR(knots[1][i], knots[0][i], 1e-6 * (1.0 + knots[0][i]));
      ++compared;
    }
    OdDbDictionaryPtr layouts = OdDbDictionary::cast(dxf->getLayoutDictionaryId(false).openObject().get());
    OdDbDictionaryPtr dwgLayouts = OdDbDictionary::cast(dwg->getLayoutDictionaryId(false).openObject().get());
    ASSERT_FALSE(layouts.isNull() || dwgLayouts.isNull());
    for (auto it = layouts->newIterator(); !it->done(); it->next()) {
      OdDbLayoutPtr want = OdDbLayout::cast(it->getObject().get());
      OdDbLayoutPtr got = OdDbLayout::cast(dwgLayouts->getAt(it->name()).openObject().get());
      if (want.isNull()) continue;
      SCOPED_TRACE(it->name().toUtf8());
      ASSERT_FALSE(got.isNull());
      OdDbObjectIdArray a, b;
      want->getViewportArray(a);
      got->getViewportArray(b);
      ASSERT_EQ(b.length(), a.length());
      for (unsigned i = 0; i < a.length(); ++i) EXPECT_EQ(b[i].getHandle(), a[i].getHandle());
    }
  }
  if (compared == 0) GTEST_SKIP() << "corpus not present";
  // Three saves of the sample, each with seven framed multileaders and four texts in columns.
  EXPECT_EQ(frames, 21);
  EXPECT_EQ(columned, 12);
  Kernel::TakeRecentLogLines();
}

// R14 keeps a viewport's view (target, direction, twist, height, centre) in its extended data: each sheet's
// viewports show what those of the R2000 save of the same drawing show.
TEST_F(DwgFill, R14ViewportsTakeTheirViewFromExtendedData) {
  READ_OR_SKIP(r14, "acadsharp/samples/sample_AC1014.dwg");
  READ_OR_SKIP(r2000, "acadsharp/samples/sample_AC1015_ascii.dxf");
  auto viewports = [](OdDbDatabase* db) {
    std::map<std::string, std::vector<OdSmartPtr<OdDbViewport>>> out;
    OdDbDictionaryPtr layouts = OdDbDictionary::cast(db->getLayoutDictionaryId(false).openObject().get());
    for (auto it = layouts->newIterator(); !it->done(); it->next()) {
      OdDbLayoutPtr layout = OdDbLayout::cast(it->getObject().get());
      if (layout.isNull() || layout->modelType()) continue;
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(layout->getBlockTableRecordId().openObject().get());
      for (auto e = block->newIterator(); !e->done(); e->step())
        if (OdSmartPtr<OdDbViewport> vp = OdDbViewport::cast(e->entity().get()); !vp.isNull())
          out[layout->getLayoutName().toUtf8()].push_back(vp);
    }
    return out;
  };
  const auto want = viewports(r2000.get()), got = viewports(r14.get());
  ASSERT_EQ(got.size(), want.size());
  int views = 0;
  for (const auto& [name, list] : want) {
    SCOPED_TRACE(name);
    ASSERT_EQ(got.at(name).size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const auto &a = list[i], &b = got.at(name)[i];
      EXPECT_NEAR(b->viewHeight(), a->viewHeight(), 1e-9);
      EXPECT_NEAR(b->viewCenter().x, a->viewCenter().x, 1e-9);
      EXPECT_NEAR(b->viewCenter().y, a->viewCenter().y, 1e-9);
      EXPECT_TRUE(b->viewTarget().isEqualTo(a->viewTarget()));
      EXPECT_TRUE(b->viewDirection().isEqualTo(a->viewDirection()));
      EXPECT_NEAR(b->twistAngle(), a->twistAngle(), 1e-9);
      views += a->viewHeight() > 0.0;
    }
  }
  EXPECT_GT(views, 0);
  Kernel::TakeRecentLogLines();
}

TEST_F(DwgFill, ValuesOfKnownObjects) {
  READ_OR_SKIP(db, "acadsharp/samples/sample_AC1032.dwg");
  OdSmartPtr<OdDbLine> line = OdDbLine::cast(db->getOdDbObjectId(OdDbHandle(0x2C7)).openObject().get());
  ASSERT_FALSE(line.isNull());
  EXPECT_NEAR(line->startPoint().x, 3.5925, 1e-4);
  EXPECT_NEAR(line->startPoint().y, 1.4772, 1e-4);
  EXPECT_NEAR(line->endPoint().x, 6.8635, 1e-4);
  EXPECT_EQ(line->layerId().getHandle().value(), 0x10u);
  EXPECT_EQ(line->lineWeight(), OdDb::kLnWtByLayer);
  OdDbEntityPtr circle = OdDbEntity::cast(db->getOdDbObjectId(OdDbHandle(0xE00)).openObject().get());
  ASSERT_FALSE(circle.isNull());
  EXPECT_EQ(circle->materialId().getHandle().value(), 0xDC0u);
  OdDbMTextPtr mtext = OdDbMText::cast(db->getOdDbObjectId(OdDbHandle(0x9DA)).openObject().get());
  ASSERT_FALSE(mtext.isNull());
  EXPECT_EQ(mtext->backgroundFlags(), 1);
  EXPECT_DOUBLE_EQ(mtext->getBackgroundScaleFactor(), 1.25);
  EXPECT_EQ(db->getINSUNITS(), OdDb::kUnitsInches);
  EXPECT_NEAR(db->getEXTMAX().x, 1852.18563, 1e-4);
  EXPECT_EQ(OdString("ANSI_1252"), db->getDWGCODEPAGE());
}

// The building footprints of a city map are MPOLYGONs: each one's inner hatch holds a closed solid loop, stored
// relative to the polygon's own offset and moved to where the buildings stand, on the polygon's layer.
TEST_F(DwgFill, MPolygonsOfACityMap) {
  READ_OR_SKIP(db, "inova/banjaluka_buildings_2010.dwg");
  EXPECT_EQ(LayoutCounts(db.get()).at("Model/AcDbMPolygon"), 28);
  OdSmartPtr<OdDbMPolygon> first = OdDbMPolygon::cast(db->getOdDbObjectId(OdDbHandle(0x4D)).openObject().get());
  ASSERT_FALSE(first.isNull());
  const OdDbHatchPtr hatch = first->hatch();
  ASSERT_FALSE(hatch.isNull());
  EXPECT_TRUE(hatch->isSolidFill());
  EXPECT_EQ(hatch->layerId(), first->layerId());
  ASSERT_EQ(hatch->numLoops(), 1);
  OdGePoint2dArray vertices;
  OdGeDoubleArray bulges;
  hatch->getLoopAt(0, vertices, bulges);
  ASSERT_EQ(vertices.length(), 4);
  // The first corner: (22.0955, 9.448) stored, plus the offset (6436417.1675, 4958710.134).
  EXPECT_NEAR(vertices[0].x, 6436439.263, 1e-3);
  EXPECT_NEAR(vertices[0].y, 4958719.582, 1e-3);
  Kernel::TakeRecentLogLines();
}

// A leader's dimension style overrides (its extended data) are read alike from a DWG and its DXF twin: this one
// asks for an arrowhead of 0.24 at scale 1 and the "_Open30" arrowhead block.
TEST_F(DwgFill, LeaderStyleOverridesFromBothFormats) {
  int read = 0;
  for (const char* name : {"libredwg/2018/Leader.dwg", "libredwg/2018/Leader.dxf"}) {
    SCOPED_TRACE(name);
    OdDbDatabasePtr db = Read(name);
    if (db.isNull()) continue;
    ++read;
    OdSmartPtr<OdDbLeader> leader = OdDbLeader::cast(db->getOdDbObjectId(OdDbHandle(0x72E)).openObject().get());
    ASSERT_FALSE(leader.isNull());
    EXPECT_NEAR(leader->dimasz(), 0.24, 1e-12);
    EXPECT_EQ(leader->dimldrblk().getHandle().value(), 0x77Au);
    EXPECT_NEAR(leader->dimgap(), 0.09, 1e-12);
    // The twins differ here: the DXF file was saved later, after CAD had moved the annotative leader to a layer
    // made then ("0 @ 1", handle 9EC, past the DWG file's handle seed of 838). Each file's own layer is read.
    const bool dwg = std::string(name).ends_with(".dwg");
    EXPECT_EQ(leader->layer().toUtf8(), dwg ? "0" : "0 @ 1");
    EXPECT_EQ(leader->layerId().getHandle().value(), dwg ? 0x10u : 0x9ECu);
  }
  if (read == 0) GTEST_SKIP() << "corpus not present";
  Kernel::TakeRecentLogLines();
}

// A block reference's clipping boundary (XCLIP) is read alike from every release and the DXF twin: a rectangle in
// world coordinates, with the inverse of the reference's transform (a scale of 1/25.4) at the time of clipping.
TEST_F(DwgFill, ClippingBoundariesFromBothFormats) {
  int read = 0;
  for (const char* name : {"acadsharp/samples/sample_AC1015_ascii.dxf", "acadsharp/samples/sample_AC1014.dwg",
                           "acadsharp/samples/sample_AC1015.dwg", "acadsharp/samples/sample_AC1018.dwg",
                           "acadsharp/samples/sample_AC1021.dwg", "acadsharp/samples/sample_AC1032.dwg"}) {
    SCOPED_TRACE(name);
    OdDbDatabasePtr db = Read(name);
    if (db.isNull()) continue;
    ++read;
    OdSmartPtr<OdDbBlockReference> reference =
        OdDbBlockReference::cast(db->getOdDbObjectId(OdDbHandle(0xD2F)).openObject().get());
    ASSERT_FALSE(reference.isNull());
    const OdDbSpatialFilterPtr filter = OdDbIndexFilterManager::getSpatialFilter(*reference);
    ASSERT_FALSE(filter.isNull());
    EXPECT_TRUE(filter->isEnabled());
    ASSERT_EQ(filter->boundary().length(), 2u);
    EXPECT_NEAR(filter->boundary()[0].x, 46.42855644924885, 1e-9);
    EXPECT_NEAR(filter->boundary()[1].y, -32.68925562094364, 1e-9);
    EXPECT_NEAR(filter->originalInverseBlockXform()[0][0], 25.4, 1e-9);
    EXPECT_NEAR(filter->originalInverseBlockXform()[1][3], 942.6167510625766, 1e-6);
    EXPECT_NEAR(filter->wcsToClipSpace()[2][2], 1.0, 1e-12);
    EXPECT_EQ(filter->cornersInBlock().length(), 4u);
    EXPECT_TRUE(filter->invertedBoundary().isEmpty());
  }
  if (read == 0) GTEST_SKIP() << "corpus not present";
  Kernel::TakeRecentLogLines();
}

// An XRECORD's data reads alike from a DWG file and its DXF twin: the same groups with the same numbers, and the
// same text but where the two files name themselves (their own paths and identifiers). References are not held
// alike: the twins number a few objects differently.
TEST_F(DwgFill, XrecordDataFromBothFormats) {
  int records = 0, texts = 0, sameTexts = 0;
  for (const char* release : {"AC1015", "AC1032"}) {
    SCOPED_TRACE(release);
    const std::string stem = std::string("acadsharp/samples/sample_") + release;
    OdDbDatabasePtr dxf = Read(stem + "_ascii.dxf"), dwg = Read(stem + ".dwg");
    if (dxf.isNull() || dwg.isNull()) GTEST_SKIP() << "corpus not present";
    for (OdUInt64 h = 1; h < dxf->handseed().value(); ++h) {
      const OdDbXrecordPtr a = OdDbXrecord::cast(dxf->getOdDbObjectId(OdDbHandle(h)).openObject().get());
      const OdDbXrecordPtr b = OdDbXrecord::cast(dwg->getOdDbObjectId(OdDbHandle(h)).openObject().get());
      if (a.isNull() || b.isNull()) continue;
      SCOPED_TRACE(h);
      ++records;
      OdResBufPtr x = a->rbChain(), y = b->rbChain();
      for (; !x.isNull() && !y.isNull(); x = x->next(), y = y->next()) {
        ASSERT_EQ(x->restype(), y->restype());
        switch (OdDxfCode::_getType(x->restype())) {
          case OdDxfCode::Name:
          case OdDxfCode::String:
          case OdDxfCode::BinaryChunk:
            ++texts;
            sameTexts += x->getString() == y->getString();
            break;
          case OdDxfCode::Point:
          case OdDxfCode::Double: EXPECT_NEAR(x->getDouble(), y->getDouble(), 1e-9); break;
          case OdDxfCode::SoftPointerId:
          case OdDxfCode::HardPointerId:
          case OdDxfCode::SoftOwnershipId:
          case OdDxfCode::HardOwnershipId: break; // the twins number a few objects differently
          default: EXPECT_EQ(x->getInt64(), y->getInt64()) << x->restype(); break;
        }
      }
      EXPECT_TRUE(x.isNull() && y.isNull()) << "as many groups";
    }
  }
  EXPECT_GT(records, 100);
  EXPECT_GE(sameTexts, texts - 16);
  Kernel::TakeRecentLogLines();
}

TEST_F(DwgFill, EncryptedFilesFailWithAReason) {
  Kernel::TakeRecentLogLines();
  std::vector<OdUInt8> encrypted(0x400, 0);
  const std::string magic = "AC1032";
  std::copy(magic.begin(), magic.end(), encrypted.begin());
  encrypted[0x18] = 1;
  EXPECT_THROW(m_host.readBuffer(encrypted.data(), encrypted.size(), OdString("locked.dwg")), OdError);
  bool logged = false;
  for (const auto& line : Kernel::TakeRecentLogLines()) logged |= line.find("encrypted") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Every drawing of the corpus reads, with no object left out.
TEST_F(DwgFill, EveryCorpusDrawingReads) {
  const auto dir = DwgTest::CorpusDir();
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "corpus not present";
  int read = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".dwg") continue;
    SCOPED_TRACE(entry.path().string());
    Kernel::TakeRecentLogLines();
    OdDbDatabasePtr db = m_host.readFile(OdString(entry.path().string()));
    ++read;
    for (const auto& line : Kernel::TakeRecentLogLines()) EXPECT_EQ(line.find("left out"), std::string::npos) << line;
  }
  EXPECT_GT(read, 0);
}

// Damaged copies of real files reach the object readers with wrong counts and sizes: they must end in a
// database or an OdError, never a crash (the sanitizer build runs this).
TEST_F(DwgFill, DamagedDrawingsReadOrFailCleanly) {
  int tried = 0;
  for (const char* rel : {"acadsharp/samples/sample_AC1015.dwg", "libredwg/example_2004.dwg",
                          "libredwg/example_2007.dwg", "acadsharp/samples/sample_AC1032.dwg"}) {
    std::vector<std::uint8_t> bytes;
    if (!DwgTest::ReadFileBytes(DwgTest::CorpusDir() / rel, bytes)) continue;
    ++tried;
    std::uint32_t seed = 777;
    for (int round = 0; round < 6; ++round) {
      std::vector<std::uint8_t> damaged = bytes;
      for (int k = 0; k < 200; ++k) {
        seed = seed * 1103515245u + 12345u;
        damaged[0x100 + (seed >> 8) % (damaged.size() - 0x100)] ^= std::uint8_t(1u << ((seed >> 4) & 7));
      }
      try {
        m_host.readBuffer(damaged.data(), damaged.size(), OdString(rel));
      } catch (const OdError&) {}
    }
  }
  Kernel::TakeRecentLogLines();
  if (tried == 0) GTEST_SKIP() << "corpus not present";
}

} // namespace
