#include "HeaderVariables.h"

namespace Dwg {
namespace {

void Time(BitReader& d) {
  d.BL();
  d.BL();
}

// Insertion base, extents, limits, elevation and the UCS of one space.
void ReadSpace(BitReader& d, BitReader& h, bool r2000, Point3& insbase, Point3& extmin, Point3& extmax, Point2& limmin,
               Point2& limmax, double& elevation) {
  insbase = d.BD3();
  extmin = d.BD3();
  extmax = d.BD3();
  limmin = d.RD2();
  limmax = d.RD2();
  elevation = d.BD();
  for (int i = 0; i < 3; ++i) d.BD3();
  h.H();
  if (r2000) {
    h.H();
    d.BS();
    h.H();
    for (int i = 0; i < 6; ++i) d.BD3();
  }
}

// Drawing modes, units and their precisions.
void ReadModes(BitReader& d, BitReader& h, HeaderVariables& v) {
  const Version ver = d.GetVersion();
  const bool r13_14 = ver <= Version::R14;
  const bool r2004 = ver >= Version::R2004;
  const bool r2013 = ver >= Version::R2013;
  if (r2013) d.BLL();
  d.BD();
  d.BD();
  d.BD();
  d.BD();
  for (auto& name : v.unitNames) name = d.T();
  d.BL();
  d.BL();
  if (r13_14) d.BS();
  if (ver <= Version::R2000) h.H();
  v.dimaso = d.B();
  v.dimsho = d.B();
  if (r13_14) d.B();
  v.plinegen = d.B();
  v.orthomode = d.B();
  v.regenmode = d.B();
  v.fillmode = d.B();
  v.qtextmode = d.B();
  v.psltscale = d.B();
  v.limcheck = d.B();
  if (r13_14) d.B();
  if (r2004) d.B();
  v.usrtimer = d.B();
  v.skpoly = d.B();
  v.angdir = d.B();
  v.splframe = d.B();
  if (r13_14) {
    d.B();
    d.B();
  }
  v.mirrtext = d.B();
  v.worldview = d.B();
  if (r13_14) d.B();
  v.tilemode = d.B();
  v.plimcheck = d.B();
  v.visretain = d.B();
  if (r13_14) d.B();
  v.dispsilh = d.B();
  v.pellipse = d.B();
  v.proxygraphics = d.BS();
  if (r13_14) d.BS();
  v.treedepth = d.BS();
  v.lunits = d.BS();
  v.luprec = d.BS();
  v.aunits = d.BS();
  v.auprec = d.BS();
  if (r13_14) d.BS();
  v.attmode = d.BS();
  if (r13_14) d.BS();
  v.pdmode = d.BS();
  if (r13_14) d.BS();
  if (r2004) {
    d.BL();
    d.BL();
    d.BL();
  }
}

// Drawing settings: curve and surface subdivisions, sizes, the menu and the drawing times.
void ReadSettings(BitReader& d, BitReader&, HeaderVariables& v) {
  const Version ver = d.GetVersion();
  const bool r2004 = ver >= Version::R2004;
  for (int i = 0; i < 5; ++i) d.BS();
  v.splinesegs = d.BS();
  v.surfu = d.BS();
  v.surfv = d.BS();
  v.surftype = d.BS();
  v.surftab1 = d.BS();
  v.surftab2 = d.BS();
  v.splinetype = d.BS();
  v.shadedge = d.BS();
  v.shadedif = d.BS();
  v.unitmode = d.BS();
  v.maxactvp = d.BS();
  v.isolines = d.BS();
  v.cmljust = d.BS();
  v.textqlty = d.BS();
  v.ltscale = d.BD();
  v.textsize = d.BD();
  v.tracewid = d.BD();
  v.sketchinc = d.BD();
  v.filletrad = d.BD();
  v.thickness = d.BD();
  v.angbase = d.BD();
  v.pdsize = d.BD();
  v.plinewid = d.BD();
  for (int i = 0; i < 5; ++i) d.BD();
  v.chamfera = d.BD();
  v.chamferb = d.BD();
  v.chamferc = d.BD();
  v.chamferd = d.BD();
  v.facetres = d.BD();
  v.cmlscale = d.BD();
  v.celtscale = d.BD();
  v.menu = d.T();
  Time(d);
  Time(d);
  if (r2004) {
    d.BL();
    d.BL();
    d.BL();
  }
  Time(d);
  Time(d);
}

// The current colour, layer and styles, and the handle seed.
void ReadCurrentObjects(BitReader& d, BitReader& h, HeaderVariables& v) {
  const Version ver = d.GetVersion();
  const bool r2000 = ver >= Version::R2000;
  const bool r2007 = ver >= Version::R2007;
  v.cecolor = d.CMC();
  v.handseed = d.H();
  v.clayer = h.H();
  v.textstyle = h.H();
  v.celtype = h.H();
  if (r2007) v.cmaterial = h.H();
  v.dimstyle = h.H();
  v.cmlstyle = h.H();
  if (r2000) v.psvpscale = d.BD();
}

// The dimension variables; the import keeps the scale, the arrow and text sizes and the gap.
void ReadDimensionVariables(BitReader& d, BitReader& h, HeaderVariables& v) {
  const Version ver = d.GetVersion();
  const bool r13_14 = ver <= Version::R14;
  const bool r2000 = ver >= Version::R2000;
  const bool r2007 = ver >= Version::R2007;
  const bool r2010 = ver >= Version::R2010;
  if (r13_14) {
    SkipR13DimensionSwitches(d);
    h.H();
  }
  v.dimscale = d.BD();
  v.dimasz = d.BD();
  for (int i = 0; i < 7; ++i) d.BD();
  if (r2007) {
    d.BD();
    d.BD();
    d.BS();
    d.CMC();
  }
  if (r2000) {
    for (int i = 0; i < 6; ++i) d.B();
    for (int i = 0; i < 3; ++i) d.BS();
  }
  if (r2007) d.BS();
  v.dimtxt = d.BD();
  for (int i = 0; i < 6; ++i) d.BD();
  v.dimgap = d.BD();
  if (r13_14)
    for (int i = 0; i < 5; ++i) d.T();
  if (r2000) {
    d.BD();
    d.B();
    d.BS();
    for (int i = 0; i < 4; ++i) d.B();
  }
  d.CMC();
  d.CMC();
  d.CMC();
  if (r2000) {
    for (int i = 0; i < 11; ++i) d.BS();
    d.B();
    d.B();
    for (int i = 0; i < 4; ++i) d.BS();
    d.B();
    d.BS();
  }
  if (r2007) d.B();
  if (r2010) {
    d.B();
    d.BD();
    d.T();
    d.BD();
    d.T();
  }
  if (r2000)
    for (int i = 0; i < 5; ++i) h.H();
  if (r2007)
    for (int i = 0; i < 3; ++i) h.H();
  if (r2000) {
    d.BS();
    d.BS();
  }
}

// The handles of the table controls and of the first dictionaries.
void ReadTableControls(BitReader& d, BitReader& h, HeaderVariables& v) {
  const Version ver = d.GetVersion();
  v.blockControl = h.H();
  v.layerControl = h.H();
  v.styleControl = h.H();
  v.ltypeControl = h.H();
  v.viewControl = h.H();
  v.ucsControl = h.H();
  v.vportControl = h.H();
  v.appidControl = h.H();
  v.dimstyleControl = h.H();
  if (ver <= Version::R2000) v.vxControl = h.H();
  v.dictGroup = h.H();
  v.dictMlinestyle = h.H();
  v.dictNamedObjects = h.H();
}

// Variables of later releases, up to the two spaces and the standard linetypes.
void ReadLaterVariables(BitReader& d, BitReader& h, HeaderVariables& v) {
  const Version ver = d.GetVersion();
  const bool r2000 = ver >= Version::R2000;
  const bool r2004 = ver >= Version::R2004;
  const bool r2007 = ver >= Version::R2007;
  const bool r2013 = ver >= Version::R2013;
  if (r2000) {
    d.BS();
    d.BS();
    v.hyperlinkbase = d.T();
    v.stylesheet = d.T();
    v.dictLayout = h.H();
    v.dictPlotsettings = h.H();
    v.dictPlotstylename = h.H();
  }
  if (r2004) {
    v.dictMaterial = h.H();
    v.dictColor = h.H();
  }
  if (r2007) v.dictVisualstyle = h.H();
  if (r2013) h.H();
  if (r2000) {
    v.flags = d.BL();
    v.insunits = d.BS();
    v.cepsntype = d.BS();
    if (v.cepsntype == 3) h.H();
    v.fingerprintGuid = d.T();
    v.versionGuid = d.T();
  }
  if (r2004) {
    for (int i = 0; i < 6; ++i) d.RC();
    d.BS();
    d.BS();
    d.RC();
    d.RC();
    v.projectName = d.T();
  }
  v.blockRecordPaperSpace = h.H();
  v.blockRecordModelSpace = h.H();
  v.ltypeByLayer = h.H();
  v.ltypeByBlock = h.H();
  v.ltypeContinuous = h.H();
}

} // namespace

// The variables follow one fixed order; the release decides which of them are present. Handles come from the
// handle stream and text from the string stream in R2007+ (the two readers are the same one before).
bool ReadHeaderVariables(BitReader& d, BitReader& h, HeaderVariables& v) {
  const bool r2000 = d.GetVersion() >= Version::R2000;
  ReadModes(d, h, v);
  ReadSettings(d, h, v);
  ReadCurrentObjects(d, h, v);
  // Paper space, then model space: the same run of variables for each.
  ReadSpace(d, h, r2000, v.pinsbase, v.pextmin, v.pextmax, v.plimmin, v.plimmax, v.pelevation);
  ReadSpace(d, h, r2000, v.insbase, v.extmin, v.extmax, v.limmin, v.limmax, v.elevation);
  if (r2000) {
    d.T();
    d.T();
  }
  ReadDimensionVariables(d, h, v);
  ReadTableControls(d, h, v);
  if (!d.Ok() || !h.Ok()) return false;
  // From here on a short stream loses only defaults.
  ReadLaterVariables(d, h, v);
  return true;
}

void SkipR13DimensionSwitches(BitReader& d) {
  for (int i = 0; i < 11; ++i) d.B();
  d.RC();
  d.RC();
  d.B();
  d.B();
  for (int i = 0; i < 3; ++i) d.RC();
  d.B();
  for (int i = 0; i < 4; ++i) d.RC();
  for (int i = 0; i < 6; ++i) d.BS();
}

bool ReadTemplateMeasurement(const std::vector<std::uint8_t>& templ, Version version, std::int16_t& measurement) {
  if (templ.size() < 4) return false;
  std::size_t length = templ[0] | (templ[1] << 8);
  if (version >= Version::R2007 && 2 + 2 * length + 2 <= templ.size()) length *= 2;
  if (2 + length + 2 > templ.size()) return false;
  measurement = std::int16_t(templ[2 + length] | (templ[3 + length] << 8));
  return true;
}

} // namespace Dwg
