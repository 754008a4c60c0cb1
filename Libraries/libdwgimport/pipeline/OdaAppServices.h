#pragma once
// Host services for one use of the kit (a document build, a panel read), made on the caller's stack. Making one
// starts the kit on first use (OdaSystemServices::Instance) and registers the calling thread while it lives.
// The hatch pattern manager is made on first request and dies with these services. While they live, the
// calling thread's multi-line text is measured with the installed faces.

#include "DrawingKit.h"
#include "geometry/TextMetrics.h"
#include "pipeline/OdaSystemServices.h"
#include "pipeline/OdaThreadRegistration.h"

namespace DwgImport {

class OdaAppServices : public OdStaticRxObject<OdDbHostAppServices2> {
public:
  OdaAppServices();
  ~OdaAppServices() override;
  OdaAppServices(const OdaAppServices&) = delete;
  OdaAppServices& operator=(const OdaAppServices&) = delete;

  // A TrueType description: the file of the installed face closest to the typeface, bold and italic; the kit's
  // answer when there is none.
  bool ttfFileNameByDescriptor(const OdTtfDescriptor& descriptor, OdString& fileName) override;
  // TrueType names that are installed are kept as they are; an SHX name becomes the file of its installed match
  // (the font itself or its TrueType look-alike); anything else gets the kit's answer.
  OdString getPreferableFont(const OdString& fontName, OdFontType fontType) override;
  // Creates the manager by class name on the first call (the kit's error passes on when the class is unknown).
  OdHatchPatternManagerPtr patternManager() override;

private:
  OdMutex m_mutex;
  OdaSystemServices* m_systemServices;
  OdSmartPtr<OdHatchPatternManager> m_patternManager;
  OdaThreadRegistration m_threadRegistration;
  // Multi-line text read while these services live is laid out in the faces it will be drawn in.
  TextMetrics m_textMetrics;
  OdDbTextMetricsScope m_textMetricsScope{&m_textMetrics};
};

} // namespace DwgImport
