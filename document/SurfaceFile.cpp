// The surface file: reading with the place of every value, checking each field, and writing back with
// the fields this program does not know in their place.
//
// nlohmann's parser reports where the JSON itself is broken, but not where a value it read stands.
// So the text is fed to its SAX interface through an iterator that counts lines and columns as the
// parser consumes characters, and the handler below builds the document's JSON while it notes, for
// every value, the place of the last character that is not blank: the end of the token the parser
// has just finished (the only character read past a token is the one that ends a number, a blank or
// a delimiter on the same line). The handler also refuses a key given twice, which the library
// would silently take the last of.
#include "document/SurfaceDocument.h"

#include "runtime/Convert.h"
#include "runtime/OutputFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

using TJson = nlohmann::ordered_json;

// Holds the whole tree of the file read, known fields included, so that writing can start from it
// and keep the order and the unknown members.
struct TKeptFields {
    TJson Root;
};

namespace {

constexpr const char* FormatName = "superficies";
// The reader takes exactly this number: a greater one is refused as a newer file, a smaller one as
// a wrong value.
constexpr int FormatVersion = 1;
// A surface file is a few kilobytes; anything this large is something else.
constexpr std::size_t LargestFile = 1 << 20;
// A list or an object of plain values shorter than this is written on one line.
constexpr std::size_t OneLineWidth = 80;

// The top-level names that ReadFields handles. KeptText answers none for them, so a name newly
// read there belongs here too; writing does not consult this list.
constexpr std::string_view KnownFields[] = { "format", "version", "title", "description", "formula", "bounds",
    "densities", "parameters", "switches", "view", "asTyped" };
constexpr std::string_view Axes[] = { "x", "y", "z" };
constexpr std::string_view SwitchNames[] = { "light", "filled", "box", "axes" };
constexpr std::string_view ViewNames[] = { "angleX", "angleY", "distance", "near", "far" };

// Entry i is the member that SwitchNames[i] names. Reading and writing walk both arrays with one
// index, so a change of order or length in one needs the same change in the other.
bool TDocumentSwitches::*const SwitchFields[] = { &TDocumentSwitches::Light, &TDocumentSwitches::Filled,
    &TDocumentSwitches::Box, &TDocumentSwitches::Axes };
// Runs in step with ViewNames in the same way.
double TDocumentView::*const ViewFields[] = { &TDocumentView::AngleX, &TDocumentView::AngleY, &TDocumentView::Distance,
    &TDocumentView::Near, &TDocumentView::Far };

// For messages only: the text inside is not escaped. What goes into a file passes through Plain,
// which escapes it.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---- Places and messages ----

// Where a character stands: line and column from 1, columns counted in characters of UTF-8.
struct TPlace {
    int Line = 1, Column = 1;
};

// Callers ask for the column where the exact character is known, as with broken JSON or bad bytes;
// a complaint about a field or a repeated key gives the line alone.
[[noreturn]] void Fail(const std::string& file, const TPlace& place, bool withColumn, const std::string& what)
{
    std::string message = "'" + file + "', línea " + std::to_string(place.Line);
    if (withColumn)
        message += ", columna " + std::to_string(place.Column);
    throw ESurfaceFileError(message + ": " + what);
}

// The place of the character at `offset` (or just past the last one).
TPlace PlaceOf(std::string_view content, std::size_t offset)
{
    TPlace place;
    for (std::size_t i = 0; i < offset && i < content.size(); ++i) {
        const auto c = static_cast<unsigned char>(content[i]);
        if (c == '\n')
            place = { place.Line + 1, 1 };
        else if ((c & 0xC0) != 0x80)
            ++place.Column;
    }
    return place;
}

// The offset of the first byte that is a NUL or not part of well-formed UTF-8; none for a text.
std::optional<std::size_t> FirstNonText(std::string_view content)
{
    for (std::size_t i = 0; i < content.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(content[k]); };
        const unsigned char c = byte(i);
        if (c != 0 && c < 0x80) {
            ++i;
            continue;
        }
        // The first byte tells how many follow. Whatever gets 0 here is refused: NUL, a
        // continuation byte with no start, C0 and C1, which could only begin overlong forms, and
        // F5 upwards, which would lie past U+10FFFF.
        const std::size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        // i + more is the character's last byte and has to exist. Testing that before the bytes
        // are looked at keeps byte() inside the text; a character cut off by the end is reported
        // at its first byte.
        if (more == 0 || i + more >= content.size())
            return i;
        for (std::size_t k = 1; k <= more; ++k)
            if ((byte(i + k) & 0xC0) != 0x80)
                return i;
        // Overlong forms, surrogates and code points past U+10FFFF.
        const unsigned char next = byte(i + 1);
        // The second byte settles these: E0 80 would spell in three bytes what fits in fewer, ED
        // A0 begins a surrogate, F0 80 would spell in four what fits in three, and F4 90 is
        // already U+110000.
        if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) || (c == 0xF0 && next < 0x90) || (c == 0xF4 && next > 0x8F))
            return i;
        i += more + 1;
    }
    return std::nullopt;
}

