#pragma once
// A multiline style: the offset lines (elements) and the end caps of multilines.

#include <vector>

#include "Cm/CmColor.h"
#include "DbObject.h"

class OdDbMlineStyle : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbMlineStyle);

public:
  struct Element {
    double offset = 0.0;
    OdCmColor color;
    OdDbObjectId linetype;
  };
  const OdString& name() const { return m_name; }
  void setName(const OdString& n) { m_name = n; }
  const OdString& description() const { return m_description; }
  void setDescription(const OdString& d) { m_description = d; }
  // Flags: 1 fill on, 2 show miters, 16 start square cap, 32 start inner arcs, 64 start round cap,
  // 256 end square cap, 512 end inner arcs, 1024 end round cap.
  int flags() const { return m_flags; }
  void setFlags(int f) { m_flags = f; }
  bool filled() const { return (m_flags & 1) != 0; }
  bool showMiters() const { return (m_flags & 2) != 0; }
  OdCmColor fillColor() const { return m_fill; }
  void setFillColor(const OdCmColor& c) { m_fill = c; }
  double startAngle() const { return m_startAngle; }
  double endAngle() const { return m_endAngle; }
  void setAngles(double s, double e) {
    m_startAngle = s;
    m_endAngle = e;
  }
  int numElements() const { return static_cast<int>(m_elements.size()); }
  void getElementAt(int i, double& offset, OdCmColor& color, OdDbObjectId& linetype) const;
  void addElement(double offset, const OdCmColor& color, const OdDbObjectId& linetype) {
    m_elements.push_back({offset, color, linetype});
  }

private:
  OdString m_name, m_description;
  int m_flags = 0;
  OdCmColor m_fill;
  double m_startAngle = OdaPI2Value(), m_endAngle = OdaPI2Value();
  std::vector<Element> m_elements;
  static constexpr double OdaPI2Value() { return 1.5707963267948966; }
};
using OdDbMlineStylePtr = OdSmartPtr<OdDbMlineStyle>;
