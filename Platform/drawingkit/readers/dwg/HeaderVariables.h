#pragma once
// The header variables a drawing import uses, decoded from the Header section, and MEASUREMENT from the Template
// section (it is not stored with the others).

#include <cstdint>
#include <string>
#include <vector>

#include "BitReader.h"

namespace Dwg {

struct HeaderVariables {
  std::string unitNames[4];
  bool dimaso = false, dimsho = false, plinegen = false, orthomode = false, regenmode = true, fillmode = true,
       qtextmode = false, psltscale = true, limcheck = false, usrtimer = true, skpoly = false, angdir = false,
       splframe = false, mirrtext = false, worldview = true, tilemode = true, plimcheck = false, visretain = true,
       dispsilh = false, pellipse = false;
  std::int16_t proxygraphics = 1, treedepth = 3020, lunits = 2, luprec = 4, aunits = 0, auprec = 0, attmode = 1,
               pdmode = 0, splinesegs = 8, surfu = 6, surfv = 6, surftype = 6, surftab1 = 6, surftab2 = 6,
               splinetype = 6, shadedge = 3, shadedif = 70, unitmode = 0, maxactvp = 64, isolines = 4, cmljust = 0,
               textqlty = 50;
  double ltscale = 1, textsize = 0.2, tracewid = 0.05, sketchinc = 0.1, filletrad = 0, thickness = 0, angbase = 0,
         pdsize = 0, plinewid = 0, chamfera = 0, chamferb = 0, chamferc = 0, chamferd = 0, facetres = 0.5, cmlscale = 1,
         celtscale = 1, psvpscale = 0, pelevation = 0, elevation = 0;
  std::string menu;
  CmColor cecolor;
  std::uint64_t handseed = 0, clayer = 0, textstyle = 0, celtype = 0, cmaterial = 0, dimstyle = 0, cmlstyle = 0;
  Point3 pinsbase, pextmin, pextmax, insbase, extmin, extmax;
  Point2 plimmin, plimmax, limmin, limmax;
  double dimscale = 1, dimasz = 0.18, dimtxt = 0.18, dimgap = 0.09;
  std::uint64_t blockControl = 0, layerControl = 0, styleControl = 0, ltypeControl = 0, viewControl = 0, ucsControl = 0,
                vportControl = 0, appidControl = 0, dimstyleControl = 0, vxControl = 0;
  std::uint64_t dictGroup = 0, dictMlinestyle = 0, dictNamedObjects = 0, dictLayout = 0, dictPlotsettings = 0,
                dictPlotstylename = 0, dictMaterial = 0, dictColor = 0, dictVisualstyle = 0;
  std::int32_t flags = 0x2A1D;
  std::int16_t insunits = 0;
  std::int16_t cepsntype = 0;
  std::string hyperlinkbase, stylesheet, fingerprintGuid, versionGuid, projectName;
  std::uint64_t blockRecordPaperSpace = 0, blockRecordModelSpace = 0, ltypeByLayer = 0, ltypeByBlock = 0,
                ltypeContinuous = 0;
  // From the Template section: 0 imperial, 1 metric.
  std::int16_t measurement = 0;

  // FLAGS bits: the current lineweight index (29 = by layer) and whether lineweights are displayed.
  int CelweightIndex() const { return flags & 0x1F; }
  bool Lwdisplay() const { return (flags & 0x200) == 0; }
};

// Reads the variables up to the control-object handles and named dictionaries; false when the stream ended early
// or held a malformed value before them.
bool ReadHeaderVariables(BitReader& data, BitReader& handles, HeaderVariables& out);
// The R13-R14 run of dimension switches (DIMTOL .. DIMALTTD) that the header and DIMSTYLE records share.
void SkipR13DimensionSwitches(BitReader& d);
// MEASUREMENT: RS description length, the description, RS value.
bool ReadTemplateMeasurement(const std::vector<std::uint8_t>& templ, Version version, std::int16_t& measurement);

} // namespace Dwg