// nlohmann's words for what it expected, in ours.
std::string ExpectedInSpanish(const std::string& expected)
{
    if (expected == "string literal")
        return "el nombre de un campo entre comillas";
    if (expected == "end of input")
        return "el final del archivo";
    if (expected == "'[', '{', or a literal" || expected == "value")
        return "un valor";
    // A single mark in the library's quotes, such as '}', becomes «}».
    if (expected.size() == 3 && expected.front() == '\'' && expected.back() == '\'')
        return "«" + expected.substr(1, 1) + "»";
    // Wording not listed above goes into the message as the library gave it.
    return expected;
}

// The message for JSON that does not parse, from the library's own (which is English and says what
// it met and what it expected). `atEnd`: the parser stopped at the end of the text.
std::string SyntaxMessage(const std::string& library, const std::string& lastToken, bool atEnd)
{
    std::string what;
    // This text is 12 characters long, so the token starts 12 past the match and runs to the next
    // quote.
    const std::size_t unexpected = library.find("unexpected '");
    // The end of the text is tested first because a string left open there is also an "invalid
    // string" to the library, and the missing rest is the more useful thing to tell.
    if (atEnd || library.find("unexpected end of input") != std::string::npos)
        what = "el archivo se acaba antes de tiempo";
    else if (library.find("invalid string") != std::string::npos)
        what = "el JSON no es válido: un texto entre comillas está mal escrito";
    else if (library.find("invalid number") != std::string::npos)
        what = "el JSON no es válido: un número está mal escrito";
    else if (library.find("invalid literal") != std::string::npos)
        what = "el JSON no es válido: «" + lastToken + "» no es un valor";
    else if (unexpected != std::string::npos)
        what = "el JSON no es válido: no se esperaba «" + library.substr(unexpected + 12, library.find('\'', unexpected + 12) - unexpected - 12) + "»";
    else
        what = "el JSON no es válido";
    // Added to whichever cause was chosen above. "unexpected '}'; expected string literal" becomes
    // "no se esperaba «}»; se esperaba el nombre de un campo entre comillas"; the 11 is the length
    // of "; expected ".
    const std::size_t expected = library.find("; expected ");
    if (expected != std::string::npos)
        what += "; se esperaba " + ExpectedInSpanish(library.substr(expected + 11));
    return what;
}

// ---- Reading ----

// How far the parser has read: the place of the last character consumed and of the last one that is
// not blank.
struct TReadPlace {
    TPlace Current { 1, 0 };
    TPlace LastSolid { 1, 1 };

