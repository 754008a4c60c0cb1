#pragma once
// The import choices a user makes in the options panel, carried through the host's load command to the
// document build. Shared by counted reference and treated as immutable once handed on.

#include <array>
#include <optional>
#include <vector>

#include "Aspecta/LoadDocumentOptions.h"
#include "Kernel/Consolidated.h"
#include "Kernel/String.h"
#include "Renderer/Colour.h"
#include "pipeline/LayoutSelection.h"

namespace DwgImport {

class ImportOptions : public LoadDocumentOptions {
public:
  ImportOptions();

  // What the load function and the document build use when they are given no options: the model layout.
  static Kernel::Counted<const ImportOptions> MakeDefaults();
  static Kernel::Counted<Kernel::Serialisable> CreateObject();

  // The resolution of a new record, and the one that -1 stands for.
  static constexpr double kDefaultDpi = 300.0;
  // Resolutions the build accepts: -1, and finite values above zero up to kMaxDpi (beyond it the page would not
  // fit in memory anyway).
  static constexpr double kMaxDpi = 1e5;
  static bool IsUsableDpi(double dpi) { return dpi == -1.0 || (dpi > 1e-6 && dpi <= kMaxDpi); }
  // The resolution a usable `dpi` builds at.
  static double ResolvedDpi(double dpi) { return dpi == -1.0 ? kDefaultDpi : dpi; }

  void Save(Kernel::OutSerialiser& out) const override;
  // Every setting is read by its tag; a missing tag takes its default, so a load never fails.
  bool Load(const Kernel::InSerialiser& in, Kernel::FileStore& store, std::uint16_t version) override;
  const Kernel::ClassPropertiesBase& GetObjectClassProperties() const override { return GetTypeClassProperties(); }
  // The layout name counts only when a single page is selected; colours compare by identity, consolidated
  // colours being one object per value.
  bool CompareMembers(const Kernel::Serialisable& other, Kernel::CompareContext& context) const override;
  static const Kernel::ClassProperties& GetTypeClassProperties();

  Kernel::StringUtf8 LayoutName;
  LayoutSelection LayoutSelectionType = AllPages;
  bool AutofitModel = true;
  bool ShowHandles = false;
  bool BuildLayers = true;
  bool RemoveHiddenItems = false;
  bool OverrideLineWeights = false;
  // Null means none.
  Kernel::Consolidated<Renderer::Colour> BackgroundColour;
  Kernel::Consolidated<Renderer::Colour> OverrideColour;
  // Pictures are read only from the drawing's folder and these folders (and below them) when ConfinePictures is
  // set, from wherever the drawing names them otherwise. Set by the host (a command-line option, a preference)
  // for each import; not saved with the panel's choices.
  bool ConfinePictures = false;
  std::vector<Kernel::StringUtf8> PictureFolders;
  // Folders where SHX font files are looked for after the drawing's own folder, in order. A setting of the
  // host, not of the panel: it is neither saved nor compared with the options.
  std::vector<Kernel::StringUtf8> ShxFontFolders;
  // Lifts the import's budget (drawings the user trusts): nothing is left out for what it would cost. A setting
  // of the host, like the two above.
  bool Unlimited = false;
  // A window of drawing coordinates (left, bottom, right, top) that a layout fitted to its page (the model, or a
  // paper layout without usable paper) shows edge to edge in place of the extent of its content, on a page of the
  // window's shape, kFitWindowLongSideMm on its long side, without margins: what a host gets that holds the
  // drawing against another picture of the same window. A setting of the host: neither saved nor compared.
  std::optional<std::array<double, 4>> FitWindow;
  static constexpr double kFitWindowLongSideMm = 297.0;
  // Folders of installed LibreCAD stroke fonts (.lff), looked in after the SHX font folders for fonts the
  // look-alikes lack; Debian's librecad-data installs them to the first. A setting of the host, like Unlimited.
  std::vector<Kernel::StringUtf8> InstalledLffFolders{Kernel::StringUtf8("/usr/share/librecad/fonts")};
};

} // namespace DwgImport
