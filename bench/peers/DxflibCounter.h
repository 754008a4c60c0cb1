#pragma once
// A dxflib adapter that only counts the records of the common kinds it is handed: the peer's bare parse.
#include <dxflib/dl_creationadapter.h>

struct DxflibCounter : DL_CreationAdapter {
  long n = 0;
  void addLine(const DL_LineData&) override { ++n; }
  void addArc(const DL_ArcData&) override { ++n; }
  void addCircle(const DL_CircleData&) override { ++n; }
  void addPolyline(const DL_PolylineData&) override { ++n; }
  void addText(const DL_TextData&) override { ++n; }
  void addMText(const DL_MTextData&) override { ++n; }
  void addInsert(const DL_InsertData&) override { ++n; }
  void addPoint(const DL_PointData&) override { ++n; }
  void addLayer(const DL_LayerData&) override { ++n; }
};