    void Consumed(char c)
    {
        // Leaves LastSolid where it was. A number ended by a line break, which the parser has to
        // consume to see the end, is thus still placed on the number's own line.
        if (c == '\n') {
            Current = { Current.Line + 1, 0 };
            return;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++Current.Column;
        if (c != ' ' && c != '\t' && c != '\r')
            LastSolid = Current;
    }
};

// The parser's input: the text, counted as it is consumed.
class TCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The parser takes its iterators by value, so the count lives outside them: copies share one
    // TReadPlace through the pointer.
    TCountingIterator(const char* at, TReadPlace* place) : at_(at), place_(place) {}
    reference operator*() const { return *at_; }
    TCountingIterator& operator++()
    {
        // Counts the character before stepping off it. Dereferencing counts nothing, so a
        // character is counted once however often it is looked at. The end iterator must not be
        // advanced, as there is no character under it.
        place_->Consumed(*at_);
        ++at_;
        return *this;
    }
    TCountingIterator operator++(int)
    {
        TCountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TCountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    TReadPlace* place_;
};

// Builds the JSON from the parser's events and notes the place of every value by its name:
// "bounds.x[1]", "parameters.a.value"; the top object is "".
class TJsonBuilder {
public:
    // Keeps a view and references, so the text, the file name and the place must outlive the
    // builder. `place` has to be the one that the iterators advance, or the noted places would be
    // wrong.
    TJsonBuilder(std::string_view content, const std::string& file, const TReadPlace& place)
        : content_(content), file_(file), place_(place)
    {
    }

    TJson Root;
    // An object or a list is placed at its opening bracket, since it is noted when it begins; a
    // plain value is placed at its last character.
    std::map<std::string, TPlace> Places;

