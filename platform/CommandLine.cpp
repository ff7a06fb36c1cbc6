// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include "Language.h"

namespace ordalo {

namespace {

// Sorts arguments into options, operands and a first error. The loop in ParseGnuCommandLine looks
// at how an argument begins and hands options to the parser, which may move the loop's index past
// a value it takes. Errors do not stop the loop, so later options are still collected. The given
// options point into the caller's table of known ones, which must outlive the result.
class Parser {
 public:
  Parser(const std::vector<std::string>& args, std::span<const KnownOption> known)
      : args_(args), known_(known) {}

  void Wrong(std::string why) {
    if (result.error.empty()) result.error = std::move(why);
  }

  // "--name", "--prefix", "--name=value"; `i` moves past a value taken from the next argument.
  void Long(std::size_t& i) {
    const std::string& arg = args_[i];
    const std::size_t equals = arg.find('=');
    // For "--jobs=4" `equals` is 6, so the name is the 4 characters from position 2. Without "="
    // the count is huge and substr stops at the end of the argument.
    const std::string_view name = std::string_view(arg).substr(2, equals - 2);
    const std::string written = "--" + std::string(name);
    std::vector<const KnownOption*> matches;
    for (const KnownOption& option : known_) {
      // An exact name beats longer names that start with it, and the assignment drops prefix
      // matches gathered before it: "--sort" stays clear beside a "sort-by".
      if (option.name == name) {
        matches = {&option};
        break;
      }
      if (option.name.starts_with(name)) matches.push_back(&option);
    }
    if (matches.empty()) {
      Wrong(Fill(Tr("unbekannte Option \"%s\""), {written}));
      return;
    }
    if (matches.size() > 1) {
      std::string candidates;
      for (const KnownOption* match : matches)
        candidates += (candidates.empty() ? "--" : ", --") + std::string(match->name);
      Wrong(Fill(Tr("Option \"%s\" ist nicht eindeutig: %s"), {written, candidates}));
      return;
    }
    const KnownOption* found = matches.front();
    const std::string shown = "--" + std::string(found->name);
    if (!found->takesValue) {
      if (equals != std::string::npos)
        Wrong(Fill(Tr("Option \"%s\" nimmt keinen Wert"), {shown}));
      else
        result.options.push_back({found, {}});
      return;
    }
    if (equals != std::string::npos) {
      result.options.push_back({found, arg.substr(equals + 1)});
    } else if (i + 1 < args_.size()) {
      // The next argument is the value even if it starts with a dash; moving `i` keeps the loop
      // from reading it again.
      result.options.push_back({found, args_[++i]});
    } else {
      MissingValue(*found, shown);
    }
  }

  // "-x", "-xyz", "-jVALUE", "-j VALUE".
  void Short(std::size_t& i) {
    const std::string& arg = args_[i];
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const KnownOption* found = nullptr;
      for (const KnownOption& option : known_)
        if (option.letter != 0 && option.letter == arg[k]) found = &option;
      if (!found) {
        Wrong(Fill(Tr("unbekannte Option \"%s\""), {std::string{'-', arg[k]}}));
        // An unknown letter does not end the bundle; the letters after it are still read.
        continue;
      }
      if (!found->takesValue) {
        result.options.push_back({found, {}});
        continue;
      }
      // An option with a value ends the bundle, as the rest belongs to it: in "-vj4" the "j" at
      // position 2 takes "4", and "-j=4" gives "=4".
      const std::string shown{'-', found->letter};
      if (k + 1 < arg.size())
        result.options.push_back({found, arg.substr(k + 1)});
      else if (i + 1 < args_.size())
        result.options.push_back({found, args_[++i]});
      else
        MissingValue(*found, shown);
      return;
    }
  }

  void MissingValue(const KnownOption& option, const std::string& shown) {
    // This must come before Wrong, which fills the error: `missingValue` is set only when the
    // missing value is the first error.
    if (result.error.empty()) result.missingValue = &option;
    Wrong(Fill(Tr("Option \"%s\" braucht einen Wert"), {shown}));
  }

  ParsedCommandLine result;

 private:
  const std::vector<std::string>& args_;
  std::span<const KnownOption> known_;
};

}  // namespace

ParsedCommandLine ParseGnuCommandLine(const std::vector<std::string>& args,
                                      std::span<const KnownOption> known, bool letters) {
  Parser parser(args, known);
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" are operands too.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parser.result.operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg[1] == '-') {
      parser.Long(i);
    } else if (letters) {
      parser.Short(i);
    } else {
      parser.result.operands.push_back(arg);
    }
  }
  // A member is not moved implicitly on return, so without std::move the lists would be copied.
  return std::move(parser.result);
}

std::string WrongUseLine(std::string_view program, std::string_view what) {
  return Fill(Tr("%1$s: %2$s (Hilfe: %1$s --help)"), {program, what});
}

std::string MissingDirectoryText(std::string_view directory, const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory)
    return Fill(Tr("Verzeichnis \"%s\" nicht gefunden"), {directory});
  if (error == std::errc::not_a_directory)
    return Fill(Tr("\"%s\" ist kein Verzeichnis"), {directory});
  return {};
}

}  // namespace ordalo
