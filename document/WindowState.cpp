#include "document/WindowState.h"

#include "formula/Notation.h"
#include "runtime/Convert.h"

namespace {

using enum TTextField::TKind;

// The window's formula box holds the engine's 8-bit code page, Latin-1; a file holds UTF-8. A
// character beyond Latin-1 becomes "?", as the box turns it.
std::string Latin1FromUtf8(std::string_view text)
{
    std::string latin1;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (length == 2 && c <= 0xC3 && i + 1 < text.size())
            latin1 += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        else
            latin1 += length == 1 ? static_cast<char>(c) : '?';
        i += length;
    }
    return latin1;
}

std::string Utf8FromLatin1(std::string_view text)
{
    std::string utf8;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            utf8 += ch;
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// A text of the document as the desktop types it.
std::string Typed(const TSurfaceDocument& document, const TTextField& field)
{
    const std::string& text = document.Texts.*field.Field;
    if (document.AsTyped.contains(std::string(field.Name)) || field.Kind == Density)
        return text;
    const char separator = DecimalSeparator();
    return field.Kind == Formula ? FormulaInNotation(text, separator) : NumberInNotation(text, separator);
}

// A text typed with the separator in force, in C notation; none when it is not valid as typed. A
// density is read as a whole number, without a separator, so it is always as typed.
std::optional<std::string> InCNotation(const std::string& typed, TTextField::TKind kind)
{
    if (kind == Density)
        return typed;
    if (kind == Formula)
        return FormulaFromNotation(typed);
    return NumberInCNotation(typed);
}

} // namespace

std::optional<std::string> NumberInCNotation(const std::string& typed)
{
    try {
        StrToFloat(typed);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    // A number has one separator at most and no other point.
    std::string c = typed;
    for (char& ch : c)
        if (ch == DecimalSeparator())
            ch = '.';
    return c;
}

TSurfaceTexts TypedTexts(const TSurfaceDocument& document)
{
    TSurfaceTexts texts;
    for (const TTextField& field : TextFields())
        texts.*field.Field = Typed(document, field);
    texts.Func = Latin1FromUtf8(texts.Func);
    return texts;
}

std::array<long double, 6> ParameterValues(const TSurfaceDocument& document)
{
    std::array<long double, 6> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = NumberFromCNotation(document.Parameters[i].Value);
    return values;
}

TWindowState WindowStateOf(const TSurfaceDocument& document)
{
    TWindowState state;
    state.Texts = TypedTexts(document);
    for (std::size_t i = 0; i < state.Parameters.size(); ++i) {
        const TParameterTexts& p = document.Parameters[i];
        state.Parameters[i] = { static_cast<double>(NumberFromCNotation(p.Value)), static_cast<double>(NumberFromCNotation(p.From)),
            static_cast<double>(NumberFromCNotation(p.To)) };
    }
    const TDocumentSwitches& s = document.Switches;
    state.LightOn = s.Light;
    state.Filled = s.Filled;
    state.Cubo = s.Box;
    state.Ejes = s.Axes;
    const TDocumentView& v = document.View;
    state.AngleX = v.AngleX;
    state.AngleY = v.AngleY;
    state.Distance = v.Distance;
    state.ZNear = static_cast<float>(v.Near);
    state.ZFar = static_cast<float>(v.Far);
    return state;
}

void SetTypedText(TSurfaceDocument& document, const TTextField& field, const std::string& typed)
{
    const std::optional<std::string> c = InCNotation(typed, field.Kind);
    if (c) {
        document.AsTyped.erase(std::string(field.Name));
    } else {
        document.AsTyped.insert(std::string(field.Name));
        document.TypedSeparator = DecimalSeparator();
    }
    const std::string& kept = c ? *c : typed;
    document.Texts.*field.Field = field.Kind == Formula ? Utf8FromLatin1(kept) : kept;
}

void SetTypedTexts(TSurfaceDocument& document, const TSurfaceTexts& typed)
{
    document.AsTyped.clear();
    document.TypedSeparator = DecimalSeparator();
    for (const TTextField& field : TextFields())
        SetTypedText(document, field, typed.*field.Field);
}

TSurfaceDocument DocumentOf(const TWindowState& state, TSurfaceDocument base)
{
    SetTypedTexts(base, state.Texts);
    for (std::size_t i = 0; i < state.Parameters.size(); ++i) {
        const TParameterValues& p = state.Parameters[i];
        base.Parameters[i] = { NumberText(p.Value), NumberText(p.From), NumberText(p.To) };
    }
    base.Switches = { state.LightOn, state.Filled, state.Cubo, state.Ejes };
    base.View = { state.AngleX, state.AngleY, state.Distance, state.ZNear, state.ZFar };
    return base;
}
