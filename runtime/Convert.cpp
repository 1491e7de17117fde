#include "runtime/Convert.h"

#include "runtime/Errors.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <stdlib.h>

namespace {

char SeparatorFromEnvironment();

// The calling thread's own separator while a TThreadSeparatorScope lives; 0 for the program's.
constinit thread_local char ThreadSeparator = 0;

// Read from the environment at the first use, which the initialisation of a local static makes safe
// on any thread; an atomic afterwards, since every compilation reads it, on whatever thread it runs.
std::atomic<char>& SeparatorSetting()
{
    static std::atomic<char> separator { SeparatorFromEnvironment() };
    return separator;
}

// The radix character of the locale that the user's environment names, looked up in a locale
// object of its own so that the process locale is neither read nor changed.
char SeparatorFromEnvironment()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (user == locale_t(0))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    char separator = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(user);
    return separator;
}

locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the syntax of StrToFloat and returns the number in C notation, or nothing.
std::optional<std::string> ToCNotation(const std::string& text)
{
    const char separator = DecimalSeparator();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    std::string c;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        c += text[i++];
    int digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits)
        c += text[i];
    if (i < n && text[i] == separator) {
        c += '.';
        for (++i; i < n && IsDigit(text[i]); ++i, ++digits)
            c += text[i];
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        c += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            c += text[i++];
        int exponentDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++exponentDigits)
            c += text[i];
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;
    return c;
}

} // namespace

char DecimalSeparator()
{
    const char own = ThreadSeparator;
    return own != 0 ? own : SeparatorSetting().load(std::memory_order_relaxed);
}

TThreadSeparatorScope::TThreadSeparatorScope(char separator) : saved_(ThreadSeparator) { ThreadSeparator = separator; }

TThreadSeparatorScope::~TThreadSeparatorScope() { ThreadSeparator = saved_; }

void SetDecimalSeparator(char separator) { SeparatorSetting().store(separator, std::memory_order_relaxed); }

bool CDecimalToExtended(std::string_view text, long double& value)
{
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const long double result = strtold_l(copy.c_str(), &end, CLocale());
    if (end != copy.c_str() + copy.size())
        return false;
    if (errno == ERANGE && std::isinf(result))
        return false;
    value = result;
    return true;
}

long double StrToFloat(const std::string& text)
{
    const std::optional<std::string> c = ToCNotation(text);
    long double value = 0;
    if (!c || !CDecimalToExtended(*c, value))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return value;
}

int StrToInt(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long magnitude = 0;
    const size_t firstDigit = i;
    for (; i < n && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 2147483648LL)
            break;
    }
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    if (i == firstDigit || i != n || magnitude > limit)
        throw EConvertError("'" + text + "' is not a valid integer value");
    return static_cast<int>(negative ? -magnitude : magnitude);
}
