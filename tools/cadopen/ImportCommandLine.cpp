/*
 * Turns cadopen's arguments into an ImportCommandLine, and writes the usage's option list from the
 * same table that parsing uses. Parse walks the arguments, keeps plain ones as drawings and hands
 * those with a dash to ParseOption, which finds the row in kOptions and runs its function through
 * Apply. These functions write to the line through one shared Parsing, which also carries the
 * message of a failure. Rules that join several options are checked after the walk, since options
 * may come in any order.
 */
#include "ImportCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "Aspecta/DocumentRenderer.h"
#include "Renderer/Colour.h"

namespace CadOpen {

namespace {

bool ParseColour(const std::string& text, Kernel::Consolidated<Renderer::Colour>& colour) {
  // For empty text, index 0 is the string's terminating null, so it falls through to the length
  // check and is refused.
  std::string hex = text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) return false;
  // Checked digit by digit because strtoul would also take spaces, a sign or a "0x" prefix.
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
  // Alpha comes last in the text. FF800040 gives alpha 0x40 and, shifted right by eight, FF8000:
  // red 255, green 128, blue 0. Six digits give an opaque colour.
  const std::uint8_t a = hex.size() == 8 ? std::uint8_t(value) : 255;
  const unsigned long rgb = hex.size() == 8 ? value >> 8 : value;
  colour = Renderer::ColourRGB::Create(
      Renderer::MakePixel(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), a), 1.0, 0.0, "");
  return true;
}

// A whole number of decimal digits only (no sign, no spaces), at most `most`.
bool ParseCount(const std::string& text, std::size_t most, std::size_t& value) {
  // Nine digits reach 999999999 at most, which fits 32 bits, so the sum below cannot overflow.
  // Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + std::size_t(c - '0');
  }
  return value <= most;
}

bool ParseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an earlier error would otherwise
  // look like this number's.
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  // Refuses numbers out of range, text left over after the number ("150x"), text with no number in
  // it, and the "inf" and "nan" that strtod accepts.
  return errno == 0 && end && *end == '\0' && end != text.c_str() && std::isfinite(value);
}

} // namespace

namespace {

// What the options have said so far, beside the command line they fill in.
struct Parsing {
  explicit Parsing(ImportCommandLine& filled) : line(filled) {}

  // A reference, so options write straight into the line that Parse returns; the line must outlive
  // this object.
  ImportCommandLine& line;
  // The option as it was spelled ("--dpi", "-o"), for the messages.
  std::string option;
  std::string error;
  // Tells a mode that was chosen from the one the line starts with.
  bool haveMode = false;
  // Parse has to know that --format was given, whatever its value, to refuse it where it does not
  // apply.
  bool haveFormat = false;
  // --help or --version: the rest of the command line is not looked at.
  bool finished = false;

  // The line's options must exist before the first option is applied; Parse creates them at its
  // start.
  DwgImport::ImportOptions& Import() { return *line.options; }

