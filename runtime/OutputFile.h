// A file that appears whole or not at all. The content goes to a temporary file in the same folder,
// renamed over the target only by Commit; an error before that (or an exception that leaves the
// owner) removes the temporary file and leaves any existing target as it was.
#pragma once

#include <fstream>
#include <string>

class TOutputFile {
public:
    // Creates the temporary file; raises Exception "Cannot write '<path>': <reason>" when the
    // folder does not take it.
    explicit TOutputFile(std::string path);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Opened in binary mode: what is written is what the file holds.
    std::ostream& Stream() { return stream_; }

    // Flushes, checks that every write succeeded and renames the file into place; raises Exception
    // otherwise (the target is then untouched).
    void Commit();

private:
    [[noreturn]] void Fail(int error) const;

    std::string path_;
    std::string temporary_;
    std::ofstream stream_;
    bool committed_ = false;
};
