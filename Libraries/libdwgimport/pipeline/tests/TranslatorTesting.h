#pragma once
// Helpers for tests of the translator's visits: entities added on layer 0 with the layer's linetype, a model
// translated without layer groups, and the shipped sample drawing imported as a node tree dump.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Aspecta/NodeTreeDump.h"
#include "KitDrawing.h"
#include "TranslateModel.h"
#include "Tessary/Application.h"
#include "pipeline/BuildDocument.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DatabaseWrapper.h"

namespace DwgImport::Testing {

template <typename E>
E* AddOnLayerZero(KitDrawing& d, OdSmartPtr<E> entity) {
  entity->setLayer(d.db->getLayerZeroId());
  entity->setLinetype(d.db->getLinetypeByLayerId());
  d.Add(entity.get());
  return entity.get();
}

// The model layout translated under an artboard, fitted to its page; its nodes in placing order.
inline Kernel::Counted<ShapeNode> TranslateModel(KitDrawing& d, bool layers = false) {
  auto options = Kernel::MakeCounted<ImportOptions>();
  options->BuildLayers = layers;
  return TranslateModel(d.db, options);
}

// A drawing with every page, one spread each, without layer groups, as a node tree dump; empty when it fails.
// The node tree of a drawing imported with its layouts chosen as `selection` says.
inline std::string ImportTree(const std::filesystem::path& path, LayoutSelection selection,
                              Kernel::UnitValue::UnitType* unitOut = nullptr) {
  Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
  application.SetPrefersMultipleSpreads(true);
  auto options = Kernel::MakeCounted<ImportOptions>();
  options->LayoutSelectionType = selection;
  options->BuildLayers = false;
  options->SetDpi(72);
  OpenDocumentFailedNotification notification;
  Kernel::UnitValue::UnitType unit{};
  auto document = BuildDocument(path.string(), options, notification, unit);
  EXPECT_TRUE(document) << "code " << notification.GetResultCode();
  if (unitOut) *unitOut = unit;
  return document ? DumpNodeTree(*document) : std::string();
}

inline std::string ImportAllPagesTree(const std::filesystem::path& path,
                                      Kernel::UnitValue::UnitType* unitOut = nullptr) {
  return ImportTree(path, AllPages, unitOut);
}

inline std::string ImportSampleDrawingTree() {
  return ImportAllPagesTree(std::filesystem::path(CAD_SOURCE_DIR) / "samples" / "bracket-plan.dxf");
}

} // namespace DwgImport::Testing
