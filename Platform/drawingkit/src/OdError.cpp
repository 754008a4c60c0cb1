#include "OdError.h"

#include "RxObject.h"

OdString OdError::describe(OdResult code) {
  switch (code) {
    case eOk: return "No error";
    case eInvalidIndex: return "Invalid index";
    case eNotThatKindOfClass: return "Object of class is not that kind of class";
    case eNullObjectId: return "Null object id";
    case eWasErased: return "Object was erased";
    case eFileNotFound: return "File not found";
    case eCantOpenFile: return "Cannot open file";
    case eFileAccessErr: return "File access error";
    case eEndOfFile: return "Unexpected end of file";
    case eBadDwgHeader: return "Bad file header";
    case eInvalidDwgVersion: return "Unsupported file version";
    case eInvalidDxfCode: return "Invalid DXF group code";
    case eBadDxfSequence: return "Bad DXF sequence";
    case eDecryptionError: return "Decryption error";
    case eNotInitializedYet: return "Not initialized yet";
    case eAlreadyInitialized: return "Already initialized";
    default: break;
  }
  return OdString("Error ") + OdString(std::to_string(static_cast<int>(code)));
}

OdError::OdError(OdResult code) : OdError(code, describe(code)) {}

OdError::OdError(OdResult code, const OdString& description)
    : m_code(code), m_description(description), m_what(description.toUtf8()) {}

OdError::OdError(const OdString& description) : OdError(eInvalidInput, description) {}

OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdRxClass* from, const OdRxClass* to)
    : OdError(eNotThatKindOfClass, OdString("Object of class ") + (from ? from->name() : OdString("(null)")) +
                                       OdString(" can't be converted to ") + (to ? to->name() : OdString("(null)"))) {}

void odThrowError(OdResult code) { throw OdError(code); }
