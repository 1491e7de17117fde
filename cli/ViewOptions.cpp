#include "cli/ViewOptions.h"

#include "runtime/Convert.h"

bool TViewOptions::Take(const std::string& option, TArguments& arguments)
{
    const struct {
        const char* Option;
        std::optional<std::string> TViewOptions::*Value;
    } numbers[] = { { "--angle-x", &TViewOptions::angleX_ }, { "--angle-y", &TViewOptions::angleY_ },
        { "--distance", &TViewOptions::distance_ } };
    for (const auto& number : numbers)
        if (option == number.Option) {
            this->*number.Value = arguments.Value(option);
            return true;
        }
    if (option == "--planes") {
        near_ = arguments.Value(option);
        far_ = arguments.Value(option);
        return true;
    }
    const struct {
        const char* Option;
        bool TViewOptions::*Given;
    } switches[] = { { "--no-light", &TViewOptions::noLight_ }, { "--wire", &TViewOptions::wire_ },
        { "--box", &TViewOptions::box_ }, { "--axes", &TViewOptions::axes_ } };
    for (const auto& given : switches)
        if (option == given.Option) {
            this->*given.Given = true;
            return true;
        }
    return false;
}

TDocumentView TViewOptions::View(TDocumentView base) const
{
    const auto read = [](const std::optional<std::string>& text, double& value) {
        if (text)
            value = static_cast<double>(StrToFloat(*text));
    };
    read(angleX_, base.AngleX);
    read(angleY_, base.AngleY);
    read(distance_, base.Distance);
    read(near_, base.Near);
    read(far_, base.Far);
    return base;
}

TDocumentSwitches TViewOptions::Switches(TDocumentSwitches base) const
{
    base.Light = base.Light && !noLight_;
    base.Filled = base.Filled && !wire_;
    base.Box = base.Box || box_;
    base.Axes = base.Axes || axes_;
    return base;
}
