#pragma once
// Basic scalar types, result codes and the enumerations shared by every part of the drawing kit.

#include <cstddef>
#include <cstdint>

using OdInt8 = std::int8_t;
using OdUInt8 = std::uint8_t;
using OdInt16 = std::int16_t;
using OdUInt16 = std::uint16_t;
using OdInt32 = std::int32_t;
using OdUInt32 = std::uint32_t;
using OdInt64 = std::int64_t;
using OdUInt64 = std::uint64_t;
using ODCOLORREF = std::uint32_t; // red in the low byte, then green, then blue

enum OdResult : int {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eInvalidIndex = 11,
  eNullObjectId = 15,
  eNotThatKindOfClass = 56,
  eKeyNotFound = 59,
  eDuplicateKey = 61,
  eWasErased = 86,
  eInvalidExtents = 89,
  eNullObjectPointer = 108,
  eDegenerateGeometry = 140,
  eFileNotFound = 169,
  eCantOpenFile = 170,
  eFileAccessErr = 171,
  eEndOfFile = 176,
  eBadDwgHeader = 178,
  eDwgNeedsAFullSave = 179,
  eDwgObjectImproperlyRead = 183,
  eInvalidDwgVersion = 185,
  eInvalidDxfCode = 189,
  eBadDxfSequence = 192,
  eFilerError = 193,
  eDxfPartiallyRead = 200,
  eDwgCRCError = 202,
  eDecryptionError = 220,
  eNotInitializedYet = 255,
  eAlreadyInitialized = 313,
};

namespace OdDb {

enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

enum Visibility { kVisible = 0, kInvisible = 1 };

enum LineWeight : int {
  kLnWt000 = 0,
  kLnWt005 = 5,
  kLnWt009 = 9,
  kLnWt013 = 13,
  kLnWt015 = 15,
  kLnWt018 = 18,
  kLnWt020 = 20,
  kLnWt025 = 25,
  kLnWt030 = 30,
  kLnWt035 = 35,
  kLnWt040 = 40,
  kLnWt050 = 50,
  kLnWt053 = 53,
  kLnWt060 = 60,
  kLnWt070 = 70,
  kLnWt080 = 80,
  kLnWt090 = 90,
  kLnWt100 = 100,
  kLnWt106 = 106,
  kLnWt120 = 120,
  kLnWt140 = 140,
  kLnWt158 = 158,
  kLnWt200 = 200,
  kLnWt211 = 211,
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3
};

// The INSUNITS values, in file order.
enum UnitsValue {
  kUnitsUndefined = 0,
  kUnitsInches = 1,
  kUnitsFeet = 2,
  kUnitsMiles = 3,
  kUnitsMillimeters = 4,
  kUnitsCentimeters = 5,
  kUnitsMeters = 6,
  kUnitsKilometers = 7,
  kUnitsMicroinches = 8,
  kUnitsMils = 9,
  kUnitsYards = 10,
  kUnitsAngstroms = 11,
  kUnitsNanometers = 12,
  kUnitsMicrons = 13,
  kUnitsDecimeters = 14,
  kUnitsDekameters = 15,
  kUnitsHectometers = 16,
  kUnitsGigameters = 17,
  kUnitsAstronomical = 18,
  kUnitsLightYears = 19,
  kUnitsParsecs = 20,
  kUnitsMax = kUnitsParsecs
};

enum Planarity { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };

enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
enum Vertex2dType { k2dVertex = 0, k2dSplineCtlVertex = 1, k2dSplineFitVertex = 2, k2dCurveFitVertex = 3 };
enum Vertex3dType { k3dSimpleVertex = 0, k3dControlVertex = 1, k3dFitVertex = 2 };

enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

enum DwgVersion {
  kDHL_MC0_0 = 0,
  kDHL_1012 = 19,
  kDHL_1009 = 16,
  kDHL_1014 = 21,
  kDHL_1015 = 23,
  kDHL_1018 = 25,
  kDHL_1021 = 27,
  kDHL_1024 = 29,
  kDHL_1027 = 31,
  kDHL_1032 = 33,
  kDHL_CURRENT = kDHL_1032,
  kDHL_Unknown = 32766
};

enum MeasurementValue { kEnglish = 0, kMetric = 1 };

} // namespace OdDb

namespace OdRx {
// kDictCollated walks entries in the order they were added; kDictSorted by name, without regard to case.
enum DictIterType { kDictCollated = 0, kDictSorted = 1 };
} // namespace OdRx

enum OdFontType { kFontTypeUnknown = 0, kFontTypeShx = 1, kFontTypeTrueType = 2, kFontTypeShape = 3, kFontTypeBig = 4 };

namespace Oda {
enum FileShareMode { kShareDenyReadWrite = 0x10, kShareDenyWrite = 0x20, kShareDenyRead = 0x30, kShareDenyNo = 0x40 };
} // namespace Oda

// Handles: 64-bit numbers unique within one database; 0 means "no handle" (an object outside any database).
class OdDbHandle {
public:
  OdDbHandle() = default;
  OdDbHandle(OdUInt64 value) : m_value(value) {}
  operator OdUInt64() const { return m_value; }
  bool isNull() const { return m_value == 0; }
  OdUInt64 value() const { return m_value; }
  OdDbHandle& operator++() {
    ++m_value;
    return *this;
  }

private:
  OdUInt64 m_value = 0;
};