  // Returns false so that a caller can record the message and give up in one statement.
  bool Fail(const std::string& message) {
    error = message;
    return false;
  }
  bool SetMode(ImportCommandLine::Mode mode) {
    // The same mode twice passes: --stats --stats is accepted. A repeated -o passes here too and
    // is refused by SetOutput.
    if (haveMode && line.mode != mode) return Fail("choose one of --stats, --tree, -o, -O and --thumbnail");
    haveMode = true;
    line.mode = mode;
    return true;
  }
  // An output given once only, whichever option gives it.
  bool SetOutput(std::string& out, const std::string& value) {
    if (!out.empty()) return Fail(option + " is given twice");
    // Empty text stands for "not given yet" in the check above, so an empty value must be refused
    // or a second one would slip through.
    if (value.empty()) return Fail(option + " needs a value");
    out = value;
    return true;
  }
};

// One option of the command line. Its long form is given as --name VALUE or --name=VALUE; its short form, where it
// has one, as -x VALUE or -xVALUE, and short options without a value group (-qh).
struct Option {
  const char* name;  // the long form without its dashes
  char letter;       // the short form, or '\0'
  const char* value; // the value's name in the usage, or null for an option that takes none
  const char* help;  // its line in the usage, or null for one the synopsis shows
  // False with the message in parsing.error when the value is not understood.
  bool (*apply)(Parsing& parsing, const std::string& value);
};

using Mode = ImportCommandLine::Mode;

// The rows' order is the order of the usage's option lines and of the names in an ambiguity
// message. The functions capture nothing, as plain function pointers require, and reach all state
// through Parsing.
const Option kOptions[] = {
    {"help", 'h', nullptr, "this text",
     [](Parsing& p, const std::string&) {
       // Set directly and not through SetMode, so that --help works after another mode was chosen.
       p.line.mode = Mode::Help;
       p.finished = true;
       return true;
     }},
    {"version", '\0', nullptr, nullptr,
     [](Parsing& p, const std::string&) {
       p.line.mode = Mode::Version;
       p.finished = true;
       return true;
     }},
    {"stats", '\0', nullptr, nullptr, [](Parsing& p, const std::string&) { return p.SetMode(Mode::Stats); }},
    {"tree", '\0', nullptr, nullptr, [](Parsing& p, const std::string&) { return p.SetMode(Mode::Tree); }},
    {"output", 'o', "FILE", nullptr,
     [](Parsing& p, const std::string& v) {
       // -o and -O share the Render mode, so SetMode cannot tell them apart; each looks for the
       // other's output itself.
       if (!p.line.outputFolder.empty()) return p.Fail("choose -o for one drawing or -O for a folder");
       // The mode goes first: --thumbnail fills the same output field, and mixing the two should
       // be told as a choice of modes, not as an output given twice.
       if (!p.SetMode(Mode::Render) || !p.SetOutput(p.line.output, v)) return false;
       // Standard output has no extension to read a format from, so "-" skips this check.
       if (v != "-" && !DocumentRenderer::FormatOfName(v))
         return p.Fail("the output must end in .png, .pdf or .svg (or be - for standard output)");
       return true;
     }},
    {"output-folder", 'O', "FOLDER", nullptr,
     [](Parsing& p, const std::string& v) {
       if (!p.line.output.empty()) return p.Fail("choose -o for one drawing or -O for a folder");
       return p.SetMode(Mode::Render) && p.SetOutput(p.line.outputFolder, v);
     }},
    {"format", '\0', "pdf|png|svg", nullptr,
     [](Parsing& p, const std::string& v) {
       if (v != "pdf" && v != "png" && v != "svg") return p.Fail("--format needs pdf, png or svg");
       p.line.format = v;
       p.haveFormat = true;
       return true;
     }},
    {"thumbnail", '\0', "FILE", nullptr,
     [](Parsing& p, const std::string& v) { return p.SetMode(Mode::Thumbnail) && p.SetOutput(p.line.output, v); }},
    {"spread", '\0', "N", nullptr,
     [](Parsing& p, const std::string& v) {
       double n = 0;
       // The range is checked before the conversion below, as converting a double that does not
       // fit an integer type is undefined. Any spelling of a whole number passes, "1e2" for 100
       // included.
       if (!ParseNumber(v, n) || n < 1 || n != std::floor(n) || n > 1e6)
         return p.Fail("--spread needs a page number from 1");
       // Counted from 0 inside: --spread 3 is stored as 2.
       p.line.spread = static_cast<std::size_t>(n) - 1;
       return true;
     }},
    {"model", '\0', nullptr, "the model layout (default)",
     [](Parsing& p, const std::string&) {
       // --model, --layout, --pages and --grid set the same selection, so the last one given
       // decides it.
       p.Import().LayoutSelectionType = DwgImport::Model;
       return true;
     }},
    {"layout", '\0', "NAME", "the paper-space layout of that exact name",
     [](Parsing& p, const std::string& v) {
       p.Import().LayoutSelectionType = DwgImport::SinglePage;
       p.Import().LayoutName = v;
       return true;
     }},
    {"pages", '\0', nullptr, "every paper-space layout, each on a spread of its own",
     [](Parsing& p, const std::string&) {
       p.Import().LayoutSelectionType = DwgImport::AllPages;
       p.line.multipleSpreads = true;
       return true;
     }},
    {"grid", '\0', nullptr, "every paper-space layout, all on one spread",
     [](Parsing& p, const std::string&) {
       p.Import().LayoutSelectionType = DwgImport::AllPages;
       // Set even though --grid selects the same layouts as --pages, so that a --grid given later
       // undoes the separate spreads.
       p.line.multipleSpreads = false;
       return true;
     }},
    {"no-fit", '\0', nullptr, "keep the model's size instead of fitting it to the page",
     [](Parsing& p, const std::string&) {
       p.Import().AutofitModel = false;
       return true;
     }},
    {"handles", '\0', nullptr, "show entity handles in node descriptions",
     [](Parsing& p, const std::string&) {
       p.Import().ShowHandles = true;
       return true;
     }},
    {"no-layers", '\0', nullptr, "group by drawing structure instead of by layer",
     [](Parsing& p, const std::string&) {
       p.Import().BuildLayers = false;
       return true;
     }},
    {"remove-hidden", '\0', nullptr, "leave out invisible entities and hidden layers",
     [](Parsing& p, const std::string&) {
       p.Import().RemoveHiddenItems = true;
       return true;
     }},
    {"override-lineweights", '\0', nullptr, "every stroke a tenth of a point wide",
     [](Parsing& p, const std::string&) {
       p.Import().OverrideLineWeights = true;
       return true;
     }},
    {"background", '\0', "RRGGBB", "page colour (chooses the colour palette too)",
     [](Parsing& p, const std::string& v) {
       // The message uses the option as it was typed, which may be a shortened form.
       return ParseColour(v, p.Import().BackgroundColour) || p.Fail(p.option + " needs a colour RRGGBB or RRGGBBAA");
     }},
    {"override-colour", '\0', "RRGGBB", "every stroke in this colour, fills in its hue",
     [](Parsing& p, const std::string& v) {
       return ParseColour(v, p.Import().OverrideColour) || p.Fail(p.option + " needs a colour RRGGBB or RRGGBBAA");
     }},
    {"dpi", '\0', "N", "page resolution (default 300; above 0, at most 100000)",
     [](Parsing& p, const std::string& v) {
       double dpi = 0;
       // -1 is refused here by itself, whatever IsUsableDpi says of it.
       if (!ParseNumber(v, dpi) || dpi == -1.0 || !DwgImport::ImportOptions::IsUsableDpi(dpi))
         return p.Fail("--dpi needs a number above 0 and at most 100000");
       p.Import().SetDpi(dpi);
       return true;
     }},
    {"local-pictures", '\0', nullptr,
     "read pictures only from the drawing's folder and --picture-folder ones, font files only from their folders",
     [](Parsing& p, const std::string&) {
       p.Import().ConfinePictures = true;
       return true;
     }},
    {"picture-folder", '\0', "DIR", "pictures may come from DIR too (implies --local-pictures; repeatable)",
     [](Parsing& p, const std::string& v) {
       std::error_code missing;
       // The form with an error code does not throw: a folder that is missing or cannot be
       // examined counts as no folder and is refused.
       if (!std::filesystem::is_directory(v, missing)) return p.Fail(p.option + " needs an existing folder");
       p.Import().ConfinePictures = true;
       p.Import().PictureFolders.emplace_back(v);
       return true;
     }},
    {"unlimited", '\0', nullptr, "lift the import's limits on work and memory (drawings you trust)",
     [](Parsing& p, const std::string&) {
       p.Import().Unlimited = true;
       return true;
     }},
    {"shx-folder", '\0', "FOLDER", "look there for SHX font files after the drawing's folder (repeatable)",
     [](Parsing& p, const std::string& v) {
       // Only an empty name is refused; unlike --picture-folder, the folder's existence is not
       // checked here.
       if (v.empty()) return p.Fail("--shx-folder needs a folder");
       p.Import().ShxFontFolders.emplace_back(v);
       return true;
     }},
    {"strict", '\0', nullptr, "any warning of the import is an error: nothing is written",
     [](Parsing& p, const std::string&) {
       p.line.strict = true;
       return true;
     }},
    {"quiet", 'q', nullptr, "no warnings and no progress line",
     [](Parsing& p, const std::string&) {
       p.line.quiet = true;
       return true;
     }},
    {"jobs", 'j', "N", "convert N drawings side by side (default: the processors cadopen may run on)",
     [](Parsing& p, const std::string& v) {
       std::size_t n = 0;
       // ParseCount sets the upper bound only, so zero is refused separately.
       if (!ParseCount(v, 4096, n) || n == 0) return p.Fail(p.option + " needs a number from 1 to 4096");
       p.line.jobs = unsigned(n);
       return true;
     }},
    {"shard", '\0', "K/N", "only the drawings K, K+N, K+2N... of the run sorted by path (K from 0)",
     [](Parsing& p, const std::string& v) {
       const auto slash = v.find('/');
       std::size_t k = 0, n = 0;
       // The missing slash is tested first, because the substr calls rely on its position. "2/5"
       // gives shard 2 of 5; "5/5" fails since K must be below N, and "1/2/3" because "2/3" is not
       // all digits. N of at least 1 is what ShardOf needs to advance.
       if (slash == std::string::npos || !ParseCount(v.substr(0, slash), 999999999, k) ||
           !ParseCount(v.substr(slash + 1), 999999999, n) || n == 0 || k >= n)
         return p.Fail(p.option + " needs K/N with N from 1 and K from 0 to N-1");
       p.line.shard = k;
       p.line.shards = n;
       return true;
     }},
    {"report", '\0', "FILE", "append a line of JSON per drawing to FILE (what it wrote, its code, its costs)",
     [](Parsing& p, const std::string& v) { return p.SetOutput(p.line.report, v); }},
};

// The option of that long name, or else the only one whose name begins with it (--lay for --layout), as GNU
// programs take them; null with the message in parsing.error when there is none or more than one.
const Option* FindLong(Parsing& parsing, const std::string& spelled) {
  // Drops the two dashes, which ParseOption has already checked for.
  const std::string name = spelled.substr(2);
  std::vector<const Option*> begun;
  for (const Option& option : kOptions) {
    // An exact name wins at once, so --output is found although --output-folder begins with it
    // too.
    if (name == option.name) return &option;
    // An empty name, as in "--=x", begins every option; leaving it out makes it an unknown
    // argument, not an ambiguous one.
    if (!name.empty() && std::string_view(option.name).starts_with(name)) begun.push_back(&option);
  }
  if (begun.size() == 1) return begun.front();
  if (begun.empty()) {
    parsing.Fail("unknown argument " + spelled);
  } else {
    std::string names;
    // For --sh the message lists --shx-folder, --shard.
    for (const Option* option : begun) names += std::string(names.empty() ? "" : ", ") + "--" + option->name;
    parsing.Fail(spelled + " is ambiguous: " + names);
  }
  return nullptr;
}

// Null when no row has the letter; the caller words the message, since it knows the whole
// argument. Rows without a short form are passed over.
const Option* FindShort(char letter) {
  for (const Option& option : kOptions)
    if (option.letter != '\0' && letter == option.letter) return &option;
  return nullptr;
}

// Applies the option spelled as `spelled`; its value, when it takes one, is `attached` or else the next argument.
bool Apply(Parsing& parsing, const Option& option, const std::string& spelled,
           const std::optional<std::string>& attached, const std::vector<std::string>& args, std::size_t& i) {
  // Set before the option's function runs, because SetOutput and several of the functions name it
  // in their messages.
  parsing.option = spelled;
  std::string value;
  if (!option.value) {
    // `attached` is set even when the text after the equals sign is empty, so "--stats=" is
    // refused as well.
    if (attached) return parsing.Fail(spelled + " takes no value");
  } else if (attached) {
    value = *attached;
  } else if (i + 1 < args.size()) {
    // Moves the caller's index onto the value, so that Parse goes on after it. The value is taken
    // whatever it looks like: in "-O --stats" the folder is "--stats".
    value = args[++i];
  } else {
    return parsing.Fail(spelled + " needs a value");
  }
  return option.apply(parsing, value);
}

// One argument that begins with a dash (other than "-" alone); false with the message in parsing.error.
bool ParseOption(Parsing& parsing, const std::vector<std::string>& args, std::size_t& i) {
  const std::string a = args[i];
  if (a.compare(0, 2, "--") == 0) {
    // The first equals sign divides name and value, so --layout=A=B asks for the layout "A=B".
    // Without one, substr takes the whole argument.
    const auto equals = a.find('=');
    const std::string spelled = a.substr(0, equals);
    const Option* option = FindLong(parsing, spelled);
    if (!option) return false;
    // Left unset without an equals sign, which sends Apply to the next argument. "--output="
    // attaches an empty value instead and is refused for it, leaving the next argument alone.
    std::optional<std::string> attached;
    if (equals != std::string::npos) attached = a.substr(equals + 1);
    return Apply(parsing, *option, spelled, attached, args, i);
  }
  // Walks the letters of a group: in -qoout.pdf, q is applied, then o takes "out.pdf". Once help
  // is asked for, the remaining letters are not looked at.
  for (std::size_t at = 1; at < a.size() && !parsing.finished; ++at) {
    const std::string spelled = std::string("-") + a[at];
    const Option* option = FindShort(a[at]);
    // An unknown first letter reports the whole argument, a later one just that letter.
    if (!option) return parsing.Fail("unknown argument " + (at == 1 ? a : spelled));
    if (option->value) {
      std::optional<std::string> attached;
      if (at + 1 < a.size()) attached = a.substr(at + 1);
      // Ends the walk, since the rest of the argument, if there was more, was the value.
      return Apply(parsing, *option, spelled, attached, args, i);
    }
    if (!Apply(parsing, *option, spelled, std::nullopt, args, i)) return false;
  }
  return true;
}

} // namespace