    // The events have the names and signatures that nlohmann's SAX interface asks for. Returning
    // true tells the parser to go on; faults leave as exceptions, so none of them returns false.
    bool null() { return Add(TJson(nullptr)); }
    bool boolean(bool value) { return Add(TJson(value)); }
    bool number_integer(TJson::number_integer_t value) { return Add(TJson(value)); }
    bool number_unsigned(TJson::number_unsigned_t value) { return Add(TJson(value)); }
    bool number_float(TJson::number_float_t value, const std::string&) { return Add(TJson(value)); }
    bool string(TJson::string_t& value) { return Add(TJson(value)); }
    bool binary(TJson::binary_t& value) { return Add(TJson(value)); }
    bool start_object(std::size_t) { return Open(TJson::object()); }
    bool start_array(std::size_t) { return Open(TJson::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(TJson::string_t& name)
    {
        const TLevel& object = levels_.back();
        const std::string path = Member(object.Path, name);
        // Has to be asked at the key, before its value arrives: Put assigns through parent[key_],
        // which would replace the first value without a trace. LastSolid is now the closing quote
        // of the repeated name.
        if (object.Value->contains(name))
            Fail(file_, place_.LastSolid, false, "el campo " + Quoted(path) + " está repetido");
        // One name serves all depths, because the value that follows a key is Put before any key
        // inside that value can replace it.
        key_ = name;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error)
    {
        // The library counts the characters it has read, so the last one has offset position - 1.
        // Having read past the end gives an offset of content_.size() or more, which SyntaxMessage
        // is told as the end of the text.
        const std::size_t offset = position == 0 ? 0 : position - 1;
        Fail(file_, PlaceOf(content_, offset), true, SyntaxMessage(error.what(), lastToken, offset >= content_.size()));
    }

private:
    // An object or a list still open. Value points into Root and stays valid because only the
    // innermost open container gains members: when its storage moves as it grows, the values moved
    // are all closed ones.
    struct TLevel {
        TJson* Value;
        std::string Path;
    };

    static std::string Member(const std::string& path, const std::string& name)
    {
        return path.empty() ? name : path + "." + name;
    }

    // Puts `value` where the parser is and notes its place; returns where it went.
    TJson* Put(TJson value)
    {
        TJson* at;
        std::string path;
        // The first value is the top one; its path stays empty, which is the name under which
        // Places holds it.
        if (levels_.empty()) {
            Root = std::move(value);
            at = &Root;
        } else if (TJson& parent = *levels_.back().Value; parent.is_object()) {
            path = Member(levels_.back().Path, key_);
            at = &(parent[key_] = std::move(value));
        } else {
            // The size before push_back is the index of the new element: with one text already in
            // "bounds.x", the next is "bounds.x[1]".
            path = levels_.back().Path + "[" + std::to_string(parent.size()) + "]";
            parent.push_back(std::move(value));
            at = &parent.back();
        }
        Places[path] = place_.LastSolid;
        last_ = std::move(path);
        return at;
    }

    bool Add(TJson value)
    {
        Put(std::move(value));
        return true;
    }

    // An object or a list begins: the values that follow go into it.
    bool Open(TJson empty)
    {
        TJson* at = Put(std::move(empty));
        // last_ is the path that Put has just noted, so the names of the members to come extend
        // it.
        levels_.push_back({ at, last_ });
        return true;
    }

    bool Close()
    {
        levels_.pop_back();
        return true;
    }

    std::string_view content_;
    const std::string& file_;
    const TReadPlace& place_;
    std::vector<TLevel> levels_;
    std::string key_, last_;
};

// Checks the fields of a parsed file and fills the document; every complaint names the field and its
// line.
class TFieldReader {
public:
    // Refers to the builder's Places and to the file name, so both must outlive the reader.
    TFieldReader(const std::string& file, const TJsonBuilder& json) : file_(file), places_(json.Places) {}

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const
    {
        // A field that is missing is told at the object that lacks it.
        std::string at = path;
        // Shortens the path until it names something the file has: a missing "parameters.a.value"
        // falls back to "parameters.a", and "bounds.x[1]" would to "bounds.x". The empty path is
        // the top object, so the search ends there.
        while (!places_.contains(at) && !at.empty()) {
            const std::size_t last = at.find_last_of(".[");
            at.resize(last == std::string::npos ? 0 : last);
        }
        ::Fail(file_, places_.contains(at) ? places_.at(at) : TPlace(), false, what);
    }
    [[noreturn]] void Expected(const std::string& path, const std::string& what) const
    {
        Fail(path, "se esperaba " + what + " en " + Quoted(path));
    }

    // The member `name` of `object` at `path`: null when it is not there.
    static const TJson* Find(const TJson& object, std::string_view name)
    {
        // Null means that the member is absent. A member written as JSON null is found, and then
        // fails its reader's type check instead of taking the start-up value.
        const auto found = object.find(std::string(name));
        return found == object.end() ? nullptr : &*found;
    }

    const std::string& Text(const TJson& value, const std::string& path) const
    {
        if (!value.is_string())
            Expected(path, "un texto");
        // Refers into the parsed tree, which must still be there when the text is used.
        return value.get_ref<const std::string&>();
    }

    void Object(const TJson& value, const std::string& path) const
    {
        if (!value.is_object())
            Expected(path, "un objeto {…}");
    }

    // A list of `count` texts.
    void Texts(const TJson& value, const std::string& path, std::size_t count, std::string* const* into) const
    {
        if (!value.is_array() || value.size() != count)
            Expected(path, count == 2 ? "una lista de dos textos" : "una lista de tres textos");
        // Each text is stored as soon as it is checked. If a later one fails, the exception
        // abandons the whole document, so the half-filled pair is never seen.
        for (std::size_t i = 0; i < count; ++i)
            *into[i] = Text(value[i], path + "[" + std::to_string(i) + "]");
    }

    // A number written as text in C notation.
    long double NumberText(const TJson& value, const std::string& path) const
    {
        const std::string& text = Text(value, path);
        // StrToFloat's error knows nothing of the file; it is replaced by one that names the field
        // and its line.
        try {
            return NumberFromCNotation(text);
        } catch (const EConvertError&) {
            Expected(path, "un número con punto decimal");
        }
    }

private:
    const std::string& file_;
    const std::map<std::string, TPlace>& places_;
};

void ReadFormatAndVersion(const TFieldReader& reader, const TJson& root)
{
    const TJson* format = TFieldReader::Find(root, "format");
    if (format == nullptr)
        reader.Fail("format", "no es un archivo de superficie: falta el campo \"format\": " + Quoted(FormatName));
    if (!format->is_string() || format->get_ref<const std::string&>() != FormatName)
        reader.Fail("format", "no es un archivo de superficie: se esperaba " + Quoted(FormatName) + " en \"format\"");
    const TJson* version = TFieldReader::Find(root, "version");
    if (version == nullptr)
        reader.Fail("version", "falta el campo \"version\"");
    // Goes by how the number is written, so 1.0 is refused although it equals 1.
    if (!version->is_number_integer())
        reader.Expected("version", "un número entero");
    const auto number = version->get<std::int64_t>();
    if (number > FormatVersion)
        reader.Fail("version", "el archivo es de la versión " + std::to_string(number)
                + " del formato, más nueva que la " + std::to_string(FormatVersion)
                + " que lee este programa; ábralo con una versión más reciente");
    if (number < FormatVersion)
        reader.Expected("version", "la versión " + std::to_string(FormatVersion));
}

void ReadParameters(const TFieldReader& reader, const TJson& parameters, TSurfaceDocument& document)
{
    // Parameters the file does not mention keep the texts the constructor gave them.
    reader.Object(parameters, "parameters");
    for (const auto& [letter, entry] : parameters.items()) {
        const std::string path = "parameters." + letter;
        // Must come before the letter is used as an index: 'a' to 'f' give 0 to 5, the six places
        // of Parameters.
        if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'f')
            reader.Expected(path, "una letra de la a a la f como nombre de parámetro");
        reader.Object(entry, path);
        TParameterTexts& texts = document.Parameters[static_cast<std::size_t>(letter[0] - 'a')];
        const TJson* value = TFieldReader::Find(entry, "value");
        if (value == nullptr)
            reader.Fail(path, "falta el campo " + Quoted(path + ".value"));
        const long double number = reader.NumberText(*value, path + ".value");
        // The text is kept as written, so "0.50" is saved again as "0.50"; the number serves only
        // the range test.
        texts.Value = value->get<std::string>();
        // An end left out is the start-up one, moved to the value where that lies beyond it.
        long double ends[2];
        const struct {
            const char* Name;
            std::string TParameterTexts::*Text;
            double Startup;
        } rows[] = { { "from", &TParameterTexts::From, Startup::ParameterFrom }, { "to", &TParameterTexts::To, Startup::ParameterTo } };
        // With value "3" and no ends, "from" stays 0 and "to" moves from 2 to 3; with "-1", "from"
        // moves to -1 and "to" stays 2. An end that stays at the start-up value needs no text
        // here, as the constructor has already set it.
        for (int i = 0; i < 2; ++i) {
            if (const TJson* end = TFieldReader::Find(entry, rows[i].Name)) {
                ends[i] = reader.NumberText(*end, path + "." + rows[i].Name);
                texts.*rows[i].Text = end->get<std::string>();
            } else if (i == 0 ? number < rows[i].Startup : number > rows[i].Startup) {
                ends[i] = number;
                texts.*rows[i].Text = texts.Value;
            } else {
                ends[i] = rows[i].Startup;
            }
        }
        // Needs both ends, hence after the loop. Taking the lesser and the greater lets a range
        // run backwards, from "2" to "0", and a value equal to an end is inside.
        if (number < std::min(ends[0], ends[1]) || number > std::max(ends[0], ends[1]))
            reader.Fail(path + ".value", "el valor de " + Quoted(path + ".value") + " queda fuera de su intervalo, de "
                    + Quoted(path + ".from") + " a " + Quoted(path + ".to"));
    }
}

void ReadAsTyped(const TFieldReader& reader, const TJson& asTyped, TSurfaceDocument& document)
{
    reader.Object(asTyped, "asTyped");
    // Without this field the document keeps its default separator, the point.
    if (const TJson* separator = TFieldReader::Find(asTyped, "separator")) {
        const std::string& text = reader.Text(*separator, "asTyped.separator");
        if (text != "." && text != ",")
            reader.Expected("asTyped.separator", "\".\" o \",\"");
        document.TypedSeparator = text[0];
    }
    const TJson* texts = TFieldReader::Find(asTyped, "texts");
    if (texts == nullptr)
        return;
    if (!texts->is_array())
        reader.Expected("asTyped.texts", "una lista de nombres de textos");
    for (std::size_t i = 0; i < texts->size(); ++i) {
        const std::string path = "asTyped.texts[" + std::to_string(i) + "]";
        const std::string& name = reader.Text((*texts)[i], path);
        // A name must be one of TextFields, because WriteSurfaceFile looks the names up there and
        // would drop one it did not find.
        bool known = false;
        for (const TTextField& field : TextFields())
            known = known || field.Name == name;
        if (!known)
            reader.Expected(path, "el nombre de un texto (\"formula\", \"bounds.x[0]\", \"densities[2]\"…)");
        // A set, so a name listed twice counts once.
        document.AsTyped.insert(name);
    }
}

// Overwrites only what the file gives in a document that comes in with start-up values; the first
// complaint ends the reading by exception.
void ReadFields(const TFieldReader& reader, const TJson& root, TSurfaceDocument& document)
{
    if (!root.is_object())
        reader.Fail("", "no es un archivo de superficie: se esperaba un objeto JSON {…}");
    // Comes before the other fields so that a file of another kind, or of a newer version, is told
    // as such and not by some field that looks wrong.
    ReadFormatAndVersion(reader, root);
    if (const TJson* title = TFieldReader::Find(root, "title"))
        document.Title = reader.Text(*title, "title");
    if (const TJson* description = TFieldReader::Find(root, "description"))
        document.Description = reader.Text(*description, "description");
    const TJson* formula = TFieldReader::Find(root, "formula");
    if (formula == nullptr)
        reader.Fail("formula", "falta el campo \"formula\"");
    document.Texts.Func = reader.Text(*formula, "formula");

    TSurfaceTexts& t = document.Texts;
    if (const TJson* bounds = TFieldReader::Find(root, "bounds")) {
        reader.Object(*bounds, "bounds");
        // Pointers to the document's own texts, lower end first, in the order of Axes, so that one
        // call of Texts fills a pair in place.
        std::string* const pairs[3][2] = { { &t.XMin, &t.XMax }, { &t.YMin, &t.YMax }, { &t.ZMin, &t.ZMax } };
        for (int axis = 0; axis < 3; ++axis)
            if (const TJson* pair = TFieldReader::Find(*bounds, Axes[axis]))
                reader.Texts(*pair, "bounds." + std::string(Axes[axis]), 2, pairs[axis]);
    }
    if (const TJson* densities = TFieldReader::Find(root, "densities")) {
        std::string* const three[] = { &t.DensidadX, &t.DensidadY, &t.DensidadZ };
        reader.Texts(*densities, "densities", 3, three);
    }
    if (const TJson* parameters = TFieldReader::Find(root, "parameters"))
        ReadParameters(reader, *parameters, document);
    if (const TJson* switches = TFieldReader::Find(root, "switches")) {
        reader.Object(*switches, "switches");
        for (std::size_t i = 0; i < std::size(SwitchNames); ++i)
            if (const TJson* value = TFieldReader::Find(*switches, SwitchNames[i])) {
                if (!value->is_boolean())
                    reader.Expected("switches." + std::string(SwitchNames[i]), "true o false");
                document.Switches.*SwitchFields[i] = value->get<bool>();
            }
    }
    if (const TJson* view = TFieldReader::Find(root, "view")) {
        reader.Object(*view, "view");
        for (std::size_t i = 0; i < std::size(ViewNames); ++i)
            if (const TJson* value = TFieldReader::Find(*view, ViewNames[i])) {
                // is_number takes whole numbers too, which is how Number writes an angle such as
                // -60.
                if (!value->is_number() || !std::isfinite(value->get<double>()))
                    reader.Expected("view." + std::string(ViewNames[i]), "un número");
                document.View.*ViewFields[i] = value->get<double>();
            }
    }
    if (const TJson* asTyped = TFieldReader::Find(root, "asTyped"))
        ReadAsTyped(reader, *asTyped, document);
}

// ---- Writing ----

TJson Number(double value)
{
    // Whole numbers as whole numbers: "angleY": 0 rather than 0.0.
    if (value == std::trunc(value) && std::abs(value) < 0x1p53)
        return TJson(static_cast<std::int64_t>(value));
    // Fractions, and values of 2^53 or more in size, stay doubles; below that limit the conversion
    // to an integer is exact.
    return TJson(value);
}

bool IsPlain(const TJson& value) { return !value.is_object() && !value.is_array(); }

// On one line, with characters beyond ASCII left as they are. Bytes that are not UTF-8 are
// replaced by U+FFFD; the library's default would be to throw, and a save would fail over one bad
// character.
std::string Plain(const TJson& value) { return value.dump(-1, ' ', false, TJson::error_handler_t::replace); }

// Appends `value` to `out`, calling itself for nested values. The caller has already written the
// indent and the name, so only the lines after the first are indented here.
void Write(const TJson& value, int indent, std::string& out)
{
    if (IsPlain(value)) {
        out += Plain(value);
        return;
    }
    const bool object = value.is_object();
    if (value.empty()) {
        out += object ? "{}" : "[]";
        return;
    }
    // The top object has indent 0 and is therefore spread over several lines, however short it is.
    bool plain = indent > 0;
    std::string line;
    // Builds the one-line form while finding out whether it may be used; with a list or an object
    // inside, it is thrown away.
    for (auto it = value.begin(); it != value.end(); ++it) {
        plain = plain && IsPlain(*it);
        line += (line.empty() ? "" : ", ") + (object ? Plain(TJson(it.key())) + ": " : "") + Plain(*it);
    }
    // The 2 is for the brackets; indent and name are not counted, and the length is in bytes. The
    // densities ["80", "80", "32"] take 16 + 2 and stay on one line. "bounds" holds lists, so it
    // is spread out, with each axis on a line of its own.
    if (plain && line.size() + 2 <= OneLineWidth) {
        out += (object ? "{" : "[") + line + (object ? "}" : "]");
        return;
    }
    const std::string inner(static_cast<std::size_t>(indent) + 2, ' ');
    out += object ? "{\n" : "[\n";
    for (auto it = value.begin(); it != value.end(); ++it) {
        out += inner;
        if (object)
            out += Plain(TJson(it.key())) + ": ";
        Write(*it, indent + 2, out);
        out += std::next(it) == value.end() ? "\n" : ",\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + (object ? "}" : "]");
}

TJson Strings(std::initializer_list<const std::string*> texts)
{
    TJson list = TJson::array();
    for (const std::string* text : texts)
        list.push_back(*text);
    return list;
}

// `object`'s member `name`, made an empty object where it is missing.
TJson& Member(TJson& object, const std::string& name)
{
    // Adds a null member at the end when the name is new. The reference returned holds only until
    // `object` gains or loses a member, because ordered_json keeps members in a vector that may
    // move them; callers finish with one member before they add the next.
    TJson& member = object[name];
    if (!member.is_object())
        member = TJson::object();
    return member;
}

} // namespace

