#include "cli/Arguments.h"

#include "document/Gallery.h"
#include "document/WindowState.h"
#include "formula/Parsglb.h"
#include "surface/StartupTexts.h"
#include "runtime/Convert.h"

#include <algorithm>
#include <cctype>
#include <limits>

const std::string& TArguments::Value(const std::string& option)
{
    if (Done())
        throw EUsage("option " + option + " needs a value");
    return Next();
}

bool TArguments::IsOption(const std::string& word)
{
    return word.size() >= 2 && word[0] == '-' && (word[1] == '-' || std::isalpha(static_cast<unsigned char>(word[1])));
}

bool TSurfaceOptions::Take(const std::string& option, TArguments& arguments)
{
    if (option == "--formula") {
        func_ = arguments.Value(option);
        return true;
    }
    if (option == "--example" || option == "--file") {
        const std::string& value = arguments.Value(option);
        if (start_)
            throw EUsage("--example and --file each give a whole surface: give one of them, once");
        fromFile_ = option == "--file";
        if (fromFile_) {
            start_ = LoadSurfaceFile(value);
            return true;
        }
        const TGalleryEntry* entry = FindGalleryEntry(value);
        if (entry == nullptr)
            throw EUsage("there is no example '" + value + "' (superficies-cli gallery lists them)");
        start_ = entry->Document;
        return true;
    }
    if (option == "--param") {
        const std::string& assignment = arguments.Value(option);
        if (assignment.size() < 3 || assignment[0] < 'a' || assignment[0] > 'f' || assignment[1] != '=')
            throw EUsage("--param wants L=VALUE with L one of a to f, not '" + assignment + "'");
        params_.emplace_back(assignment[0] - 'a', assignment.substr(2));
        return true;
    }
    if (kind_ == FormulaOnly)
        return false;
    const char* const axes[] = { "--x", "--y", "--z" };
    for (int axis = 0; axis < 3; ++axis)
        if (option == axes[axis]) {
            bounds_[2 * axis] = arguments.Value(option);
            bounds_[2 * axis + 1] = arguments.Value(option);
            return true;
        }
    if (option == "--threads") {
        const std::string& count = arguments.Value(option);
        const std::optional<std::int32_t> threads = WholeNumber(count);
        if (!threads || *threads < 1)
            throw EUsage("--threads wants a whole number of threads, 1 or more, not '" + count + "'");
        threads_ = *threads;
        return true;
    }
    if (option == "--density") {
        for (auto& density : densities_)
            density = arguments.Value(option);
        return true;
    }
    return false;
}

const std::optional<std::string>& TSurfaceOptions::Given(std::string TSurfaceTexts::*field) const
{
    std::string TSurfaceTexts::*const bounds[] = { &TSurfaceTexts::XMin, &TSurfaceTexts::XMax, &TSurfaceTexts::YMin,
        &TSurfaceTexts::YMax, &TSurfaceTexts::ZMin, &TSurfaceTexts::ZMax };
    for (int i = 0; i < 6; ++i)
        if (field == bounds[i])
            return bounds_[i];
    std::string TSurfaceTexts::*const densities[] = { &TSurfaceTexts::DensidadX, &TSurfaceTexts::DensidadY,
        &TSurfaceTexts::DensidadZ };
    for (int i = 0; i < 3; ++i)
        if (field == densities[i])
            return densities_[i];
    return func_;
}

TSurfaceTexts TSurfaceOptions::Texts() const
{
    TSurfaceTexts texts = start_ ? TypedTexts(*start_) : StartupTexts();
    for (const TTextField& field : TextFields())
        if (const std::optional<std::string>& given = Given(field.Field))
            texts.*field.Field = *given;
    return texts;
}

int TSurfaceOptions::Threads() const { return threads_ == 0 ? 0 : std::min(threads_, CoreCount()); }

std::array<long double, 6> TSurfaceOptions::ParamValues() const
{
    std::array<long double, 6> values;
    values.fill(DefaultParameterValue);
    if (start_)
        values = ParameterValues(*start_);
    for (const auto& [index, text] : params_)
        values[index] = StrToFloat(text);
    return values;
}

bool ReadWords(TArguments& arguments, std::ostream& out, const std::string& help, TSurfaceOptions* surface,
    const TWordTaker& own)
{
    while (!arguments.Done()) {
        const std::string& word = arguments.Next();
        if (TArguments::IsHelp(word)) {
            out << help;
            return false;
        }
        if (surface != nullptr && surface->Take(word, arguments))
            continue;
        if (own && own(word))
            continue;
        throw EUsage(TArguments::IsOption(word) ? "unknown option " + word : "unexpected argument '" + word + "'");
    }
    return true;
}

std::optional<std::int32_t> WholeNumber(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}
