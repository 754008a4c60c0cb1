// cadopen_manual TEMPLATE OUT: writes cadopen's manual page from its command line's own description, so that the
// page names every option the program understands. The template is roff with these lines of its own:
//   @SYNOPSIS       the usage's forms of the command
//   @DESCRIPTION    the usage's prose around the option list
//   @OPTIONS        every option, each with its text below or else its line of help
//   @EXIT_STATUS    the usage's exit codes
//   @OPTION name    the text of --name (roff lines up to @END), in place of its line of help
// Built and run at build time (packaging/CMakeLists.txt).

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ImportCommandLine.h"

namespace {

// Plain text as roff: backslashes and dashes escaped, and no line taken for a request.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

bool IsMetaWord(const std::string& word) {
  bool letter = false;
  for (char c : word) {
    if (std::islower(static_cast<unsigned char>(c))) return false;
    if (std::isupper(static_cast<unsigned char>(c))) letter = true;
  }
  return letter;
}

// One form of the command as the usage gives it: options in bold, the names of values in italics (OUT.png counts
// as one), brackets, bars and parenthesised remarks upright.
std::string SynopsisLine(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  std::string out;
  bool remark = false;
  while (words >> word) {
    if (!out.empty()) out += ' ';
    if (word[0] == '(') remark = true;
    std::string piece;
    auto flush = [&](bool separator, char c) {
      if (!piece.empty()) {
        const std::string stem = piece.substr(0, piece.find('.'));
        if (!remark && (piece[0] == '-' || piece == "cadopen"))
          out += "\\fB" + Escape(piece) + "\\fR";
        else if (!remark && IsMetaWord(stem))
          out += "\\fI" + Escape(piece) + "\\fR";
        else
          out += Escape(piece);
        piece.clear();
      }
      if (separator) out += c;
    };
    for (char c : word) {
      if (c == '[' || c == ']' || c == '|' || c == '(' || c == ')')
        flush(true, c);
      else
        piece += c;
    }
    flush(false, 0);
    if (word.back() == ')') remark = false;
  }
  return out;
}

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string OptionHeading(const CadOpen::ImportCommandLine::OptionText& option) {
  const std::string value = option.value.empty() ? "" : " \\fI" + Escape(option.value) + "\\fR";
  std::string heading;
  if (option.letter != '\0') heading = "\\fB\\-" + std::string(1, option.letter) + "\\fR" + value + ", ";
  return heading + "\\fB\\-\\-" + Escape(option.name) + "\\fR" + value;
}

// The usage in its parts: the forms of the command, the prose before and after the option list, the exit codes.
struct Usage {
  std::vector<std::string> forms;
  std::vector<std::string> prose;
  std::vector<std::string> exitCodes;
};

Usage SplitUsage(const std::string& text) {
  Usage usage;
  std::istringstream lines(text);
  std::string line;
  enum { Forms, Prose, Options, ExitCodes } part = Forms;
  while (std::getline(lines, line)) {
    if (part == Forms) {
      const std::size_t start = line.find_first_not_of(' ');
      std::string form = line.substr(start == std::string::npos ? line.size() : start);
      if (form.compare(0, 7, "usage: ") == 0) form = form.substr(7);
      if (form.compare(0, 8, "cadopen ") == 0) {
        usage.forms.push_back(form);
        continue;
      }
      part = Prose;
    }
    if (line.compare(0, 11, "exit codes:") == 0) {
      part = ExitCodes;
      line = line.substr(11);
    } else if (part != ExitCodes && line.find_first_not_of(' ') != std::string::npos && line.back() == ':' &&
               line[0] != ' ') {
      part = Options; // the heading of the option list ("import options:")
      continue;
    } else if (part == Options && line.compare(0, 3, "  -") == 0) {
      continue;
    } else if (part == Options) {
      part = Prose;
    }
    if (part == ExitCodes)
      usage.exitCodes.push_back(line);
    else
      usage.prose.push_back(line);
  }
  return usage;
}

// The exit codes as the usage gives them ("0 done; 1 the output could not be written; ..."), each code with its
// meaning, and what follows the last one ("With several drawings: ...") on its own.
struct ExitCodes {
  std::vector<std::pair<std::string, std::string>> codes;
  std::string after;
};

ExitCodes SplitExitCodes(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) text += (text.empty() ? "" : " ") + word;
  }
  // Items end at a semicolon outside parentheses; one that does not begin with a number belongs to the one before.
  std::vector<std::string> items(1);
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c == ';' && depth <= 0) {
      items.emplace_back();
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    } else {
      items.back() += c;
    }
  }
  ExitCodes exits;
  for (std::string& item : items) {
    std::size_t digits = 0;
    while (digits < item.size() && std::isdigit(static_cast<unsigned char>(item[digits]))) ++digits;
    if (digits == 0 || digits == item.size() || item[digits] != ' ' || exits.codes.empty()) {
      if (digits > 0 && digits < item.size() && item[digits] == ' ')
        exits.codes.emplace_back(item.substr(0, digits), item.substr(digits + 1));
      else if (!exits.codes.empty())
        exits.codes.back().second += "; " + item;
      else
        exits.after += item;
      continue;
    }
    exits.codes.emplace_back(item.substr(0, digits), item.substr(digits + 1));
  }
  // The last code's meaning ends at its first full stop that ends a sentence; what follows is said of them all.
  if (!exits.codes.empty()) {
    std::string& last = exits.codes.back().second;
    if (const std::size_t stop = last.find(". "); stop != std::string::npos) {
      exits.after = last.substr(stop + 2);
      last.erase(stop + 1);
    }
  }
  return exits;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cadopen_manual TEMPLATE OUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cadopen_manual: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<CadOpen::ImportCommandLine::OptionText> options = CadOpen::ImportCommandLine::Options();
  std::vector<std::string> page;
  std::map<std::string, std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 8, "@OPTION ") != 0) {
      page.push_back(line);
      continue;
    }
    const std::string name = line.substr(8);
    bool known = false;
    for (const auto& option : options) known = known || option.name == name;
    if (!known) {
      std::fprintf(stderr, "cadopen_manual: %s describes --%s, which cadopen does not have\n", argv[1], name.c_str());
      return 1;
    }
    std::string& text = texts[name];
    while (std::getline(in, line) && line != "@END") text += line + "\n";
  }

  const Usage usage = SplitUsage(CadOpen::ImportCommandLine::Usage());
  std::ostringstream out;
  for (const std::string& templateLine : page) {
    if (templateLine == "@SYNOPSIS") {
      for (std::size_t i = 0; i < usage.forms.size(); ++i)
        out << (i ? ".br\n" : "") << SynopsisLine(usage.forms[i]) << "\n";
    } else if (templateLine == "@DESCRIPTION") {
      out << ".PP\n";
      for (const std::string& prose : usage.prose)
        if (prose.find_first_not_of(' ') != std::string::npos) out << Escape(prose) << "\n";
    } else if (templateLine == "@OPTIONS") {
      for (const auto& option : options) {
        out << ".TP\n" << OptionHeading(option) << "\n";
        if (const auto text = texts.find(option.name); text != texts.end())
          out << text->second;
        else if (!option.help.empty())
          out << Escape(Capitalised(option.help)) << ".\n";
        else
          out << "See\n.BR SYNOPSIS .\n";
      }
    } else if (templateLine == "@EXIT_STATUS") {
      const ExitCodes exits = SplitExitCodes(usage.exitCodes);
      for (const auto& [code, meaning] : exits.codes)
        out << ".TP\n.B " << code << "\n"
            << Escape(Capitalised(meaning)) << (meaning.ends_with('.') ? "" : ".") << "\n";
      if (!exits.after.empty()) out << ".PP\n" << Escape(exits.after) << "\n";
    } else {
      out << templateLine << "\n";
    }
  }
  std::ofstream file(argv[2]);
  file << out.str();
  file.close();
  if (!file) {
    std::fprintf(stderr, "cadopen_manual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