std::optional<std::string> TSurfaceDocument::KeptText(std::string_view key) const
{
    // A known field is refused even where the file has it, because its current value is in the
    // document and the one in Kept may be out of date.
    if (!Kept || std::find(std::begin(KnownFields), std::end(KnownFields), key) != std::end(KnownFields))
        return std::nullopt;
    const TJson* value = TFieldReader::Find(Kept->Root, key);
    if (value == nullptr || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

TSurfaceDocument ReadSurfaceFile(std::string_view content, const std::string& fileName)
{
    // Told apart here because to the parser a blank file would only be one that ends too soon.
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw ESurfaceFileError("'" + fileName + "': el archivo está vacío; se esperaba un objeto JSON con la superficie");
    // Goes before the parsing, so that a binary file is called that and not broken JSON, and so
    // that places are counted over well-formed characters.
    if (const std::optional<std::size_t> bad = FirstNonText(content))
        Fail(fileName, PlaceOf(content, *bad), true, "no es un archivo de texto: hay bytes que no son UTF-8");

    TReadPlace place;
    TJsonBuilder json(content, fileName, place);
    // The result needs no test: the builder's handlers return true or throw, so coming back means
    // that the tree is complete.
    TJson::sax_parse(TCountingIterator(content.data(), &place), TCountingIterator(content.data() + content.size(), &place),
        &json);
    TSurfaceDocument document;
    ReadFields(TFieldReader(fileName, json), json.Root, document);
    // Root is moved away only now, since ReadFields reads from it. Copies of the document share
    // the tree, which is const and so cannot change under them.
    document.Kept = std::make_shared<const TKeptFields>(TKeptFields { std::move(json.Root) });
    return document;
}

TSurfaceDocument LoadSurfaceFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (in)
        content << in.rdbuf();
    // An empty file passes this test, as only `content` is marked as failed when there is nothing
    // to copy; ReadSurfaceFile then reports it as empty.
    if (!in || in.bad())
        throw ESurfaceFileError("No se puede leer '" + path + "': " + std::strerror(errno));
    // A limit for files only: text handed straight to ReadSurfaceFile is not measured.
    if (content.str().size() > LargestFile)
        throw ESurfaceFileError("'" + path + "' es demasiado grande para ser un archivo de superficie");
    return ReadSurfaceFile(content.str(), path);
}

std::string WriteSurfaceFile(const TSurfaceDocument& document)
{
    // Starts from a copy of the tree read, so unknown fields stay, and a known name assigned below
    // keeps its place. Without a file, the order of the assignments below becomes the order of the
    // fields.
    TJson root = document.Kept ? document.Kept->Root : TJson::object();
    root["format"] = FormatName;
    root["version"] = FormatVersion;
    // An empty text is left out, even where the file read had one.
    for (const auto& [name, text] : { std::pair { "title", &document.Title }, std::pair { "description", &document.Description } })
        if (text->empty())
            root.erase(name);
        else
            root[name] = *text;
    const TSurfaceTexts& t = document.Texts;
    root["formula"] = t.Func;
    TJson& bounds = Member(root, "bounds");
    bounds["x"] = Strings({ &t.XMin, &t.XMax });
    bounds["y"] = Strings({ &t.YMin, &t.YMax });
    bounds["z"] = Strings({ &t.ZMin, &t.ZMax });
    root["densities"] = Strings({ &t.DensidadX, &t.DensidadY, &t.DensidadZ });

    // The parameters that differ from the start-up ones, and those the file named.
    const TSurfaceDocument startup;
    // Must be asked before Member, which creates the field. It lets an empty "parameters": {} that
    // the file had be written back, while one created here for nothing is removed again.
    const bool hadParameters = root.contains("parameters");
    TJson& parameters = Member(root, "parameters");
    for (std::size_t i = 0; i < document.Parameters.size(); ++i) {
        const std::string letter(1, static_cast<char>('a' + i));
        const TParameterTexts& p = document.Parameters[i];
        // A parameter that the file named is written even at its start-up values. Its entry then
        // gets all three texts, also an end that the file left out.
        if (p == startup.Parameters[i] && !parameters.contains(letter))
            continue;
        TJson& entry = Member(parameters, letter);
        entry["value"] = p.Value;
        entry["from"] = p.From;
        entry["to"] = p.To;
    }
    if (parameters.empty() && !hadParameters)
        root.erase("parameters");

    TJson& switches = Member(root, "switches");
    for (std::size_t i = 0; i < std::size(SwitchNames); ++i)
        switches[std::string(SwitchNames[i])] = document.Switches.*SwitchFields[i];
    TJson& view = Member(root, "view");
    for (std::size_t i = 0; i < std::size(ViewNames); ++i)
        view[std::string(ViewNames[i])] = Number(document.View.*ViewFields[i]);

    // Removes a list that came with the file read, or texts that have since become valid would
    // still be marked as typed.
    if (document.AsTyped.empty()) {
        root.erase("asTyped");
    } else {
        TJson& asTyped = Member(root, "asTyped");
        asTyped["separator"] = std::string(1, document.TypedSeparator);
        // Replaces the old list whole and fills it in the order of TextFields, so the names follow
        // the order of the file and not the alphabetical one of the set.
        TJson& texts = asTyped["texts"] = TJson::array();
        for (const TTextField& field : TextFields())
            if (document.AsTyped.contains(std::string(field.Name)))
                texts.push_back(field.Name);
    }
    std::string text;
    Write(root, 0, text);
    return text + "\n";
}

void SaveSurfaceFile(const TSurfaceDocument& document, const std::string& path)
{
    TOutputFile file(path);
    // The whole text is made before any of it reaches the stream, and Commit follows the last
    // write, so an error in making the text leaves here without a Commit.
    file.Stream() << WriteSurfaceFile(document);
    file.Commit();
}
