#pragma once
// Why a drawing could not be read, in one line for the user: the reader's own words ("Unknown drawing format: a.dxf",
// "DWG release AC1009 (before R13) is not supported"), made safe for a log line. The import and the options panel
// both give this text, so that every host names the same reason for the same file.

#include <exception>
#include <string>

#include "OdError.h"
#include "pipeline/LogSafe.h"

namespace DwgImport {

inline std::string ReadFailureReason(const OdError& error) { return LogSafe(error.description().toUtf8()); }
inline std::string ReadFailureReason(const std::exception& error) { return LogSafe(error.what()); }

} // namespace DwgImport
