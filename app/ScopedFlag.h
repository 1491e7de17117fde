// Gives a flag a value for the life of the object, and puts back the one it had when the object goes,
// however the scope is left.
#pragma once

class TScopedFlag {
public:
    TScopedFlag(bool& flag, bool value) : flag_(flag), outer_(flag) { flag_ = value; }
    ~TScopedFlag() { flag_ = outer_; }
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
    bool& flag_;
    bool outer_;
};
