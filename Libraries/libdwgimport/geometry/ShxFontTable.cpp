#include "geometry/ShxFontTable.h"

namespace DwgImport {

const ShxFontTable& GetShxFontTable() {
  static const ShxFontTable table{
      {"acaderef.shx", "AcadEref"}, {"amdtsymbols.shx", "AMDTSymbols"},
      {"amgdt.shx", "AMGDT"},       {"complex.shx", "Complex"},
      {"geniso.shx", "GENISO"},     {"greekc.shx", "GreekC"},
      {"greeks.shx", "GreekS"},     {"isocp.shx", "ISOCP"},
      {"isocp2.shx", "ISOCP2"},     {"isocp3.shx", "ISOCP3"},
      {"isoct.shx", "ISOCT"},       {"isoct2.shx", "ISOCT2"},
      {"isoct3.shx", "ISOCT3"},     {"isocteur.shx", "ISOCTEUR"},
      {"italic.shx", "Italic"},     {"italicc.shx", "ItalicC"},
      {"italict.shx", "ItalicT"},   {"monotxt.shx", "Monotxt"},
      {"scriptc.shx", "ScriptC"},   {"scripts.shx", "ScriptS"},
      {"simplex.shx", "Simplex"},   {"syastro.shx", "Syastro"},
      {"romanc.shx", "RomanC"},     {"romand.shx", "RomanD"},
      {"romans.shx", "RomanS"},     {"romant.shx", "RomanT"},
      {"txt.shx", "Txt"},
  };
  return table;
}

} // namespace DwgImport
