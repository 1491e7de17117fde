// A file that appears whole or not at all. The content goes to a temporary file in the target's
// folder, renamed over the target only by Commit; an error before that (or an exception that leaves
// the owner) removes the temporary file and leaves any existing target as it was.
//
// The target is checked when the object is made, before any long work: a folder, a file that may
// not be written, or a folder that takes no new file is refused at once. A file replaced keeps its
// permissions, and a symbolic link is written through to the file it names: the link stays. A
// device or a pipe is written into as it is.
#pragma once

#include "runtime/FdStream.h"

#include <memory>
#include <ostream>
#include <string>

class TOutputFile {
public:
    // Creates the temporary file; raises ESystemError "Cannot write '<path>': <the system's reason>"
    // when the target cannot be written.
    explicit TOutputFile(std::string path);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // What is written is what the file holds.
    std::ostream& Stream() { return *stream_; }

    // Writes out the rest, checks that every write succeeded and renames the file into place;
    // raises ESystemError with the system's reason otherwise (the target is then untouched).
    void Commit();

private:
    [[noreturn]] void Fail(int error) const;

    std::string path_;   // as given, for messages
    std::string target_; // where the file goes: the path, or the file its chain of links names
    std::string temporary_;
    int fd_ = -1;
    std::unique_ptr<TFdStream> stream_;
    bool committed_ = false;
};
