#include "ImportCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "Aspecta/DocumentRenderer.h"
#include "Renderer/Colour.h"

namespace CadOpen {

namespace {

bool ParseColour(const std::string& text, Kernel::Consolidated<Renderer::Colour>& colour) {
  std::string hex = text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) return false;
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
  const std::uint8_t a = hex.size() == 8 ? std::uint8_t(value) : 255;
  const unsigned long rgb = hex.size() == 8 ? value >> 8 : value;
  colour = Renderer::ColourRGB::Create(
      Renderer::MakePixel(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), a), 1.0, 0.0, "");
  return true;
}

bool ParseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && end != text.c_str() && std::isfinite(value);
}

} // namespace

namespace {

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name without its extension ("plan" of "plan.dwg"; a name that starts with its only dot stays whole).
std::string StemOf(const std::string& path) {
  std::string name = FileNameOf(path);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

} // namespace

std::string ImportCommandLine::OutputFor(const std::string& drawing) const {
  if (!WritesToFolder()) return output;
  // Twins of one name (plan.dwg beside plan.dxf) keep their own extensions apart: plan.dwg.pdf, plan.dxf.pdf.
  const std::string stem = StemOf(drawing);
  const std::string name = FileNameOf(drawing);
  const bool twin = std::any_of(drawings.begin(), drawings.end(), [&](const std::string& other) {
    return StemOf(other) == stem && FileNameOf(other) != name;
  });
  return outputFolder + (outputFolder.back() == '/' ? "" : "/") + (twin ? name : stem) + "." + format;
}

const char* ImportCommandLine::Usage() {
  return "usage: cadopen DRAWING --stats\n"
         "       cadopen DRAWING --tree [import options]\n"
         "       cadopen DRAWING -o OUT.png|OUT.pdf|OUT.svg [--spread N] [import options]\n"
         "       cadopen DRAWING... -O FOLDER [--format pdf|png|svg] [--spread N] [import options]\n"
         "       cadopen DRAWING --thumbnail OUT.png  (the preview image stored in the drawing)\n"
         "       cadopen --version | --help\n"
         "-O writes each drawing to FOLDER (made when missing) under the drawing's name, as PDF unless --format says\n"
         "otherwise (plan.dwg and plan.dxf both given keep their extensions: plan.dwg.pdf, plan.dxf.pdf); a drawing\n"
         "that fails is reported and the others go on; a last line sums up the run.\n"
         "import options:\n"
         "  --model                  the model layout (default)\n"
         "  --layout NAME            the paper-space layout of that exact name\n"
         "  --pages                  every paper-space layout, each on a spread of its own\n"
         "  --grid                   every paper-space layout, all on one spread\n"
         "  --no-fit                 keep the model's size instead of fitting it to the page\n"
         "  --handles                show entity handles in node descriptions\n"
         "  --no-layers              group by drawing structure instead of by layer\n"
         "  --remove-hidden          leave out invisible entities and hidden layers\n"
         "  --override-lineweights   every stroke a tenth of a point wide\n"
         "  --background RRGGBB      page colour (chooses the colour palette too)\n"
         "  --override-colour RRGGBB every stroke in this colour, fills in its hue\n"
         "  --dpi N                  page resolution (default 300; above 0, at most 100000)\n"
         "  --strict                 any warning of the import is an error: nothing is written\n"
         "  -q, --quiet              no warnings and no progress line\n"
         "  -h, --help               this text\n"
         "The drawing is recognised by its content (DWG, DXF, binary DXF, DXB) whatever its name. Warnings and\n"
         "failures go to standard error, each naming its drawing; a progress line too when that is a terminal.\n"
         "exit codes: 0 done; 1 the output could not be written; 2 the command line is wrong;\n"
         "            3 written, but the import left content out to keep within its limits (the warning says what);\n"
         "            4 the import warned and --strict is given: nothing written;\n"
         "            10 the drawing could not be read or has nothing to import; 40 the import failed.\n"
         "            With several drawings: the code of the first that failed, else 3 when one was cut, else 0.\n";
}

std::optional<ImportCommandLine> ImportCommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  ImportCommandLine line;
  line.options = Kernel::MakeCounted<DwgImport::ImportOptions>();
  DwgImport::ImportOptions& o = *line.options;
  o.LayoutSelectionType = DwgImport::Model;
  o.SetDpi(DwgImport::ImportOptions::kDefaultDpi);
  bool haveMode = false, haveFormat = false;
  auto setMode = [&](Mode mode) {
    if (haveMode && line.mode != mode) {
      error = "choose one of --stats, --tree, -o, -O and --thumbnail";
      return false;
    }
    haveMode = true;
    line.mode = mode;
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // An output given once only, whichever option gives it.
    auto outputValue = [&](std::string& out) {
      if (!out.empty()) {
        error = a + " is given twice";
        return false;
      }
      if (!value(out)) return false;
      if (out.empty()) error = a + " needs a value";
      return !out.empty();
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      line.mode = Mode::Help;
      return line;
    } else if (a == "--version") {
      line.mode = Mode::Version;
      return line;
    } else if (a == "--stats") {
      if (!setMode(Mode::Stats)) return std::nullopt;
    } else if (a == "--tree") {
      if (!setMode(Mode::Tree)) return std::nullopt;
    } else if (a == "-o") {
      if (!line.outputFolder.empty()) {
        error = "choose -o for one drawing or -O for a folder";
        return std::nullopt;
      }
      if (!setMode(Mode::Render) || !outputValue(line.output)) return std::nullopt;
      if (!DocumentRenderer::FormatOfName(line.output)) {
        error = "the output must end in .png, .pdf or .svg";
        return std::nullopt;
      }
    } else if (a == "-O") {
      if (!line.output.empty()) {
        error = "choose -o for one drawing or -O for a folder";
        return std::nullopt;
      }
      if (!setMode(Mode::Render) || !outputValue(line.outputFolder)) return std::nullopt;
    } else if (a == "--format") {
      if (!value(v) || (v != "pdf" && v != "png" && v != "svg")) {
        error = "--format needs pdf, png or svg";
        return std::nullopt;
      }
      line.format = v;
      haveFormat = true;
    } else if (a == "--thumbnail") {
      if (!setMode(Mode::Thumbnail) || !outputValue(line.output)) return std::nullopt;
    } else if (a == "--spread") {
      double n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 1 || n != std::floor(n) || n > 1e6) {
        error = "--spread needs a page number from 1";
        return std::nullopt;
      }
      line.spread = static_cast<std::size_t>(n) - 1;
    } else if (a == "--model") {
      o.LayoutSelectionType = DwgImport::Model;
    } else if (a == "--layout") {
      if (!value(v)) return std::nullopt;
      o.LayoutSelectionType = DwgImport::SinglePage;
      o.LayoutName = v;
    } else if (a == "--pages") {
      o.LayoutSelectionType = DwgImport::AllPages;
      line.multipleSpreads = true;
    } else if (a == "--grid") {
      o.LayoutSelectionType = DwgImport::AllPages;
      line.multipleSpreads = false;
    } else if (a == "--no-fit") {
      o.AutofitModel = false;
    } else if (a == "--handles") {
      o.ShowHandles = true;
    } else if (a == "--no-layers") {
      o.BuildLayers = false;
    } else if (a == "--remove-hidden") {
      o.RemoveHiddenItems = true;
    } else if (a == "--override-lineweights") {
      o.OverrideLineWeights = true;
    } else if (a == "--background" || a == "--override-colour") {
      Kernel::Consolidated<Renderer::Colour> colour;
      if (!value(v) || !ParseColour(v, colour)) {
        error = a + " needs a colour RRGGBB or RRGGBBAA";
        return std::nullopt;
      }
      (a == "--background" ? o.BackgroundColour : o.OverrideColour) = colour;
    } else if (a == "--dpi") {
      double dpi = 0;
      if (!value(v) || !ParseNumber(v, dpi) || dpi == -1.0 || !DwgImport::ImportOptions::IsUsableDpi(dpi)) {
        error = "--dpi needs a number above 0 and at most 100000";
        return std::nullopt;
      }
      o.SetDpi(dpi);
    } else if (a == "--strict") {
      line.strict = true;
    } else if (a == "-q" || a == "--quiet") {
      line.quiet = true;
    } else if (!a.empty() && a[0] != '-') {
      line.drawings.push_back(a);
    } else {
      error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  if (line.drawings.empty()) {
    error = "no drawing given";
    return std::nullopt;
  }
  if (!haveMode) {
    error = "choose one of --stats, --tree, -o, -O and --thumbnail";
    return std::nullopt;
  }
  if (haveFormat && !line.WritesToFolder()) {
    error = "--format goes with -O (with -o the file's extension is the format)";
    return std::nullopt;
  }
  if (line.drawings.size() > 1 && !line.WritesToFolder()) {
    error = "several drawings need -O FOLDER";
    return std::nullopt;
  }
  return line;
}

} // namespace CadOpen
