#pragma once
// A result buffer: one typed value tagged with a DXF group code, chained into lists. Header variables are stored
// as chains (a point is one buffer with code 10 whose value is the point).

#include "Ge/GePoint3d.h"
#include "RxObject.h"

class OdDxfCode {
public:
  enum Type {
    Unknown = 0,
    Name = 1,
    String = 2,
    Bool = 3,
    Integer8 = 4,
    Integer16 = 5,
    Integer32 = 6,
    Double = 7,
    Angle = 8,
    Point = 9,
    BinaryChunk = 10,
    LayerName = 11,
    Handle = 12,
    ObjectId = 13,
    SoftPointerId = 14,
    HardPointerId = 15,
    SoftOwnershipId = 16,
    HardOwnershipId = 17,
    Integer64 = 18
  };
  // The value type a group code carries.
  static Type _getType(int code);
};

class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdResBuf : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdResBuf);

public:
  static OdResBufPtr newRb(int restype);
  static OdResBufPtr newRb(int restype, OdInt16 v) {
    auto r = newRb(restype);
    r->setInt16(v);
    return r;
  }
  static OdResBufPtr newRb(int restype, OdInt32 v) {
    auto r = newRb(restype);
    r->setInt32(v);
    return r;
  }
  static OdResBufPtr newRb(int restype, double v) {
    auto r = newRb(restype);
    r->setDouble(v);
    return r;
  }
  static OdResBufPtr newRb(int restype, const OdString& v) {
    auto r = newRb(restype);
    r->setString(v);
    return r;
  }
  static OdResBufPtr newRb(int restype, const OdGePoint3d& v) {
    auto r = newRb(restype);
    r->setPoint3d(v);
    return r;
  }

  int restype() const { return m_type; }
  void setRestype(int t) { m_type = t; }
  OdResBufPtr next() const { return m_next; }
  OdResBufPtr last() const;
  void setNext(const OdResBufPtr& n) { m_next = n; }

  bool getBool() const { return m_int != 0; }
  OdInt8 getInt8() const { return static_cast<OdInt8>(m_int); }
  OdInt16 getInt16() const { return static_cast<OdInt16>(m_int); }
  OdInt32 getInt32() const { return static_cast<OdInt32>(m_int); }
  OdInt64 getInt64() const { return m_int; }
  double getDouble() const { return m_double; }
  const OdString& getString() const { return m_string; }
  OdGePoint3d getPoint3d() const { return m_point; }
  OdGePoint2d getPoint2d() const { return m_point.convert2d(); }
  OdUInt64 getHandle() const { return static_cast<OdUInt64>(m_int); }

  void setBool(bool v) { m_int = v; }
  void setInt8(OdInt8 v) { m_int = v; }
  void setInt16(OdInt16 v) { m_int = v; }
  void setInt32(OdInt32 v) { m_int = v; }
  void setInt64(OdInt64 v) { m_int = v; }
  void setDouble(double v) { m_double = v; }
  void setString(const OdString& v) { m_string = v; }
  void setPoint3d(const OdGePoint3d& v) { m_point = v; }
  void setHandle(OdUInt64 v) { m_int = static_cast<OdInt64>(v); }

private:
  int m_type = -1;
  OdInt64 m_int = 0;
  double m_double = 0.0;
  OdString m_string;
  OdGePoint3d m_point;
  OdResBufPtr m_next;
};
