#pragma once
// One drawing file into one document: the layouts the options ask for, each translated onto an artboard, arranged
// on spreads. Every step writes a line to the shared log; failures end in a null document with the reason in the
// notification's result code (0 built, 10 unreadable file or no layout, 40 anything else went wrong).

#include "Aspecta/Nodes.h"
#include "Aspecta/OpenDocumentFailedNotification.h"
#include "Kernel/Counted.h"
#include "Kernel/String.h"
#include "Kernel/Units.h"
#include "pipeline/ImportOptions.h"

namespace DwgImport {

enum BuildResultCode : int { BuildSucceeded = 0, BuildUnreadable = 10, BuildFailed = 40 };

// Never throws. unitType is written only when a document is returned.
Kernel::Counted<DocumentNode> BuildDocument(const Kernel::StringUtf8& path,
                                            Kernel::Counted<const ImportOptions> options,
                                            OpenDocumentFailedNotification& notification,
                                            Kernel::UnitValue::UnitType& unitType);

} // namespace DwgImport
