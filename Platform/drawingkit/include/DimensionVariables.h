#pragma once
// Dimension variables by name. A dimension style keeps each under its DXF group code, which is its value here,
// and so does the list of overrides a dimension or a leader keeps in its extended data. DimVar::Default gives what
// a variable is where neither sets it: the value of a new imperial drawing.

namespace DimVar {

enum Code : int {
  DIMPOST = 3,      // prefix and suffix of the measurement ("<>" stands for it)
  DIMAPOST = 4,     // the same for alternate units
  DIMBLK_NAME = 5,  // arrowhead block, by name (files before R2000)
  DIMBLK1_NAME = 6, // first arrowhead block with DIMSAH, by name
  DIMBLK2_NAME = 7, // second arrowhead block with DIMSAH, by name
  DIMSCALE = 40,    // overall scale (0: fitted to the layout's viewports)
  DIMASZ = 41,      // arrowhead size
  DIMEXO = 42,      // extension line offset from the origin points
  DIMDLI = 43,      // dimension line spacing of baseline dimensions
  DIMEXE = 44,      // extension line extension past the dimension line
  DIMRND = 45,      // rounding of linear measurements
  DIMDLE = 46,      // dimension line extension past the extension lines
  DIMTP = 47,       // plus tolerance
  DIMTM = 48,       // minus tolerance
  DIMTOL = 71,      // tolerances shown
  DIMLIM = 72,      // limits shown
  DIMTIH = 73,      // text inside horizontal
  DIMTOH = 74,      // text outside horizontal
  DIMSE1 = 75,      // first extension line suppressed
  DIMSE2 = 76,      // second extension line suppressed
  DIMTAD = 77,      // text above the dimension line
  DIMZIN = 78,      // zero suppression of linear measurements
  DIMAZIN = 79,     // zero suppression of angles
  DIMARCSYM = 90,   // arc length symbol: 0 before, 1 above, 2 none
  DIMTXT = 140,     // text height
  DIMCEN = 141,     // centre mark size (negative: centre lines)
  DIMTSZ = 142,     // tick size (0: arrowheads)
  DIMALTF = 143,    // alternate units factor
  DIMLFAC = 144,    // linear measurement factor
  DIMTVP = 145,     // text vertical position
  DIMTFAC = 146,    // tolerance text height factor
  DIMGAP = 147,     // gap round the text
  DIMALTRND = 148,  // rounding of alternate units
  DIMALT = 170,     // alternate units shown
  DIMALTD = 171,    // alternate units decimals
  DIMTOFL = 172,    // dimension line drawn between the extension lines even with the text outside
  DIMSAH = 173,     // separate arrowhead blocks (DIMBLK1, DIMBLK2)
  DIMTIX = 174,     // text forced between the extension lines
  DIMSOXD = 175,    // no dimension line outside the extension lines
  DIMCLRD = 176,    // dimension line colour
  DIMCLRE = 177,    // extension line colour
  DIMCLRT = 178,    // text colour
  DIMADEC = 179,    // angle decimals (-1: DIMDEC)
  DIMUNIT = 270,    // units of files before R2000
  DIMDEC = 271,     // decimals of linear measurements
  DIMTDEC = 272,    // tolerance decimals
  DIMALTU = 273,    // alternate units format
  DIMALTTD = 274,   // alternate tolerance decimals
  DIMAUNIT = 275,   // angle format
  DIMFRAC = 276,    // fraction format
  DIMLUNIT = 277,   // linear units format
  DIMDSEP = 278,    // decimal separator (a character)
  DIMTMOVE = 279,   // text movement
  DIMJUST = 280,    // horizontal text justification
  DIMSD1 = 281,     // first dimension line suppressed
  DIMSD2 = 282,     // second dimension line suppressed
  DIMTOLJ = 283,    // tolerance vertical justification
  DIMTZIN = 284,    // tolerance zero suppression
  DIMALTZ = 285,    // alternate units zero suppression
  DIMALTTZ = 286,   // alternate tolerance zero suppression
  DIMFIT = 287,     // fit of files before R2000
  DIMUPT = 288,     // text placed by the user
  DIMATFIT = 289,   // arrowheads and text fit
  DIMTXSTY = 340,   // text style
  DIMLDRBLK = 341,  // leader arrowhead block
  DIMBLK = 342,     // arrowhead block
  DIMBLK1 = 343,    // first arrowhead block with DIMSAH
  DIMBLK2 = 344,    // second arrowhead block with DIMSAH
  DIMLWD = 371,     // dimension line weight
  DIMLWE = 372,     // extension line weight
};

constexpr double Default(Code variable) {
  switch (variable) {
    case DIMSCALE:
    case DIMLFAC:
    case DIMTFAC:
    case DIMTIH:
    case DIMTOH: return 1.0;
    case DIMASZ:
    case DIMEXE:
    case DIMTXT: return 0.18;
    case DIMEXO: return 0.0625;
    case DIMGAP:
    case DIMCEN: return 0.09;
    case DIMLUNIT: return 2;
    case DIMDEC:
    case DIMTDEC: return 4;
    case DIMDSEP: return '.';
    case DIMALTF: return 25.4;
    case DIMDLI: return 0.38;
    case DIMUNIT:
    case DIMALTU:
    case DIMALTD:
    case DIMALTTD: return 2;
    case DIMFIT:
    case DIMATFIT: return 3;
    case DIMTOLJ: return 1;
    case DIMLWD:
    case DIMLWE: return -2; // by block
    default: return 0.0;
  }
}

} // namespace DimVar
