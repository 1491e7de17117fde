// Text to number, the way the user's regional settings write numbers.
//
// The decimal separator is one setting of the whole program. It is read once from the user's locale
// (the LC_NUMERIC / LC_ALL / LANG environment) the first time it is needed, "." where the locale names
// none, and tests may set it; reading and setting it are safe on any thread. Nothing here depends on
// the process locale, which a GUI toolkit is free to change behind our back.
#pragma once

#include <string>
#include <string_view>

char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Sets the separator while the object lives and puts the one before back (for tests).
class TDecimalSeparatorScope {
public:
    explicit TDecimalSeparatorScope(char separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~TDecimalSeparatorScope() { SetDecimalSeparator(saved_); }
    TDecimalSeparatorScope(const TDecimalSeparatorScope&) = delete;
    TDecimalSeparatorScope& operator=(const TDecimalSeparatorScope&) = delete;

private:
    char saved_;
};

// A decimal number in the user's notation, blanks allowed before and after: an optional sign, digits
// with at most one decimal separator (at least one digit in all), and an optional exponent "E" or "e"
// with an optional sign and at least one digit. Anything else, or a value beyond the range of the
// extended format, raises EConvertError "'<text>' is not a valid floating point value".
long double StrToFloat(const std::string& text);

// A whole number of 32 bits: blanks allowed before it, an optional sign, decimal digits. Anything
// else, or a value out of range, raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);

// Reads numbers with `separator` on the calling thread alone while the object lives, whatever the
// program's setting says: a file's texts, written in C notation, are read so on one thread while the
// others go on with the user's separator.
class TThreadSeparatorScope {
public:
    explicit TThreadSeparatorScope(char separator);
    ~TThreadSeparatorScope();
    TThreadSeparatorScope(const TThreadSeparatorScope&) = delete;
    TThreadSeparatorScope& operator=(const TThreadSeparatorScope&) = delete;

private:
    char saved_;
};

// Converts a decimal number already checked to be in C notation ("." as separator, no blanks,
// optional exponent with digits) to the nearest extended value. False when the value overflows the
// extended range; a value too small for it becomes a denormal or zero.
bool CDecimalToExtended(std::string_view text, long double& value);