// The synopsis and the closing notes are fixed text; the lines between come from kOptions, so an
// option added there with a help text appears here by itself.
std::string ImportCommandLine::Usage() {
  std::string text =
      "usage: cadopen DRAWING --stats\n"
      "       cadopen DRAWING --tree [import options]\n"
      "       cadopen DRAWING -o OUT.png|OUT.pdf|OUT.svg [--spread N] [import options]\n"
      "       cadopen DRAWING -o - [--format pdf|png|svg] [--spread N] [import options]  (to standard output)\n"
      "       cadopen DRAWING|FOLDER... -O FOLDER [--format pdf|png|svg] [--spread N] [-j N] [--shard K/N]\n"
      "               [--report FILE] [import options]\n"
      "       cadopen DRAWING --thumbnail OUT.png|-  (the preview image stored in the drawing)\n"
      "       cadopen --version | --help\n"
      "A DRAWING of - is read from standard input (at most 4 GB, held in a temporary file while it is read).\n"
      "A folder given as a drawing stands for every .dwg, .dxf and .dxb file under it. -O writes each drawing to\n"
      "FOLDER (made when missing) under the drawing's name, as PDF unless --format says otherwise, in folders that\n"
      "mirror those the drawings came from (cadopen archive -O out writes archive/2018/plan.dwg to\n"
      "out/2018/plan.pdf); plan.dwg and plan.dxf side by side keep their extensions: plan.dwg.pdf, plan.dxf.pdf.\n"
      "A PDF holds every sheet (spread), a page each; a PNG or an SVG holds one. With --pages each sheet goes to a\n"
      "file of its own, numbered in the order of the sheets (-o plan.png writes plan-1.png, plan-2.png, ...; -O\n"
      "the same for each drawing); a drawing of one sheet keeps the name, --spread N writes sheet N alone, and\n"
      "--grid draws every sheet on one. -o - takes one sheet: several as PNG or SVG are refused, nothing written.\n"
      "A drawing that fails is reported and the others go on; a last line sums up the run. With -O the drawings\n"
      "are converted side by side by worker processes (a crash fails its drawing only); what is printed and\n"
      "written is what one at a time gives, in the order of the drawings. --shard K/N splits a run between N\n"
      "machines or jobs, numbered from 0. An option's value follows it (--dpi 150, -o out.pdf) or is joined to it\n"
      "(--dpi=150, -oout.pdf); after -- every argument is a drawing. -o and -O are --output and --output-folder in\n"
      "full; a long option may be cut short where no other begins the same (--lay for --layout).\n"
      "import options:\n";
  // Wide enough for the longest row, "  --override-colour RRGGBB", which takes 26 characters.
  constexpr std::size_t kHelpColumn = 27;
  for (const Option& option : kOptions) {
    if (!option.help) continue;
    std::string names = "  ";
    if (option.letter != '\0') {
      names += '-';
      names += option.letter;
      names += ", ";
    }
    names += "--";
    names += option.name;
    if (option.value) {
      names += ' ';
      names += option.value;
    }
    // Pads short names to the help column. A name that reaches it still gets one space, so it
    // never runs into its help text.
    names.resize(std::max(names.size() + 1, kHelpColumn), ' ');
    text += names + option.help + "\n";
  }
  text +=
      "The drawing is recognised by its content (DWG, DXF, binary DXF, DXB) whatever its name. Warnings and\n"
      "failures go to standard error, each naming its drawing; a progress line too when that is a terminal.\n"
      "exit codes: 0 done; 1 the output could not be written; 2 the command line is wrong;\n"
      "            3 written, but the import left content out to keep within its limits (the warning says what);\n"
      "            4 the import warned and --strict is given: nothing written;\n"
      "            10 the drawing could not be read or has nothing to import; 40 the import failed or ran\n"
      "            out of memory (the message says what ran out).\n"
      "            With several drawings: the code of the first that failed, else 3 when one was cut, else 0.\n";
  return text;
}

