// The command line, read one word at a time, and the options that every building command shares.
#pragma once

#include "document/SurfaceDocument.h"
#include "surface/SurfaceModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A command line that does not follow the command's grammar: exit status 2.
class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TArguments {
public:
    explicit TArguments(std::vector<std::string> words) : words_(std::move(words)) {}

    bool Done() const { return next_ == words_.size(); }
    const std::string& Next() { return words_.at(next_++); }
    // The word after `option`, taken as it is (it may begin with "-": a bound of -1).
    const std::string& Value(const std::string& option);

    // An option word rather than a value: "-" then a letter or another "-".
    static bool IsOption(const std::string& word);
    static bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

// The options that describe a surface: the formula, the box, the densities, the parameters, and a
// gallery example or a surface file to start from. The texts go to the build as they were typed; the
// file's and the example's are written for the user's decimal separator, as the window shows them.
class TSurfaceOptions {
public:
    // What a command takes: every option, or only --formula, --param and --example (a command that
    // evaluates the formula and builds nothing).
    enum TKind { WithBox, FormulaOnly };
    explicit TSurfaceOptions(TKind kind = WithBox) : kind_(kind) {}

    // Takes `option` and its values if it is one of these; false otherwise.
    bool Take(const std::string& option, TArguments& arguments);

    // The window's start-up texts, replaced by the example's or the file's and then by every option
    // given.
    TSurfaceTexts Texts() const;

    // Parameters a to f: the example's or the file's values (1.0 without), replaced by every --param,
    // each read as a number in the user's notation (EConvertError otherwise).
    std::array<long double, 6> ParamValues() const;

    // The text an option gave for this field (--formula, --x, --density…), as typed; none when
    // no option gave one.
    const std::optional<std::string>& Given(std::string TSurfaceTexts::*field) const;

    // The --param options given, by letter index, as typed.
    const std::vector<std::pair<int, std::string>>& Params() const { return params_; }

    // The document the options start from: the example's or the file's; none without either.
    const TSurfaceDocument* Start() const { return start_ ? &*start_ : nullptr; }
    // Whether that document came from --file, and so brings its view and switches as well.
    bool FromFile() const { return fromFile_; }

    // The threads of the build: --threads N, but no more than the cores; 0 (one per core) when not
    // given.
    int Threads() const;

    static constexpr const char* Help =
        "  --formula TEXT       F(x,y,z) (default x^2+y^2+z^2-1)\n"
        "  --x MIN MAX          bounds of x (default -1 1); also --y, --z\n"
        "  --density NX NY NZ   cells along x, y and z (default 50 50 50)\n"
        "  --param L=VALUE      the value of parameter L, a to f (default 1); repeatable\n"
        "  --example NAME       formula, bounds, densities and parameters of a gallery surface;\n"
        "                       options given as well take precedence\n"
        "  --file FILE          the same from a surface file (.superficie); options given as well\n"
        "                       take precedence\n"
        "  --threads N          the threads of the build (default: one per core); more than the\n"
        "                       cores would share them, gain nothing and take memory each, so N\n"
        "                       stops at the cores, and at the layers of cells built; a formula\n"
        "                       with rn or rm is always built on one\n";

private:
    TKind kind_;
    std::optional<std::string> func_;
    std::optional<std::string> bounds_[6]; // XMin, XMax, YMin, YMax, ZMin, ZMax
    std::optional<std::string> densities_[3];
    std::vector<std::pair<int, std::string>> params_;
    std::optional<TSurfaceDocument> start_;
    bool fromFile_ = false;
    int threads_ = 0;
};

// A command's own words: takes `word`, with the values after it from the command line, and returns
// true; returns false for a word the command does not know.
using TWordTaker = std::function<bool(const std::string& word)>;

// The option loop of every command: reads the rest of the command line word by word. "--help" or "-h"
// prints `help` on `out` and stops there: ReadWords returns false and the command is done (status 0).
// Every other word is offered to `surface`, when the command has surface options, then to `own`; a
// word that neither takes is a usage error ("unknown option --x" or "unexpected argument 'x'").
// Returns true once every word is taken.
bool ReadWords(TArguments& arguments, std::ostream& out, const std::string& help, TSurfaceOptions* surface,
    const TWordTaker& own = {});

// A whole number written in decimal digits alone that fits 31 bits; none otherwise.
std::optional<std::int32_t> WholeNumber(const std::string& text);
