// SPDX-License-Identifier: MIT
#include "Output.h"

#include "CliOptions.h"

namespace ordalo {

namespace {

// Routes what a command tells to standard output or standard error, or drops it, by its Told kind.
// TextOutput writes lines for a person; JsonOutput writes objects and repeats failures as text on
// standard error. Both call a Render only in the branch that shows it, so a dropped message is
// never formatted. They hold a reference to the caller's Terminal, which has to outlive them.
class TextOutput : public Output {
 public:
  TextOutput(Terminal& terminal, bool quiet, bool everyFile)
      : terminal_(terminal), quiet_(quiet), everyFile_(everyFile) {}

  void Tell(Told what, const Render& text, const Render&) override {
    switch (what) {
      case Told::File:
        // Quiet wins over verbose here, while the files not moved below ignore it.
        if (!quiet_ && everyFile_) terminal_.WriteLine(text());
        break;
      case Told::FileNotMoved:
      case Told::Warning:
      case Told::Error:
        terminal_.ErrorLine(text());
        break;
      case Told::FileNotMovedAlike:
        // This case and NotMovedAlike test everyFile_ in opposite ways, so a person gets either a
        // line for each further file or their number, not both.
        if (everyFile_) terminal_.ErrorLine(text());
        break;
      case Told::NotMovedAlike:
        if (!everyFile_) terminal_.ErrorLine(text());
        break;
      case Told::WrongUse:
        terminal_.ErrorText(text());
        break;
      case Told::NotBegun:
      case Told::Summary:
        if (!quiet_) Close(text(), false);
        break;
      case Told::Interrupted:
        Close(text(), quiet_);
        break;
      case Told::Row:
      case Told::Heading:
        terminal_.WriteLine(text());
        break;
    }
  }

 private:
  // A closing text: on standard output, or on standard error when asked or when nobody reads
  // standard output any more.
  void Close(const std::string& text, bool onStandardError) {
    if (onStandardError || terminal_.ReaderGone())
      terminal_.ErrorText(text);
    else
      terminal_.WriteLine(text);
  }

  Terminal& terminal_;
  bool quiet_;
  bool everyFile_;
};

class JsonOutput : public Output {
 public:
  JsonOutput(Terminal& terminal, bool quiet) : terminal_(terminal), quiet_(quiet) {}

  void Tell(Told what, const Render& text, const Render& json) override {
    switch (what) {
      case Told::File:
      case Told::NotBegun:
      case Told::Summary:
        // Quiet drops these objects, but an Interrupted one is still written.
        if (!quiet_) terminal_.WriteLine(json());
        break;
      case Told::FileNotMoved:
        terminal_.WriteLine(json());
        terminal_.ErrorLine(text());
        break;
      case Told::Interrupted:
        terminal_.WriteLine(json());
        terminal_.ErrorText(text());
        break;
      case Told::FileNotMovedAlike:
      case Told::Row:
        terminal_.WriteLine(json());
        break;
      case Told::Heading:
        // RunsCommand passes an empty Render as json for a Heading and a Warning; calling it would
        // throw std::bad_function_call.
        break;
      case Told::NotMovedAlike:
      case Told::Warning:
        terminal_.ErrorLine(text());
        break;
      case Told::Error:
        terminal_.ErrorLine(text());
        terminal_.WriteLine(json());
        break;
      case Told::WrongUse:
        terminal_.ErrorText(text());
        terminal_.WriteLine(json());
        break;
    }
  }

 private:
  Terminal& terminal_;
  bool quiet_;
};

}  // namespace

std::unique_ptr<Output> MakeOutput(const CliOptions& options, Terminal& terminal) {
  if (options.json) return std::make_unique<JsonOutput>(terminal, options.quiet);
  // A dry run counts as verbose, so -n alone lists the predicted files.
  return std::make_unique<TextOutput>(terminal, options.quiet, options.verbose || options.dryRun);
}

}  // namespace ordalo