// Gives the table to callers outside this code; a missing value name or help text comes out as
// empty text.
std::vector<ImportCommandLine::OptionText> ImportCommandLine::Options() {
  std::vector<OptionText> options;
  for (const Option& option : kOptions)
    options.push_back({option.name, option.letter, option.value ? option.value : "", option.help ? option.help : ""});
  return options;
}

std::optional<ImportCommandLine> ImportCommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  ImportCommandLine line;
  // Made before the Parsing below, whose functions write into it without checking that it exists.
  line.options = Kernel::MakeCounted<DwgImport::ImportOptions>();
  line.options->LayoutSelectionType = DwgImport::Model;
  line.options->SetDpi(DwgImport::ImportOptions::kDefaultDpi);
  Parsing parsing(line);
  bool onlyDrawings = false;
  // ParseOption may move `i` onwards when an option takes its value from the next argument.
  for (std::size_t i = 0; i < args.size() && !parsing.finished; ++i) {
    const std::string& a = args[i];
    // A lone "-" is a drawing, standard input, and so is an empty argument; testing for empty
    // first keeps a[0] to text that has a first character.
    if (onlyDrawings || a.empty() || a[0] != '-' || a == "-") {
      line.drawings.push_back(a);
    } else if (a == "--") {
      onlyDrawings = true;
    } else if (!ParseOption(parsing, args, i)) {
      error = parsing.error;
      return std::nullopt;
    }
  }
  // Help and version skip the checks below, so they need neither a drawing nor a mode.
  if (parsing.finished) return line;
  if (line.drawings.empty()) {
    error = "no drawing given";
    return std::nullopt;
  }
  if (!parsing.haveMode) {
    error = "choose one of --stats, --tree, -o, -O and --thumbnail";
    return std::nullopt;
  }
  if (parsing.haveFormat && !line.WritesToFolder() && !line.WritesToStandardOutput()) {
    error = "--format goes with -O or -o - (with -o FILE the file's extension is the format)";
    return std::nullopt;
  }
  // Modes without an output folder handle one drawing, so this covers --stats, --tree and
  // --thumbnail as well as -o.
  if (line.drawings.size() > 1 && !line.WritesToFolder()) {
    error = "several drawings need -O FOLDER";
    return std::nullopt;
  }
  // -o and -O are both the Render mode, so two modes cover the three options named in the message.
  if (!line.report.empty() && line.mode != Mode::Render && line.mode != Mode::Tree) {
    error = "--report goes with -o, -O and --tree";
    return std::nullopt;
  }
  // A "-" given after "--" is caught here too, as the drawings list does not record how each one
  // was given.
  if (std::count(line.drawings.begin(), line.drawings.end(), "-") && line.WritesToFolder()) {
    error = "- (the drawing on standard input) goes with -o, --stats, --tree or --thumbnail, not with -O";
    return std::nullopt;
  }
  return line;
}

} // namespace CadOpen
